#include "ui/controls/color_gesture.h"

#include "ui/controls/fake_frames.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

using zorv_core::theme::Color;
using zorv_ui::controls::Hsv;
using namespace zorv_ui::controls::color_picker;
namespace color_picker = zorv_ui::controls::color_picker;

using zorv_test::Frames;

// A caller with both handlers, driving one gesture as the picker's listeners do.
struct Caller {
    Frames frames;
    Gesture gesture;
    std::optional<Color> value;
    std::vector<std::string> heard;  // "change #RRGGBB" and "commit #RRGGBB", in order
    using Handler = std::function<void(Color const&, Frames&, Frames::App&)>;
    std::shared_ptr<Handler> on_change = std::make_shared<Handler>(
        [this](Color const& c, Frames&, Frames::App&) { heard.push_back("change " + Color::hex(c)); });

    Caller() { gesture.square = Bounds{100, 100, 200, 100}, gesture.strip = Bounds{100, 210, 360, 10}; }
    void press(Target t, float x, float y) { gesture.live.wait(color_picker::press(gesture, t, x, y, value), on_change, frames); }
    void drag(float x, float y) {
        if (auto c = color_picker::drag(gesture, x, y))
            gesture.live.wait(*c, on_change, frames);
    }
    void release() {
        auto const r = color_picker::release(gesture);
        if (r.flush)
            heard.push_back("change " + Color::hex(*r.flush));
        if (r.commit)
            heard.push_back("commit " + Color::hex(*r.commit));
    }
};

using Heard = std::vector<std::string>;

TEST(ColorGesture, MapsPositions) {
    Bounds const b{10, 20, 100, 50};
    EXPECT_EQ(at(Target::Strip, b, 60, 0, {0, 0.5, 0.25}), (Hsv{180, 0.5, 0.25}));
    EXPECT_EQ(at(Target::Square, b, 35, 70, {200, 0, 0}), (Hsv{200, 0.25, 0}));
    EXPECT_EQ(at(Target::Square, b, -5, -5, {200, 0, 0}), (Hsv{200, 0, 1}));
    EXPECT_EQ(at(Target::Strip, Bounds{}, 0.5f, 0, {0, 1, 1}).h, 180);  // a collapsed strip counts 1 px
}

TEST(ColorGesture, DragsReportLiveOnceAFrameAndCommitOnlyAChange) {
    Caller c;
    c.value = Color::from_rgb(0xFF0000);
    c.press(Target::Square, 300, 100);  // the top right corner: red itself
    c.frames.frame();
    c.release();
    EXPECT_EQ(c.heard, Heard{});

    c.press(Target::Square, 200, 150);
    c.drag(210, 150);
    c.drag(300, 100);  // back to red within the frame: nothing is heard
    c.frames.frame();
    c.release();
    EXPECT_EQ(c.heard, Heard{});

    c.press(Target::Square, 200, 150);
    c.frames.frame();
    c.drag(300, 200);  // to the bottom edge: black
    c.release();        // before the frame: the live colour first, then the commit
    c.frames.frame();
    EXPECT_EQ(c.heard, (Heard{"change #804040", "change #000000", "commit #000000"}));
    // Black keeps the hue and saturation where the pointer was.
    EXPECT_EQ(showing(c.gesture, Color::from_rgb(0x000000)), (Hsv{0, 1, 0}));
}

TEST(ColorGesture, SwatchesAndHexCodesReportAtOnce) {
    Caller c;
    c.value = Color::from_rgb(0x336699);
    EXPECT_EQ(pick(c.gesture, Color::from_rgb(0x336699), c.value), std::nullopt);
    EXPECT_EQ(pick(c.gesture, Color::from_rgb(0xFFFFFF), c.value), Color::from_rgb(0xFFFFFF));
    auto const applied = apply_hex(c.gesture, "abc", c.value);
    ASSERT_TRUE(applied);
    EXPECT_EQ(applied->text, "#AABBCC");
    EXPECT_EQ(applied->report, Color::from_rgb(0xAABBCC));
    EXPECT_EQ(apply_hex(c.gesture, "#aabbcc", Color::from_rgb(0xAABBCC))->report, std::nullopt);
    EXPECT_FALSE(apply_hex(c.gesture, "#aabbccdd", c.value));
    EXPECT_EQ(showing(Gesture{}, std::nullopt), (Hsv{0, 0, 1}));
}

TEST(ColorGesture, ACutOffDragCommitsNothing) {
    Caller c;
    c.value = Color::from_rgb(0x00FF00);
    c.press(Target::Strip, 280, 215);
    cut_off(c.gesture);
    EXPECT_EQ(drag(c.gesture, 100, 215), std::nullopt);
    c.frames.frame();  // the live colour already waiting is still delivered
    c.release();
    EXPECT_EQ(c.heard, Heard{"change #00FFFF"});
}

}
