/*
 * Checks the services gathered for the real computer: that each is there, that the choosers answer
 * without an interface, and that the trash takes a file. The trash test starts this same program
 * again with a home of its own and a filter for one test, which does the move there. The parent
 * waits for that child and then looks at the files it left.
 */
#include "app/services/this_computer.h"

#include "store_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>

namespace zorv_mac::services {
namespace {

TEST(MacBundle, GatheringOpensNothingAndGivesEveryService) {
    auto const computer = Mac::gather();
    EXPECT_TRUE(computer.session_start && computer.detect_agents && computer.trash && computer.pick_files && computer.pick_export_folder && computer.media && computer.capture && computer.notices && computer.pictures && computer.paper && computer.cloud_secrets && computer.mcp_secrets && computer.updates);
    // Two stores, not one under both names.
    EXPECT_NE(computer.cloud_secrets, computer.mcp_secrets);
    EXPECT_EQ(computer.facts.bridge.filename(), "app_tests-mcp");
}

// The half of the trash test that runs in a fresh process of this program: GLib reads the
// trash's place once per process, and other tests in this one may have made it read it.
TEST(MacBundle, ChoosersGiveNothingWithoutARunningInterface) {
    std::vector<std::optional<std::vector<std::filesystem::path>>> got;
    auto const computer = Mac::gather();
    computer.pick_files(true, [&](auto chosen) { got.push_back(std::move(chosen)); });
    // The second chooser is called from another thread. get() waits for it, so `got` is never
    // written by two threads at once, and both answers must have come by the comparison.
    std::async(std::launch::async, [&] { computer.pick_export_folder([&](auto chosen) { got.push_back(std::move(chosen)); }); }).get();
    EXPECT_EQ(got, (std::vector<std::optional<std::vector<std::filesystem::path>>>{std::nullopt, std::nullopt}));
}

TEST(MacBundle, TrashInAFreshProcess) {
    char const* file = std::getenv("ZORV_TRASH_FILE");
    // In an ordinary run the variable is not set and nothing is moved.
    if (!file)
        GTEST_SKIP() << "run by TrashTakesAFileAndNamesAFailure";
    std::filesystem::path const path(file);
    EXPECT_TRUE(move_to_trash(path));
    auto const gone = path.parent_path() / "gone.txt";
    auto const missing = move_to_trash(gone);
    ASSERT_FALSE(missing);
    // rfind from position 0 gives 0 only when the message begins with this text; the reason after
    // it may vary.
    EXPECT_EQ(missing.error().to_string().rfind("move " + gone.string() + " to the Trash: ", 0), 0u);
}

TEST(MacBundle, TrashTakesAFileAndNamesAFailure) {
    zorv_test::TempRoot home("trash-home");
    auto const file = home.path / "notes.txt";
    zorv_test::put_file(file, "kept");
    pid_t child = ::fork();
    if (child == 0) {
        ::setenv("HOME", home.path.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home.path / "data").c_str(), 1);
        ::setenv("ZORV_TRASH_FILE", file.c_str(), 1);
        ::execl("/proc/self/exe", "app_tests", "--gtest_filter=MacBundle.TrashInAFreshProcess", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A failed exec ends with 127 and stops here. A skipped test also ends with 0, so the checks
    // below are what prove the move.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(zorv_test::file_bytes(home.path / "data" / "Trash" / "files" / "notes.txt"), "kept");
    EXPECT_TRUE(std::filesystem::exists(home.path / "data" / "Trash" / "info" / "notes.txt.trashinfo"));
}

}
}
