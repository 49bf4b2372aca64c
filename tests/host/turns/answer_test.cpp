/*
 * Checks how a proposed change travels from apply_turn through an answering function to a finished
 * result, and how changes are undone and apps brought in. The fixture records one app, notes, and
 * its apply proposes a new version of it. Each test passes in its own answering, which can count
 * the asks, land a rival turn, give a fixed answer or look at the ask before handing it to
 * answer_turn.
 */
#include "host/turns/answer.h"

#include "host/mcp/hosted.h"
#include "host/mcp/space_access.h"
#include "host/scratch.h"
#include "host/space/sources.h"
#include "recorded_apps.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
namespace turns = zorv_host::turns;
namespace answer = zorv_core::protocol::turn_answer;
using host_test::Scratch;
using turns_test::record;
using turns_test::small_app;

class Answering : public ::testing::Test {
protected:
    void SetUp() override {
        space = *scratch.host().create_space("s1");
        record(space, "notes", small_app("notes", "Notes"));
    }
    // Proposes a change of notes made from the sources the space records now.
    zorv_core::Result<turns::Finished> apply(zorv_host::space::TurnAnswering const& answering) {
        // The base is read at the moment of the call, so the change starts out up to date, and
        // only what the answering does can make it stale.
        auto const base = zorv_host::space::sources(space, "notes").value().files;
        turns::Proposed proposed{{"notes", small_app("notes", "Notes", "Mine")}};
        return turns::apply_turn(space, space.folder() / "work/chat-1", proposed, {{"notes", base}},
                                 turns::TurnDetails{"agent:claude", "", "chat-1"}, answering);
    }
    Scratch scratch;
    // A member needs a value before SetUp puts s1 in its place. It is declared after scratch
    // because its initializer uses that host, and so it is also destroyed before the host is
    // closed.
    zorv_host::space::Space space = *scratch.host().create_space("unused");
};

// Another turn lands between the comparison and the ask: the gate answers moved, and the
// second comparison finds the app changed meanwhile.
TEST_F(Answering, ATurnLandingInBetweenGoesBackAsMoved) {
    int asked = 0;
    auto finished = apply([&](zorv_host::space::Space const& s, turns::TurnAsk ask) {
        ++asked;
        // The rival change lands after apply_turn has compared the sources but before the gate
        // sees the ask. The gate answers moved, the repeated comparison finds notes different from
        // its base, and the result goes back without a second ask.
        record(s, "notes", small_app("notes", "Notes", "Theirs"));
        return turns::answer_turn(s, std::move(ask));
    });
    ASSERT_TRUE(finished) << finished.error().to_string();
    EXPECT_EQ(*finished, turns::Finished{turns::finished::Moved{{"notes"}}});
    EXPECT_EQ(asked, 1);
}

// The answering says moved but nothing in the space changes, so each new comparison passes and the
// turn is asked again. After the third ask it ends as an error, unlike the Moved result above,
// which the agent can act on.
TEST_F(Answering, ASpaceThatKeepsMovingIsTriedThreeTimes) {
    int asked = 0;
    auto finished = apply([&](zorv_host::space::Space const&, turns::TurnAsk) {
        ++asked;
        return zorv_core::Result<turns::Answered>(turns::Answered{answer::Moved{{"notes"}}});
    });
    ASSERT_FALSE(finished);
    EXPECT_EQ(finished.error().to_string(), "the space kept changing while the change was applied; try again");
    EXPECT_EQ(asked, 3);
}

TEST_F(Answering, RefusalsAndNoAnswerBecomeOneProblemForTheAgent) {
    struct Case {
        turns::Answered answered;
        std::string message;
    } const cases[] = {
        {answer::Refused{"Only the owner may change Notes."}, "Only the owner may change Notes."},
        {std::nullopt, "tallowin cloud can't be reached right now, so this change can't be applied there yet. Tell the "
                       "person their change goes in once tallowin cloud is back, and apply it again then"},
    };
    for (auto const& c : cases) {
        auto finished = apply([&](auto const&, auto) { return zorv_core::Result<turns::Answered>(c.answered); });
        ASSERT_TRUE(finished);
        EXPECT_EQ(*finished, (turns::Finished{turns::finished::Rejected{{{"AGENTS.md", c.message, 1, 1}}}}));
    }
}

