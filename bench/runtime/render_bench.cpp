// Rendering a list of 1,000, 10,000 and 100,000 rows through the app loop (first render, then
// one changed row), and a tree nested 200 levels deep (one changed leaf), against bare
// QuickJS running the same app code in the same run; compare the ratios of each pair
// (LoopFirstRender / BareFirstRender, LoopOneChangedRow / BareOneChangedRow, ...), since
// the machines are shared; on a loaded machine run the repetitions interleaved
// (--benchmark_repetitions=10 --benchmark_enable_random_interleaving=true). The loop's figures include the
// hooks, the reconciliation, the commit into tree operations and their crossing into C++
// as the view's operations. The counter "faults" gives the page faults of each timed
// render: first touches of fresh memory, which grow with the memory a render takes and
// not with its work.
#include "runtime/app/loop.h"
#include "runtime/compile/service.h"

#include "core/app_json.h"
#include "core/json/read.h"

#include <benchmark/benchmark.h>
#include <quickjs.h>

#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using namespace zorv_runtime;
namespace host = zorv_core::host;
namespace json = zorv_core::json;
namespace tree = zorv_core::tree;

// A data host that holds nothing; the list lives in the app's state.
class NoData final : public host::DataHost {
public:
    host::Subscribed subscribe(host::Query, host::OnAnswer) override { return {}; }
    void write(host::Write, host::CommitReply reply) override { reply(host::Commit{}); }
    zorv_core::Result<std::optional<json::Value>, host::Message> recall(std::string const&, std::string const&) override {
        return std::optional<json::Value>{};
    }
    zorv_core::Result<void, host::Message> remember(std::string const&, std::string const&, json::Value) override { return {}; }
    std::optional<std::string> note() override { return std::nullopt; }
    std::optional<host::Member> member() override { return std::nullopt; }
    host::HeldRoles roles() override { return {}; }
    zorv_core::Result<host::Offering, host::Message> offering(std::string const& app) override {
        return tl::make_unexpected(host::not_in_space(app));
    }
    zorv_core::Result<void, host::Message> emit(std::string const&, json::Value) override { return {}; }
    zorv_core::Result<void, host::Message> presence(json::Value) override { return {}; }
    zorv_core::Result<void, host::Message> send(std::string const&, json::Value) override { return {}; }
    zorv_core::Result<std::vector<zorv_core::files::FileRef>, host::Message> keep_files(
        std::vector<std::filesystem::path>, std::vector<std::string>) override {
        return std::vector<zorv_core::files::FileRef>{};
    }
    void take_back(std::string const&, std::uint64_t, bool, host::CommitReply reply) override { reply(host::Commit{}); }
};

// The page faults of the calling thread so far: the first touches of fresh memory, a
// cost that does not show in the engine's own work and grows with the memory a render takes.
long thread_faults() {
    rusage used{};
    ::getrusage(RUSAGE_THREAD, &used);
    return used.ru_minflt + used.ru_majflt;
}

// Counts the faults of the timed parts of a benchmark, per iteration.
struct Faults {
    long total = 0;
    long started = 0;
    void start() { started = thread_faults(); }
    void stop() { total += thread_faults() - started; }
    void report(benchmark::State& state) const {
        state.counters["faults"] = benchmark::Counter(static_cast<double>(total), benchmark::Counter::kAvgIterations);
    }
};

class SteadyClock final : public zorv_core::Clock {
public:
    std::int64_t now_ms() const override { return 0; }
    std::chrono::nanoseconds since_start() const override { return {}; }
};

// A list app of `rows` rows, each drawn by `row_body` (the body of `Row({ row })`), the
// names it needs from "zorv" added to the import.
std::string list_of(int rows, std::string const& more_imports, std::string const& row_body) {
    return R"(import { Box, Badge, Input, List, Text, useState)" + more_imports + R"( } from "zorv";
const start = Array.from({ length: )" + std::to_string(rows) + R"( }, (_, i) => ({ id: i + 1, title: "Row " + (i + 1) }));
function Row({ row }) {
)" + row_body + R"(
}
export default function App() {
  const [shown, setShown] = useState(false);
  const [rows, setRows] = useState(start);
  const change = (i) => setRows((list) => list.map((row, j) => (j === i ? { ...row, title: row.title + "!" } : row)));
  return <Box>
    <Input label="show" onChange={setShown} />
    <Input label="change" onChange={change} />
    {shown ? <List>{rows.map((row) => <Row key={row.id} row={row} />)}</List> : null}
  </Box>;
})";
}

