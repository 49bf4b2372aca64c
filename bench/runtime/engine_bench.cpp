// Calls through the Engine interface against the same calls on bare QuickJS.
#include "runtime/quickjs.h"

#include "core/json/read.h"

#include <benchmark/benchmark.h>
#include <quickjs.h>

#include <cstring>
#include <stdexcept>

namespace {

using namespace zorv_runtime;
namespace json = zorv_core::json;

// Pairs each engine benchmark with a bare one doing the same work, so the difference within a pair
// is the cost of the Engine layer. The engine side imports one in-memory module and calls its
// exports by module and function name. The bare side evaluates equivalent arrow functions and
// keeps handles to them. Setup happens before each timing loop, so neither runtime creation nor
// script evaluation is counted.
constexpr char const* module_text =
    "export function add(a, b) { return a + b; }\n"
    "export function touch(o) { return { id: o.id + 1, label: o.label, tags: o.tags }; }\n";

class OneModule final : public Modules {
public:
    // The importer is ignored and the name returned unchanged, so "main" stays the key that later
    // calls use.
    zorv_core::Result<std::string, std::string> resolve(std::string_view, std::string_view name) override {
        return std::string(name);
    }
    zorv_core::Result<std::string, std::string> source(std::string_view) override { return std::string(module_text); }
};

std::unique_ptr<Engine> engine() {
    auto made = quickjs::open(std::make_shared<OneModule>(), quickjs::app_stack_size);
    if (auto imported = (*made)->import("main"); !imported)
        throw std::runtime_error(imported.error().message);  // nothing to measure without the module
    return std::move(*made);
}

// Parsed once during static initialization, before any benchmark runs; touch turns its id 41 into
// 42.
json::Value const record = *json::parse(R"({"id":41,"label":"Groceries","tags":["food","weekly"]})");

void EngineCallNumbers(benchmark::State& state) {
    auto e = engine();
    for (auto _ : state)
        benchmark::DoNotOptimize(e->call("main", "add", {1, 2}));
}
BENCHMARK(EngineCallNumbers);

void EngineCallObject(benchmark::State& state) {
    auto e = engine();
    for (auto _ : state)
        benchmark::DoNotOptimize(e->call("main", "touch", {record}));
}
BENCHMARK(EngineCallObject);

// Bare QuickJS: a global function called with the same values, the object crossing as
// JSON text both ways as it must to reach C++.
struct Bare {
    JSRuntime* rt = JS_NewRuntime();
    // Members initialize in declaration order, so rt must stay declared above ctx.
    JSContext* ctx = JS_NewContext(rt);
    JSValue add = JS_UNDEFINED, touch = JS_UNDEFINED;
    Bare() {
        char const* script = "globalThis.add = (a, b) => a + b;"
                             "globalThis.touch = (o) => ({ id: o.id + 1, label: o.label, tags: o.tags });";
        JS_FreeValue(ctx, JS_Eval(ctx, script, std::strlen(script), "bare", JS_EVAL_TYPE_GLOBAL));
        JSValue global = JS_GetGlobalObject(ctx);
        // JS_GetPropertyStr returns an owned reference, so the functions outlive the release of
        // global below.
        add = JS_GetPropertyStr(ctx, global, "add");
        touch = JS_GetPropertyStr(ctx, global, "touch");
        JS_FreeValue(ctx, global);
    }
    // Values go before their context, and the context before its runtime.
    ~Bare() {
        JS_FreeValue(ctx, add);
        JS_FreeValue(ctx, touch);
        JS_FreeContext(ctx);
        JS_FreeRuntime(rt);
    }
};

void BareCallNumbers(benchmark::State& state) {
    Bare bare;
    for (auto _ : state) {
        // Integers live inside the JSValue itself, so these arguments need no release.
        JSValue args[] = {JS_NewInt32(bare.ctx, 1), JS_NewInt32(bare.ctx, 2)};
        JSValue result = JS_Call(bare.ctx, bare.add, JS_UNDEFINED, 2, args);
        int32_t n = 0;
        JS_ToInt32(bare.ctx, &n, result);
        benchmark::DoNotOptimize(n);
        JS_FreeValue(bare.ctx, result);
    }
}
BENCHMARK(BareCallNumbers);

void BareCallObject(benchmark::State& state) {
    Bare bare;
    // Serialized once outside the loop: the timed part starts at parsing this text inside QuickJS.
    std::string const text = json::compact(record);
    for (auto _ : state) {
        JSValue arg = JS_ParseJSON(bare.ctx, text.c_str(), text.size(), "<json>");
        JSValue result = JS_Call(bare.ctx, bare.touch, JS_UNDEFINED, 1, &arg);
        JSValue out = JS_JSONStringify(bare.ctx, result, JS_UNDEFINED, JS_UNDEFINED);
        char const* c = JS_ToCString(bare.ctx, out);
        // The parse reads QuickJS's buffer, so it must run before JS_FreeCString.
        benchmark::DoNotOptimize(json::parse(c));
        JS_FreeCString(bare.ctx, c);
        JS_FreeValue(bare.ctx, out);
        JS_FreeValue(bare.ctx, result);
        // JS_Call does not take ownership of its arguments, so the caller still frees arg.
        JS_FreeValue(bare.ctx, arg);
    }
}
BENCHMARK(BareCallObject);

}
