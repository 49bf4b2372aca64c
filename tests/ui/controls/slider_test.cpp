#include "controls_fixture.h"

#include "ui/controls/slider.h"

#include <gtest/gtest.h>

using namespace zorv_ui::controls;
using namespace zorv_ui::controls::slider;
using controls_tests::Page;

namespace {

// A slider 300 px wide over 0..100 in steps of 1; live and committed values are logged
// as "c <v>" and "k <v>", and committed ones are taken as the new value.
struct Form {
    SliderValue value;
    bool disabled = false;
    std::vector<std::string> log;
    Page page;

    static std::string text(SliderValue const& v) {
        if (auto const* one = std::get_if<double>(&v))
            return std::to_string(static_cast<int>(*one));
        auto r = std::get<Range>(v);
        return std::to_string(static_cast<int>(r.low)) + ".." + std::to_string(static_cast<int>(r.high));
    }

    explicit Form(SliderValue start = 50.0)
        : value(start), page([this](gui::Window& w, gui::App& app) {
              Slider s("vol", value, Scale{0, 100, 1});
              s.width = 300;
              s.disabled = disabled;
              auto built = std::move(s)
                               .on_change([this](SliderValue const& v, gui::Window&, gui::App&) { log.push_back("c " + text(v)); })
                               .on_commit([this](SliderValue const& v, gui::Window& win, gui::App&) {
                                   log.push_back("k " + text(v));
                                   value = v;
                                   win.refresh();
                               });
              return gui::Element(gui::div().p(10).child(std::move(built).into_any_element(w, app)));
          }) {}

    gui::Point at(double v) {
        auto box = page.bounds("vol");
        return {static_cast<float>(box.left() + 9 + (box.size.width - 18) * v / 100), box.top() + 10};
    }
    float centre_of(std::string const& thumb) { return page.centre(thumb).x; }
};

}

TEST(SliderControl, ThumbsAndFillSitOnTheirFractions) {
    Form f;
    auto const track_left = f.page.bounds("vol").left() + 9;
    EXPECT_EQ(f.page.bounds("vol").size, (gui::Size{300, 20}));
    EXPECT_EQ(f.page.bounds("vol/thumb").size, (gui::Size{18, 18}));
    EXPECT_EQ(f.centre_of("vol/thumb"), track_left + 141);
    EXPECT_EQ(f.page.bounds("fill").size.width, 141);
    EXPECT_EQ(f.page.w().accessibility_of("vol/thumb")->value, "50");
    EXPECT_EQ(f.page.w().accessibility_of("vol/thumb")->number, (gui::AccessibleNumber{50, 0, 100, 1}));

    Form range(Range{20, 80});
    // Each thumb of a range is a slider at its own end of the range.
    EXPECT_EQ(range.page.w().accessibility_of("vol/low")->number, (gui::AccessibleNumber{20, 0, 100, 1}));
    EXPECT_EQ(range.page.w().accessibility_of("vol/high")->number, (gui::AccessibleNumber{80, 0, 100, 1}));
    EXPECT_NEAR(range.centre_of("vol/low"), track_left + 282 * 0.2f, 0.01);
    EXPECT_NEAR(range.centre_of("vol/high"), track_left + 282 * 0.8f, 0.01);
    EXPECT_NEAR(range.page.bounds("fill").left(), track_left + 282 * 0.2f, 0.01);
}

TEST(SliderControl, ThreeMovesInAFrameGiveOneLiveReportAndTheReleaseCommits) {
    Form f;
    f.page.window->press(f.at(10));  // the pressed value is reported at the next frame
    for (double v : {20, 30, 40})
        f.page.w().dispatch_mouse_move({f.at(v), gui::MouseButton::Left, {}});
    f.page.window->run_until_idle();
    EXPECT_EQ(f.log, (std::vector<std::string>{"c 10", "c 40"}));
    f.page.window->release(f.at(40));
    EXPECT_EQ(f.log, (std::vector<std::string>{"c 10", "c 40", "k 40"}));

    // A release before the next frame hands the waiting value over first.
    f.log.clear();
    f.page.window->press(f.at(60));
    f.page.w().dispatch_mouse_move({f.at(70), gui::MouseButton::Left, {}});
    f.page.w().dispatch_mouse_up({gui::MouseButton::Left, f.at(70), {}, 1});
    EXPECT_EQ(f.log, (std::vector<std::string>{"c 60", "c 70", "k 70"}));
    f.page.window->run_until_idle();
    EXPECT_EQ(f.log.size(), 3u);

    // A press where the value already is, released unmoved, reports nothing.
    f.log.clear();
    f.page.window->click(f.at(70));
    f.page.window->run_until_idle();
    EXPECT_TRUE(f.log.empty());
}

