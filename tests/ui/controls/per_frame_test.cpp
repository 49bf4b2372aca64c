/*
 * Tests a holder that passes a burst of values to a handler at most once a frame. begin sets the
 * value that counts as already reported, and wait keeps a newer one and asks for a frame callback.
 * Either that callback or take then hands the value over, after which it is the reported one. The
 * fake Frames queues callbacks until frame() is called, so each test moves time forward by hand.
 */
#include "ui/controls/per_frame.h"

#include "ui/controls/fake_frames.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

namespace {

using zorv_ui::controls::PerFrame;

using zorv_test::Frames;

using Handler = std::function<void(double const&, Frames&, Frames::App&)>;

// Records what its handler receives. The handler captures this, so a Heard must not be copied or
// moved, and must outlive any frame that may still call it.
struct Heard {
    std::vector<double> values;
    std::shared_ptr<Handler> handler = std::make_shared<Handler>(
        [this](double const& v, Frames&, Frames::App&) { values.push_back(v); });
};

TEST(PerFrame, PassesTheNewestValueOnceAFrame) {
    Frames frames;
    Heard heard;
    PerFrame<double> live;
    live.begin(0.0);
    for (double v : {1.0, 2.0, 3.0})
        live.wait(v, heard.handler, frames);
    // Three waits share one callback and one frame request: 2 replaces 1, and 3 replaces 2, before
    // the frame comes.
    EXPECT_EQ(frames.next.size(), 1u);
    EXPECT_EQ(frames.frame_requests, 1);
    frames.frame();
    EXPECT_EQ(heard.values, std::vector<double>{3});
    frames.frame();  // nothing waits
    live.wait(4, heard.handler, frames);
    frames.frame();
    EXPECT_EQ(heard.values, (std::vector<double>{3, 4}));
}

TEST(PerFrame, AValueEqualToTheReportedOneCancelsThePendingOne) {
    Frames frames;
    Heard heard;
    PerFrame<double> live;
    live.begin(5.0);
    live.wait(5, heard.handler, frames);  // the value at the press
    EXPECT_TRUE(frames.next.empty());
    live.wait(6, heard.handler, frames);
    live.wait(5, heard.handler, frames);  // back where it started: nothing this frame
    frames.frame();
    EXPECT_TRUE(heard.values.empty());
    // The frame clears the queued mark even though it had nothing to report. If the mark stayed
    // set, the next wait would count on a callback that never comes.
    EXPECT_FALSE(live.waiting().queued);
    live.wait(-0.0, heard.handler, frames);
    frames.frame();
    live.wait(0.0, heard.handler, frames);  // 0 equals -0
    frames.frame();
    // Only -0.0 was reported, since 0.0 compares equal to it.
    EXPECT_EQ(heard.values.size(), 1u);
}

TEST(PerFrame, ReleaseHandsOverTheWaitingValueAndTheCallbackFindsNothing) {
    Frames frames;
    Heard heard;
    PerFrame<double> live;
    live.begin(0.0);
    live.wait(1, heard.handler, frames);
    live.wait(2, heard.handler, frames);
    // take returns the newest value and empties the slot, so a second call gets nullopt. The
    // callback already queued still runs, and must cope with finding nothing.
    EXPECT_EQ(live.take(), 2.0);
    EXPECT_EQ(live.take(), std::nullopt);
    frames.frame();
    EXPECT_TRUE(heard.values.empty());
    EXPECT_FALSE(live.waiting().queued);
    live.wait(2, heard.handler, frames);  // already reported by take
    EXPECT_TRUE(frames.next.empty());
}

TEST(PerFrame, TheCallbackKeepsTheHandlerThatQueuedIt) {
    Frames frames;
    Heard first, second;
    PerFrame<double> live;
    live.wait(1, first.handler, frames);
    // The second wait replaces the value but not the handler, so the first handler hears 2 and the
    // second hears nothing.
    live.wait(2, second.handler, frames);
    frames.frame();
    EXPECT_EQ(first.values, std::vector<double>{2});
    EXPECT_TRUE(second.values.empty());
}

TEST(PerFrame, NaNIsNeverEqualAndAHandlerMayOfferAgain) {
    Frames frames;
    Heard heard;
    PerFrame<double> live;
    auto const nan = std::numeric_limits<double>::quiet_NaN();
    live.wait(nan, heard.handler, frames);
    frames.frame();
    // NaN differs from itself, so a repeated NaN is not held back as already reported.
    live.wait(nan, heard.handler, frames);
    frames.frame();
    EXPECT_EQ(heard.values.size(), 2u);

    // A value offered from inside the handler queues for the following frame.
    auto again = std::make_shared<Handler>();
    std::vector<double> seen;
    *again = [&](double const& v, Frames& f, Frames::App&) {
        seen.push_back(v);
        // The queued mark has to be cleared before the handler runs, or this inner wait would ask
        // for no new callback and 2 would never arrive.
        if (v < 3)
            live.wait(v + 1, again, f);
    };
    live.wait(1, again, frames);
    frames.frame();
    frames.frame();
    frames.frame();
    EXPECT_EQ(seen, (std::vector<double>{1, 2, 3}));
}

TEST(PerFrame, TheRecordOutlivesItsControl) {
    Frames frames;
    Heard heard;
    {
        // The holder is destroyed at the closing brace, before the frame. The callback therefore
        // needs its own share of the waiting value and can't point back into the holder.
        PerFrame<double> live;
        live.wait(7, heard.handler, frames);
    }
    frames.frame();
    EXPECT_EQ(heard.values, std::vector<double>{7});
}

TEST(PerFrame, RangeValuesAreEqualOnlyWhenBothEndsAre) {
    using Value = std::variant<double, std::pair<double, double>>;
    Frames frames;
    int calls = 0;
    auto handler = std::make_shared<std::function<void(Value const&, Frames&, Frames::App&)>>(
        [&](Value const&, Frames&, Frames::App&) { ++calls; });
    PerFrame<Value> live;
    live.begin(Value{std::pair{1.0, 2.0}});
    live.wait(Value{std::pair{1.0, 2.0}}, handler, frames);
    EXPECT_TRUE(frames.next.empty());
    // A single number and a pair are different alternatives of the variant and never compare
    // equal, so 1.0 is reported although the pair began with 1.0.
    live.wait(Value{1.0}, handler, frames);
    frames.frame();
    EXPECT_EQ(calls, 1);
}

}
