// A write of a cloud space's app through its link, from the request to its landed answer,
// beside the same write on the local cloud service's store in process (the service's own
// hop and the link's taken away); and from one data root's write to the row in another
// root's live query of the space, beside a round trip over a kept loopback connection. All
// in one run against one service and one space, its state and the roots on the same disk.
#include "check/syntax.h"
#include "core/fingerprint.h"
#include "core/host.h"
#include "data/store/sqlite_store.h"
#include "devcloud/service.h"
#include "host/cloud/link.h"
#include "host/cloud/members.h"
#include "host/cloud/sign_in.h"
#include "host/cloud/spaces.h"
#include "host/data_host/app_data.h"
#include "host/host.h"
#include "host/identity.h"
#include "host/system.h"
#include "host/turns/answer.h"
#include "runtime/compile/service.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <span>
#include <set>
#include <thread>

namespace {

namespace fs = std::filesystem;
namespace protocol = zorv_core::protocol;
using Clock = std::chrono::steady_clock;

class Engine : public zorv_check::syntax::Engine {
public:
    explicit Engine(std::shared_ptr<zorv_runtime::compile::CompileService> service) : m_service(std::move(service)) {}
    zorv_core::Result<zorv_core::json::Value, std::string> call(std::string f, std::vector<zorv_core::json::Value> a) override {
        return m_service->run(std::move(f), std::move(a));
    }

private:
    std::shared_ptr<zorv_runtime::compile::CompileService> m_service;
};

// The newest note, as the other root's screen asks for it.
std::string const newest_note = "select id, title from notes order by id desc limit 1";

// The service, a data root signed in to it, and a cloud space with a notes app, made once;
// a second root, Ben's, a member of it with the space open.
struct Setting {
    fs::path folder = fs::temp_directory_path() / ("cloud-write-bench-" + std::to_string(::getpid()));
    std::unique_ptr<zorv_devcloud::Service> service;
    std::shared_ptr<zorv_runtime::compile::CompileService> compiler = zorv_runtime::compile::CompileService::start({});
    std::shared_ptr<zorv_host::Host> host;
    std::optional<zorv_host::space::Space> space;
    std::shared_ptr<zorv_host::Host> ben;
    std::optional<zorv_host::space::Space> ben_space;
    std::string error;

