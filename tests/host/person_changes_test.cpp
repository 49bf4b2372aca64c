/*
 * Checks that renaming or removing an app for a person goes through a turn, and that without a
 * landed turn the app stays and the person gets a reason. Each test builds a space in a scratch
 * host and passes rename_app or remove_app an answering, which decides the turn. The gate's
 * answering lets it land, so files and store can be compared afterwards; Fixed returns a prepared
 * answer, so each refusal can be provoked. A failure is either a Refusal, a sentence to show, or
 * an Error.
 */
#include "host/apps/person_changes.h"

#include "data/store/store.h"
#include "host/files.h"
#include "host/home.h"
#include "host/space/sources.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
namespace protocol = zorv_core::protocol;
using host_test::Scratch;
using zorv_host::apps::Refusal;
using zorv_host::space::Space;

Space todo_space(Scratch& scratch) {
    auto space = scratch.host().create_space("alpha").value();
    host_test::land(space, {{"todo", host_test::todo_app()}});
    return space;
}

// An answering that gives one fixed answer and counts its calls.
struct Fixed {
    std::optional<protocol::TurnAnswer> answer;
    int calls = 0;
    // The returned function holds a pointer to this Fixed, so the Fixed must outlive it. An empty
    // answer is a success without an answer, as when the cloud can't be reached, and not an Error.
    zorv_host::space::TurnAnswering answering() {
        return [this](Space const&, protocol::TurnAsk) -> zorv_core::Result<std::optional<protocol::TurnAnswer>> {
            ++calls;
            return answer;
        };
    }
};

// An Error yields a marked text, so a comparison with an expected sentence fails and still shows
// what happened.
std::string refusal_of(zorv_host::apps::Failure const& failure) {
    auto const* refusal = std::get_if<Refusal>(&failure);
    return refusal ? refusal->sentence : "not a refusal: " + zorv_host::apps::text(failure);
}

TEST(RenameApp, KeepsTheNameWithoutATurnOrRefusesAnEmptyOne) {
    Scratch scratch;
    auto space = todo_space(scratch);
    Fixed never;
    // Trimmed, this is the name the app already has, so there is nothing to land and the call
    // succeeds without asking.
    auto same = zorv_host::apps::rename_app(space, "todo", "  To-do\t", never.answering());
    ASSERT_TRUE(same);
    EXPECT_EQ(same->name, "To-do");
    EXPECT_EQ(never.calls, 0);
    // Just spaces, so nothing is left after trimming, and an app may not go without a name.
    auto empty = zorv_host::apps::rename_app(space, "todo", "   ", never.answering());
    ASSERT_FALSE(empty);
    EXPECT_EQ(std::get<Refusal>(empty.error()), Refusal{"An app needs a name."});
    EXPECT_EQ(std::get<Refusal>(empty.error()).debug_text(), "Refusal(An app needs a name.)");
}

TEST(RenameApp, LandsATurnThatRewritesOnlyTheManifest) {
    Scratch scratch;
    auto space = todo_space(scratch);
    auto const folder = space.apps_dir() / "todo";
    // The source file is dated an hour back, so writing it again, even with the same content,
    // would show in its time.
    auto const old_time = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(folder / "app.tsx", old_time);
    // Counts the changes that touched sources; the rename must be heard as one such change.
    int changes = 0;
    auto heard = space.subscribe([&](zorv_core::host::DataChange const& change) { changes += change.sources_changed; });

    auto renamed = zorv_host::apps::rename_app(space, "todo", " Chores ", host_test::gate_answering());
    ASSERT_TRUE(renamed) << zorv_host::apps::text(renamed.error());
    EXPECT_EQ(renamed->name, "Chores");
    auto const manifest = host_test::read_file(folder / "app.json");
    // The new name is trimmed and the manifest keeps its two-space layout and final newline.
    EXPECT_NE(manifest.find("\n  \"name\": \"Chores\",\n"), std::string::npos);
    EXPECT_EQ(manifest.back(), '\n');
    EXPECT_EQ(fs::last_write_time(folder / "app.tsx"), old_time);
    // The stored sources and the file on disk must hold the same bytes, or the folder would look
    // edited since the turn.
    EXPECT_EQ(zorv_host::space::sources(space, "todo")->files.at("app.json"), manifest);
    EXPECT_EQ(changes, 1);
    // Newest first with a limit of 1 picks the rename and not the change that landed the app.
    zorv_data::store::ChangeQuery newest;
    newest.newest_first = true;
    newest.limit = 1;
    auto const change = space.store().value()->changes(newest)->front();
    EXPECT_EQ(change.intent, "Rename To-do to Chores");
    EXPECT_EQ(change.author, "person:m1");
}

