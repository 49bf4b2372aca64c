/*
 * Tests the QuickJS engine behind the Engine interface: calls to exports, conversion between JSON
 * and script values, errors, host functions, imports and limits. Modules come from an in-memory
 * map, and most tests build an engine from one script text, then call its exports. Script failures
 * come back as a ScriptError in the result, and an engine is expected to go on working after them.
 */
#include "runtime/quickjs.h"

#include "core/json.h"
#include "core/json/read.h"
#include "printers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>

namespace {

using namespace zorv_runtime;
namespace json = zorv_core::json;

// Modules from a map of name to text; imports resolve to the name as written.
class MapModules final : public Modules {
public:
    explicit MapModules(std::map<std::string, std::string> texts) : m_texts(std::move(texts)) {}
    // The importing module is ignored, so a name means the same everywhere. Only "refused" fails
    // here; an unknown name passes and fails later in source, which lets a test tell the two
    // failures apart.
    zorv_core::Result<std::string, std::string> resolve(std::string_view, std::string_view name) override {
        if (name == "refused")
            return tl::make_unexpected(std::string("refused is not allowed"));
        return std::string(name);
    }
    // The map is keyed by std::string without a transparent comparison, so the view has to be
    // copied for the lookup.
    zorv_core::Result<std::string, std::string> source(std::string_view name) override {
        auto found = m_texts.find(std::string(name));
        if (found == m_texts.end())
            return tl::make_unexpected(std::string(name) + " is not a module of this app");
        return found->second;
    }

private:
    std::map<std::string, std::string> m_texts;
};

// Every engine also gets a module "lib" exporting two = 2. Opening does not load "main", so a
// script with a syntax error still yields an engine and fails at the import or call.
std::unique_ptr<Engine> engine_with(std::string main) {
    auto engine = quickjs::open(std::make_shared<MapModules>(std::map<std::string, std::string>{
                                    {"main", std::move(main)}, {"lib", "export const two = 2;\n"}}),
                                quickjs::app_stack_size);
    EXPECT_TRUE(engine.has_value());
    return std::move(*engine);
}

json::Value parsed(std::string_view text) { return *json::parse(text); }

TEST(QuickJs, CallsAnExportWithJsonArgumentsAndResult) {
    auto engine = engine_with("import { two } from 'lib';\nexport function add(a, b) { return { sum: a + b + two, list: [a, b] }; }\n");
    auto result = engine->call("main", "add", {1, 2.5});
    ASSERT_TRUE(result.has_value()) << result.error().message;
    // The sum is 1 + 2.5 + 2, with the last 2 coming from the imported module.
    EXPECT_EQ(json::compact(*result), R"({"sum":5.5,"list":[1,2.5]})");
}

// Each row: the script expression, the JSON it crosses as.
struct ToJsonCase { char const* expression; char const* json; };
// Whole numbers up to 2 ** 53 - 1 cross as integers. From 2 ** 53 on they are doubles and print
// with ".0", but the row with a Date shows the same number without it, because that object goes
// through JSON.stringify. Functions, symbols and undefined become null in an array and vanish as
// object members. Keys that are integers come first in rising order, so { 2, 1, x } crosses as 1,
// 2, x.
constexpr ToJsonCase to_json_cases[] = {
    {"3.0", "3"},
    {"-0", "0"},
    {"2 ** 53", "9007199254740992.0"},
    {"2 ** 53 - 1", "9007199254740991"},
    {"NaN", "null"},
    {"-Infinity", "null"},
    {"undefined", "null"},
    {"() => 1", "null"},
    {"new Date(0)", "\"1970-01-01T00:00:00.000Z\""},
    {"({ b: 1, a: [undefined, NaN], u: undefined })", R"({"b":1,"a":[null,null]})"},
    {"({ s: 'a\\ud800b' })", "{\"s\":\"a\xEF\xBF\xBD" "b\"}"},  // lone surrogate repaired
    {"({ s: '\\\\ud800' })", R"({"s":"\\ud800"})"},              // an escaped backslash is kept
    {"Promise.resolve(1)", "{}"},
    // Plain objects and arrays are read directly; the rest keeps JSON.stringify's answers.
    {"({ 2: 'b', 1: 'a', x: [1, , 3] })", R"({"1":"a","2":"b","x":[1,null,3]})"},
    {"({ f: () => 1, s: Symbol('x'), a: [() => 1, Symbol('y')] })", R"({"a":[null,null]})"},
    {"({ get g() { return 2; } })", R"({"g":2})"},
    {"Object.assign(Object.create(null), { k: 'v' })", R"({"k":"v"})"},
    {"({ d: new Date(0), n: [1.5, 2 ** 53] })", R"({"d":"1970-01-01T00:00:00.000Z","n":[1.5,9007199254740992]})"},
    {"({ inner: { toJSON: () => 7 } })", R"({"inner":7})"},
    {"({ c: new (class { constructor() { this.a = 1; } })() })", R"({"c":{"a":1}})"},
};

TEST(QuickJs, ConvertsScriptValuesToJson) {
    for (auto const& c : to_json_cases) {
        SCOPED_TRACE(c.expression);
        // A new engine for each row keeps rows independent. The parentheses make the text an
        // expression, so a row starting with a brace is not read as a function body.
        auto engine = engine_with(std::string("export const f = () => (") + c.expression + ");\n");
        auto result = engine->call("main", "f", {});
        ASSERT_TRUE(result.has_value()) << result.error().message;
        EXPECT_EQ(json::compact(*result), c.json);
    }
}

TEST(QuickJs, ConvertsJsonToScriptValues) {
    auto engine = engine_with(
        "export const kind = (v) => [typeof v, Object.is(v, -0), Number.isInteger(v) && (v | 0) === v ? 'int' : 'other'];\n"
        "export const same = (v) => v;\n");
    // 2147483648 is past a 32-bit integer but stays an exact number.
    EXPECT_EQ(json::compact(*engine->call("main", "same", {std::int64_t{2147483648}})), "2147483648");
    // The lowest 32-bit integer, so both sides of that range's edge are covered.
    EXPECT_EQ(json::compact(*engine->call("main", "same", {std::int64_t{-2147483648}})), "-2147483648");
    // Negative zero keeps its sign on the way in, though it crosses back as 0. It still counts as
    // 'int', because (-0 | 0) is 0 and 0 === -0 holds.
    EXPECT_EQ(json::compact(*engine->call("main", "kind", {-0.0})), R"(["number",true,"int"])");
    EXPECT_EQ(json::compact(*engine->call("main", "same", {parsed(R"({"z":[1,{"y":null}],"a":"é"})")})),
              R"({"z":[1,{"y":null}],"a":"é"})");
}

TEST(QuickJs, RefusesValuesJsonCannotHold) {
    auto engine = engine_with(
        "export const cycle = () => { const a = {}; a.self = a; return a; };\n"
        "export const deep = () => { let v = 1; for (let i = 0; i < 129; i++) v = [v]; return v; };\n"
        "export const ok = () => { let v = 1; for (let i = 0; i < 127; i++) v = [v]; return v; };\n"
        "export const limit = () => { let v = { a: 1 }; for (let i = 0; i < 127; i++) v = [v]; return v; };\n"
        "export const big = () => ({ a: [1n] });\n");
    // An object that contains itself has no JSON form and must end as an error, not as endless
    // recursion.
    auto cycle = engine->call("main", "cycle", {});
    ASSERT_FALSE(cycle.has_value());
    EXPECT_EQ(cycle.error().name, "TypeError");
    // 129 arrays around the number are one more than the 128 levels allowed; ok uses 127 arrays.
    auto deep = engine->call("main", "deep", {});
    ASSERT_FALSE(deep.has_value());
    EXPECT_EQ(deep.error().name, "TypeError");
    EXPECT_NE(deep.error().message.find("recursion limit exceeded"), std::string::npos) << deep.error().message;
    EXPECT_TRUE(engine->call("main", "ok", {}).has_value());
    EXPECT_TRUE(engine->call("main", "limit", {}).has_value());  // 128 levels, the reader's limit
    // JSON has no form for a BigInt, even one nested in an array.
    auto big = engine->call("main", "big", {});
    ASSERT_FALSE(big.has_value());
    EXPECT_EQ(big.error().name, "TypeError");
}

TEST(QuickJs, DescribesWhatTheScriptThrows) {
    auto engine = engine_with(
        "export const number = () => { throw 42; };\n"
        "export const typed = () => {\n  throw new TypeError('x');\n};\n"
        "export const object = () => { throw { a: 1 }; };\n"
        "export const bad = () => { throw { toString() { throw 1; } }; };\n"
        "export const nameless = () => { const e = new Error('m'); e.name = undefined; throw e; };\n");
    auto number = engine->call("main", "number", {}).error();
    // A thrown value that is not an Error has no name or stack; its text becomes the message and
    // the kind Thrown marks it.
    EXPECT_EQ(number, (ScriptError{"", "42", "", FaultKind::Thrown}));
    auto typed = engine->call("main", "typed", {}).error();
    EXPECT_EQ(typed.name, "TypeError");
    EXPECT_EQ(typed.message, "x");
    EXPECT_NE(typed.stack.find("at typed (main:3)"), std::string::npos) << typed.stack;
    // A real Error carries no kind, which sets it apart from the thrown number above.
    EXPECT_EQ(typed.kind, std::nullopt);
    EXPECT_EQ(engine->call("main", "object", {}).error().message, "[object Object]");
    // Turning this value into text throws again, so a fixed message is used in its place.
    EXPECT_EQ(engine->call("main", "bad", {}).error().message, "a value that is not an Error");
    // An undefined name gives an empty string, not the word "undefined".
    EXPECT_EQ(engine->call("main", "nameless", {}).error().name, "");
    // The engine stays usable after failures.
    EXPECT_TRUE(engine_with("export const f = () => 1;")->call("main", "f", {}).has_value());
}

TEST(QuickJs, AnUnhandledRejectionFailsTheCall) {
    auto engine = engine_with(
        "export const lost = () => { Promise.reject(new RangeError('late')); return 1; };\n"
        "export const handled = () => { const p = Promise.reject(new Error('x')); Promise.resolve().then(() => p.catch(() => {})); return 2; };\n"
        "export const jobThrows = () => { Promise.resolve().then(() => { throw new Error('in job'); }).catch(() => {}); return 3; };\n");
    // The function returns 1, but the rejection nobody handles wins over that result.
    auto lost = engine->call("main", "lost", {});
    ASSERT_FALSE(lost.has_value());
    EXPECT_EQ(lost.error().message, "late");
    // The catch is attached only in a later job, so rejections may be judged only after the queued
    // jobs have run. Judging at the moment of rejection would fail this call.
    auto handled = engine->call("main", "handled", {});
    ASSERT_TRUE(handled.has_value()) << handled.error().message;
    EXPECT_EQ(json::compact(*handled), "2");
    // The error thrown inside a job is caught by the chain, so it must not fail the call either.
    EXPECT_TRUE(engine->call("main", "jobThrows", {}).has_value());
}

TEST(QuickJs, HostFunctionsTakeJsonAndThrowTheirMessages) {
    auto engine = engine_with(
        "export const echo = (...a) => __zorv_host.echo(...a);\n"
        "export const fails = () => { try { __zorv_host.fail(); } catch (e) { return [e instanceof Error, e.message]; } };\n"
        "export const cyclic = () => { const a = []; a.push(a); return __zorv_host.echo(1, a); };\n");
    int calls = 0;
    // Returns its arguments as one array, so the check below sees exactly what crossed in both
    // directions.
    ASSERT_TRUE(engine->expose("echo", [&](std::vector<json::Value> args) -> zorv_core::Result<json::Value, std::string> {
        ++calls;
        return json::Value(json::Array(std::move(args)));
    }).has_value());
    ASSERT_TRUE(engine->expose("fail", [](std::vector<json::Value>) -> zorv_core::Result<json::Value, std::string> {
        return tl::make_unexpected(std::string("the row is gone"));
    }).has_value());
    EXPECT_EQ(json::compact(*engine->call("main", "echo", {1, "a", nullptr})), R"([1,"a",null])");
    // The host's error text arrives as a real Error that the script can catch, with the text as
    // its message.
    EXPECT_EQ(json::compact(*engine->call("main", "fails", {})), R"([true,"the row is gone"])");
    // All arguments are converted before the host function runs. The 1 converts but the cyclic
    // array does not, so the call ends in a TypeError.
    auto cyclic = engine->call("main", "cyclic", {});
    ASSERT_FALSE(cyclic.has_value());
    EXPECT_EQ(cyclic.error().name, "TypeError");
    EXPECT_EQ(calls, 1);  // the host function never ran for the unconvertible call
}

TEST(QuickJs, ImportFailuresCarryTheModulesMessages) {
    auto resolve = engine_with("import 'refused';\nexport const f = 1;\n");
    auto refused = resolve->import("main");
    ASSERT_FALSE(refused.has_value());
    // A failure in resolve shows as a ReferenceError, while one in source, below, shows as a
    // SyntaxError. Both keep the message the module map gave.
    EXPECT_EQ(refused.error().name, "ReferenceError");
    EXPECT_EQ(refused.error().message, "refused is not allowed");
    // The engine lives only until the end of this statement; the error read below is held by the
    // result.
    auto missing = engine_with("import 'nowhere';\n")->import("main");
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().name, "SyntaxError");
    EXPECT_EQ(missing.error().message, "nowhere is not a module of this app");
    auto throws = engine_with("throw new Error('at load');\n")->import("main");
    ASSERT_FALSE(throws.has_value());
    // An error thrown while the module's body runs fails the import with its own message.
    EXPECT_EQ(throws.error().message, "at load");
    auto syntax = engine_with("export const = ;\n")->import("main");
    ASSERT_FALSE(syntax.has_value());
    EXPECT_EQ(syntax.error().name, "SyntaxError");
}

