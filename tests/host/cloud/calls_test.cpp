// Offered functions of a cloud space run in the local cloud service, and the MCP server's
// reads, writes and calls made on behalf of others go through the link and wait a bounded
// time for the cloud.
#include "cloud_fixture.h"
#include "core/fingerprint.h"
#include "host/cloud/calls.h"
#include "host/cloud/sign_in.h"
#include "host/cloud/spaces.h"
#include "host/data_host/app_data.h"
#include "host/turns/answer.h"

#include <gtest/gtest.h>

#include <condition_variable>

namespace zorv_host::cloud {
namespace {

namespace protocol = zorv_core::protocol;
namespace json = zorv_core::json;
namespace host = zorv_core::host;
using home::HomeReach;

// A notes app whose function writes a row and emits two events before it answers.
protocol::TurnApp notes_with_functions() {
    // `add` builds its answer from its argument, so "milk" gives "added milk", and `fail` does
    // nothing but throw, so that a test can look for its words in the error.
    Files files = {{"app.json", R"({"id":"notes","name":"Notes","icon":"file","color":"blue"})"},
                   {"schema.ts", "import { table, text } from \"zorv/schema\";\nexport const notes = table(\"notes\", { title: text() });\n"},
                   {"app.tsx", "import { Box, Text } from \"zorv\";\nexport default function App() { return <Box><Text>Notes</Text></Box>; }\n"},
                   {"functions.ts", "import { db, emit } from \"zorv\";\n"
                                    "export async function add(title: string): Promise<string> {\n"
                                    "  await db.insert(\"notes\", { title }, { intent: \"Add \" + title });\n"
                                    "  emit(\"added\", title);\n  emit(\"counted\", 1);\n"
                                    "  return \"added \" + title;\n}\n"
                                    "export async function fail(): Promise<void> { throw new Error(\"no luck\"); }\n"}};
    return {"notes", std::nullopt, {files}, std::nullopt};
}

// Hands one value from a callback, which may run on another thread, to the waiting test. Callbacks
// hold it by reference, so it must outlive the call that it waits for.
template<class T>
struct Awaited {
    std::mutex lock;
    std::condition_variable came;
    std::optional<T> value;
    void give(T v) {
        {
            std::scoped_lock guard(lock);
            value = std::move(v);
        }
        // Notifying after the lock is released lets the woken waiter take it at once.
        came.notify_all();
    }
    std::optional<T> wait() {
        std::unique_lock guard(lock);
        // The predicate is checked before sleeping, so a value given earlier is seen at once and a
        // spurious wakeup is ignored. After 30 seconds the optional comes back empty, so a lost
        // answer fails the test instead of hanging it.
        came.wait_for(guard, std::chrono::seconds(30), [&] { return value.has_value(); });
        return value;
    }
};

// Gives each test a fresh cloud and a shared space in which the notes app has already landed. A
// failed assertion in SetUp keeps the test body from running, so the bodies may use the space and
// its link without checking them again.
class CloudCalls : public ::testing::Test {
protected:
    void SetUp() override {
        auto made = cloud_test::ann_makes_shared(cloud);
        ASSERT_TRUE(made);
        space = std::move(made->space);
        auto& link = *space->link();
        // The link must have reached the cloud before the turn is applied, because the landing is
        // made there.
        ASSERT_TRUE(cloud_test::wait_for(link, [&] { return link.reach() == HomeReach::Reached; }));
        auto const applied = turns::answer_turn(
            *space, protocol::turn_ask::Apply{"turn-apply-1", std::nullopt, "zorv:host", "Make notes", {notes_with_functions()}});
        // Three things can be missing here: the call can fail, it can bring no answer, or the
        // answer can be something other than Landed.
        ASSERT_TRUE(applied && *applied && std::holds_alternative<protocol::turn_answer::Landed>(**applied))
            << (applied && *applied ? protocol::diagnostic(**applied) : std::string("no answer"));
        // An answer that says Landed doesn't mean that the link already lists the app, so this
        // waits for the link's own view to catch up.
        ASSERT_TRUE(cloud_test::wait_for(link, [&] { return link.app("notes").has_value(); }));
    }
    // Declared before the space, so it is destroyed after it and the service still runs while the
    // space goes.
    cloud_test::CloudFixture cloud{true};
    std::optional<space::Space> space;
};

TEST_F(CloudCalls, AnAppsCallRunsInTheCloudAndItsEventsComeBeforeTheAnswer) {
    std::mutex lock;
    std::vector<std::string> heard;
    // The callback refers to the lock and the list, both declared earlier, so they outlive
    // `hearing`. It locks because events may arrive on another thread than the test's.
    auto hearing = space->hear([&](host::AppEvent const& event) {
        std::scoped_lock guard(lock);
        heard.push_back(event.app + " " + event.name + " " + json::compact(event.value));
    });
    auto data = data_host::AppData::of(*space, "other");
    EXPECT_EQ(data->offering("ghost").error(), "ghost is not in this space anymore");
    auto offering = data->offering("notes");
    ASSERT_TRUE(offering);
    // For a cloud space the offering is the remote kind. `remote` points into `offering`, which
    // therefore has to stay alive through the calls below.
    auto const* remote = std::get_if<host::RemoteOffering>(&*offering);
    ASSERT_TRUE(remote);

    Awaited<zorv_core::Result<json::Value, std::string>> answer;
    // A copy of the events as they stood when the answer came. Looking at `heard` afterwards would
    // also pass if the events had come late.
    std::vector<std::string> heard_at_answer;
    remote->offered->call("add", {json::Value("milk")}, [&](zorv_core::Result<json::Value, std::string> value) {
        {
            std::scoped_lock guard(lock);
            heard_at_answer = heard;
        }
        answer.give(std::move(value));
    });
    auto const got = answer.wait();
    ASSERT_TRUE(got && *got) << (got ? got->error() : "no answer");
    EXPECT_EQ(**got, json::Value("added milk"));
    // Values are written as compact JSON, so the string keeps its quotes and the number has none.
    EXPECT_EQ(heard_at_answer, (std::vector<std::string>{"notes added \"milk\"", "notes counted 1"}));

    // The row was written by the app, asked by the calling app.
    auto const rows = read_for_client(*space, {"notes", "select title from notes", {}, std::nullopt});
    ASSERT_TRUE(rows) << rows.error();
    ASSERT_EQ(rows->size(), 1u);
    // The activity may reach the link after the answer does, and front() needs at least one entry.
    ASSERT_TRUE(cloud_test::wait_for(*space->link(), [&] { return !space->link()->snapshot().activity.empty(); }));
    // Two apps are named: the one whose function wrote the row, and "other", the app that AppData
    // was opened for.
    EXPECT_EQ(space->link()->snapshot().activity.front().author, "app:notes asked by app:other");

    // The function's failure is its words.
    Awaited<zorv_core::Result<json::Value, std::string>> failed;
    remote->offered->call("fail", {}, [&](auto value) { failed.give(std::move(value)); });
    auto const refused = failed.wait();
    ASSERT_TRUE(refused);
    ASSERT_FALSE(*refused);
    // Only the thrown words are looked for, as other text may stand around them.
    EXPECT_NE(refused->error().find("no luck"), std::string::npos) << refused->error();

    // A closed space answers at once and sends nothing.
    space->close();
    Awaited<zorv_core::Result<json::Value, std::string>> closed;
    remote->offered->call("add", {json::Value("tea")}, [&](auto value) { closed.give(std::move(value)); });
    // Read without waiting on purpose, since wait() would hide an answer that came only later.
    ASSERT_TRUE(closed.value);  // answered before call() returned
    EXPECT_EQ(closed.value->error(), "shared is closed");
}

TEST_F(CloudCalls, OnBehalfOfOthersTheCloudIsAskedAndTheWaitsAreBounded) {
    // The caller is given as an outside client, which the activity below shows as "mcp:c1" behind
    // the app whose function ran.
    auto const called = call_on_behalf(*space, "notes", "add", {json::Value("tea")}, {std::string("c1"), std::nullopt});
    ASSERT_TRUE(called) << called.error();
    EXPECT_EQ(*called, json::Value("added tea"));
    auto& link = *space->link();
    ASSERT_TRUE(cloud_test::wait_for(link, [&] { return !link.snapshot().activity.empty(); }));
    EXPECT_EQ(link.snapshot().activity.front().author, "app:notes asked by mcp:c1");

    host::Write write{"notes", {host::Edit(host::Insert{"notes", json::Object().add("title", "cake")})}, "Add cake"};
    auto const written = write_on_behalf(*space, write, {std::nullopt, std::string("codex")});
    ASSERT_TRUE(written) << written.error();
    EXPECT_TRUE(written->id);
    // The activity already holds the entry of the call above, so waiting for it to be non-empty
    // would prove nothing. The newest entry stands in front, and it names the agent alone because
    // no app's function made this write.
    ASSERT_TRUE(cloud_test::wait_for(link, [&] { return link.snapshot().activity.front().author == "agent:codex"; }));
    auto const rows = read_for_client(*space, {"notes", "select title from notes order by title", {}, std::string("c1")});
    ASSERT_TRUE(rows) << rows.error();
    // One row is "tea" from the function call, the other "cake" from the direct write.
    EXPECT_EQ(rows->size(), 2u);
    auto const wrong = read_for_client(*space, {"notes", "select nothing from nowhere", {}, std::nullopt});
    EXPECT_FALSE(wrong);

    // A cloud that holds its answers: the wait ends with the late words; the answer that
    // comes after is dropped.
    cloud.service().control().hold_frames(link.cloud_id(), true);
    // The short limit replaces the usual wait, so the test sees the timeout quickly. The row
    // "late" may still land afterwards, so no rows are counted from here on.
    auto const late = call_on_behalf(*space, "notes", "add", {json::Value("late")}, {std::string("c1"), std::nullopt},
                                     std::chrono::milliseconds(200));
    ASSERT_FALSE(late);
    EXPECT_EQ(late.error(), "tallowin cloud didn't answer in time. A change may still land there: read again before making it again.");
    cloud.service().control().hold_frames(link.cloud_id(), false);

    // Out of reach: the link's words at once, nothing sent.
    link.stop();
    link.fall_back(HomeReach::CutOff);
    // With a limit of an hour, a write that waited for the cloud would visibly hang. Coming back
    // promptly shows that the link's state is looked at first.
    auto const unreached = write_on_behalf(*space, write, {std::string("c1"), std::nullopt}, std::chrono::hours(1));
    ASSERT_FALSE(unreached);
    EXPECT_EQ(unreached.error(), unreached_text());
}

using CloudNews = CloudCalls;

// The alias puts this test in a suite of its own while it keeps the same SetUp, so notes has
// landed before the first line runs.
TEST_F(CloudNews, LandingsPlaceTheAppsAndOutdatedQueriesReloadTheirAppOnce) {
    auto& link = *space->link();
    EXPECT_TRUE(cloud_test::wait_for(link, [&] { return std::filesystem::exists(space->apps_dir() / "notes" / "functions.ts"); },
                                     std::chrono::seconds(5)));
    // The app's first landing is not counted as a reload.
    EXPECT_EQ(link.reloads("notes"), 0u);
    std::mutex lock;
    int outdated = 0;
    auto const old_sources = [&](zorv_core::protocol::QueryNews const& news) {
        std::scoped_lock guard(lock);
        outdated += std::holds_alternative<protocol::query_news::Outdated>(news);
    };
    zorv_core::Fingerprint none{};
    auto const first = link.subscribe({"notes", none, {}}, old_sources);
    auto const second = link.subscribe({"notes", none, {}}, old_sources);
    // Both are answered outdated; the cloud is asked once to open anew, and its snapshot
    // raises the app's reload count once.
    ASSERT_TRUE(cloud_test::wait_for(link, [&] {
        // The callback changes `outdated` under this lock, so the predicate takes it too. Both
        // conditions must hold in the same check.
        std::scoped_lock guard(lock);
        return outdated == 2 && link.reloads("notes") == 1;
    }));
    EXPECT_EQ(link.reloads("notes"), 1u);
    // The callbacks refer to the local lock and counter, while the link belongs to the fixture and
    // outlives this body. Both subscriptions are therefore dropped before the locals go.
    link.drop(first);
    link.drop(second);
}

}
}
