#include "runtime/timers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace zorv_runtime::timers;
using namespace std::chrono_literals;

// Each row: a delay, whether it repeats, and when it is first due from 0.
TEST(Timers, DelaysAreCutToTheirLimits) {
    struct Case { double ms; bool repeat; std::chrono::nanoseconds due; };
    Case const cases[] = {
        {-5, false, 0ns},                  // a negative delay is due at once
        {0, false, 0ns},
        {10, true, 50ms},                  // a repeat of 10 ms repeats every 50 ms
        {1e12, false, 86400s},             // at most one day
        {1.5, false, 1500us},
        {std::nan(""), false, 0ns},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.ms);
        Timers timers;
        ASSERT_TRUE(timers.start(1, c.ms, c.repeat, 0ns));
        EXPECT_EQ(timers.next_due(), c.due);
    }
}

TEST(Timers, TheHundredAndFirstIsRefusedUntilOneIsCleared) {
    Timers timers;
    for (std::uint64_t id = 1; id <= 100; ++id)
        ASSERT_TRUE(timers.start(id, 1000, false, 0ns));
    auto refused = timers.start(101, 1000, false, 0ns);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(),
              "the app has 100 timers running; clear the ones it no longer needs with clearTimeout or clearInterval");
    EXPECT_FALSE(timers.start(5, 1000, false, 0ns));  // even when the id replaces one
    timers.cancel(3);
    EXPECT_TRUE(timers.start(101, 1000, false, 0ns));
}

TEST(Timers, DueTimersFireInIdOrderAndABusyRepeatFiresOnce) {
    Timers timers;
    ASSERT_TRUE(timers.start(2, 10, false, 0ns));
    ASSERT_TRUE(timers.start(1, 30, false, 0ns));
    ASSERT_TRUE(timers.start(3, 100, true, 0ns));
    EXPECT_EQ(timers.take_due(5ms), std::vector<std::uint64_t>{});
    // The thread was busy for several intervals of timer 3.
    EXPECT_EQ(timers.take_due(450ms), (std::vector<std::uint64_t>{1, 2, 3}));
    EXPECT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers.next_due(), 550ms);  // one interval after it was taken
    EXPECT_EQ(timers.take_due(549ms), std::vector<std::uint64_t>{});
    EXPECT_EQ(timers.take_due(550ms), std::vector<std::uint64_t>{3});
}

}
