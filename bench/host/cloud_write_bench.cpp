// A write of a cloud space's app through its link, from the request to its landed answer,
// beside the same write on the local cloud service's store in process (the service's own
// hop and the link's taken away). Both in one run against one service and one space.
#include "check/syntax.h"
#include "core/host.h"
#include "data/store/sqlite_store.h"
#include "devcloud/service.h"
#include "host/cloud/link.h"
#include "host/cloud/sign_in.h"
#include "host/cloud/spaces.h"
#include "host/host.h"
#include "host/identity.h"
#include "host/system.h"
#include "host/turns/answer.h"
#include "runtime/compile/service.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace protocol = zorv_core::protocol;

class Engine : public zorv_check::syntax::Engine {
public:
    explicit Engine(std::shared_ptr<zorv_runtime::compile::CompileService> service) : m_service(std::move(service)) {}
    zorv_core::Result<zorv_core::json::Value, std::string> call(std::string f, std::vector<zorv_core::json::Value> a) override {
        return m_service->run(std::move(f), std::move(a));
    }

private:
    std::shared_ptr<zorv_runtime::compile::CompileService> m_service;
};

// The service, a data root signed in to it, and a cloud space with a notes app, made once.
struct Setting {
    fs::path folder = fs::temp_directory_path() / ("cloud-write-bench-" + std::to_string(::getpid()));
    std::unique_ptr<zorv_devcloud::Service> service;
    std::shared_ptr<zorv_host::Host> host;
    std::optional<zorv_host::space::Space> space;
    std::string error;

    Setting() {
        fs::remove_all(folder);
        zorv_devcloud::Options options;
        options.state = folder / "state";
        auto started = zorv_devcloud::Service::start(options);
        if (!started) {
            error = started.error().to_string();
            return;
        }
        service = std::move(*started);
        zorv_host::space::Services services;
        services.cloud = std::make_shared<zorv_host::cloud::CloudAccess>();
        services.identity = zorv_host::Identity::of(zorv_core::host::Member::make("local-ann", "Ann"));
        services.clock = zorv_host::system::SystemClock::shared();
        services.compiler = zorv_runtime::compile::CompileService::start({});
        services.frontend = std::make_shared<zorv_check::syntax::Frontend>(std::make_shared<Engine>(services.compiler));
        host = zorv_host::Host::make(folder / "ann", services);
        if (!zorv_host::cloud::reach_cloud_at(*host, service->address()) ||
            !zorv_host::cloud::sign_in_to_cloud_by_name(*host, "Ann", "a")) {
            error = "no sign-in";
            return;
        }
        auto made = zorv_host::cloud::make_cloud_space(*host, "shared", {"Shared", "S", "blue"});
        if (!made) {
            error = zorv_host::cloud::debug(made.error());
            return;
        }
        space = *made;
        auto& link = *space->link();
        for (int i = 0; i < 1000 && link.reach() != zorv_host::home::HomeReach::Reached; ++i)
            ::usleep(10000);
        zorv_host::cloud::Files files = {
            {"app.json", R"({"id":"notes","name":"Notes","icon":"file","color":"blue"})"},
            {"schema.ts", "import { table, text } from \"zorv/schema\";\nexport const notes = table(\"notes\", { title: text() });\n"},
            {"app.tsx", "import { Box, Text } from \"zorv\";\nexport default function App() { return <Box><Text>Notes</Text></Box>; }\n"}};
        auto const landed = zorv_host::turns::answer_turn(
            *space, protocol::turn_ask::Apply{"turn-bench-1", std::nullopt, "zorv:host", "Make notes", {{"notes", std::nullopt, {files}, std::nullopt}}});
        if (!landed || !*landed || !std::holds_alternative<protocol::turn_answer::Landed>(**landed))
            error = "the notes app did not land";
    }
    ~Setting() {
        if (space && space->link())
            space->link()->stop();
        space.reset();
        host.reset();
        service.reset();
        // The link's thread may still be replacing cloud.json while the folder goes; a
        // second pass takes what it left.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        fs::remove_all(folder, ignored);
    }
    static Setting& shared() {
        static Setting setting;
        return setting;
    }
};

zorv_core::host::Write milk() {
    zorv_core::json::Object values;
    values.add("title", "milk");
    return {"notes", {zorv_core::host::Insert{"notes", values}}, "Add"};
}

void CloudWrite_ThroughTheLinkToLanded(benchmark::State& state) {
    auto& setting = Setting::shared();
    if (!setting.error.empty()) {
        state.SkipWithError(setting.error.c_str());
        return;
    }
    auto& link = *setting.space->link();
    std::mutex lock;
    std::condition_variable came;
    for (auto _ : state) {
        bool landed = false;
        protocol::WriteAsk ask;
        ask.sent_at_ms = 1;
        ask.write = milk();
        (void)link.write(std::move(ask), [&](protocol::WriteNews const& news) {
            {
                std::scoped_lock guard(lock);
                landed = std::holds_alternative<protocol::write_news::Landed>(news);
            }
            came.notify_all();
        });
        std::unique_lock guard(lock);
        if (!came.wait_for(guard, std::chrono::seconds(10), [&] { return landed; })) {
            state.SkipWithError("no landed answer");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(CloudWrite_ThroughTheLinkToLanded)->UseRealTime();

// Baseline: the same write on the service's store of that space, in process.
void CloudWrite_OnTheServicesStoreInProcess(benchmark::State& state) {
    auto& setting = Setting::shared();
    if (!setting.error.empty()) {
        state.SkipWithError(setting.error.c_str());
        return;
    }
    auto store = setting.service->control().store_of(setting.space->link()->cloud_id());
    auto const member = setting.service->control().account_named("Ann").value_or("");
    std::uint64_t n = 0;
    for (auto _ : state) {
        auto stamp = zorv_data::store::Stamp::make("person:" + member, "Add").asked_by_member(member).for_write("bench-" + std::to_string(++n));
        auto written = store->write_edits(stamp, "notes", milk().edits);
        if (!written) {
            state.SkipWithError(written.error().to_string().c_str());
            return;
        }
        benchmark::DoNotOptimize(written);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(CloudWrite_OnTheServicesStoreInProcess)->UseRealTime();

}
