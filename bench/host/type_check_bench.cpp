// A type check of the sample to-do app: in the worker process as the program runs it
// (TypeScript's native compiler on the request's files in a private folder), against the
// same compiler run directly on the same files written out, and against TypeScript 5.9's
// command line (tsc --noEmit) under node. Each iteration is one whole check, process
// start included, except in a ready worker: the one a space keeps started ahead of its
// request.
#include "agent/process.h"
#include "check/syntax.h"
#include "host/typing/check_app.h"
#include "host/typing/native.h"
#include "host/typing/serve.h"
#include "runtime/compile/service.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using namespace zorv_host::typing;
namespace fs = std::filesystem;

class ServiceEngine : public zorv_check::syntax::Engine {
public:
    ServiceEngine() : m_service(zorv_runtime::compile::CompileService::start({})) {}
    zorv_core::Result<zorv_core::json::Value, std::string> call(std::string function,
                                                                std::vector<zorv_core::json::Value> arguments) override {
        return m_service->run(std::move(function), std::move(arguments));
    }

private:
    std::shared_ptr<zorv_runtime::compile::CompileService> m_service;
};

Request const& todo_request() {
    static Request const request = [] {
        zorv_check::syntax::Frontend frontend(std::make_shared<ServiceEngine>());
        auto apps = fs::temp_directory_path() / ("zorv-bench-" + std::to_string(::getpid()));
        fs::remove_all(apps);
        fs::create_directories(apps);
        fs::copy(ZORV_TODO_APP, apps / "todo", fs::copy_options::recursive);
        auto prepared = prepare_check(frontend, apps / "todo", {});
        fs::remove_all(apps);
        if (!prepared || !std::holds_alternative<PreparedCheck>(*prepared))
            std::abort();
        return std::get<PreparedCheck>(*prepared).request;
    }();
    return request;
}

void BM_TypeCheckInTheWorker(benchmark::State& state) {
    auto checker = *Checker::this_executable();
    auto const& request = todo_request();
    for (auto _ : state) {
        auto found = type_check(checker, request);
        if (!found || !found->empty())
            state.SkipWithError("the sample app did not pass");
    }
}
BENCHMARK(BM_TypeCheckInTheWorker)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// The ready worker loads meanwhile, with time to spare on a loaded machine; a worker not
// ready yet only makes the figure worse.
void BM_TypeCheckInAReadyWorker(benchmark::State& state) {
    auto checker = *Checker::this_executable();
    auto const& request = todo_request();
    keep_worker_ready(checker);
    for (auto _ : state) {
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::seconds(8));
        state.ResumeTiming();
        auto found = type_check(checker, request);
        if (!found || !found->empty())
            state.SkipWithError("the sample app did not pass");
    }
}
BENCHMARK(BM_TypeCheckInAReadyWorker)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_TscNoEmitUnderNode(benchmark::State& state) {
    namespace process = zorv_agent::process;
    auto const folder = fs::temp_directory_path() / ("zorv-bench-tsc-" + std::to_string(::getpid()));
    for (auto const& source : todo_request().files) {
        fs::create_directories((folder / source.path).parent_path());
        std::ofstream(folder / source.path, std::ios::binary) << source.text;
    }
    process::Spec spec{ZORV_NODE, {ZORV_TSC, "--noEmit", "-p", (folder / ".zorv/tsconfig.json").string()},
                       process::own_environment(), folder / ".zorv", process::Stream::Null, process::Stream::Pipe,
                       process::Stream::Pipe};
    for (auto _ : state) {
        auto ran = process::run(spec, std::nullopt, std::chrono::seconds(60));
        if (!ran || ran->status.code != 0)
            state.SkipWithError("tsc found problems in the sample app");
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_TscNoEmitUnderNode)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The worker's own part without its process: the private folder, the compiler and the
// reading of its output.
void BM_CheckAnswerInThisProcess(benchmark::State& state) {
    auto const input = encode_request(todo_request());
    for (auto _ : state) {
        auto answer = answer_request(input);
        if (!answer || *answer != "{\"diagnostics\":[]}")
            state.SkipWithError("the sample app did not pass");
    }
}
BENCHMARK(BM_CheckAnswerInThisProcess)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// TypeScript's native compiler run directly on the sample's files, written out once: the
// baseline of the worker.
class NativeDirectly {
public:
    NativeDirectly() : m_folder(fs::temp_directory_path() / ("zorv-bench-native-" + std::to_string(::getpid()))) {
        for (auto const& source : todo_request().files) {
            fs::create_directories((m_folder / source.path).parent_path());
            std::ofstream(m_folder / source.path, std::ios::binary) << source.text;
        }
    }
    ~NativeDirectly() { fs::remove_all(m_folder); }
    bool run() const {
        namespace process = zorv_agent::process;
        process::Spec spec{NativeChecker::installed().program, {"-p", ".zorv/tsconfig.json", "--pretty", "false"}, {},
                           m_folder, process::Stream::Null, process::Stream::Pipe, process::Stream::Pipe};
        auto ran = process::run(spec, std::nullopt, std::chrono::seconds(60));
        return ran && ran->status.code == 0;
    }

private:
    fs::path m_folder;
};

void BM_NativeTscDirectly(benchmark::State& state) {
    NativeDirectly native;
    for (auto _ : state) {
        if (!native.run())
            state.SkipWithError("the native compiler found problems in the sample app");
    }
}
BENCHMARK(BM_NativeTscDirectly)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// The ready worker and its baseline in pairs, one right before the other, so that both
// meet the same load of a shared machine: the time is the worker's; "native_ms" the
// baseline's mean and "ratio" the one over the other. The baseline runs first, while the
// ready worker only waits: the next worker starts after the check, during the pause.
void BM_ReadyWorkerBesideNativeTsc(benchmark::State& state) {
    auto checker = *Checker::this_executable();
    auto const& request = todo_request();
    NativeDirectly native;
    keep_worker_ready(checker);
    double worker_ms = 0, native_ms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::seconds(3));
        auto started = std::chrono::steady_clock::now();
        if (!native.run())
            state.SkipWithError("the native compiler found problems in the sample app");
        native_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        state.ResumeTiming();
        started = std::chrono::steady_clock::now();
        auto found = type_check(checker, request);
        worker_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        if (!found || !found->empty())
            state.SkipWithError("the sample app did not pass");
    }
    state.counters["native_ms"] = native_ms / static_cast<double>(state.iterations());
    state.counters["ratio"] = native_ms > 0 ? worker_ms / native_ms : 0;
}
BENCHMARK(BM_ReadyWorkerBesideNativeTsc)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}

int main(int argc, char** argv) {
    serve_check_worker_if_asked();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
