/*
 * Pins down how the data folder is chosen, held and refused. choose turns three environment values
 * into a path or an error; hold claims a folder for as long as its result lives; unusable gives
 * the sentence hold fails with, or nothing. The tests of choose work on values alone, the others
 * on temp folders on disk. Messages are compared whole, so rewording one means changing it here
 * too.
 */
#include "app/data_root.h"

#include "fixtures/temp_path.h"

#include <gtest/gtest.h>

#include <fstream>

namespace zorv_mac::data_root {
namespace {

struct RootCase {
    char const* what;
    // The values stand in the order ZORV_ROOT, XDG_DATA_HOME, HOME; nullptr means the variable is
    // not set.
    Environment env;
    char const* root;
};

// ZORV_ROOT is taken as it stands, while the other two get a tallowin folder below them: /x/data
// becomes /x/data/tallowin.
const RootCase root_cases[] = {
    {"ZORV_ROOT wins", {"/srv/t", "/x/data", "/home/p"}, "/srv/t"},
    {"an empty ZORV_ROOT counts as unset", {"", "/x/data", "/home/p"}, "/x/data/tallowin"},
    {"XDG_DATA_HOME next", {nullptr, "/x/data", "/home/p"}, "/x/data/tallowin"},
    {"a relative XDG_DATA_HOME is ignored", {nullptr, "data", "/home/p"}, "/home/p/.local/share/tallowin"},
    {"HOME last", {nullptr, nullptr, "/home/p"}, "/home/p/.local/share/tallowin"},
};

TEST(DataRoot, FollowsZorvRootThenXdgDataHomeThenHome) {
    for (auto const& c : root_cases) {
        SCOPED_TRACE(c.what);
        auto root = choose(c.env);
        ASSERT_TRUE(root);
        EXPECT_EQ(root->string(), c.root);
    }
}

TEST(DataRoot, FailsWithoutAnyOfThem) {
    // Null and empty both count as unset here, and the error names only HOME, the last one tried.
    auto root = choose({nullptr, "", ""});
    ASSERT_FALSE(root);
    EXPECT_EQ(root.error().to_string(), "HOME is not set");
}

// Two programs on one root are shown in core's root_lock tests and by shared_root.sh;
// here the words the second one says.
TEST(DataRoot, ARootHeldElsewhereIsRefusedInAWholeSentence) {
    auto const root = std::filesystem::path(zorv_test::temp_path("held-root"));
    {
        // first has to stay alive while second is tried; the inner block then ends it, which frees
        // the root for the hold after it.
        auto first = hold(root);
        ASSERT_TRUE(first) << first.error().to_string();
        auto second = hold(root);
        ASSERT_FALSE(second);
        EXPECT_EQ(second.error().to_string(), "Another tallowin is already using the data folder " + root.string() +
                                                  "; quit it first, or start this one with ZORV_ROOT set to another "
                                                  "folder.");
    }
    EXPECT_TRUE(hold(root));
    std::filesystem::remove_all(root);
}
// A root that can't be a folder is named in one sentence before anything is made there.
TEST(DataRoot, ARootThatIsNoFolderIsRefusedInOneSentence) {
    namespace fs = std::filesystem;
    auto const base = fs::path(zorv_test::temp_path("bad-roots"));
    // Leftovers of an earlier run would make create_symlink throw, since it doesn't replace an
    // existing name.
    fs::remove_all(base);
    fs::create_directories(base);
    std::ofstream(base / "file") << "x";
    fs::create_symlink(base / "nowhere", base / "dangling");
    fs::create_symlink(base / "file", base / "to-file");
    fs::create_directories(base / "folder");
    fs::create_symlink(base / "folder", base / "to-folder");
    auto const b = base.string();
    std::string const other = "start tallowin with ZORV_ROOT set to another folder.";
    struct Case {
        char const* name;
        // No sentence means the root is usable, which includes new/deeper, a path that doesn't
        // exist yet.
        std::optional<std::string> sentence;
    } const cases[] = {
        {"file", "The data folder " + b + "/file is a file, not a folder; move it away, or " + other},
        {"dangling", "The data folder " + b + "/dangling is a link to " + b + "/nowhere, which doesn't exist; make "
                     "that folder, or " + other},
        {"to-file", "The data folder " + b + "/to-file is a link to " + b + "/file, which is not a folder; " + other},
        {"file/below", "The data folder " + b + "/file/below can't be made, because " + b + "/file is not a folder; " + other},
        {"folder", std::nullopt},
        {"to-folder", std::nullopt},
        {"new/deeper", std::nullopt},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(unusable(base / c.name), c.sentence);
        if (c.sentence) {
            auto held = hold(base / c.name);
            ASSERT_FALSE(held);
            EXPECT_EQ(held.error().to_string(), *c.sentence);
        }
    }
    // Refusing the dangling link must not create the folder it points to.
    EXPECT_FALSE(fs::exists(base / "nowhere"));
    fs::remove_all(base);
}

}
}
