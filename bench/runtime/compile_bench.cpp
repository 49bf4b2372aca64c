// The compile service against esbuild run by itself on the same files: esbuild's own
// JavaScript API in node (its long-lived service, the baseline), one process per file as
// a build tool runs it (the pinned 0.28.2, and Debian's 0.17 on the search path), and the
// bare transform on the service's own long-lived process. Figures to compare are
// ratios within one run: the machines are shared and noisy. The CPU column counts every
// thread of this process; esbuild's CPU, in processes of its own, is the counter
// child_cpu_ms per iteration. Also TypeScript's load, which only the checker's syntax
// trees still need.
#include "core/app.h"
#include "core/json.h"
#include "core/json/read.h"
#include "runtime/app_modules.h"
#include "runtime/compile/esbuild_answer.h"
#include "runtime/compile/esbuild_process.h"
#include "runtime/compile/service.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

using zorv_runtime::compile::CompileService;

// A TSX file of about `lines` lines: components with types, JSX and arithmetic.
std::string source_of(int lines) {
    std::string text = "import { Box, Text } from \"zorv\";\ntype Row = { id: number; label: string };\n";
    for (int i = 0, written = 2; written < lines; ++i, written += 4)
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

CompileService& warm_service() {
    static auto service = [] {
        auto s = CompileService::start({});
        (void)s->compile("warm.ts", "export {};\n");  // the compiler process started
        return s;
    }();
    return *service;
}

// The checker's first question loads TypeScript into the service's engine.
void TypeScriptLoad(benchmark::State& state) {
    for (auto _ : state) {
        auto service = CompileService::start({});
        benchmark::DoNotOptimize(service->run("eval", {"0"}));
    }
}
BENCHMARK(TypeScriptLoad)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();

// A new comment each time, so that no cache answers.
std::string fresh(std::string const& base) {
    static std::atomic<int> counter{0};
    return base + "// " + std::to_string(counter++) + "\n";
}

void Compile(benchmark::State& state) {
    auto& service = warm_service();
    auto const base = source_of(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto compiled = service.compile("app.tsx", fresh(base));
        if (!compiled) {
            state.SkipWithError(compiled.error().message.c_str());
            break;
        }
    }
}
BENCHMARK(Compile)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// esbuild's module transform alone on a long-lived service process, as the compile asks it.
void EsbuildServiceTransform(benchmark::State& state) {
    static zorv_runtime::compile::esbuild::Process process(zorv_runtime::compile::esbuild::Process::installed());
    auto const base = source_of(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto answers = process.transform({zorv_runtime::compile::module_transform("app.tsx", fresh(base))});
        if (!answers) {
            state.SkipWithError(answers.error().c_str());
            break;
        }
    }
}
BENCHMARK(EsbuildServiceTransform)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// esbuild's own JavaScript API (its long-lived service, driven by node) on the same files
// with the same options: the time node measures from the transform's call to its result.
// CPU: node's own, counter node_cpu_ms per iteration (esbuild's process is not counted).
class EsbuildApi {
public:
    EsbuildApi() {
        int to_node[2], from_node[2];
        if (::pipe2(to_node, O_CLOEXEC) != 0 || ::pipe2(from_node, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, to_node[0], 0);
        posix_spawn_file_actions_adddup2(&actions, from_node[1], 1);
        std::string binary = "ESBUILD_BINARY_PATH=" + zorv_runtime::compile::esbuild::Process::installed().string();
        std::vector<char*> env{binary.data()};
        for (char** e = environ; *e; ++e)
            env.push_back(*e);
        env.push_back(nullptr);
        char const* argv[] = {"node", ZORV_ESBUILD_API_SCRIPT, ZORV_ESBUILD_API, nullptr};
        if (posix_spawnp(&m_pid, "node", &actions, nullptr, const_cast<char* const*>(argv), env.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(to_node[0]);
        ::close(from_node[1]);
        m_in = to_node[1];
        m_out = from_node[0];
    }
    ~EsbuildApi() {
        ::close(m_in);
        ::close(m_out);
        if (m_pid > 0)
            ::waitpid(m_pid, nullptr, 0);
    }
    // node's answer to one transform, or nothing when node is gone.
    std::optional<zorv_core::json::Value> transform(std::string const& path, std::string const& source) {
        if (m_pid <= 0)
            return std::nullopt;
        zorv_core::json::Object request;
        request.add("path", path);
        request.add("source", source);
        auto line = zorv_core::json::compact(zorv_core::json::Value(std::move(request))) + "\n";
        for (std::size_t sent = 0; sent < line.size();) {
            auto wrote = ::write(m_in, line.data() + sent, line.size() - sent);
            if (wrote <= 0)
                return std::nullopt;
            sent += static_cast<std::size_t>(wrote);
        }
        for (;;) {
            if (auto end = m_read.find('\n'); end != std::string::npos) {
                auto answer = zorv_core::json::parse(std::string_view(m_read).substr(0, end));
                m_read.erase(0, end + 1);
                return answer ? std::optional(std::move(*answer)) : std::nullopt;
            }
            char chunk[4096];
            auto got = ::read(m_out, chunk, sizeof chunk);
            if (got <= 0)
                return std::nullopt;
            m_read.append(chunk, static_cast<std::size_t>(got));
        }
    }

private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    std::string m_read;
};

double number_in(zorv_core::json::Value const& answer, std::string_view key) {
    auto const* object = answer.object();
    auto const* member = object ? object->find(key) : nullptr;
    if (!member)
        return -1;
    if (auto const* d = std::get_if<double>(&member->data))
        return *d;
    if (auto const* u = std::get_if<std::uint64_t>(&member->data))
        return static_cast<double>(*u);
    return -1;
}

// The API with its first transform made, or nothing when node could not run it.
EsbuildApi* esbuild_api() {
    static EsbuildApi api;
    static bool warm = api.transform("warm.ts", "export {};\n").has_value();
    return warm ? &api : nullptr;
}

void EsbuildJavaScriptApi(benchmark::State& state) {
    auto* api = esbuild_api();
    auto const base = source_of(static_cast<int>(state.range(0)));
    double cpu_ms = 0;
    for (auto _ : state) {
        auto answer = api ? api->transform("app.tsx", fresh(base)) : std::nullopt;
        auto ms = answer ? number_in(*answer, "ms") : -1;
        if (ms < 0) {
            state.SkipWithError("node could not run esbuild's JavaScript API");
            break;
        }
        state.SetIterationTime(ms / 1e3);
        cpu_ms += number_in(*answer, "cpu_ms");
    }
    state.counters["node_cpu_ms"] = cpu_ms / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}
BENCHMARK(EsbuildJavaScriptApi)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->UseManualTime();

// The compile, esbuild's own JavaScript API and the service's bare transform in turn on the
// same text, each iteration, so that their ratios hold while the load of a shared machine
// changes. The time is the compile's; the counters are medians over the iterations:
// compile_ms, api_ms and client_ms of each, ratio_api and ratio_client of the compile's
// time over the other's in the same iteration.
double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    auto n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void CompileBesideEsbuild(benchmark::State& state) {
    auto& service = warm_service();
    auto* api = esbuild_api();
    static zorv_runtime::compile::esbuild::Process client(zorv_runtime::compile::esbuild::Process::installed());
    auto const base = source_of(static_cast<int>(state.range(0)));
    std::vector<double> ours, theirs, bare, over_api, over_client;
    auto ms_since = [](std::chrono::steady_clock::time_point start) {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    for (auto _ : state) {
        auto text = fresh(base);
        auto answer = api ? api->transform("app.tsx", text) : std::nullopt;
        auto api_ms = answer ? number_in(*answer, "ms") : -1;
        auto start = std::chrono::steady_clock::now();
        auto answers = client.transform({zorv_runtime::compile::module_transform("app.tsx", text)});
        auto client_ms = ms_since(start);
        start = std::chrono::steady_clock::now();
        auto compiled = service.compile("app.tsx", text);
        auto compile_ms = ms_since(start);
        if (api_ms <= 0 || !answers || !compiled) {
            state.SkipWithError("a compile or a baseline failed");
            break;
        }
        state.SetIterationTime(compile_ms / 1e3);
        ours.push_back(compile_ms);
        theirs.push_back(api_ms);
        bare.push_back(client_ms);
        over_api.push_back(compile_ms / api_ms);
        over_client.push_back(compile_ms / client_ms);
    }
    state.counters["compile_ms"] = median(ours);
    state.counters["api_ms"] = median(theirs);
    state.counters["client_ms"] = median(bare);
    state.counters["ratio_api"] = median(over_api);
    state.counters["ratio_client"] = median(over_client);
}
BENCHMARK(CompileBesideEsbuild)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->UseManualTime();

// Opening an app on a freshly started compile service: every file compiled ahead of the
// import, then the module the app calls its own functions through (the names its code
// imports and functions.ts exports). Cold: an empty cache folder, so the compiler starts
// and compiles everything. Warm: the folder a first open filled, which answers it all
// without starting the compiler. Neither loads TypeScript.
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
        return ok && (service->transpiled() == 0) == (service->compiler_starts() == 0) && !service->typescript_loaded();
    }
};

void OpenOnColdCache(benchmark::State& state) {
    BenchApp app;
    for (auto _ : state) {
        std::filesystem::remove_all(app.cache);
        if (!app.open())
            state.SkipWithError("the open failed, started the compiler on a warm cache, or loaded TypeScript");
    }
}
BENCHMARK(OpenOnColdCache)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();

void OpenOnWarmCache(benchmark::State& state) {
    BenchApp app;
    if (!app.open())
        state.SkipWithError("the first open failed");
    for (auto _ : state)
        if (!app.open())
            state.SkipWithError("the open failed, started the compiler on a warm cache, or loaded TypeScript");
}
BENCHMARK(OpenOnWarmCache)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// esbuild, one process per file as a build tool would run it: 0.17 from Debian (on the
// search path) and the pinned 0.28.2 of the build's npm folder.
void esbuild_on(benchmark::State& state, char const* program) {
    auto file = std::filesystem::temp_directory_path() / ("zorv-bench-" + std::to_string(::getpid()) + ".tsx");
    std::ofstream(file) << source_of(static_cast<int>(state.range(0)));
    std::string const path = file.string();
    char const* argv[] = {"esbuild", path.c_str(), "--target=es2020", "--jsx=automatic", "--jsx-import-source=zorv",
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
BENCHMARK(Esbuild)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

void EsbuildPinned(benchmark::State& state) { esbuild_on(state, ZORV_ESBUILD); }
BENCHMARK(EsbuildPinned)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

}
