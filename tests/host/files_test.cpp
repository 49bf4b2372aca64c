/*
 * Checks how app sources are written to a folder and read back, and how the disk helpers treat
 * links, devices and size limits. The tests that write sources mostly compare the result through
 * collect; paths that collect passes over, such as hidden files and the brief at the top, are
 * looked at directly. Links are made to lead out of the folder under test, so a function that
 * followed one would read or change something outside it.
 */
#include "host/files.h"

#include "host/disk.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using host_test::read_file;
using host_test::Scratch;
using host_test::write_file;
using zorv_host::files::Sources;

TEST(WriteSources, MakesTheFolderHoldExactlyTheSourcesButHiddenFilesAndBriefs) {
    Scratch scratch;
    auto const app = scratch.root() / "apps/todo";
    write_file(app / "app.json", "{}");
    write_file(app / "parts/old.tsx", "old");
    write_file(app / ".zorv/typings.d.ts", "kept");
    write_file(app / "AGENTS.md", "brief");
    // AGENTS.md is kept only directly in the app folder. Down here it counts as a source, and as
    // it isn't in the new set it is removed along with old.tsx.
    write_file(app / "parts/AGENTS.md", "a source, below the top");
    ASSERT_TRUE(zorv_host::files::write_sources(app, {{"app.json", "{\"v\":2}"}, {"app.tsx", "x"}}));

    // collect passes over .zorv and the top AGENTS.md, so both can remain on disk while the result
    // equals the two sources given.
    EXPECT_EQ(zorv_host::files::collect(app).value(), (Sources{{"app.json", "{\"v\":2}"}, {"app.tsx", "x"}}));
    EXPECT_FALSE(fs::exists(app / "parts"));  // emptied, so removed
    EXPECT_EQ(read_file(app / ".zorv/typings.d.ts"), "kept");
    EXPECT_EQ(read_file(app / "AGENTS.md"), "brief");
}

TEST(WriteSources, NeverWritesOutsideTheFolder) {
    Scratch scratch;
    auto const app = scratch.root() / "apps/todo";
    fs::create_directories(app);
    // The call succeeds although four of the paths are refused: such entries are passed over and
    // the rest is written. "./dot" is refused too, even though it would resolve to a place inside
    // the folder.
    ASSERT_TRUE(zorv_host::files::write_sources(
        app, {{"../escaped", "x"}, {"/abs", "x"}, {"a/../../b", "x"}, {"./dot", "x"}, {"ok/file.ts", "y"}}));
    EXPECT_EQ(zorv_host::files::collect(app).value(), (Sources{{"ok/file.ts", "y"}}));
    EXPECT_FALSE(fs::exists(scratch.root() / "apps/escaped"));
    EXPECT_FALSE(fs::exists(scratch.root() / "b"));
}

// An app folder whose "parts" is a link to a folder outside it.
fs::path app_with_linked_parts(Scratch const& scratch) {
    auto const app = scratch.root() / "apps/todo";
    fs::create_directories(app);
    // The target starts out empty, so a single file written through the link would show.
    fs::create_directories(scratch.root() / "outside");
    fs::create_symlink(scratch.root() / "outside", app / "parts");
    return app;
}

TEST(WriteSources, DoesNotFollowALinkedSubFolder) {
    Scratch scratch;
    auto const app = app_with_linked_parts(scratch);
    // Unlike a path with "..", which is passed over, a linked folder on the way makes the whole
    // call fail.
    EXPECT_FALSE(zorv_host::files::write_sources(app, {{"parts/x.ts", "y"}}));
    EXPECT_TRUE(fs::is_empty(scratch.root() / "outside"));
}

// A folder is an app once it holds app.json: the manifest is written after the code, so a
// placement that stops halfway leaves no app that names code it lacks.
TEST(WriteSources, WritesTheManifestLast) {
    Scratch scratch;
    auto const app = app_with_linked_parts(scratch);
    // app.json comes first in the list and parts/list.tsx fails at the link, so writing in the
    // order given would leave a manifest behind.
    EXPECT_FALSE(zorv_host::files::write_sources(app, {{"app.json", "{}"}, {"app.tsx", "x"}, {"parts/list.tsx", "y"}}));
    EXPECT_FALSE(fs::exists(app / "app.json"));
    // remove takes away the link and not its target. After that the same sources can be written,
    // with parts as a real folder.
    fs::remove(app / "parts");
    ASSERT_TRUE(zorv_host::files::write_sources(app, {{"app.json", "{}"}, {"app.tsx", "x"}, {"parts/list.tsx", "y"}}));
    EXPECT_EQ(read_file(app / "app.json"), "{}");
}