// The chat agent's make_private keeps its wish through the MCP space access: the landing
// of the app carries the users, and the next landing no longer does.
TEST_F(Answering, APrivateWishTravelsWithTheAppsLandingOnce) {
    auto host = zorv_host::mcp::hosted(scratch.shared_host(), std::nullopt);
    auto access = host->open_space("s1");
    ASSERT_TRUE(access) << access.error().to_string();
    zorv_core::roles::AppUsers const users = zorv_core::roles::settled({{"m2", "m1"}, {}, true});
    (*access)->ask_private("notes", users);
    // Gets one entry for each app of each ask. With one app to a turn, two landings leave two
    // entries: the wished users first, then nothing.
    std::vector<std::optional<zorv_core::roles::AppUsers>> carried;
    auto const answering = [&](zorv_host::space::Space const& s, turns::TurnAsk ask) {
        for (auto const& app : std::get<zorv_core::protocol::turn_ask::Apply>(ask).apps)
            carried.push_back(app.users);
        return turns::answer_turn(s, std::move(ask));
    };
    auto finished = apply(answering);
    ASSERT_TRUE(finished) << finished.error().to_string();
    ASSERT_TRUE(std::holds_alternative<turns::finished::Landed>(*finished));
    // The first landing replaced the recorded sources, so the base is read again; with the old one
    // the second change would be found to have moved.
    auto const base = zorv_host::space::sources(space, "notes").value().files;
    auto again = turns::apply_turn(space, space.folder() / "work/chat-1", {{"notes", small_app("notes", "Notes", "Again")}},
                                   {{"notes", base}}, turns::TurnDetails{"agent:claude", "", "chat-1"}, answering);
    ASSERT_TRUE(again) << again.error().to_string();
    ASSERT_EQ(carried.size(), 2u);
    EXPECT_EQ(carried[0], users);
    EXPECT_EQ(carried[1], std::nullopt);
}

// The version noted here is the one SetUp recorded, and a later landing of the same app stands in
// the way of undoing it. try_undo_change tells the kinds of failure apart by type, while
// undo_change gives the same text as a plain error.
TEST_F(Answering, AChangeWithLaterChangesIsNotTakenBack) {
    auto const first = zorv_host::space::sources(space, "notes").value().version.value();
    record(space, "notes", small_app("notes", "Notes", "Later"));
    auto tried = turns::try_undo_change(space, first);
    ASSERT_FALSE(tried);
    auto const* refused = std::get_if<turns::undo_failure::Refused>(&tried.error());
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->text, "Notes changed after that change; undo that change first");
    EXPECT_EQ(turns::undo_change(space, first).error().to_string(), refused->text);
    EXPECT_EQ(turns::undo_change(space, 999999).error().to_string(), "That change isn't in this space's history.");
}

TEST_F(Answering, BroughtAppsLandAsTheHostsTurnOrSayWhyNot) {
    zorv_core::protocol::TurnApp brought{"tasks", std::nullopt, {small_app("tasks", "Tasks")}, std::nullopt};
    ASSERT_TRUE(turns::bring_apps(space, {brought}, "Family"));
    EXPECT_EQ(host_test::read_file(space.apps_dir() / "tasks/app.json"), small_app("tasks", "Tasks").at("app.json"));
    EXPECT_EQ(space.newest_author(), "zorv:host");

    auto broken = brought;
    broken.id = "broken";
    // The manifest is a good one, so the unfinished function in app.tsx is the only reason to
    // refuse. The message names the app and the file, and no folder is made for an app that didn't
    // land.
    broken.sources.files = {{"app.json", small_app("broken", "Broken").at("app.json")}, {"app.tsx", "export default function (\n"}};
    auto refused = turns::bring_apps(space, {broken}, "Family");
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().to_string().starts_with("the apps didn't fit a space on this computer: broken/app.tsx: "))
        << refused.error().to_string();
    EXPECT_FALSE(fs::exists(space.apps_dir() / "broken"));
}

}
