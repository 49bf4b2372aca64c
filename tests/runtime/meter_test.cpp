#include "runtime/meter.h"

#include <gtest/gtest.h>

namespace {

using zorv_runtime::InterruptChecks;
using zorv_runtime::Meter;
using zorv_runtime::ScriptError;
using namespace std::chrono_literals;

// A clock the test moves by hand.
class HandClock final : public zorv_core::Clock {
public:
    std::int64_t now_ms() const override { return 0; }
    std::chrono::nanoseconds since_start() const override { return now; }
    std::chrono::nanoseconds now{};
};

ScriptError interrupted() { return ScriptError{"InternalError", "interrupted", "    at <anonymous> (v1/app.tsx:1:1)", {}}; }

// A call is stopped once it has run for its whole budget, not only once it ran past it;
// the error then tells the author in plain words, without the engine's error name, and
// writes the budget in seconds in its shortest form.
TEST(Meter, ACallIsStoppedWhenItsBudgetIsSpent) {
    struct Case { std::chrono::nanoseconds budget; char const* seconds; };
    Case const cases[] = {{2s, "2"}, {1500ms, "1.5"}, {500ms, "0.5"}, {100ms, "0.1"}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.seconds);
        auto clock = std::make_shared<HandClock>();
        Meter meter(c.budget, std::make_shared<std::atomic<bool>>(false), clock);
        clock->now = 7s;
        meter.start_call();
        clock->now = 7s + c.budget - 1ns;
        EXPECT_FALSE(meter.should_interrupt());
        clock->now = 7s + c.budget;
        EXPECT_TRUE(meter.should_interrupt());
        auto error = meter.explained(interrupted());
        EXPECT_EQ(error.name, "");
        EXPECT_EQ(error.message, std::string("the app ran for more than ") + c.seconds +
                                     " s without finishing and was stopped; is there a loop that never ends?");
        EXPECT_EQ(error.stack, interrupted().stack);
    }
}

// A call stopped because the app is stopping keeps the engine's own error.
TEST(Meter, TheStopFlagInterruptsWithoutRewritingTheError) {
    auto clock = std::make_shared<HandClock>();
    auto stop = std::make_shared<std::atomic<bool>>(false);
    Meter meter(2s, stop, clock);
    meter.start_call();
    stop->store(true);
    EXPECT_TRUE(meter.should_interrupt());
    EXPECT_FALSE(meter.spent());
    EXPECT_EQ(meter.explained(interrupted()), interrupted());
}

// A count of interrupt checks is spent over the script's whole life: a new call does not
// fill it again, and only a duration is worth a sentence about seconds.
TEST(Meter, ACountOfChecksIsNeverRefilled) {
    Meter meter(InterruptChecks{3}, std::make_shared<std::atomic<bool>>(false), std::make_shared<HandClock>());
    meter.start_call();
    EXPECT_FALSE(meter.should_interrupt());
    EXPECT_FALSE(meter.should_interrupt());
    meter.start_call();
    EXPECT_FALSE(meter.should_interrupt());
    EXPECT_TRUE(meter.should_interrupt());
    EXPECT_TRUE(meter.spent());
    meter.start_call();
    EXPECT_TRUE(meter.should_interrupt());
    EXPECT_EQ(meter.explained(interrupted()), interrupted());
}

}
