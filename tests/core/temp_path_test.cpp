// The test fixture temp_path: what a test writes there goes once the program's tests have
// run, also when the test failed half-way. Checked on this test program itself, started
// again in a temporary folder of its own.
#include "fixtures/temp_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Run only by the test below, in the program it starts.
TEST(TempPath, WritesAndFailsHalfWay) {
    if (!std::getenv("ZORV_TEST_WRITE_AND_FAIL"))
        GTEST_SKIP() << "run by WhatAFailedTestWroteGoesWithTheRun";
    std::ofstream(zorv_test::temp_path("written.txt")) << "kept?";
    fs::create_directories(fs::path(zorv_test::temp_path("folder")) / "inside");
    FAIL() << "this test fails with its files written";
}

TEST(TempPath, WhatAFailedTestWroteGoesWithTheRun) {
    std::string pattern = testing::TempDir() + "temp-path-run-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    fs::path const folder = pattern;
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("ZORV_TEST_WRITE_AND_FAIL", "1", 1);
        ::setenv("TEST_TMPDIR", (folder.string() + "/").c_str(), 1);
        ::setenv("TMPDIR", folder.c_str(), 1);
        if (std::freopen("/dev/null", "w", stdout) && std::freopen("/dev/null", "w", stderr))
            ::execl("/proc/self/exe", "core_tests", "--gtest_filter=TempPath.WritesAndFailsHalfWay", nullptr);
        ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "the started test failed, status " << status;
    std::error_code ec;
    EXPECT_TRUE(fs::is_empty(folder, ec)) << "left in " << folder << ": " << fs::directory_iterator(folder, ec)->path();
    fs::remove_all(folder, ec);
}

}
