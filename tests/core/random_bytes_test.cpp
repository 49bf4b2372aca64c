#include "core/random_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

namespace {

namespace random_bytes = zorv_core::random_bytes;

TEST(RandomBytes, FillsTheWholeSpanAnewEachTime) {
    // Larger than the 256 bytes one read of the source is sure to give whole.
    std::array<std::byte, 4096> first{};
    std::array<std::byte, 4096> second{};
    ASSERT_TRUE(random_bytes::fill(first));
    ASSERT_TRUE(random_bytes::fill(second));
    EXPECT_NE(first, second);
    // No run of 64 zero bytes is left unfilled at the end.
    EXPECT_TRUE(std::any_of(first.end() - 64, first.end(), [](std::byte b) { return b != std::byte{0}; }));
    EXPECT_TRUE(random_bytes::fill(std::span<std::byte>()));
}

}
