/*
 * Checks that level_of_power maps -50 to 0 onto 0 to 1, holds values outside at the ends and turns
 * NaN into 0.
 */
#include "ui/media/media.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using zorv_ui::capture::level_of_power;

TEST(CaptureLevel, PowerMapsOntoZeroToOne) {
    EXPECT_FLOAT_EQ(level_of_power(-160), 0);
    EXPECT_FLOAT_EQ(level_of_power(-50), 0);
    // (-25 + 50) / 50 = 0.5.
    EXPECT_FLOAT_EQ(level_of_power(-25), 0.5f);
    EXPECT_FLOAT_EQ(level_of_power(0), 1);
    EXPECT_FLOAT_EQ(level_of_power(6), 1);
    EXPECT_FLOAT_EQ(level_of_power(std::numeric_limits<float>::quiet_NaN()), 0);
}


}