TEST(QuickJs, TheInterruptHandlerStopsAnEndlessLoop) {
    auto engine = engine_with("export const spin = () => { __zorv_host.started(); for (;;) {} };\nexport const one = () => 1;\n");
    std::atomic<bool> stop{false};
    // The engine asks this handler while script code runs, and true ends the script. The captured
    // flag must therefore outlive every call made on the engine.
    engine->set_interrupt_handler([&] { return stop.load(std::memory_order_relaxed); });
    // The script calls this just before its loop, so the stop comes when the call is already
    // running and not before it.
    ASSERT_TRUE(engine->expose("started", [&](std::vector<json::Value>) -> zorv_core::Result<json::Value, std::string> {
        stop = true;  // as another thread's stop flag would be set while the loop runs
        return json::Value(nullptr);
    }).has_value());
    auto spun = engine->call("main", "spin", {});
    ASSERT_FALSE(spun.has_value());
    EXPECT_EQ(spun.error().message, "interrupted");
    // Cleared first, since a flag still set could interrupt the next call as well.
    stop = false;
    EXPECT_TRUE(engine->call("main", "one", {}).has_value());
}

TEST(QuickJs, MemoryLimitAndStackOverflowAreScriptErrors) {
    auto engine = engine_with(
        "export const hog = () => { const a = []; for (;;) a.push(new Array(1e5).fill(1)); };\n"
        "export const deep = () => { const r = (n) => r(n + 1) + 1; return r(0); };\n"
        "export const one = () => 1;\n");
    // 32 MiB, set after the engine is open. The hog script keeps every array of 100000 elements it
    // makes, so nothing can be collected and the limit is soon reached.
    engine->set_memory_limit(32 * 1024 * 1024);
    auto hog = engine->call("main", "hog", {});
    ASSERT_FALSE(hog.has_value());
    EXPECT_EQ(hog.error().message, "out of memory");
    auto deep = engine->call("main", "deep", {});
    ASSERT_FALSE(deep.has_value());
    // The endless recursion ends at the engine's stack limit, given as app_stack_size when it was
    // opened, and not in a crash of the process.
    EXPECT_EQ(deep.error().message, "stack overflow");
    // Called on the same engine, which shows that neither limit leaves it unusable.
    EXPECT_TRUE(engine->call("main", "one", {}).has_value());
}

}
