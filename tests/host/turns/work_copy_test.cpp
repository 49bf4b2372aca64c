/*
 * Checks working copies, the folders under a space's `work` folder where an agent edits app
 * sources, as they are made, reset, caught up and removed. The fixture gives each test a fresh
 * space with two recorded apps; the tests alter a copy on disk as an agent might, run an operation
 * and compare the folders with the base file. That file holds the version each app's folder
 * started from. Catching up uses it to tell an agent's edit from a folder that is merely old, so
 * folder and base have to move together.
 */
#include "host/turns/work_copy.h"

#include "host/space/sources.h"
#include "host/turns/change.h"
#include "recorded_apps.h"
#include "host/scratch.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
namespace turns = zorv_host::turns;
using host_test::read_file;
using host_test::Scratch;
using host_test::write_file;
using turns_test::record;
using turns_test::small_app;

class WorkCopy : public ::testing::Test {
protected:
    void SetUp() override {
        auto made = scratch.host().create_space("s1");
        ASSERT_TRUE(made) << made.error().to_string();
        space = *made;
        // Creating the space has already recorded the layout, so its version is only read here; it
        // appears in the base file beside the two apps.
        layout = zorv_host::space::sources(space, "default-layout").value().version.value();
        notes = record(space, "notes", small_app("notes", "Notes"));
        tasks = record(space, "tasks", small_app("tasks", "Tasks"));
    }
    turns::WorkCopy open(std::string const& name = "chat-1") {
        auto copy = turns::work_copy(space, name);
        EXPECT_TRUE(copy) << copy.error().to_string();
        return *copy;
    }
    std::string bases_text(turns::WorkCopy const& copy) { return read_file(copy.dir / ".zorv-versions.json"); }
    // The exact text of the base file: keys in alphabetical order and no spaces. With layout 1, n
    // 2 and t 3 it is {"default-layout":1,"notes":2,"tasks":3}.
    std::string expected_bases(std::uint64_t n, std::uint64_t t) {
        return R"({"default-layout":)" + std::to_string(layout) + R"(,"notes":)" + std::to_string(n) + R"(,"tasks":)" +
               std::to_string(t) + "}";
    }

    Scratch scratch;
    // Members are initialized in the order they are declared, so `scratch` has to stay above this
    // line. The space made here is only a first value, which SetUp replaces with "s1".
    zorv_host::space::Space space = *scratch.host().create_space("unused");
    std::uint64_t layout = 0;
    std::uint64_t notes = 0;
    std::uint64_t tasks = 0;
};

