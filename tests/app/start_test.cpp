/*
 * Checks that a support copy is either kept byte for byte or ignored whole, and that the program
 * finds its own absolute path, which ties the test binary's name to app_tests.
 */
#include "app/start.h"

#include <gtest/gtest.h>

namespace zorv_mac::start {
namespace {

TEST(Start, TheSupportCopyIsTakenAsItIsWhenSetValidAndNotEmpty) {
    EXPECT_EQ(support_copy_from(nullptr), std::nullopt);
    EXPECT_EQ(support_copy_from(""), std::nullopt);
    EXPECT_EQ(support_copy_from("\xff\xfe"), std::nullopt) << "not UTF-8: ignored without a word";
    EXPECT_EQ(support_copy_from(" copy-7 "), std::optional<std::string>(" copy-7 ")) << "not trimmed";
}

TEST(Start, TheOwnExecutableIsTheRunningProgram) {
    auto const path = own_executable();
    ASSERT_TRUE(path);
    EXPECT_EQ(path->filename(), "app_tests");
    EXPECT_TRUE(path->is_absolute());
}

}
}
