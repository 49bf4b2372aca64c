// The compile service against esbuild (Debian's and the pinned one) on the same files, against TypeScript's own
// transpileModule under node and against itself on the unpatched TypeScript file, and
// TypeScript's load time. Figures to compare are ratios
// within one run: the machines are shared and noisy. The CPU column counts every thread
// of this process (the compile service works on a thread of its own); esbuild's and
// node's CPU, in processes of their own, is the counter child_cpu_ms per iteration.
#include "core/app.h"
#include "runtime/app_modules.h"
#include "runtime/compile/service.h"
#include "runtime/quickjs/context.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

extern char** environ;

namespace {

using zorv_runtime::compile::CompileService;

// A TSX file of about `lines` lines: components with types, JSX and arithmetic.
std::string source_of(int lines) {
    std::string text = "import { Box, Text } from \"zorv\";\ntype Row = { id: number; label: string };\n";
    for (int i = 0; text.size() < 4 || std::count(text.begin(), text.end(), '\n') < lines; ++i)
        text += "export function Item" + std::to_string(i) + "({ row }: { row: Row }) {\n"
                "  const total: number = row.id * " + std::to_string(i) + ";\n"
                "  return <Box><Text>{row.label}</Text>{total}</Box>;\n}\n";
    return text;
}

// The CPU time of this process's reaped children so far, in milliseconds.
double children_cpu_ms() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    auto ms = [](timeval t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

std::shared_ptr<CompileService> started_warm(zorv_runtime::compile::ServiceSettings settings) {
    auto s = CompileService::start(std::move(settings));
    (void)s->run("zorvParse", {"warm.ts", "export {};", "ts"});  // a warm-up: the measured runs check
    return s;
}

CompileService& warm_service() {
    static auto service = started_warm({});
    return *service;
}

// The service on TypeScript as its package ships it, without the build's change to the
// text writer (scripts/patch_typescript.mjs): the figure that change is measured against.
CompileService& unpatched_service() {
    static auto service = started_warm({ZORV_UNPATCHED_TYPESCRIPT_BYTECODE, std::nullopt});
    return *service;
}

void TypeScriptLoad(benchmark::State& state) {
    for (auto _ : state) {
        auto service = CompileService::start({});
        benchmark::DoNotOptimize(service->run("zorvParse", {"a.ts", "export {};", "ts"}));
    }
}
BENCHMARK(TypeScriptLoad)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();

class NoModules final : public zorv_runtime::Modules {
public:
    zorv_core::Result<std::string, std::string> resolve(std::string_view, std::string_view) override {
        return tl::make_unexpected(std::string("none"));
    }
    zorv_core::Result<std::string, std::string> source(std::string_view) override {
        return tl::make_unexpected(std::string("none"));
    }
};

// What the precompiled bytecode saves: TypeScript parsed from its source at each start.
void TypeScriptLoadFromSource(benchmark::State& state) {
    std::ifstream in(ZORV_TYPESCRIPT_JS, std::ios::binary);
    std::string const source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (auto _ : state) {
        auto engine = zorv_runtime::quickjs::QuickJs::make(std::make_shared<NoModules>(), 48 * 1024 * 1024);
        benchmark::DoNotOptimize((*engine)->run_script(source, "typescript.js"));
    }
}
BENCHMARK(TypeScriptLoadFromSource)->Unit(benchmark::kMillisecond)->Iterations(1);

void transpile_on(benchmark::State& state, CompileService& service) {
    auto const base = source_of(static_cast<int>(state.range(0)));
    static std::atomic<int> counter{0};
    for (auto _ : state) {
        // A new comment each time, so that no cache answers.
        auto text = base + "// " + std::to_string(counter++) + "\n";
        benchmark::DoNotOptimize(service.compile("app.tsx", text));
    }
}

void WarmTranspile(benchmark::State& state) { transpile_on(state, warm_service()); }
BENCHMARK(WarmTranspile)->Arg(50)->Arg(200)->Arg(500)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void WarmTranspileUnpatched(benchmark::State& state) { transpile_on(state, unpatched_service()); }
BENCHMARK(WarmTranspileUnpatched)->Arg(500)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// TypeScript's transpileModule under node on the same text, warm: node transpiles it once,
// then times each transpile with its own clock and prints the milliseconds; each of those
// is one iteration here. Its compiler options are the compile service's.
void TranspileModuleUnderNode(benchmark::State& state) {
    auto const file = std::filesystem::temp_directory_path() / ("zorv-bench-node-" + std::to_string(::getpid()) + ".tsx");
    std::ofstream(file) << source_of(static_cast<int>(state.range(0)));
    auto const runs = std::to_string(std::max<benchmark::IterationCount>(state.max_iterations, 1));
    std::string const script = R"(
const ts = require(process.argv[1]);
const text = require("fs").readFileSync(process.argv[2], "utf8");
const options = { module: ts.ModuleKind.ESNext, target: ts.ScriptTarget.ES2020, jsx: ts.JsxEmit.ReactJSX,
  jsxImportSource: "zorv", sourceMap: true, isolatedModules: true, noLib: true, noResolve: true };
const once = (n) => ts.transpileModule(text + "// " + n + "\n", { compilerOptions: options, fileName: "app.tsx" });
once(-1);
const out = [];
for (let i = 0; i < Number(process.argv[3]); i++) { const t = process.hrtime.bigint(); once(i); out.push(Number(process.hrtime.bigint() - t) / 1e6); }
process.stdout.write(out.join("\n"));
)";
    std::string const command = "node -e '" + script + "' " ZORV_TYPESCRIPT_JS " " + file.string() + " " + runs;
    auto const before = children_cpu_ms();
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string printed;
    for (char chunk[4096]; pipe && std::fgets(chunk, sizeof chunk, pipe);)
        printed += chunk;
    bool const ran = pipe && ::pclose(pipe) == 0;
    auto const child_ms = children_cpu_ms() - before;
    std::filesystem::remove(file);
    std::istringstream times(printed);
    for (auto _ : state) {
        double ms = 0;
        if (!ran || !(times >> ms)) {
            state.SkipWithError("node did not transpile the file");
            break;
        }
        state.SetIterationTime(ms / 1e3);
    }
    state.counters["child_cpu_ms"] = child_ms / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}
BENCHMARK(TranspileModuleUnderNode)->Arg(50)->Arg(500)->Arg(2000)->Arg(5000)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

void Parse(benchmark::State& state) {
    auto& service = warm_service();
    auto const text = source_of(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(service.run("zorvParse", {"app.tsx", text, "tsx"}));
}
BENCHMARK(Parse)->Arg(50)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Opening an app on a freshly started compile service: every file compiled ahead of the
// import, then the module the app calls its own functions through (the names its code
// imports and functions.ts exports). Cold: an empty cache folder, so TypeScript loads
// and compiles everything. Warm: the folder a first open filled, which answers it all
// without loading TypeScript.
struct BenchApp {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / ("zorv-bench-app-" + std::to_string(::getpid()));
    std::filesystem::path cache = folder.string() + "-cache";
    BenchApp() {
        std::filesystem::create_directories(folder / "lib");
        std::ofstream(folder / "app.json") << R"({"id":"bench","name":"Bench","icon":"box","color":"blue"})";
        std::ofstream(folder / "app.tsx") << "import { total } from \"./functions.ts\";\nimport { Item0 } from \"./lib/items\";\n"
                                             "export default function App() { return <Item0 row={{ id: total(), label: \"x\" }} />; }\n";
        std::ofstream(folder / "lib/items.tsx") << source_of(300);
        std::ofstream(folder / "functions.ts") << "export const total = (): number => 1;\nexport const rate = 2;\n";
    }
    ~BenchApp() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        std::filesystem::remove_all(cache, ec);
    }
    bool open() const {
        auto service = CompileService::start({.cache_folder = cache});
        zorv_core::app::AppManifest manifest;
        manifest.id = "bench";
        auto modules = zorv_runtime::app_modules::AppModules::screen(folder, manifest, service);
        modules->prepare();
        bool ok = modules->source("v1/app.tsx") && modules->source("v1/lib/items.tsx") &&
                  modules->source("v1/@apps/bench").value_or("").find("total") != std::string::npos;
        return ok && (service->transpiled() == 0) != service->typescript_loaded();
    }
};

void OpenOnColdCache(benchmark::State& state) {
    BenchApp app;
    for (auto _ : state) {
        std::filesystem::remove_all(app.cache);
        if (!app.open())
            state.SkipWithError("the open failed, or loaded TypeScript on a warm cache");
    }
}
BENCHMARK(OpenOnColdCache)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();

void OpenOnWarmCache(benchmark::State& state) {
    BenchApp app;
    if (!app.open())
        state.SkipWithError("the first open failed");
    for (auto _ : state)
        if (!app.open())
            state.SkipWithError("the open failed, or loaded TypeScript on a warm cache");
}
BENCHMARK(OpenOnWarmCache)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// esbuild, one process per file as a build tool would run it: 0.17 from Debian (on the
// search path) and the pinned 0.28.2 of the build's npm folder.
void esbuild_on(benchmark::State& state, char const* program) {
    auto file = std::filesystem::temp_directory_path() / ("zorv-bench-" + std::to_string(::getpid()) + ".tsx");
    std::ofstream(file) << source_of(static_cast<int>(state.range(0)));
    std::string const path = file.string();
    char const* argv[] = {"esbuild", path.c_str(), "--format=esm", "--jsx=automatic", "--jsx-import-source=zorv",
                          "--sourcemap=inline", "--log-level=error", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    auto const before = children_cpu_ms();
    for (auto _ : state) {
        pid_t child = 0;
        if (posix_spawnp(&child, program, &actions, nullptr, const_cast<char* const*>(argv), environ) != 0) {
            state.SkipWithError("esbuild is not installed");
            break;
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("esbuild failed");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    std::filesystem::remove(file);
    state.counters["child_cpu_ms"] =
        (children_cpu_ms() - before) / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void Esbuild(benchmark::State& state) { esbuild_on(state, "esbuild"); }
BENCHMARK(Esbuild)->Arg(50)->Arg(200)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

void EsbuildPinned(benchmark::State& state) { esbuild_on(state, ZORV_ESBUILD); }
BENCHMARK(EsbuildPinned)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

}