// Making and removing refuse the same names with the same words. The last case shows that the name
// is escaped in the error: a quote and a backslash each come out with a backslash before them.
TEST_F(WorkCopy, NamesAreLettersDigitsAndDashes) {
    struct Case {
        std::string name;
        std::string error;
    } const cases[] = {
        {"", R"("" can't name a working copy)"},
        {"a b", R"("a b" can't name a working copy)"},
        {"x/y", R"("x/y" can't name a working copy)"},
        {"..", R"(".." can't name a working copy)"},
        {"a\"\\", R"("a\"\\" can't name a working copy)"},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(turns::work_copy(space, c.name).error().to_string(), c.error);
        EXPECT_EQ(turns::remove_work_copy(space, c.name).error().to_string(), c.error);
    }
    EXPECT_TRUE(turns::work_copy(space, "Chat-2"));
    // Removing a copy that does not exist is a success, so a caller need not look first.
    EXPECT_TRUE(turns::remove_work_copy(space, "never-made"));
    EXPECT_TRUE(turns::remove_work_copy(space, "Chat-2"));
    EXPECT_FALSE(fs::exists(space.folder() / "work/Chat-2"));
}

TEST_F(WorkCopy, ANewCopyHoldsTheNewestSourcesAndTheirBases) {
    auto copy = open();
    EXPECT_EQ(read_file(copy.dir / "notes/app.tsx"), small_app("notes", "Notes").at("app.tsx"));
    EXPECT_TRUE(fs::exists(copy.dir / "tasks/app.json"));
    EXPECT_EQ(bases_text(copy), expected_bases(notes, tasks));
    // What the agent reads beside the sources: each app's typings and the space brief.
    EXPECT_TRUE(fs::exists(copy.dir / "notes/.zorv/zorv.d.ts"));
    EXPECT_NE(read_file(copy.dir / "AGENTS.md").find("- `notes/`: Notes."), std::string::npos);
    EXPECT_EQ(turns::current(copy, "notes").value(), small_app("notes", "Notes"));
    // A name that leaves the copy gives an empty set of files, not an error, the same as an app
    // with no sources there.
    EXPECT_EQ(turns::current(copy, "../s1").value(), turns::Files{});  // never read outside
}

TEST_F(WorkCopy, ResetKeepsHiddenEntriesAndBriefsAndRemovesTheRest) {
    auto copy = open();
    write_file(copy.dir / ".claude/settings.json", "{}");
    write_file(copy.dir / "AGENTS.md", "a");
    write_file(copy.dir / "CLAUDE.md", "c");
    write_file(copy.dir / "notes.txt", "stray");
    write_file(copy.dir / "notes/extra.ts", "export const x = 1;\n");
    // The link leads to the scratch root, which holds the space itself: a reset that followed it
    // while deleting would take everything with it.
    fs::create_directory_symlink(scratch.root(), copy.dir / "outside");
    ASSERT_TRUE(turns::reset(copy));
    EXPECT_TRUE(fs::exists(copy.dir / ".claude/settings.json"));
    // The briefs stay, and catching up writes them again for the space's apps.
    EXPECT_TRUE(read_file(copy.dir / "AGENTS.md").starts_with("# A tallowin space"));
    EXPECT_EQ(read_file(copy.dir / "CLAUDE.md"), read_file(copy.dir / "AGENTS.md"));
    EXPECT_FALSE(fs::exists(copy.dir / "notes.txt"));
    EXPECT_FALSE(fs::exists(copy.dir / "notes/extra.ts"));
    // symlink_status looks at the link itself. A plain exists follows it, and would answer for the
    // target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(copy.dir / "outside")));
    EXPECT_TRUE(fs::exists(scratch.root() / "spaces"));  // the link went, not what it named
    EXPECT_EQ(bases_text(copy), expected_bases(notes, tasks));
}

// Refilling an emptied copy writes its new files in place; a brief the reset kept is still
// replaced whole, so a link the agent left there never carries the brief outside the copy.
TEST_F(WorkCopy, ResetReplacesKeptBriefsThatAreLinksWithoutWritingThroughThem) {
    auto copy = open();
    auto const hard = scratch.root() / "hard.txt";
    auto const soft = scratch.root() / "soft.txt";
    write_file(hard, "mine");
    write_file(soft, "mine too");
    // The old file goes first because creating a link throws when the name is taken. A hard link
    // is a second name for the same file, so opening AGENTS.md and writing into it would change
    // hard.txt too; only a new file put in its place leaves "mine" alone.
    fs::remove(copy.dir / "AGENTS.md");
    fs::create_hard_link(hard, copy.dir / "AGENTS.md");
    fs::remove(copy.dir / ".claude/CLAUDE.md");
    fs::create_symlink(soft, copy.dir / ".claude/CLAUDE.md");
    ASSERT_TRUE(turns::reset(copy));
    EXPECT_EQ(read_file(hard), "mine");
    EXPECT_EQ(read_file(soft), "mine too");
    EXPECT_TRUE(read_file(copy.dir / "AGENTS.md").starts_with("# A tallowin space"));
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(copy.dir / ".claude/CLAUDE.md")));
    EXPECT_EQ(read_file(copy.dir / ".claude/CLAUDE.md"), read_file(copy.dir / "AGENTS.md"));
    EXPECT_EQ(turns::current(copy, "notes").value(), small_app("notes", "Notes"));
    EXPECT_EQ(bases_text(copy), expected_bases(notes, tasks));
}

TEST_F(WorkCopy, CatchUpMovesUntouchedFoldersAndLeavesTheAgentsEdits) {
    auto copy = open();
    // Edited before the space moves on, so this folder differs from its base, while `notes` still
    // equals its own.
    write_file(copy.dir / "tasks/app.tsx", "// the agent's\n");
    auto const notes2 = record(space, "notes", small_app("notes", "Notes", "Newer"));
    auto const tasks2 = record(space, "tasks", small_app("tasks", "Tasks", "Newer"));
    ASSERT_TRUE(turns::catch_up(copy));
    EXPECT_EQ(turns::current(copy, "notes").value(), small_app("notes", "Notes", "Newer"));
    EXPECT_EQ(read_file(copy.dir / "tasks/app.tsx"), "// the agent's\n");
    // The edited folder keeps its old base although the space has a newer version: the base says
    // what the edit was made from, not what is newest.
    EXPECT_EQ(bases_text(copy), expected_bases(notes2, tasks));
    // Shows that there was a newer version to skip; were the two numbers equal, the check of the
    // bases above would prove nothing about `tasks`.
    EXPECT_NE(tasks2, tasks);

    // An app the space no longer records loses its untouched folder and its base.
    record(space, "notes", {});
    ASSERT_TRUE(turns::catch_up(copy));
    EXPECT_FALSE(fs::exists(copy.dir / "notes"));
    EXPECT_EQ(bases_text(copy), R"({"default-layout":)" + std::to_string(layout) + R"(,"tasks":)" + std::to_string(tasks) + "}");
}

