/*
 * Drives a Dropdown through a small page in a headless window and checks where its panel opens,
 * what closes it and where focus goes afterwards. The Picker owns the host, the window and the
 * dropdown, and its render closure asks for the panel at every draw. Tests act through clicks,
 * keys or direct calls, let time pass with settle when an animation has to end, then read the
 * state.
 */
#include "ui/kit/overlay/dropdown.h"
#include "ui/kit/overlay/keys.h"

#include "gui/headless/host.h"

#include <gtest/gtest.h>

using namespace zorv_ui::kit::overlay;
using zorv_ui::kit::overlay::Dropdown;

namespace {

// A trigger that toggles a dropdown holding one focusable box, beside a box that counts clicks.
struct Picker {
    // Declared before the window so that it outlives it: members are destroyed in reverse order.
    gui::headless::Host host;
    std::unique_ptr<gui::headless::TestWindow> window;
    // Filled in by the render closure, so it is null until the window has drawn once; the
    // constructor sees to that before a test can use it.
    std::shared_ptr<Dropdown> dd;
    std::optional<gui::FocusHandle> inner;
    int below_clicks = 0;

    Picker() {
        bind_keys(host.app());
        window = host.open({600, 400}, [this](gui::Window& w, gui::App& app) {
            dd = Dropdown::keyed("picker", w);
            // The closure runs for every draw, so the handle is made once and kept; a new one each
            // time would lose the focus held by the content.
            if (!inner)
                inner = w.focus_handle(true);
            auto trigger = gui::div()
                               .id("trigger")
                               .relative()
                               .w(100)
                               .h(30)
                               .track_focus(dd->trigger_focus)
                               .on_click([this](gui::ClickEvent const&, gui::EventControl&, gui::Window& ww, gui::App&) { dd->toggle(ww); })
                               .child(zorv_ui::kit::overlay::measure(*dd));
            // With 20 px of padding, a 30 px trigger and a 200 px gap, "below" spans 250 to 280 px
            // from the top.
            auto page = gui::div()
                            .flex_col()
                            .gap(200)
                            .p(20)
                            .child(std::move(trigger))
                            .child(gui::div().id("below").w(100).h(30).on_click(
                                [this](gui::ClickEvent const&, gui::EventControl&, gui::Window&, gui::App&) { ++below_clicks; }));
            auto content = gui::div().id("inside").w(120).h(60).track_focus(*inner);
            // An empty result means there is no panel to draw, and the page then goes without one.
            if (auto pop = zorv_ui::kit::overlay::panel_of(dd, "picker", gui::Bounds{{0, 0}, {600, 300}}, std::move(content), w, app))
                page = std::move(page).child(std::move(*pop));
            return gui::Element(std::move(page));
        });
        window->run_until_idle();
    }
    gui::Window& w() { return window->window(); }
    void settle() { window->advance(gui::Duration::ms(200)); }
};

}

TEST(KitDropdown, OpensBelowItsTriggerAndEscapeReturnsFocusToIt) {
    Picker p;
    p.window->click_element("trigger");
    p.settle();
    ASSERT_TRUE(p.dd->is_open);
    auto panel = p.window->bounds("picker");
    ASSERT_TRUE(panel);
    // 1 px outside the trigger, then the 4 px gap.
    EXPECT_FLOAT_EQ(panel->top(), 20 + 30 + 1 + 4);
    EXPECT_TRUE(p.w().contains_focused(p.dd->panel_focus));
    p.window->key("escape");
    p.settle();
    EXPECT_FALSE(p.dd->is_open);
    EXPECT_FALSE(p.window->bounds("picker"));
    EXPECT_TRUE(p.w().is_focused(p.dd->trigger_focus));
}

TEST(KitDropdown, APressOnTheBackdropClosesItAndGoesNoFurther) {
    Picker p;
    p.window->click_element("trigger");
    p.settle();
    p.window->click({50, 265});  // on "below", inside the area
    p.settle();
    EXPECT_FALSE(p.dd->is_open);
    EXPECT_EQ(p.below_clicks, 0);
    EXPECT_TRUE(p.w().is_focused(p.dd->trigger_focus));
}

TEST(KitDropdown, FocusMovedElsewhereClosesItWithoutRefocusingTheTrigger) {
    Picker p;
    p.dd->open(p.w());
    p.settle();
    p.dd->open(p.w());  // open again: only focus moves in
    EXPECT_TRUE(p.dd->is_open);
    auto elsewhere = p.w().focus_handle(true);
    p.w().focus(elsewhere);
    // Checked with no time passed in between: losing focus marks the dropdown closed at once.
    EXPECT_FALSE(p.dd->is_open);
    EXPECT_TRUE(p.w().is_focused(elsewhere));
    p.settle();
    EXPECT_FALSE(p.w().is_focused(p.dd->trigger_focus));
    p.dd->close(p.w());  // closing a closed dropdown focuses the trigger
    EXPECT_TRUE(p.w().is_focused(p.dd->trigger_focus));
}

TEST(KitDropdown, ToggledTwiceQuicklyItFadesOutFromWhereItWas) {
    Picker p;
    p.dd->toggle(p.w());
    p.window->advance(gui::Duration::ms(50));
    auto midway = p.dd->presence.look(p.w().frame_instant(), true);
    ASSERT_TRUE(midway);
    p.dd->toggle(p.w());
    auto turned = p.dd->presence.look(p.w().frame_instant(), true);
    ASSERT_TRUE(turned);
    // No time passes between the two looks, so a fade that started again from full opacity would
    // show up here as a jump.
    EXPECT_FLOAT_EQ(turned->opacity, midway->opacity);
    EXPECT_TRUE(turned->leaving);
}
