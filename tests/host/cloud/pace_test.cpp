/*
 * Checks the timing rules of Pace without threads or sleeping: each test passes the instants in,
 * so limits can be tried to the millisecond. Looking at an app, sharing and hearing change Pace's
 * state, and tick then tells what is due at the given instant and how long to wait. Instants
 * within a test run forward, apart from the pointer test's burst, which starts again at the first
 * instant.
 */
#include "host/live/pace.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zorv_host::live {
namespace {

using std::chrono::milliseconds;

struct Clock {
    Instant now{};
    // Gives a later instant without moving the clock; pass is what moves it.
    Instant operator+(milliseconds ms) const { return now + ms; }
    void pass(milliseconds ms) { now += ms; }
};

TEST(LivePace, BeatsWhileLookingAndNotAfter) {
    Pace pace;
    Clock clock;
    // True means that what is looked at has changed; the space without an app counts as something
    // looked at.
    EXPECT_TRUE(pace.look_at(std::nullopt, clock.now));
    auto tick = pace.tick(clock.now);
    // There are two optionals here: the outer one says that a beat is due, the inner one names the
    // app or is empty for the space alone.
    ASSERT_TRUE(tick.beat);
    EXPECT_FALSE(*tick.beat);  // the space, no app
    EXPECT_EQ(pace.presence_of(std::nullopt), zorv_core::json::Value(nullptr));
    EXPECT_EQ(tick.wait, milliseconds(1000));  // the next beat is 5 s away; waits are at most 1 s
    clock.pass(milliseconds(4700));
    tick = pace.tick(clock.now);
    EXPECT_FALSE(tick.beat);
    // The beat at 0 makes the next one due at 5000 ms, and 5000 - 4700 = 300 is below the 1000 ms
    // cap.
    EXPECT_EQ(tick.wait, milliseconds(300));
    clock.pass(milliseconds(300));
    EXPECT_TRUE(pace.tick(clock.now).beat);

    // Another app beats at once; the same app again changes nothing.
    EXPECT_TRUE(pace.look_at("a", clock.now));
    EXPECT_EQ(pace.tick(clock.now).beat, std::optional<std::optional<std::string>>(std::optional<std::string>("a")));
    EXPECT_FALSE(pace.look_at("a", clock.now));
    EXPECT_TRUE(pace.stop_looking());
    EXPECT_FALSE(pace.stop_looking());
    // 6 s is longer than the beat interval, so a beat here would mean that stopping had no effect.
    clock.pass(milliseconds(6000));
    tick = pace.tick(clock.now);
    EXPECT_FALSE(tick.beat);
    EXPECT_EQ(tick.wait, milliseconds(1000));
}

TEST(LivePace, PeopleAreForgottenAtFifteenSecondsExactly) {
    Pace pace;
    Clock clock;
    // m2 is heard before m1 on purpose: those who left are expected in order of their ids, not of
    // arrival.
    pace.heard("m2", {std::nullopt, nullptr, clock.now, {}});
    pace.heard("m1", {std::nullopt, nullptr, clock.now, {}});
    pace.heard("m3", {std::nullopt, nullptr, clock + milliseconds(100), {}});
    EXPECT_TRUE(pace.tick(clock + milliseconds(14999)).left.empty());
    // m3 was heard at 100 ms, so it has been quiet for 14900 ms and stays.
    EXPECT_EQ(pace.tick(clock + milliseconds(15000)).left, (std::vector<std::string>{"m1", "m2"}));
    EXPECT_EQ(pace.seen().size(), 1u);
}

TEST(LivePace, PresenceChangesComeForwardButNotWithinFiftyMilliseconds) {
    Pace pace;
    Clock clock;
    pace.look_at("a", clock.now);
    ASSERT_TRUE(pace.tick(clock.now).beat);
    pace.share_presence("a", 1, clock + milliseconds(0));
    pace.share_presence("a", 2, clock + milliseconds(10));
    // Both changes wait for the same instant, 50 ms after the beat at 0; the second one doesn't
    // push it back.
    EXPECT_EQ(pace.beat_due(), clock + milliseconds(50));
    EXPECT_FALSE(pace.tick(clock + milliseconds(40)).beat);
    auto const tick = pace.tick(clock + milliseconds(50));
    ASSERT_TRUE(tick.beat);
    EXPECT_EQ(pace.presence_of("a"), zorv_core::json::Value(2));
    // A state for an app not looked at is only kept.
    pace.share_presence("b", 3, clock + milliseconds(60));
    // The beat at 50 ms sets the next regular one at 50 + 5000 = 5050. Had the state for b
    // counted, the beat would have come forward to 100.
    EXPECT_EQ(pace.beat_due(), clock + milliseconds(5050));
}

TEST(LivePace, PointersAreTwoHundredMillisecondsApartAndOnlyTheNewestWaits) {
    Pace pace;
    Clock clock;
    auto at = [](double x) { return Pointing{std::pair{x, 0.0}, "a", "canvas"}; };
    EXPECT_FALSE(pace.share_pointer(at(1), clock.now));  // not looking at the app
    pace.look_at("a", clock.now);
    (void)pace.tick(clock.now);
    // A returned pointer is to be sent now. The attempt refused above wasn't remembered, or this
    // one would count as the same place.
    EXPECT_EQ(pace.share_pointer(at(1), clock.now), at(1));
    EXPECT_FALSE(pace.share_pointer(at(1), clock + milliseconds(1)));  // the same place
    // Values 2 to 51 come within 98 ms of the first message, each replacing the one that waits, so
    // 51 is left.
    for (int i = 0; i < 50; ++i)
        EXPECT_FALSE(pace.share_pointer(at(2 + i), clock + milliseconds(2 * i)));
    auto tick = pace.tick(clock + milliseconds(150));
    EXPECT_FALSE(tick.pointer);
    EXPECT_EQ(tick.wait, milliseconds(50));
    tick = pace.tick(clock + milliseconds(200));
    EXPECT_EQ(tick.pointer, at(51));
    // Left the canvas: a message with no point.
    Pointing const gone{std::nullopt, "a", "canvas"};
    // The last pointer went out at 200 ms, so at 400 the gap is just reached and this one needn't
    // wait.
    EXPECT_EQ(pace.share_pointer(gone, clock + milliseconds(400)), gone);
    Pointing const nan{std::pair{std::nan(""), 0.0}, "a", "canvas"};
    // NaN never equals itself, so neither does a pointing that holds it.
    EXPECT_FALSE(nan == nan);
}

TEST(LivePace, ChannelMessagesThirtyASecondWithOneWarning) {
    Pace pace;
    Clock clock;
    for (int i = 0; i < 30; ++i)
        EXPECT_TRUE(pace.send_live("a", clock.now).allowed);
    auto const refused = pace.send_live("a", clock.now);
    EXPECT_FALSE(refused.allowed);
    // The 31st message brings the warning and the 32nd is refused silently, so a flood gives one
    // warning.
    EXPECT_EQ(refused.warning, rate_warning());
    auto const quiet = pace.send_live("a", clock.now);
    EXPECT_FALSE(quiet.allowed);
    EXPECT_FALSE(quiet.warning);
    EXPECT_TRUE(pace.send_live("b", clock.now).allowed);  // each app has its own
    clock.pass(milliseconds(1000));
    for (int i = 0; i < 30; ++i)
        EXPECT_TRUE(pace.send_live("a", clock.now).allowed);
    // The warning is armed again along with the new second's allowance of 30.
    EXPECT_EQ(pace.send_live("a", clock.now).warning, rate_warning());
}

}
}
