#include "app/mac.h"
#include "app/screens/settings/logic.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace zorv_mac::settings {
namespace {

// Run by tests/app/week_start.sh under a generated locale, with the day that locale's own
// data names (read by `locale` and turned into a name by python3) in ZORV_WEEK_FIRST_DAY.
TEST(SettingsWeekStart, TheFirstChoiceNamesTheLocalesFirstDay) {
    char const* expected = std::getenv("ZORV_WEEK_FIRST_DAY");
    if (!expected)
        GTEST_SKIP() << "run by week_start.sh under a generated locale";
    auto options = week_start_options(mac::read_facts().first_weekday);
    EXPECT_EQ(options.front().second, "As the system has it (" + std::string(expected) + ")");
}

}
}
