#include "app/services/this_computer.h"

#include "store_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace zorv_mac::services {
namespace {

TEST(MacBundle, GatheringOpensNothingAndGivesEveryService) {
    auto const computer = Mac::gather();
    EXPECT_TRUE(computer.trash && computer.media && computer.capture && computer.notices && computer.pictures && computer.paper && computer.cloud_secrets && computer.mcp_secrets && computer.updates);
    EXPECT_NE(computer.cloud_secrets, computer.mcp_secrets);
    EXPECT_EQ(computer.facts.bridge.filename(), "app_tests-mcp");
}

TEST(MacBundle, TrashTakesAFileAndNamesAFailure) {
    zorv_test::TempRoot home("trash-home");
    auto const file = home.path / "notes.txt";
    zorv_test::put_file(file, "kept");
    // GLib reads the trash's place once per process: the move runs in a child.
    pid_t child = ::fork();
    if (child == 0) {
        ::setenv("HOME", home.path.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home.path / "data").c_str(), 1);
        auto const moved = move_to_trash(file);
        auto const missing = move_to_trash(home.path / "gone.txt");
        bool const named = !missing && missing.error().to_string().rfind("move " + (home.path / "gone.txt").string() + " to the Trash: ", 0) == 0;
        ::_exit(moved && named ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(zorv_test::file_bytes(home.path / "data" / "Trash" / "files" / "notes.txt"), "kept");
    EXPECT_TRUE(std::filesystem::exists(home.path / "data" / "Trash" / "info" / "notes.txt.trashinfo"));
}

}
}