// The list app for `rows` rows.
std::string list_app(int rows) {
    return list_of(rows, "", R"(  return <Box><Text>{row.title}</Text><Badge label={String(row.id)} /></Box>;)");
}

// The list app whose every row shows a live query of its own (its count of notes), as a
// list of projects each counting its tasks does: the first render watches `rows` queries,
// a change watches them all again. Compare 1,000 against 10,000: the cost of a watch
// must not grow with the number of queries the app already shows.
std::string query_list_app(int rows) {
    return list_of(rows, ", sql, useQuery",
                   R"(  const notes = useQuery(sql`select count(*) as n from notes where row = ${row.id}`);
  return <Box><Text>{row.title}</Text><Badge label={String(notes.rows.length)} /></Box>;)");
}

// A tree nested 200 levels deep: 100 components, each drawing a box around the next,
// the last one a text that changes. Every level renders again on a change, as every
// matched component does.
constexpr char const* deep_app = R"(import { Box, Input, Text, useState } from "zorv";
function Level({ depth, label }) {
  return <Box>{depth === 0 ? <Text>{label}</Text> : <Level depth={depth - 1} label={label} />}</Box>;
}
export default function App() {
  const [shown, setShown] = useState(false);
  const [label, setLabel] = useState("leaf");
  const change = (i) => setLabel("leaf " + i);
  return <Box>
    <Input label="show" onChange={setShown} />
    <Input label="change" onChange={change} />
    {shown ? <Level depth={99} label={label} /> : null}
  </Box>;
})";

// The bare baseline runs the same app code on plain QuickJS, with nothing of the
// runtime: the same element objects (jsx as the runtime makes them), the same
// components, each called once as any renderer must, and for a change the same new list
// of rows. What it leaves out is what the loop adds: hooks, fibers, reconciliation,
// the commit into operations and their crossing into C++. Both run on mimalloc: the
// app's engine asks it directly, and the bare engine's C heap is mimalloc's too, as
// the runtime's library links it and it stands in for malloc in the whole process.
std::string bare_script(int rows) {
    return R"(
const ELEMENT = Symbol.for("zorv.element");
const jsx = (type, props, key) =>
  ({ $$typeof: ELEMENT, type, props: props == null ? {} : props, key: key == null ? null : String(key) });
const Box = "box", Text = "text", Badge = "badge", Input = "input", List = "list";
let rows = Array.from({ length: )" + std::to_string(rows) + R"( }, (_, i) => ({ id: i + 1, title: "Row " + (i + 1) }));
function Row({ row }) {
  return jsx(Box, { children: [jsx(Text, { children: row.title }), jsx(Badge, { label: String(row.id) })] });
}
function App() {
  const setShown = (shown) => shown;
  const change = (i) => { rows = rows.map((row, j) => (j === i ? { ...row, title: row.title + "!" } : row)); };
  return jsx(Box, { children: [jsx(Input, { label: "show", onChange: setShown }), jsx(Input, { label: "change", onChange: change }),
    jsx(List, { children: rows.map((row) => jsx(Row, { row }, row.id)) })] });
}
// Calls each component of the tree once and counts the elements drawn.
const draw = (node) => {
  if (node === null || typeof node !== "object") return 1;
  if (Array.isArray(node)) { let n = 0; for (let i = 0; i < node.length; i++) n += draw(node[i]); return n; }
  if (typeof node.type === "function") return draw(node.type(node.props));
  return 1 + draw(node.props.children);
};
let app = null;
globalThis.build = () => { app = App(); return draw(app); };
globalThis.change = (i) => { app.props.children[1].props.onChange(i % rows.length); return build(); };
)";
}

constexpr char const* bare_deep_script = R"(
const ELEMENT = Symbol.for("zorv.element");
const jsx = (type, props, key) =>
  ({ $$typeof: ELEMENT, type, props: props == null ? {} : props, key: key == null ? null : String(key) });
