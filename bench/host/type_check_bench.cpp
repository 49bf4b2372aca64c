// A warm type check of the sample to-do app: in the worker process as the program runs it
// (TypeScript in QuickJS from the build's bytecode), against the same checker script on
// the same request under node. Each iteration is one whole check, process start included.
#include "agent/process.h"
#include "check/syntax.h"
#include "host/typing/check_app.h"
#include "host/typing/script.h"
#include "host/typing/serve.h"
#include "runtime/compile/service.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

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
BENCHMARK(BM_TypeCheckInTheWorker)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TypeCheckUnderNode(benchmark::State& state) {
    static constexpr char const* prelude = R"(
const fs = require("fs");
globalThis.ts = require(process.env.ZORV_TS);
globalThis.__zorv_host = { readLib: (name) => { try { return fs.readFileSync(process.env.ZORV_LIB + "/" + name, "utf8"); } catch { return null; } } };
(0, eval)(process.argv[1]);
process.stdout.write(JSON.stringify(zorvTypeCheck(JSON.parse(fs.readFileSync(0, "utf8")))));
)";
    namespace process = zorv_agent::process;
    auto env = process::own_environment();
    env.push_back(std::string("ZORV_TS=") + ZORV_TYPESCRIPT_JS);
    env.push_back(std::string("ZORV_LIB=") + ZORV_TYPESCRIPT_LIB);
    process::Spec spec{ZORV_NODE, {"-e", prelude, std::string(type_check_script)}, env, std::nullopt,
                       process::Stream::Pipe, process::Stream::Pipe, process::Stream::Pipe};
    auto input = encode_request(todo_request());
    for (auto _ : state) {
        auto ran = process::run(spec, input, std::chrono::seconds(60));
        if (!ran || ran->status.code != 0 || ran->out != "[]")
            state.SkipWithError("node did not answer the check");
    }
}
BENCHMARK(BM_TypeCheckUnderNode)->Unit(benchmark::kMillisecond)->Iterations(3);

}

int main(int argc, char** argv) {
    serve_check_worker_if_asked();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
