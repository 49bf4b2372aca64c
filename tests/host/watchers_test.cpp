/*
 * Checks who is told when data in a space changes. A watcher runs an app's query through
 * `subscribe_to` and gets a fresh answer only when a change concerns it, whereas listeners
 * registered on the space hear each change, event or note of their kind. The tests drive this
 * through `write_edits` or directly through `notify`, `send` and `tell`, then count what arrived.
 * Callbacks have run by the time those calls return, so the counts are read with no waiting.
 */
#include "host/space/watchers.h"

#include "core/protocol/from_space.h"
#include "data/store/store.h"
#include "host/space.h"
#include "host/space/sources.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <variant>

namespace {

namespace host = zorv_core::host;
using host_test::Scratch;
using zorv_host::space::Space;

struct Heard {
    std::vector<host::QueryAnswer> answers;
    // Needs at least one answer, since `back()` on an empty vector is undefined. A `Problem`
    // counts as 0 rows, so 0 alone doesn't prove that the query worked.
    std::size_t rows_of_last() const {
        auto const* rows = std::get_if<host::Rows>(&answers.back());
        return rows ? rows->rows.size() : 0;
    }
    // What a watcher is answered, kept in `answers`.
    auto keep() {
        // The callback holds a pointer to this `Heard`, which must therefore stay in place and
        // outlive the subscription.
        return [this](host::QueryAnswer answer) { answers.push_back(std::move(answer)); };
    }
};

// Watches `app`'s to-do query on `space`, keeping its answers in `heard`.
auto watch_todo(Space const& space, std::string const& app, Heard& heard) {
    // Returns the function that ends the watch; the tests call it by hand.
    return zorv_host::space::subscribe_to(space, app, {app, host_test::todo_query(), {}}, heard.keep());
}

Space todo_space(Scratch& scratch) {
    auto space = scratch.host().create_space("alpha").value();
    auto landed = host_test::land(space, {{"todo", host_test::todo_app()}});
    EXPECT_TRUE(std::holds_alternative<zorv_core::protocol::turn_answer::Landed>(landed));
    return space;
}

// Returns void because the `ASSERT_` macros need it. A failed one leaves only this helper, and the
// calling test runs on.
void add_task(Space const& space, std::string title) {
    host::Insert insert{"tasks", {}};
    insert.values.add("title", std::move(title));
    auto written = space.write_edits("todo", {insert}, zorv_data::store::Stamp::make("person:m1", "Add a task"));
    ASSERT_TRUE(written) << written.error().to_string();
    ASSERT_TRUE(written->has_value());
}

TEST(Watchers, AnswerOnSubscribingAndAgainWhenTheirTableChanges) {
    Scratch scratch;
    auto space = todo_space(scratch);
    Heard heard;
    std::vector<host::DataChange> changes;
    // The subscription has to be kept in a variable: dropping it ends the listening.
    auto listening = space.subscribe([&](host::DataChange const& change) { changes.push_back(change); });
    auto end = watch_todo(space, "todo", heard);
    ASSERT_EQ(heard.answers.size(), 1u);  // before subscribe_to returned
    EXPECT_EQ(heard.rows_of_last(), 0u);

    add_task(space, "Buy milk");
    ASSERT_EQ(heard.answers.size(), 2u);
    EXPECT_EQ(heard.rows_of_last(), 1u);
    ASSERT_EQ(changes.size(), 1u);  // the listener hears it after the watcher was answered
    EXPECT_EQ(changes[0].tables.size(), 1u);

    space.notify({{"zzz"}, false});  // another table: no answer, but every listener hears it
    // Names no table and doesn't set the flag for a change of everything, so the watcher stays at
    // 2 answers while the listener goes from 2 changes to 3.
    space.notify({});
    EXPECT_EQ(heard.answers.size(), 2u);
    EXPECT_EQ(changes.size(), 3u);

    end();
    add_task(space, "Walk");
    EXPECT_EQ(heard.answers.size(), 2u);
    EXPECT_TRUE(zorv_host::space::watchers(space).empty());
}

// The failed query gets no answer from an insert into `tasks`, though its text names that table.
// Only the `true` in `notify({{}, true})` reaches it: its answers go 1, 1, 2 while the working
// watcher's go 1, 2, 3.
TEST(Watchers, AFailedQueryIsAnsweredAgainOnlyByAChangeOfEverything) {
    Scratch scratch;
    auto space = todo_space(scratch);
    std::vector<std::string> const broken{"SELECT nothing FROM tasks"};
    Heard failing, working;
    auto end_failing = zorv_host::space::subscribe_to(
        space, "todo", {"todo", zorv_core::Fingerprint::of_template(std::span<std::string const>(broken)), {}},
        failing.keep());
    auto end_working = watch_todo(space, "todo", working);
    ASSERT_EQ(failing.answers.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<host::Problem>(failing.answers[0]));

    add_task(space, "Buy milk");
    EXPECT_EQ(failing.answers.size(), 1u);
    EXPECT_EQ(working.answers.size(), 2u);  // one failing watcher doesn't stop the other

    space.notify({{}, true});
    EXPECT_EQ(failing.answers.size(), 2u);
    EXPECT_EQ(working.answers.size(), 3u);
    end_failing();
    end_working();
}

TEST(Watchers, AChangeOfEverythingSkipsWatchersWhoseAppCodeChanged) {
    Scratch scratch;
    auto space = todo_space(scratch);
    Heard heard;
    auto end = watch_todo(space, "todo", heard);
    auto const version = zorv_host::space::code_version(space, "todo");
    // Without this check an empty version here would let the comparison after the landing pass for
    // the wrong reason.
    ASSERT_TRUE(version);
    host_test::land(space, {{"todo", host_test::todo_app("Tasks")}});  // new sources: a new code version
    EXPECT_NE(zorv_host::space::code_version(space, "todo"), version);
    EXPECT_EQ(heard.answers.size(), 1u);

    // "ghost" was never landed, so it has no code version either when it subscribes or when the
    // change comes; the two compare equal and it gets its second answer.
    Heard unrecorded;  // an app without sources on both sides still counts as unchanged
    auto end_other = watch_todo(space, "ghost", unrecorded);
    space.notify({{}, true});
    EXPECT_EQ(unrecorded.answers.size(), 2u);
    EXPECT_EQ(heard.answers.size(), 1u);
    end();
    end_other();
}

// "beta" hands out 0 and 1 again although "alpha" already used them. Two watchers of the same app
// and query also stay two entries, listed in the order they subscribed.
TEST(Watchers, IdsStartAtZeroInEachOpenedSpace) {
    Scratch scratch;
    for (auto const* id : {"alpha", "beta"}) {
        auto space = scratch.host().create_space(id).value();
        auto first = zorv_host::space::subscribe_to(space, "x", {"x", host_test::todo_query(), {}}, [](auto) {});
        auto second = zorv_host::space::subscribe_to(space, "x", {"x", host_test::todo_query(), {}}, [](auto) {});
        auto const listed = zorv_host::space::watchers(space);
        ASSERT_EQ(listed.size(), 2u);
        EXPECT_EQ(listed[0]->id, 0u);
        EXPECT_EQ(listed[1]->id, 1u);
        first();
        second();
    }
}

TEST(Listeners, AListenerDroppingItselfFinishesThatCallAndHearsNoMore) {
    Scratch scratch;
    auto space = scratch.host().create_space("alpha").value();
    int calls = 0;
    // Declared before it is filled so that the callback can name it.
    std::optional<zorv_host::space::Subscription> self;
    self = space.subscribe([&](host::DataChange const&) {
        ++calls;
        // Destroys the subscription while its own callback is still running, so `notify` has to
        // cope with a listener leaving in the middle of a call.
        self.reset();
    });
    space.notify({});
    space.notify({});
    EXPECT_EQ(calls, 1);
}

TEST(Listeners, DroppingASubscriptionAfterItsSpaceWentDoesNothing) {
    // Lives outside the block so that it outlasts the space, the closed host and the scratch
    // directory's owner.
    std::optional<zorv_host::space::Subscription> kept;
    {
        Scratch scratch;
        auto space = scratch.host().create_space("alpha").value();
        kept = space.hear([](host::AppEvent const&) {});
        scratch.host().close();
    }
    // The step under test: there is nothing left to unsubscribe from, and the test passes if this
    // returns normally.
    kept.reset();
}

TEST(Listeners, EventsAndNotesReachTheirOwnListenersInOrder) {
    Scratch scratch;
    auto space = scratch.host().create_space("alpha").value();
    std::vector<std::string> heard;
    auto a = space.hear([&](host::AppEvent const& e) { heard.push_back("a:" + e.name); });
    auto b = space.hear([&](host::AppEvent const& e) { heard.push_back("b:" + e.name); });
    auto c = space.hear_live([&](zorv_host::live::LiveNote const& n) {
        // `std::get` throws if the note holds another alternative, so this listener relies on the
        // test telling only `Presence`.
        heard.push_back("live:" + std::get<zorv_host::live::note::Presence>(n).app);
    });
    space.send({"todo", "added", {}});
    space.tell(zorv_host::live::note::Presence{"todo"});
    EXPECT_EQ(heard, (std::vector<std::string>{"a:added", "b:added", "live:todo"}));
}

}
