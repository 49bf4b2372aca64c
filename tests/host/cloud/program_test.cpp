// The cloud client against the tallowin-devcloud program itself: writes of one space from
// several openings, runs and computers of one account, two live links that come back
// after the program is killed and started again on the same state, and the fate of every
// write of a burst that was under way when its connection ended.
#include "cloud_fixture.h"
#include "core/fingerprint.h"
#include "host/cloud/calls.h"
#include "host/cloud/sign_in.h"
#include "host/cloud/spaces.h"
#include "host/data_host/app_data.h"
#include "host/space/person.h"
#include "host/turns/answer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <atomic>
#include <future>
#include <mutex>
#include <set>
#include <span>
#include <thread>

namespace zorv_host::cloud {
namespace {
namespace program {

namespace protocol = zorv_core::protocol;
namespace json = zorv_core::json;
namespace host = zorv_core::host;
using cloud_test::CloudFixture;
using cloud_test::wait_for;
using home::HomeReach;
using Clock = std::chrono::steady_clock;

cloud_test::FixtureSetup program_setup() {
    cloud_test::FixtureSetup setup;
    setup.program = true;
    return setup;
}

// One note written through the notes app of the space, its answer awaited.
zorv_core::Result<host::Commit, host::Message> write_note(space::Space const& space, std::string const& title) {
    auto answered = std::make_shared<std::promise<zorv_core::Result<host::Commit, host::Message>>>();
    auto future = answered->get_future();
    data_host::AppData::of(space, "notes")->write(
        {"notes", {host::Edit(host::Insert{"notes", json::Object().add("title", title)})}, "Add " + title},
        [answered](zorv_core::Result<host::Commit, host::Message> answer) { answered->set_value(std::move(answer)); });
    if (future.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
        return tl::make_unexpected(host::Message("no answer within 60 s"));
    return future.get();
}

std::vector<std::string> titles_of(std::vector<json::Object> const& rows) {
    std::vector<std::string> titles;
    for (auto const& row : rows)
        titles.push_back(*row.find("title")->string());
    return titles;
}

// The notes the space holds now, read once.
std::vector<std::string> notes_in(space::Space const& space) {
    auto const rows = read_for_client(space, {"notes", "select title from notes order by id", {}, std::nullopt});
    EXPECT_TRUE(rows) << (rows ? "" : rows.error());
    return rows ? titles_of(*rows) : std::vector<std::string>{};
}

bool reached(space::Space const& space) {
    auto& link = *space.link();
    return wait_for(link, [&] { return link.reach() == HomeReach::Reached && link.app("notes"); });
}

// Ann signs in on a root, and makes the shared space with the notes app there.
space::Space made_with_notes(Host& ann) {
    EXPECT_TRUE(sign_in_to_cloud_by_name(ann, "Ann", "Ann's computer"));
    auto space = make_cloud_space(ann, "shared", {"Shared", "S", "blue"}).value();
    EXPECT_TRUE(wait_for(*space.link(), [&] { return space.link()->reach() == HomeReach::Reached; }));
    auto const landed = turns::answer_turn(
        space, protocol::turn_ask::Apply{"turn-1", std::nullopt, space::person(space), "Make notes",
                                         {{"notes", std::nullopt, {cloud_test::notes_app()}, std::nullopt}}});
    EXPECT_TRUE(landed && *landed && std::holds_alternative<protocol::turn_answer::Landed>(**landed));
    EXPECT_TRUE(reached(space));
    return space;
}

TEST(CloudProgram, WritesFromEveryOpeningRunAndComputerOfOneAccountLandOnceEach) {
    if (!CloudFixture::program_built())
        GTEST_SKIP() << "no tallowin-devcloud program in this build";
    CloudFixture cloud(program_setup());
    auto* ann = &cloud.root("ann");
    auto space = made_with_notes(*ann);
    auto const cloud_id = space.link()->cloud_id();
    ASSERT_TRUE(write_note(space, "first opening"));

    // The space closed and opened again: a new link, whose first write is its number 1 again.
    ann->close_space("shared");
    space = ann->space("shared").value();
    ASSERT_TRUE(reached(space));
    auto const second = write_note(space, "second opening");
    ASSERT_TRUE(second) << second.error();

    // The program's next run on the same data root.
    ann->close();
    ann = &cloud.root("ann");
    ASSERT_TRUE(sign_in_to_cloud_by_name(*ann, "Ann", "Ann's computer"));
    space = ann->space("shared").value();
    ASSERT_TRUE(reached(space));
    auto const next_run = write_note(space, "next run");
    ASSERT_TRUE(next_run) << next_run.error();

    // Another computer of the same account.
    auto& laptop = cloud.root("ann-laptop");
    ASSERT_TRUE(sign_in_to_cloud_by_name(laptop, "Ann", "Ann's laptop"));
    auto there = open_cloud_space(laptop, "shared", cloud_id).value();
    ASSERT_TRUE(reached(there));
    auto const other_computer = write_note(there, "other computer");
    ASSERT_TRUE(other_computer) << other_computer.error();

    std::vector<std::string> const all{"first opening", "second opening", "next run", "other computer"};
    EXPECT_EQ(notes_in(space), all);
    EXPECT_EQ(notes_in(there), all);
}

// A live query of the notes, with the titles of its last rows.
struct Watched {
    std::mutex lock;
    std::vector<std::string> titles;
    std::uint64_t answers = 0;
    host::Subscribed subscribed;

    explicit Watched(space::Space const& space) {
        std::vector<std::string> const parts{"select id, title from notes order by id"};
        host::Query const query{"notes", zorv_core::Fingerprint::of_template(std::span<std::string const>(parts)), {}};
        subscribed = data_host::AppData::of(space, "notes")->subscribe(query, [this](host::QueryAnswer answer) {
            std::scoped_lock guard(lock);
            ++answers;
            if (auto const* rows = std::get_if<host::Rows>(&answer))
                titles = titles_of(rows->rows);
        });
    }
    std::size_t count() {
        std::scoped_lock guard(lock);
        return titles.size();
    }
};

// Writes `count` notes one after the other, each awaited, from a thread of its own.
struct Burst {
    std::atomic<int> answered{0};
    std::vector<std::string> failures;
    std::thread thread;

    Burst(space::Space space, std::string name, int count) {
        thread = std::thread([this, space, name, count] {
            for (int i = 0; i < count; ++i) {
                auto const wrote = write_note(space, name + " " + std::to_string(i));
                if (!wrote)
                    failures.push_back(name + " " + std::to_string(i) + ": " + wrote.error());
                ++answered;
            }
        });
    }
    ~Burst() {
        if (thread.joinable())
            thread.join();
    }
};

TEST(CloudProgram, TwoLinksComeBackAfterTheProgramIsKilledAndTheirWaitingWritesLandOnce) {
    if (!CloudFixture::program_built())
        GTEST_SKIP() << "no tallowin-devcloud program in this build";
    CloudFixture cloud(program_setup());
    auto& ann = cloud.root("ann");
    auto space = made_with_notes(ann);
    auto& laptop = cloud.root("ann-laptop");
    ASSERT_TRUE(sign_in_to_cloud_by_name(laptop, "Ann", "Ann's laptop"));
    auto there = open_cloud_space(laptop, "shared", space.link()->cloud_id()).value();
    ASSERT_TRUE(reached(there));
    Watched here_watch(space), there_watch(there);

    int const each = 60;
    std::vector<std::string> expected;
    {
        Burst here(space, "here", each), away(there, "there", each);
        // Killed in the middle of both bursts, and started again a moment later.
        ASSERT_TRUE(wait_for(*space.link(), [&] { return here.answered >= 10 && away.answered >= 10; }));
        cloud.kill_program();
        ASSERT_TRUE(wait_for(*space.link(), [&] { return space.link()->reach() == HomeReach::CutOff; }));
        ASSERT_TRUE(wait_for(*there.link(), [&] { return there.link()->reach() == HomeReach::CutOff; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the program stays down a while
        auto const started = Clock::now();
        ASSERT_TRUE(cloud.start_program());
        ASSERT_TRUE(wait_for(*space.link(), [&] {
            return space.link()->reach() == HomeReach::Reached && there.link()->reach() == HomeReach::Reached;
        }));
        auto const back = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
        std::printf("both links reached again %lld ms after the program started again\n",
                    static_cast<long long>(back.count()));
        // The longest back-off is 2 s; the rest is slack for a loaded machine.
        EXPECT_LT(back, std::chrono::seconds(10));
        here.thread.join();
        away.thread.join();
        EXPECT_TRUE(here.failures.empty()) << here.failures.front();
        EXPECT_TRUE(away.failures.empty()) << away.failures.front();
        for (auto const* name : {"here", "there"})
            for (int i = 0; i < each; ++i)
                expected.push_back(std::string(name) + " " + std::to_string(i));
    }

    // Every write is in the store once; both live queries answer again with all of them.
    auto stored = notes_in(space);
    std::sort(stored.begin(), stored.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(stored, expected);
    for (auto* watched : {&here_watch, &there_watch})
        EXPECT_TRUE(wait_for(*space.link(), [&] { return watched->count() == expected.size(); }))
            << watched->count() << " rows heard";
}

// The answers of a burst's writes, by write id.
struct Fates {
    std::mutex lock;
    std::map<std::string, std::vector<protocol::WriteNews>> of;
    std::size_t answered() {
        std::scoped_lock guard(lock);
        return of.size();
    }
};

// `count` notes made at once through the space's link, as an app writing in a loop makes
// them, none awaited; their ids, in the order made.
std::vector<std::string> burst_of_notes(space::Space const& space, std::shared_ptr<Fates> const& fates, int count) {
    std::vector<std::string> made;
    for (int i = 0; i < count; ++i) {
        protocol::WriteAsk ask;
        ask.write = {"notes", {host::Edit(host::Insert{"notes", json::Object().add("title", "burst " + std::to_string(i))})}, "Add"};
        made.push_back(space.link()->write(std::move(ask), [fates](protocol::WriteNews const& news) {
            std::scoped_lock guard(fates->lock);
            fates->of[std::visit([](auto const& n) { return n.id; }, news)].push_back(news);
        }));
    }
    return made;
}

// Every write made is answered once, as landed with a commit of its own, and the space
// holds each note once: a write that landed while its answer was lost is answered, when
// sent again under its id, by the commit it became, and is not applied twice.
void expect_each_landed_once(space::Space const& space, Fates& fates, std::vector<std::string> const& made) {
    std::set<std::uint64_t> commits;
    std::scoped_lock guard(fates.lock);
    EXPECT_EQ(fates.of.size(), made.size());
    for (auto const& id : made) {
        auto const found = fates.of.find(id);
        ASSERT_NE(found, fates.of.end()) << id << " was never answered";
        ASSERT_EQ(found->second.size(), 1u) << id;
        auto const* landed = std::get_if<protocol::write_news::Landed>(&found->second.front());
        ASSERT_TRUE(landed) << id << " was refused: " << std::get<protocol::write_news::Refused>(found->second.front()).words;
        ASSERT_TRUE(landed->commit.id) << id;
        EXPECT_TRUE(commits.insert(*landed->commit.id).second) << id << " has another write's commit";
    }
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < made.size(); ++i)
        expected.push_back("burst " + std::to_string(i));
    auto stored = notes_in(space);
    std::sort(stored.begin(), stored.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(stored, expected);
}

// The connection of a burst ends while hundreds of its writes are on their way: the
// service cuts it (in process), or the program is killed and started again. The link sends
// the unanswered writes again after the next welcome.
TEST(CloudProgram, EveryWriteOfABurstCutOffMidwayIsAnsweredByWhatBecameOfIt) {
    for (bool const killed : {false, true}) {
        if (killed && !CloudFixture::program_built())
            GTEST_SKIP() << "no tallowin-devcloud program in this build";
        SCOPED_TRACE(killed ? "the program killed" : "the connections cut");
        auto fates = std::make_shared<Fates>();  // outlives the link, whose thread may still answer
        std::unique_ptr<CloudFixture> cloud =
            killed ? std::make_unique<CloudFixture>(program_setup()) : std::make_unique<CloudFixture>(true);
        auto& ann = cloud->root("ann");
        auto space = made_with_notes(ann);
        auto& link = *space.link();
        constexpr int count = 600;
        auto const made = burst_of_notes(space, fates, count);
        ASSERT_TRUE(wait_for(link, [&] { return fates->answered() >= 20; }));
        if (killed) {
            cloud->kill_program();
            ASSERT_TRUE(wait_for(link, [&] { return link.reach() == HomeReach::CutOff; }));
            ASSERT_TRUE(cloud->start_program());
        } else {
            cloud->service().control().cut_connections();
        }
        auto const at_end = fates->answered();
        EXPECT_LT(at_end, std::size_t{count}) << "the burst ended before its connection did";
        ASSERT_TRUE(wait_for(link, [&] { return fates->answered() == count; }, std::chrono::seconds(90)))
            << fates->answered() << " of " << count << " answered, " << at_end << " before the end";
        expect_each_landed_once(space, *fates, made);
    }
}

}
}
}