// With no recorded version 999999 there is nothing to compare the folder with, so the edit can't
// be recognized as one. The folder is replaced by the newest sources and the base set to their
// version.
TEST_F(WorkCopy, ABaseTheSpaceNoLongerKnowsCountsAsUntouched) {
    auto copy = open();
    write_file(copy.dir / "notes/app.tsx", "// whatever it was\n");
    ASSERT_TRUE(turns::save_bases(copy, {{"default-layout", layout}, {"notes", 999999}, {"tasks", tasks}}));
    ASSERT_TRUE(turns::catch_up(copy));
    EXPECT_EQ(turns::current(copy, "notes").value(), small_app("notes", "Notes"));
    EXPECT_EQ(bases_text(copy), expected_bases(notes, tasks));
}

// A damaged base file can't tell the agent's edits from the space's: the copy is made again.
TEST_F(WorkCopy, ADamagedBaseFileMakesTheCopyAgain) {
    // Three kinds of damage: JSON that is no object, text that is no JSON, and an object whose
    // version is a string instead of a number.
    for (std::string const damaged : {"[]", "not json", R"({"notes":"1"})"}) {
        auto copy = open();
        write_file(copy.dir / "notes/app.tsx", "// edited\n");
        write_file(copy.dir / ".zorv-versions.json", damaged);
        // Reading the bases is what makes the copy again here, so a call that looks like a plain
        // read can replace the agent's files.
        auto read = turns::bases(copy);
        ASSERT_TRUE(read) << read.error().to_string();
        EXPECT_EQ(*read, (turns::Bases{{"default-layout", layout}, {"notes", notes}, {"tasks", tasks}})) << damaged;
        EXPECT_EQ(turns::current(copy, "notes").value(), small_app("notes", "Notes"));
        // Damaged a second time, because the read above has left a good file behind.
        write_file(copy.dir / ".zorv-versions.json", damaged);
        open();  // reopening a damaged copy makes it again too
        EXPECT_EQ(bases_text(copy), expected_bases(notes, tasks));
    }
}

// Keys of a hand-edited base file are never joined to a path that leaves the copy.
TEST_F(WorkCopy, BaseKeysThatAreNoFolderNamesAreDropped) {
    auto copy = open();
    write_file(space.folder() / "victim/app.json", "{}");
    // From work/chat-1 the key "../../victim" leads to the space's own folder `victim`. The space
    // records no such app, and catching up removes the folders of apps that are gone, so a key
    // that was joined to the path would cost that folder.
    ASSERT_TRUE(turns::save_bases(copy, {{"../../victim", 1}, {"default-layout", layout}, {"notes", notes}, {"tasks", tasks}}));
    ASSERT_TRUE(turns::catch_up(copy));
    EXPECT_TRUE(fs::exists(space.folder() / "victim/app.json"));
    EXPECT_EQ(bases_text(copy), expected_bases(notes, tasks));
}

// No copy is opened before the link is made: `work` must not exist yet, or creating the link
// throws. Both calls have to fail without touching the folder behind the link, even though it
// already holds a `chat-1`.
TEST_F(WorkCopy, ALinkedWorkFolderIsRefused) {
    auto const elsewhere = scratch.root() / "elsewhere";
    fs::create_directories(elsewhere / "chat-1/notes");
    write_file(elsewhere / "chat-1/keep.txt", "mine");
    fs::create_directory_symlink(elsewhere, space.folder() / "work");
    EXPECT_FALSE(turns::work_copy(space, "chat-1"));
    EXPECT_FALSE(turns::remove_work_copy(space, "chat-1"));
    EXPECT_EQ(read_file(elsewhere / "chat-1/keep.txt"), "mine");
}

}