TEST(RemoveApp, LandsATurnThatTakesTheFolderAway) {
    Scratch scratch;
    auto space = todo_space(scratch);
    auto removed = zorv_host::apps::remove_app(space, "todo", host_test::gate_answering());
    ASSERT_TRUE(removed) << zorv_host::apps::text(removed.error());
    EXPECT_FALSE(fs::exists(space.apps_dir() / "todo"));
    // The stored sources are gone along with the folder, and asking for them gives an empty set of
    // files, not an error.
    EXPECT_TRUE(zorv_host::space::sources(space, "todo")->files.empty());
}

TEST(RemoveApp, ABadIdIsAnErrorNotARefusal) {
    Scratch scratch;
    auto space = todo_space(scratch);
    Fixed never;
    // A capital and a space can't be in an app id. This is a caller's mistake and not something to
    // tell a person, hence an Error.
    auto removed = zorv_host::apps::remove_app(space, "To do", never.answering());
    ASSERT_FALSE(removed);
    EXPECT_TRUE(std::holds_alternative<zorv_core::Error>(removed.error()));
    EXPECT_EQ(zorv_host::apps::text(removed.error()), "\"To do\" is not an app id");
}

TEST(PersonChanges, RefusalsSayWhyInOneSentence) {
    Scratch scratch;
    auto space = todo_space(scratch);
    // Notes and Diary need manifests because the refusals call apps by name, not by folder.
    host_test::write_file(space.apps_dir() / "notes/app.json",
                          R"({"id": "notes", "name": "Notes", "icon": "list", "color": "blue"})");
    host_test::write_file(space.apps_dir() / "diary/app.json",
                          R"({"id": "diary", "name": "Diary", "icon": "list", "color": "blue"})");
    // One problem for each file. Position and message are the same throughout, since the sentences
    // depend on the paths alone.
    auto problems = [](std::vector<std::string> files) {
        protocol::turn_answer::Problems found;
        for (auto& file : files)
            found.problems.push_back({std::move(file), 1, 1, "x"});
        return protocol::TurnAnswer(found);
    };
    struct Case {
        std::optional<protocol::TurnAnswer> answer;
        std::string stays;
    } const cases[] = {
        {problems({"notes/app.tsx", "notes/schema.ts"}), "To-do stays: Notes uses it and would stop working."},
        {problems({"notes/app.tsx", "diary/app.tsx", "todo/app.tsx"}),
         "To-do stays: Diary and Notes use it and would stop working."},
        {problems({"todo/app.tsx"}), "To-do stays: tallowin found a problem in it."},
        {protocol::turn_answer::Moved{{"todo"}}, "To-do stays: it changed meanwhile. Try again."},
        {protocol::turn_answer::Refused{"Only owners may."}, "To-do stays: Only owners may."},
    };
    for (auto const& c : cases) {
        Fixed fixed{c.answer};
        auto removed = zorv_host::apps::remove_app(space, "todo", fixed.answering());
        ASSERT_FALSE(removed);
        EXPECT_EQ(refusal_of(removed.error()), c.stays);
    }
    EXPECT_TRUE(fs::exists(space.apps_dir() / "todo/app.tsx"));  // nothing written unless it landed
}

TEST(PersonChanges, ACloudSpaceThatCantBeReachedKeepsTheName) {
    Scratch scratch;
    auto const folder = scratch.space_folder("shared");
    fs::create_directories(folder);
    // This record in the folder makes it a cloud space, so it is written before the host opens the
    // space.
    ASSERT_TRUE(zorv_host::home::write(zorv_host::home::Cloud{"c1"}, folder));
    host_test::write_file(folder / "apps/todo/app.json",
                          R"({"id": "todo", "name": "To-do", "icon": "list", "color": "blue"})");
    auto space = scratch.host().space("shared").value();
    // No answer from a cloud space means it wasn't reached, and the sentence says to try later.
    Fixed unreached{std::nullopt};
    auto renamed = zorv_host::apps::rename_app(space, "todo", "Chores", unreached.answering());
    ASSERT_FALSE(renamed);
    EXPECT_EQ(refusal_of(renamed.error()),
              "To-do keeps its name: tallowin cloud can't be reached right now. Try again once it's back.");
    // The same kind of answer reads it changed meanwhile in a local space; here the change is put
    // down to another computer.
    Fixed moved{protocol::turn_answer::Moved{}};
    EXPECT_EQ(refusal_of(zorv_host::apps::remove_app(space, "todo", moved.answering()).error()),
              "To-do stays: it changed on another computer meanwhile. Try again.");
}

}
