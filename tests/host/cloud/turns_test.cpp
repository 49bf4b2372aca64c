/*
 * Follows turns such as apply, undo and redo from a cloud space through its link to the local
 * cloud service and back. A turn's effect arrives in two ways: the answer returned to the caller,
 * and the news that later changes what the link holds. The tests therefore check the answer first
 * and then wait on the link before they use its state. The ids in the answers chain the steps: an
 * undo names the commit it takes back, and a redo names the undo's commit.
 */
#include "cloud_fixture.h"
#include "fixtures/temp_path.h"
#include "host/cloud/sign_in.h"
#include "host/cloud/spaces.h"
#include "host/turns/answer.h"

#include <gtest/gtest.h>

namespace zorv_host::cloud {
namespace {

namespace protocol = zorv_core::protocol;
namespace answer = protocol::turn_answer;
using home::HomeReach;

// The title goes into app.tsx between Text tags, where the tests look for it to tell which version
// the link holds. Callers that replace an existing version set made_from themselves.
protocol::TurnApp notes_app(std::string title) {
    Files files = {{"app.json", R"({"id":"notes","name":"Notes","icon":"file","color":"blue"})"},
                   {"app.tsx", "import { Box, Text } from \"zorv\";\nexport default function App() { return <Box><Text>" +
                                   title + "</Text></Box>; }\n"}};
    return {"notes", std::nullopt, {files}, std::nullopt};
}

TEST(CloudTurns, ATurnOfALinkThatIsNotReachedIsAnsweredByNothingAtOnce) {
    auto const folder = zorv_test::temp_path("cloud-turn-unreached");
    std::filesystem::create_directories(folder);
    auto const link = Link::of(folder, home::Cloud{"s1"});
    ASSERT_EQ(link->reach(), HomeReach::Connecting);
    // The limit is far beyond any test's patience: an answer of nothing must come at once.
    EXPECT_FALSE(link->ask(protocol::turn_ask::Undo{"turn-1", 1}, std::chrono::hours(1)));
    // The turn isn't queued either, so it can't go out later, after the caller was told that
    // nothing came.
    EXPECT_TRUE(link->outbox().empty());
    std::filesystem::remove_all(folder);
}

TEST(CloudTurns, ApplyUndoAndRedoAreAnsweredByTheCloudThroughTheLink) {
    cloud_test::CloudFixture cloud(true);
    auto made = cloud_test::ann_makes_shared(cloud);
    ASSERT_TRUE(made);
    auto& [ann, space] = *made;
    auto& link = *space.link();
    // A turn asked before the link is reached would be answered by nothing, so the test waits
    // first.
    ASSERT_TRUE(cloud_test::wait_for(link, [&] { return link.reach() == HomeReach::Reached; }));

    protocol::turn_ask::Apply apply{"turn-apply-1", std::nullopt, "zorv:host", "Make notes", {notes_app("First")}};
    auto const applied = turns::answer_turn(space, apply);
    // The answer has three layers: the outer result fails on an error, the optional inside is
    // empty when the cloud is out of reach, and the value in it says whether the turn landed.
    // Hence the checks of applied, *applied and **applied.
    ASSERT_TRUE(applied) << applied.error().to_string();
    ASSERT_TRUE(*applied);
    auto const* landed = std::get_if<answer::Landed>(&**applied);
    ASSERT_TRUE(landed) << protocol::diagnostic(**applied);
    // The landing can be back before the news has brought the app to the link.
    ASSERT_TRUE(cloud_test::wait_for(link, [&] { return link.app("notes").has_value(); }));

    // A turn the cloud's checks refuse comes back as their problems, not as a landing.
    auto broken = notes_app("First");
    // The source is cut off in the middle of the parameter list, so it can't be parsed.
    broken.sources.files["app.tsx"] = "export default function App( {";
    auto const refused = turns::answer_turn(space, protocol::turn_ask::Apply{"turn-apply-2", std::nullopt, "zorv:host", "Break it", {broken}});
    ASSERT_TRUE(refused && *refused);
    EXPECT_FALSE(std::holds_alternative<answer::Landed>(**refused)) << protocol::diagnostic(**refused);

    // A second version; undo goes back to the first and redo forward again, each step
    // applied by the cloud and heard as its news.
    auto const titled = [&](std::string const& title) {
        auto const state = link.app("notes");
        if (!state)
            return false;
        // The "<" after the title makes the match end where the title ends, so a longer title that
        // merely begins with "First" doesn't count.
        auto const file = state->sources.files.find("app.tsx");
        return file != state->sources.files.end() && file->second.find("<Text>" + title + "<") != std::string::npos;
    };
    ASSERT_TRUE(cloud_test::wait_for(link, [&] { return titled("First"); }));
    auto second = notes_app("Second");
    // Names the version this change starts from, read from the link, which is why the wait for
    // "First" comes before it.
    second.made_from = link.app("notes")->commit;
    auto const changed = turns::answer_turn(space, protocol::turn_ask::Apply{"turn-apply-3", std::nullopt, "zorv:host", "Rename", {second}});
    ASSERT_TRUE(changed && *changed);
    auto const* renamed = std::get_if<answer::Landed>(&**changed);
    ASSERT_TRUE(renamed && renamed->commit.id) << protocol::diagnostic(**changed);
    ASSERT_TRUE(cloud_test::wait_for(link, [&] { return titled("Second"); }));
    // Undo takes the id of the commit that landed, which the check above made sure is there.
    auto const undone = turns::answer_turn(space, protocol::turn_ask::Undo{"turn-undo-4", *renamed->commit.id});
    ASSERT_TRUE(undone && *undone);
    auto const* undo = std::get_if<answer::Landed>(&**undone);
    ASSERT_TRUE(undo && undo->commit.id) << protocol::diagnostic(**undone);
    ASSERT_TRUE(cloud_test::wait_for(link, [&] { return titled("First"); }));
    // Redo is given the commit the undo made, not the one of the rename that was undone.
    auto const redone = turns::answer_turn(space, protocol::turn_ask::Redo{"turn-redo-5", *undo->commit.id});
    ASSERT_TRUE(redone && *redone);
    EXPECT_TRUE(std::holds_alternative<answer::Landed>(**redone)) << protocol::diagnostic(**redone);
    EXPECT_TRUE(cloud_test::wait_for(link, [&] { return titled("Second"); }));
    // Undoing a commit the cloud doesn't have is its refusal, said in its words.
    auto const unknown = turns::try_undo_change(space, 999999);
    ASSERT_FALSE(unknown);
    EXPECT_TRUE(std::holds_alternative<turns::undo_failure::Refused>(unknown.error()));

    // Whether the chat's agent reads the rows is the cloud's to keep: it shows with its news.
    ASSERT_TRUE(turns::let_chat_read_data(space, false));
    EXPECT_TRUE(cloud_test::wait_for(link, [&] { return !link.snapshot().chat_reads_data; }));
    // A space on this computer has no such setting to change, so the same call that worked on the
    // cloud space is refused with a reason.
    auto const local = ann.open_space("alpha", true);
    ASSERT_TRUE(local);
    auto const mine = turns::let_chat_read_data(*local, false);
    ASSERT_FALSE(mine);
    EXPECT_EQ(mine.error().to_string(), "Chat's agent always reads a space on this computer, which only its owner uses");

    // Out of reach, a turn is the cloud being unreachable for every caller, and the chat
    // setting takes no change.
    link.stop();
    link.fall_back(HomeReach::CutOff);
    auto const closed = turns::let_chat_read_data(space, true);
    ASSERT_FALSE(closed);
    EXPECT_EQ(closed.error().to_string(), "tallowin cloud can't be reached right now. What's kept there shows again once it's back.");
    auto const unreached = turns::answer_turn(space, protocol::turn_ask::Undo{"turn-undo-9", 1});
    ASSERT_TRUE(unreached);
    // Being out of reach is no error for a turn: the result holds, with an empty optional in it.
    // The chat setting above reports the same state as an error.
    EXPECT_FALSE(*unreached);
}

TEST(CloudTurns, ThePersonsUndoAndRedoTakeTheStepsTheCloudSendsWithTheApp) {
    cloud_test::CloudFixture cloud(true);
    auto ann_shared = cloud_test::ann_makes_shared(cloud, true);
    ASSERT_TRUE(ann_shared);
    auto& [ann, space] = *ann_shared;
    auto& link = *space.link();
    // Applies one version of the app and expects it to land. The first call finds no app on the
    // link and leaves made_from as it is; the second starts from the commit of "First".
    // ASSERT_TRUE returns without a value, so the lambda has to return nothing.
    auto const apply = [&](std::string id, std::string title, std::string intent) {
        auto app = notes_app(std::move(title));
        if (auto kept = link.app("notes"))
            app.made_from = kept->commit;
        auto const answered = turns::answer_turn(space, protocol::turn_ask::Apply{std::move(id), std::nullopt, "zorv:host", std::move(intent), {app}});
        ASSERT_TRUE(answered && *answered && std::holds_alternative<answer::Landed>(**answered));
    };
    apply("turn-apply-1", "First", "Make notes");
    // Waits for the undo step and not just for the app, since the step is what the person's undo
    // relies on.
    ASSERT_TRUE(cloud_test::wait_for(link, [&] { return link.app("notes") && link.app("notes")->undo; }));
    // There is nothing to redo until something has been undone.
    EXPECT_FALSE(link.app("notes")->redo);
    apply("turn-apply-2", "Second", "Rename the notes");
    // An undo step is already there from the first version, so waiting for just any step would
    // pass too early; the summary tells that the step of the second version has come.
    ASSERT_TRUE(cloud_test::wait_for(link, [&] { return link.app("notes")->undo && link.app("notes")->undo->summary == "Rename the notes"; }));
    ASSERT_TRUE(cloud_test::wait_for(link, [&] { return std::filesystem::exists(space.apps_dir() / "notes"); }));

    auto const undone = turns::undo_last_change(space, "notes");
    ASSERT_TRUE(undone) << undone.error().to_string();
    ASSERT_TRUE(std::holds_alternative<turns::take_back_outcome::Done>(*undone));
    auto const undo = std::get<turns::take_back_outcome::Done>(*undone);
    // The summary is that of the change taken back, not a text about the undo.
    EXPECT_EQ(undo.summary, "Rename the notes");
    ASSERT_TRUE(undo.commit);
    // Once the redo step shows, the sources are checked without another wait: both have to come
    // with the same news.
    ASSERT_TRUE(cloud_test::wait_for(link, [&] { return link.app("notes")->redo.has_value(); }));
    EXPECT_NE(link.app("notes")->sources.files.at("app.tsx").find("First"), std::string::npos);
    // The redo step the cloud tells is the undo's own commit.
    EXPECT_EQ(link.app("notes")->redo->commit, *undo.commit);
    // A redo that names another commit than the step on offer does nothing and is no error. It
    // also leaves the step in place, so the next call, with the right commit, still works.
    EXPECT_EQ(turns::redo_last_undo(space, "notes", *undo.commit + 1).value(), turns::UndoOutcome{turns::take_back_outcome::Nothing{}});
    auto const redone = turns::redo_last_undo(space, "notes", undo.commit);
    ASSERT_TRUE(redone) << redone.error().to_string();
    EXPECT_TRUE(std::holds_alternative<turns::take_back_outcome::Done>(*redone));
    EXPECT_TRUE(cloud_test::wait_for(link, [&] {
        return link.app("notes")->sources.files.at("app.tsx").find("Second") != std::string::npos;
    }));
}

}
}
