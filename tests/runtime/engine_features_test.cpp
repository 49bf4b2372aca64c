// What code written for ES2022 finds in the engine: what QuickJS has of its own, what
// the shims add, and what the compiler lowers so that the engine can parse it.
#include "runtime/quickjs.h"

#include "core/json.h"
#include "printers.h"
#include "shared_compiler.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace zorv_runtime;
namespace json = zorv_core::json;

// Serves one text as every module: a name resolves to itself and any path gives the same source.
// That suits probes that import nothing; a module importing another name would be given its own
// text again.
class OneModule final : public Modules {
public:
    explicit OneModule(std::string text) : m_text(std::move(text)) {}
    zorv_core::Result<std::string, std::string> resolve(std::string_view, std::string_view name) override {
        return std::string(name);
    }
    zorv_core::Result<std::string, std::string> source(std::string_view) override { return m_text; }

private:
    std::string m_text;
};

// Opens a new engine for each call, so nothing a probe changes in globals or prototypes reaches
// the next one. It then calls the export `probe` of module `main` without arguments. Opening is
// expected to succeed even for text the engine cannot parse; that failure comes back from the call
// as a ScriptError, like an error thrown while running.
zorv_core::Result<json::Value, ScriptError> run(std::string const& module_text) {
    auto engine = quickjs::open(std::make_shared<OneModule>(module_text), quickjs::app_stack_size);
    EXPECT_TRUE(engine.has_value());
    return (*engine)->call("main", "probe", {});
}

// Each row: a probe expression and the JSON it must give inside the engine.
struct Probe { char const* expression; char const* json; };
constexpr Probe probes[] = {
    // the engine's own
    {"({ a: { b: 1 } })?.a?.c ?? 'none'", R"("none")"},
    {"(() => { let x = null; x ?\?= 2; x ||= 3; return x; })()", "2"},
    {"1_000", "1000"},
    {"(() => { class A { #n = 1; #get() { return this.#n; } read() { return this.#get(); } } return new A().read(); })()", "1"},
    {"'a-b-c'.replaceAll('-', '+')", R"("a+b+c")"},
    {"typeof Promise.any", R"("function")"},
    {"[[1, [2]], 3].flat(2)", "[1,2,3]"},
    // the shims
    {"[1, 2, 3].at(-1)", "3"},
    {"'abc'.at(-2)", R"("b")"},
    {"new Uint8Array([4, 5]).at(-1)", "5"},
    {"Object.hasOwn({ a: 1 }, 'a') && !Object.hasOwn({}, 'toString')", "true"},
    {"[1, 2, 3, 4].findLast((n) => n % 2 === 1)", "3"},
    {"[1, 2, 3, 4].findLastIndex((n) => n > 9)", "-1"},
    {"(() => { const a = [3, 1, 2]; return [a.toSorted(), a]; })()", "[[1,2,3],[3,1,2]]"},
    {"[1, 2, 3].toReversed()", "[3,2,1]"},
    {"[1, 2, 3].toSpliced(1, 1, 'x', 'y')", R"([1,"x","y",3])"},
    {"[1, 2, 3].with(-1, 9)", "[1,2,9]"},
    {"Object.groupBy([1, 2, 3], (n) => n % 2 ? 'odd' : 'even')", R"({"odd":[1,3],"even":[2]})"},
    {"[...Map.groupBy([1, 2, 3], (n) => n % 2).get(1)]", "[1,3]"},
    {"Object.keys([]).includes('at')", "false"},  // shims are not enumerable
    {"(() => { const e = new TypeError('outer', { cause: 'inner' }); return [e.cause, e instanceof TypeError, e instanceof Error, e.name, e.message]; })()",
     R"(["inner",true,true,"TypeError","outer"])"},
    {"(() => { class Mine extends Error { constructor(m) { super(m, { cause: 1 }); this.name = 'Mine'; } } const e = new Mine('m'); return [e instanceof Mine, e instanceof Error, e.cause, String(e)]; })()",
     R"([true,true,1,"Mine: m"])"},
    {"(() => { try { null.x; } catch (e) { return [e instanceof TypeError, e.constructor === TypeError, 'cause' in e]; } })()", "[true,true,false]"},
    {"Error('plain').message", R"("plain")"},  // called without new
    // A stack begins where the error was made, not inside the constructors' wrappers.
    {"(() => { const made = () => new RangeError('x', { cause: 1 }); return made().stack.trim().split('\\n')[0].split(' (')[0]; })()",
     R"("at made")"},
    {"(() => { class Mine extends Error {} const made = () => new Mine('m'); return made().stack.split('\\n').map((l) => l.trim().split(' (')[0]).slice(0, 2); })()",
     R"(["at Mine","at made"])"},
    {"(() => { const target = {}; return new WeakRef(target).deref() === target; })()", "true"},
    {"new FinalizationRegistry(() => {}).unregister({})", "false"},
};

TEST(EngineFeatures, ProbesInsideTheEngine) {
    for (auto const& probe : probes) {
        SCOPED_TRACE(probe.expression);
        // The added parentheses make the arrow return the probe's value; without them an
        // expression beginning with a brace would be read as a function body.
        auto result = run(std::string("export const probe = () => (") + probe.expression + ");\n");
        ASSERT_TRUE(result.has_value()) << result.error().message;
        // The comparison is of text, so key order counts: groupBy must give `odd` before `even`,
        // because 1 is the first item grouped.
        EXPECT_EQ(json::compact(*result), probe.json);
    }
}

// An array of one element takes the indexes -1 and 0, so 3 is outside. The script error's class
// reaches C++ as the `name` of the ScriptError.
TEST(EngineFeatures, TheWithShimRefusesAnIndexOutOfRange) {
    auto result = run("export const probe = () => [1].with(3, 0);\n");
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().name, "RangeError");
}

// A class static block is a syntax error to this engine; compiled, it runs.
TEST(EngineFeatures, CompiledCodeRunsWhereTheEngineLacksTheSyntax) {
    // Static fields and blocks run in the order they are written, so `made` is 0 and then 5. A new
    // Counter starts its private count at 1 and step() returns 2, which gives [5,2].
    std::string const source =
        "class Counter {\n  static made = 0;\n  static { Counter.made = 5; }\n  #count = 1;\n"
        "  step(): number { return this.#count += 1; }\n}\n"
        "export const probe = () => [Counter.made, new Counter().step()];\n";
    // The text is first given to the engine as it stands, so that the later success can be put
    // down to compiling it.
    EXPECT_FALSE(run(source).has_value());
    auto compiled = zorv_runtime_tests::shared_compiler().compile("probe.ts", source);
    ASSERT_TRUE(compiled.has_value()) << compiled.error().message;
    auto result = run(compiled->code);
    ASSERT_TRUE(result.has_value()) << result.error().message;
    EXPECT_EQ(json::compact(*result), "[5,2]");
}

}