TEST(SliderControl, APressAndItsReleaseWithinOneFrameCommitAndEndTheDrag) {
    // No frame between the press and its release (a tap, a synthetic click): the release
    // still ends the drag, so a later plain move commits nothing.
    Form f;
    f.page.w().dispatch_mouse_down({gui::MouseButton::Left, f.at(30), {}, 1});
    f.page.w().dispatch_mouse_up({gui::MouseButton::Left, f.at(30), {}, 1});
    f.page.window->run_until_idle();
    EXPECT_EQ(f.log, (std::vector<std::string>{"c 30", "k 30"}));
    f.page.w().dispatch_mouse_move({f.at(80), std::nullopt, {}});
    f.page.window->run_until_idle();
    EXPECT_EQ(f.log, (std::vector<std::string>{"c 30", "k 30"}));
    EXPECT_EQ(Form::text(f.value), "30");
}

TEST(SliderControl, ARangePressTakesTheNearerThumbAndTheyNeverCross) {
    Form f(Range{10, 50});
    f.page.window->press(f.at(35));  // 15 from the high end
    f.page.window->move_to(f.at(5), gui::MouseButton::Left);  // stops at the low end
    f.page.window->release(f.at(5));
    EXPECT_EQ(f.log, (std::vector<std::string>{"c 10..35", "c 10..10", "k 10..10"}));
}

TEST(SliderControl, KeysStepTheFocusedThumbAndReportBothAtOnce) {
    Form f(Range{10, 50});
    f.page.key("tab");
    f.page.key("tab");  // the high thumb
    EXPECT_EQ(f.page.rings(), 1);
    f.page.key("right");
    f.page.key("pageup");
    f.page.key("pagedown");
    f.page.key("end");
    f.page.key("end");  // already at max: nothing
    EXPECT_EQ(f.log, (std::vector<std::string>{"c 10..51", "k 10..51", "c 10..61", "k 10..61", "c 10..51", "k 10..51",
                                               "c 10..100", "k 10..100"}));
}

// As a screen reader sets a value through the accessibility bus: on the thumb's object.
TEST(SliderControl, AReaderSetsAThumbToTheNearestStepInsideTheScale) {
    Form f(Range{10, 50});
    auto set = [&](std::string const& thumb, double v) {
        for (auto const& o : f.page.w().accessible_objects())
            if (o.id == "vol/" + thumb) {
                bool taken = f.page.w().set_accessible_value(o.key, v);
                f.page.window->run_until_idle();
                return taken;
            }
        ADD_FAILURE() << "no object for the thumb " << thumb;
        return false;
    };
    EXPECT_TRUE(set("high", 72.4));
    EXPECT_TRUE(set("high", 5));   // never below the low thumb
    EXPECT_TRUE(set("low", -20));  // never below the scale
    EXPECT_TRUE(set("low", 0));    // already there: nothing reported
    EXPECT_EQ(f.log, (std::vector<std::string>{"c 10..72", "k 10..72", "c 10..10", "k 10..10", "c 0..10", "k 0..10"}));
    f.disabled = true;
    f.page.redraw();
    EXPECT_FALSE(set("high", 40));
}

TEST(SliderControl, ADisabledSliderDropsADragAndIgnoresEverything) {
    Form f;
    f.page.window->press(f.at(10));
    f.page.window->run_until_idle();
    f.disabled = true;
    f.page.redraw();
    f.page.window->release(f.at(10));
    f.page.window->run_until_idle();
    f.page.key("tab");
    f.page.key("right");
    EXPECT_EQ(f.log, (std::vector<std::string>{"c 10"}));  // the live value queued before; no commit
    EXPECT_FALSE(f.page.w().focused());
}