TEST(WriteSources, LeavesUnchangedFilesAlone) {
    Scratch scratch;
    auto const app = scratch.root() / "apps/todo";
    Sources const sources{{"app.json", "{}"}, {"app.tsx", "x"}};
    fs::create_directories(app);
    ASSERT_TRUE(zorv_host::files::write_sources(app, sources));
    // An hour back, so a rewrite would give a clearly different time. Two writes in quick
    // succession could otherwise carry the same one.
    auto const old_time = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(app / "app.tsx", old_time);
    ASSERT_TRUE(zorv_host::files::write_sources(app, sources));
    EXPECT_EQ(fs::last_write_time(app / "app.tsx"), old_time);
    // The folder .zorv doesn't exist before this call, so the function has to make it as well.
    ASSERT_TRUE(zorv_host::files::write_if_changed(app / ".zorv/a.d.ts", "d"));
    fs::last_write_time(app / ".zorv/a.d.ts", old_time);
    // Nothing to write still counts as success.
    ASSERT_TRUE(zorv_host::files::write_if_changed(app / ".zorv/a.d.ts", "d"));
    EXPECT_EQ(fs::last_write_time(app / ".zorv/a.d.ts"), old_time);
}

TEST(Collect, SkipsLinksDevicesAndHiddenEntries) {
    Scratch scratch;
    auto const app = scratch.root() / "app";
    write_file(app / "a.ts", "a");
    write_file(app / ".hidden/b.ts", "b");
    write_file(scratch.root() / "secret", "s");
    // Both links end in .ts, so it is their being links that keeps them out, not their names.
    fs::create_symlink(scratch.root() / "secret", app / "link.ts");
    // Reading /dev/zero has no end, so a collect that followed this link would not get to the end
    // of the file.
    fs::create_symlink("/dev/zero", app / "zero.ts");
    EXPECT_EQ(zorv_host::files::collect(app).value(), (Sources{{"a.ts", "a"}}));
}

TEST(Disk, ReadsOnlyRegularFilesUpToTheLimit) {
    Scratch scratch;
    write_file(scratch.root() / "f", "12345");
    // The limit is inclusive: five bytes pass a limit of 5. With a limit of 4 the read fails and
    // doesn't return a shortened text.
    EXPECT_EQ(zorv_host::disk::read_file(scratch.root() / "f", 5).value(), "12345");
    EXPECT_FALSE(zorv_host::disk::read_file(scratch.root() / "f", 4));
    EXPECT_FALSE(zorv_host::disk::read_file("/dev/zero"));
    fs::create_symlink(scratch.root() / "f", scratch.root() / "link");
    EXPECT_FALSE(zorv_host::disk::read_file(scratch.root() / "link"));
    // A missing file is a success that holds no value, so callers can tell it from a failed read.
    EXPECT_EQ(zorv_host::disk::read_file_if_exists(scratch.root() / "none").value(), std::nullopt);
}

TEST(Disk, RemovesOnlyBelowTheBaseWithoutFollowingLinks) {
    Scratch scratch;
    auto const base = scratch.root() / "space";
    write_file(scratch.root() / "outside/keep", "k");
    fs::create_directories(base / "apps");
    fs::create_symlink(scratch.root() / "outside", base / "apps/linked");
    ASSERT_TRUE(zorv_host::disk::remove_all(base, base / "apps/linked"));  // the link goes, not its target
    EXPECT_TRUE(fs::exists(scratch.root() / "outside/keep"));
    fs::create_symlink(scratch.root() / "outside", base / "through");
    // Here the link is a folder on the way to the path, not its last part, so removing would reach
    // outside/keep.
    EXPECT_FALSE(zorv_host::disk::remove_all(base, base / "through/keep"));
    EXPECT_FALSE(zorv_host::disk::remove_all(base, base / ".."));
    EXPECT_FALSE(zorv_host::disk::remove_all(base, scratch.root() / "outside"));
    EXPECT_TRUE(fs::exists(scratch.root() / "outside/keep"));
}

}