const Box = "box", Text = "text", Input = "input";
let label = "leaf";
function Level({ depth, label }) {
  return jsx(Box, { children: depth === 0 ? jsx(Text, { children: label }) : jsx(Level, { depth: depth - 1, label }) });
}
function App() {
  const setShown = (shown) => shown;
  const change = (i) => { label = "leaf " + i; };
  return jsx(Box, { children: [jsx(Input, { label: "show", onChange: setShown }), jsx(Input, { label: "change", onChange: change }),
    jsx(Level, { depth: 99, label })] });
}
const draw = (node) => {
  if (node === null || typeof node !== "object") return 1;
  if (Array.isArray(node)) { let n = 0; for (let i = 0; i < node.length; i++) n += draw(node[i]); return n; }
  if (typeof node.type === "function") return draw(node.type(node.props));
  return 1 + draw(node.props.children);
};
let app = null;
globalThis.build = () => { app = App(); return draw(app); };
globalThis.change = (i) => { app.props.children[1].props.onChange(i); return build(); };
)";

struct ListApp {
    std::filesystem::path folder;
    std::unique_ptr<channel::Receiver<tree::Batch>> batches;
    std::unique_ptr<app::Loop> loop;
    tree::NodeId show = 2;
    tree::NodeId change = 3;

    explicit ListApp(std::string const& app_tsx) {
        std::string pattern = (std::filesystem::temp_directory_path() / "zorv-render-bench-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        std::string const manifest_text = R"({"id":"list","name":"List","icon":"box","color":"blue"})";
        std::ofstream(folder / "app.json") << manifest_text;
        std::ofstream(folder / "app.tsx") << app_tsx;
        auto manifest = zorv_core::app::read_manifest(*json::parse(manifest_text));
        static auto compiler = compile::CompileService::start({});
        auto modules = app_modules::AppModules::screen(folder, *manifest, compiler);
        modules->prepare();
        auto [sender, receiver] = channel::make<tree::Batch>();
        batches = std::make_unique<channel::Receiver<tree::Batch>>(std::move(receiver));
        app::Setup setup{"list", modules, std::make_shared<NoData>(), std::make_shared<SteadyClock>(),
                         answers::Mailbox([] {}), std::make_shared<std::atomic<bool>>(false), std::move(sender),
                         std::chrono::hours(1), std::size_t{268435456}, compiler};
        loop = std::move(*app::open(std::move(setup)));
        app::mount(*loop, false);
        drain();
    }
    ~ListApp() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    void event(tree::NodeId node, json::Value value) {
        app::handle(*loop, app::command::Event{tree::UiEvent{node, tree::EventName::Change, std::move(value)}});
    }
    std::size_t drain() {
        std::size_t ops = 0;
        while (auto batch = batches->try_receive())
            ops += batch->size();
        return ops;
    }
};

void first_render(benchmark::State& state, std::string const& app_tsx) {
    ListApp app(app_tsx);
    // One render and its removal before the timed ones, as the bare baseline builds its
    // app once before it is timed: both then render into a heap that has been as large.
    app.event(app.show, true);
    app.drain();
    app.event(app.show, false);
    app.drain();
    Faults faults;
    for (auto _ : state) {
        faults.start();
        app.event(app.show, true);
        faults.stop();
        state.PauseTiming();
        state.counters["ops"] = static_cast<double>(app.drain());
        app.event(app.show, false);
        app.drain();
        state.ResumeTiming();
    }
    faults.report(state);
}

void one_change(benchmark::State& state, std::string const& app_tsx, int rows) {
    ListApp app(app_tsx);
    app.event(app.show, true);
    app.drain();
    int row = 0;
    Faults faults;
    for (auto _ : state) {
        faults.start();
        app.event(app.change, row++ % rows);
        state.counters["ops"] = static_cast<double>(app.drain());
        faults.stop();
    }
    faults.report(state);
}

void LoopFirstRenderOf1000Rows(benchmark::State& state) { first_render(state, list_app(1000)); }
BENCHMARK(LoopFirstRenderOf1000Rows)->Unit(benchmark::kMillisecond);

void LoopOneChangedRowOf1000(benchmark::State& state) { one_change(state, list_app(1000), 1000); }
BENCHMARK(LoopOneChangedRowOf1000)->Unit(benchmark::kMillisecond);

void LoopFirstRenderOf10000Rows(benchmark::State& state) { first_render(state, list_app(10000)); }
BENCHMARK(LoopFirstRenderOf10000Rows)->Unit(benchmark::kMillisecond);

void LoopOneChangedRowOf10000(benchmark::State& state) { one_change(state, list_app(10000), 10000); }
BENCHMARK(LoopOneChangedRowOf10000)->Unit(benchmark::kMillisecond);

void LoopFirstRenderOf100000Rows(benchmark::State& state) { first_render(state, list_app(100000)); }
BENCHMARK(LoopFirstRenderOf100000Rows)->Unit(benchmark::kMillisecond)->Iterations(3);

void LoopOneChangedRowOf100000(benchmark::State& state) { one_change(state, list_app(100000), 100000); }
BENCHMARK(LoopOneChangedRowOf100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void LoopFirstRenderOf1000QueryRows(benchmark::State& state) { first_render(state, query_list_app(1000)); }
BENCHMARK(LoopFirstRenderOf1000QueryRows)->Unit(benchmark::kMillisecond);

void LoopFirstRenderOf10000QueryRows(benchmark::State& state) { first_render(state, query_list_app(10000)); }
BENCHMARK(LoopFirstRenderOf10000QueryRows)->Unit(benchmark::kMillisecond)->Iterations(3);

void LoopOneChangedLeafAt200Deep(benchmark::State& state) { one_change(state, deep_app, 1000); }
BENCHMARK(LoopOneChangedLeafAt200Deep)->Unit(benchmark::kMillisecond);

// Runs the bare script's function `name` with the iteration's number.
void run_bare(benchmark::State& state, std::string const& script, char const* name) {
    JSRuntime* rt = JS_NewRuntime();
    JSContext* ctx = JS_NewContext(rt);
    JS_FreeValue(ctx, JS_Eval(ctx, script.c_str(), script.size(), "bare", JS_EVAL_TYPE_GLOBAL));
    JSValue global = JS_GetGlobalObject(ctx);
    JSValue function = JS_GetPropertyStr(ctx, global, name);
    JSValue build = JS_GetPropertyStr(ctx, global, "build");
    JS_FreeValue(ctx, JS_Call(ctx, build, JS_UNDEFINED, 0, nullptr));  // the first App, whose handler changes rows
    JS_FreeValue(ctx, build);
    std::int32_t row = 0;
    Faults faults;
    for (auto _ : state) {
        faults.start();
        JSValue argument = JS_NewInt32(ctx, row++);
        JSValue result = JS_Call(ctx, function, JS_UNDEFINED, 1, &argument);
        std::int32_t n = 0;
        JS_ToInt32(ctx, &n, result);
        benchmark::DoNotOptimize(n);
        JS_FreeValue(ctx, result);
        faults.stop();
    }
    faults.report(state);
    JS_FreeValue(ctx, function);
    JS_FreeValue(ctx, global);
    JS_FreeContext(ctx);
    JS_FreeRuntime(rt);
}

void BareFirstRenderOf1000Rows(benchmark::State& state) { run_bare(state, bare_script(1000), "build"); }
BENCHMARK(BareFirstRenderOf1000Rows)->Unit(benchmark::kMillisecond);

void BareOneChangedRowOf1000(benchmark::State& state) { run_bare(state, bare_script(1000), "change"); }
BENCHMARK(BareOneChangedRowOf1000)->Unit(benchmark::kMillisecond);

void BareFirstRenderOf10000Rows(benchmark::State& state) { run_bare(state, bare_script(10000), "build"); }
BENCHMARK(BareFirstRenderOf10000Rows)->Unit(benchmark::kMillisecond);

void BareOneChangedRowOf10000(benchmark::State& state) { run_bare(state, bare_script(10000), "change"); }
BENCHMARK(BareOneChangedRowOf10000)->Unit(benchmark::kMillisecond);

void BareFirstRenderOf100000Rows(benchmark::State& state) { run_bare(state, bare_script(100000), "build"); }
BENCHMARK(BareFirstRenderOf100000Rows)->Unit(benchmark::kMillisecond)->Iterations(3);

void BareOneChangedRowOf100000(benchmark::State& state) { run_bare(state, bare_script(100000), "change"); }
BENCHMARK(BareOneChangedRowOf100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BareOneChangedLeafAt200Deep(benchmark::State& state) { run_bare(state, bare_deep_script, "change"); }
BENCHMARK(BareOneChangedLeafAt200Deep)->Unit(benchmark::kMillisecond);

}