    std::shared_ptr<zorv_host::Host> root(std::string const& name) {
        zorv_host::space::Services services;
        services.cloud = std::make_shared<zorv_host::cloud::CloudAccess>();
        services.identity = zorv_host::Identity::of(zorv_core::host::Member::make("local-" + name, name));
        services.clock = zorv_host::system::SystemClock::shared();
        services.compiler = compiler;
        services.frontend = std::make_shared<zorv_check::syntax::Frontend>(std::make_shared<Engine>(services.compiler));
        auto made = zorv_host::Host::make(folder / name, services);
        if (!zorv_host::cloud::reach_cloud_at(*made, service->address()) ||
            !zorv_host::cloud::sign_in_to_cloud_by_name(*made, name, name + "'s computer"))
            return nullptr;
        return made;
    }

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
        host = root("Ann");
        if (!host) {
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
            {"app.tsx", "import { Box, Text, useQuery, sql } from \"zorv\";\n"
                        "export default function App() {\n"
                        "  const { rows } = useQuery<{ id: number; title: string }>(sql`" + newest_note + "`);\n"
                        "  return <Box><Text>{rows.length}</Text></Box>;\n}\n"}};
        // A second app, the log, writes rows in a loop in the burst benchmark.
        zorv_host::cloud::Files log = {
            {"app.json", R"({"id":"log","name":"Log","icon":"file","color":"green"})"},
            {"schema.ts", "import { table, text } from \"zorv/schema\";\nexport const lines = table(\"lines\", { body: text() });\n"},
            {"app.tsx", "import { Box } from \"zorv\";\nexport default function App() {\n  return <Box />;\n}\n"}};
        auto const landed = zorv_host::turns::answer_turn(
            *space, protocol::turn_ask::Apply{"turn-bench-1", std::nullopt, "zorv:host", "Make notes",
                                              {{"notes", std::nullopt, {files}, std::nullopt},
                                               {"log", std::nullopt, {log}, std::nullopt}}});
        if (!landed || !*landed || !std::holds_alternative<protocol::turn_answer::Landed>(**landed)) {
            error = "the notes app did not land";
            return;
        }
        zorv_host::cloud::InvitationAsked asked;
        asked.whom = zorv_host::cloud::Whom::Anyone;
        auto const invitation = zorv_host::cloud::invite_to_cloud_space(*host, link.cloud_id(), asked);
        ben = invitation ? root("Ben") : nullptr;
        auto const offered = ben ? zorv_host::cloud::find_cloud_invitation(*ben, invitation->code) : decltype(zorv_host::cloud::find_cloud_invitation(*ben, "")){};
        if (!ben || !offered || !zorv_host::cloud::accept_cloud_offer(*ben, *offered)) {
            error = "Ben did not join";
            return;
        }
        auto opened = zorv_host::cloud::open_cloud_space(*ben, "shared", link.cloud_id());
        if (!opened) {
            error = opened.error().to_string();
            return;
        }
        ben_space = *opened;
        auto& ben_link = *ben_space->link();
        for (int i = 0; i < 1000 && !(ben_link.reach() == zorv_host::home::HomeReach::Reached && ben_link.app("notes")); ++i)
            ::usleep(10000);
    }
    ~Setting() {
        if (ben_space && ben_space->link())
            ben_space->link()->stop();
        ben_space.reset();
        ben.reset();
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

// Writes an app makes while its space is signed out wait in the link; after the sign-in
// they go with the welcome and their answers come back in order. The time from the
// sign-in to the last answer, for 1,000 to 16,000 waiting writes (to an app the space
// doesn't have, so that the service refuses each at once): it grows as their count.
void CloudWrite_WaitingWritesAnsweredAfterTheSignIn(benchmark::State& state) {
    auto& setting = Setting::shared();
    if (!setting.error.empty()) {
        state.SkipWithError(setting.error.c_str());
        return;
    }
    auto& link = *setting.space->link();
    auto const count = state.range(0);
    // The answers may outlive a run that gave up: they count into a tally of their own.
    struct Tally {
        std::mutex lock;
        std::condition_variable came;
        std::int64_t answered = 0;
    };
    for (auto _ : state) {
        state.PauseTiming();
        zorv_host::cloud::sign_out_of_cloud(*setting.host);
        auto tally = std::make_shared<Tally>();
        for (std::int64_t i = 0; i < count; ++i) {
            protocol::WriteAsk ask;
            ask.sent_at_ms = 1;
            ask.write = milk();
            ask.write.app = "nowhere";
            (void)link.write(std::move(ask), [tally](protocol::WriteNews const&) {
                {
                    std::scoped_lock guard(tally->lock);
                    ++tally->answered;
                }
                tally->came.notify_all();
            });
        }
        state.ResumeTiming();
        if (!zorv_host::cloud::sign_in_to_cloud_by_name(*setting.host, "Ann", "Ann's computer")) {
            state.SkipWithError("no sign-in");
            return;
        }
        std::unique_lock guard(tally->lock);
        if (!tally->came.wait_for(guard, std::chrono::seconds(120), [&] { return tally->answered == count; })) {
            state.SkipWithError("the waiting writes were not all answered");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(CloudWrite_WaitingWritesAnsweredAfterTheSignIn)->Arg(1000)->Arg(4000)->Arg(16000)->UseRealTime()->Unit(benchmark::kMillisecond);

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

// From Ann's write through her link to the new row in the live query of Ben's app on his
// data root: the service's commit, its news to both links, and Ben's answer.
void CloudWrite_OneRootToTheOthersLiveQuery(benchmark::State& state) {
    auto& setting = Setting::shared();
    if (!setting.error.empty() || !setting.ben_space) {
        state.SkipWithError(setting.error.empty() ? "no second root" : setting.error.c_str());
        return;
    }
    auto& link = *setting.space->link();
    std::vector<std::string> const parts{newest_note};
    zorv_core::host::Query const query{"notes", zorv_core::Fingerprint::of_template(std::span<std::string const>(parts)), {}};
    auto const notes = zorv_host::data_host::AppData::of(*setting.ben_space, "notes");
    std::mutex lock;
    std::condition_variable came;
    std::uint64_t newest = 0;
    bool heard = false;
    std::optional<std::string> refused;
    auto const subscribed = notes->subscribe(query, [&](zorv_core::host::QueryAnswer answer) {
        {
            std::scoped_lock guard(lock);
            heard = true;
            if (auto const* rows = std::get_if<zorv_core::host::Rows>(&answer)) {
                if (!rows->rows.empty())
                    if (auto const* id = rows->rows.front().find("id"))
                        if (auto const* number = std::get_if<std::uint64_t>(&id->data))
                            newest = *number;
            } else {
                refused = "the live query was not answered with rows";
            }
        }
        came.notify_all();
    });
    {
        // The first answer holds the rows written before; the timing starts after it.
        std::unique_lock guard(lock);
        if (!came.wait_for(guard, std::chrono::seconds(10), [&] { return heard; }) || refused) {
            state.SkipWithError(refused.value_or("the live query was never answered").c_str());
            return;
        }
    }
    for (auto _ : state) {
        std::uint64_t before = 0;
        {
            std::scoped_lock guard(lock);
            before = newest;
        }
        protocol::WriteAsk ask;
        ask.sent_at_ms = 1;
        ask.write = milk();
        (void)link.write(std::move(ask), [](protocol::WriteNews const&) {});
        std::unique_lock guard(lock);
        if (!came.wait_for(guard, std::chrono::seconds(10), [&] { return newest > before || refused; }) || refused) {
            state.SkipWithError(refused.value_or("the row never reached the other root").c_str());
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(CloudWrite_OneRootToTheOthersLiveQuery)->UseRealTime();

// What the notes of a burst benchmark heard, kept apart from the run: answers may come
// after a run gave up.
struct BurstTally {
    std::mutex lock;
    std::condition_variable came;
    std::int64_t burst = 0;  // the burst's writes answered
    std::int64_t wrong = 0;  // of them, refused or answered with a commit already answered
    std::set<std::uint64_t> commits;
    std::int64_t notes = 0;  // notes answered
    double ann_ms = 0, ben_ms = 0;  // the longest wait of a note in each root
};

// A note through `through`, its wait for the answer kept in the tally.
void note_timed(zorv_host::cloud::Link& through, std::shared_ptr<BurstTally> const& tally, bool ben) {
    protocol::WriteAsk ask;
    ask.sent_at_ms = 1;
    ask.write = milk();
    auto const sent = Clock::now();
    (void)through.write(std::move(ask), [tally, sent, ben](protocol::WriteNews const&) {
        {
            std::scoped_lock guard(tally->lock);
            auto const waited = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
            auto& worst = ben ? tally->ben_ms : tally->ann_ms;
            worst = std::max(worst, waited);
            ++tally->notes;
        }
        tally->came.notify_all();
    });
}

// Ann's log app writes `range(0)` rows of 10 KB through her link at once, as an app
// writing in a loop would; meanwhile, every 100 ms, a note of Ann's notes app (through the
// same link) and one of Ben's (through his root's link) until the burst's last write is
// answered. Counters: the longest wait of a note for its landing in each root, and beside
// them the same for ten notes of each with no burst (the baseline, in the same run); the
// burst's own time; how often Ann's link fell back while the burst lasted; and the burst's
// writes left unanswered after 120 s or answered wrongly (refused, or a commit twice).
void CloudWrite_NotesDuringABurst(benchmark::State& state) {
    auto& setting = Setting::shared();
    if (!setting.error.empty() || !setting.ben_space) {
        state.SkipWithError(setting.error.empty() ? "no second root" : setting.error.c_str());
        return;
    }
    auto& link = *setting.space->link();
    auto& ben_link = *setting.ben_space->link();
    auto const count = state.range(0);
    double alone_ann = 0, alone_ben = 0, ann_worst = 0, ben_worst = 0, burst_ms = 0, fell = 0, unanswered = 0, wrong = 0;
    std::string const filler(10 * 1024, 'x');
    for (auto _ : state) {
        // The baseline: notes one after the other, nothing else under way.
        auto alone = std::make_shared<BurstTally>();
        for (int i = 0; i < 10; ++i) {
            note_timed(link, alone, false);
            note_timed(ben_link, alone, true);
            std::unique_lock guard(alone->lock);
            alone->came.wait_for(guard, std::chrono::seconds(10), [&] { return alone->notes == 2 * (i + 1); });
        }
        alone_ann = std::max(alone_ann, alone->ann_ms);
        alone_ben = std::max(alone_ben, alone->ben_ms);

        auto tally = std::make_shared<BurstTally>();
        std::atomic<int> fell_back{0};
        auto const stop_hearing = link.hear_news([&fell_back](protocol::FromSpace const& body) {
            auto const* news = std::get_if<protocol::QueryNews>(&body);
            auto const* refused = news ? std::get_if<protocol::query_news::Refused>(news) : nullptr;
            if (refused && refused->id == 0 && !refused->words.empty())
                ++fell_back;
        });
        auto const start = Clock::now();
        for (std::int64_t i = 0; i < count; ++i) {
            zorv_core::json::Object values;
            values.add("body", std::to_string(i) + filler);
            protocol::WriteAsk ask;
            ask.sent_at_ms = 1;
            ask.write = {"log", {zorv_core::host::Insert{"lines", values}}, "Add"};
            (void)link.write(std::move(ask), [tally](protocol::WriteNews const& news) {
                {
                    std::scoped_lock guard(tally->lock);
                    ++tally->burst;
                    auto const* landed = std::get_if<protocol::write_news::Landed>(&news);
                    if (!landed || !landed->commit.id || !tally->commits.insert(*landed->commit.id).second)
                        ++tally->wrong;
                }
                tally->came.notify_all();
            });
        }
        std::int64_t notes = 0;
        std::unique_lock guard(tally->lock);
        auto const give_up = start + std::chrono::seconds(120);
        while (tally->burst < count && Clock::now() < give_up) {
            guard.unlock();
            note_timed(link, tally, false);
            note_timed(ben_link, tally, true);
            notes += 2;
            guard.lock();
            tally->came.wait_for(guard, std::chrono::milliseconds(100), [&] { return tally->burst >= count; });
        }
        burst_ms += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        tally->came.wait_for(guard, std::chrono::seconds(30), [&] { return tally->notes >= notes; });
        ann_worst = std::max(ann_worst, tally->ann_ms);
        ben_worst = std::max(ben_worst, tally->ben_ms);
        unanswered += static_cast<double>(count - tally->burst);
        wrong += static_cast<double>(tally->wrong);
        guard.unlock();
        stop_hearing();
        fell += fell_back.load();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    auto const runs = static_cast<double>(state.iterations());
    state.counters["ann_note_ms"] = ann_worst;
    state.counters["ann_alone_ms"] = alone_ann;
    state.counters["ben_note_ms"] = ben_worst;
    state.counters["ben_alone_ms"] = alone_ben;
    state.counters["burst_ms"] = burst_ms / runs;
    state.counters["fell_back"] = fell / runs;
    state.counters["unanswered"] = unanswered / runs;
    state.counters["wrong"] = wrong / runs;
}
BENCHMARK(CloudWrite_NotesDuringABurst)->Arg(2000)->Arg(15000)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

// Baseline: one byte there and back over a kept TCP connection on 127.0.0.1.
void CloudWrite_KeptLoopbackRoundTrip(benchmark::State& state) {
    int const listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || ::listen(listener, 1) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&at), &size) != 0) {
        state.SkipWithError("no loopback listener");
        return;
    }
    std::thread echo([listener] {
        int const peer = ::accept(listener, nullptr, nullptr);
        char byte = 0;
        while (peer >= 0 && ::recv(peer, &byte, 1, 0) == 1 && ::send(peer, &byte, 1, MSG_NOSIGNAL) == 1) {
        }
        if (peer >= 0)
            ::close(peer);
    });
    int const client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int const on = 1;
    bool const connected = client >= 0 && ::connect(client, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
    if (connected)
        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    for (auto _ : state) {
        char byte = 'x';
        if (!connected || ::send(client, &byte, 1, MSG_NOSIGNAL) != 1 || ::recv(client, &byte, 1, 0) != 1) {
            state.SkipWithError("the round trip broke");
            break;
        }
    }
    if (client >= 0)
        ::close(client);
    if (!connected)
        ::shutdown(listener, SHUT_RDWR);
    echo.join();
    ::close(listener);
}
BENCHMARK(CloudWrite_KeptLoopbackRoundTrip)->UseRealTime();

}
