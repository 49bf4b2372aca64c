/*
 * Checks buttons in two ways: drawn in a headless window and driven by pointer, keys and clock,
 * and as plain style values from button::paint and button::surface. In the window tests an action
 * is followed by run_until_idle or advance where the test then reads what was drawn, since the
 * display list and bounds come from the last drawing. Presses are counted through callbacks that
 * refer back to the test's own state.
 */
#include "ui/kit/button.h"

#include "ui/theme/themed.h"

#include "gui/headless/host.h"

#include <gtest/gtest.h>

using namespace zorv_ui::kit;
using zorv_ui::kit::Theme;
using zorv_ui::icons::IconName;

namespace {

// A focusable field-like box, a keyboard-reachable button and a disabled one in a row.
struct Row {
    gui::headless::Host host;
    std::unique_ptr<gui::headless::TestWindow> window;
    std::optional<gui::FocusHandle> field;
    int pressed = 0;
    int disabled_pressed = 0;

    Row() {
        window = host.open({500, 100}, [this](gui::Window& w, gui::App& app) {
            // The builder can run again for later drawings. The handle is made once and kept, as a
            // new one each time would lose the focus the tests set on it.
            if (!field)
                field = w.focus_handle(true);
            auto reachable = Button::make("save").label("Save").on_press([this](gui::Window&, gui::App&) { ++pressed; });
            reachable.keyboard_reachable = true;
            // Marked as keyboard reachable like the first button, so being disabled is all that
            // can keep Tab away from it.
            auto off = Button::make("off").label("Off").on_press([this](gui::Window&, gui::App&) { ++disabled_pressed; });
            off.keyboard_reachable = true;
            off.disabled = true;
            return gui::Element(gui::div()
                                    .flex_row()
                                    .gap(10)
                                    .child(gui::div().id("field").size(30).track_focus(*field))
                                    .child(std::move(reachable).render(w, app))
                                    .child(std::move(off).render(w, app)));
        });
        // The first drawing creates the field's handle and gives the buttons their places; tests
        // use both straight after construction.
        window->run_until_idle();
    }
    gui::Window& w() { return window->window(); }
    // The spread-3 shadow of the focus ring, if drawn.
    bool ring_shown() {
        // Searches the whole window, so a shadow of spread 3 on anything else would count as a
        // ring too.
        for (auto s : window->display_list().all<gui::ShadowPrimitive>())
            if (s->shadow.spread == 3)
                return true;
        return false;
    }
};

}

// Clicking a button must not take the caret out of the field someone is typing in, and the ring is
// kept for focus that came by keyboard.
TEST(KitButton, APointerPressKeepsFocusWhereItWasAndPresses) {
    Row r;
    r.w().focus(*r.field);
    ASSERT_TRUE(r.window->click_element("save"));
    r.window->run_until_idle();
    EXPECT_EQ(r.pressed, 1);
    EXPECT_TRUE(r.w().is_focused(*r.field));
    EXPECT_FALSE(r.ring_shown());
}

TEST(KitButton, TabReachesTheButtonShowsTheRingAndEnterOrSpacePresses) {
    Row r;
    r.w().focus(*r.field);
    r.window->key("tab");
    r.window->run_until_idle();
    EXPECT_FALSE(r.w().is_focused(*r.field));
    EXPECT_TRUE(r.ring_shown());
    // Enter and space each press once, giving the count of 2. Neither moves the focus, so the next
    // Tab starts from the button.
    r.window->key("enter");
    r.window->key("space");
    EXPECT_EQ(r.pressed, 2);
    // Tab never stops on the disabled button: it wraps back to the field.
    r.window->key("tab");
    EXPECT_TRUE(r.w().is_focused(*r.field));
}

TEST(KitButton, ADisabledButtonIsFadedAndDoesNothing) {
    Row r;
    // The click does find the element; it is the press that must not happen.
    ASSERT_TRUE(r.window->click_element("off"));
    EXPECT_EQ(r.disabled_pressed, 0);
    auto look = button::paint(zorv_ui::kit::ButtonVariant::Secondary, Theme::built_in_light(), false);
    // The surface is built without a window so that its style can be read directly. With no hover
    // or active style, a disabled button does not react to the pointer even in its looks.
    auto box = button::surface("x", look, true, nullptr, 9);
    EXPECT_FLOAT_EQ(box.style().opacity, 0.45f);
    EXPECT_FALSE(box.interactivity().hover_style);
    EXPECT_FALSE(box.interactivity().active_style);
}

TEST(KitButton, SizesFollowDensityAndScaleButRadiiDoNot) {
    gui::headless::Host host;
    auto theme = Theme::built_in_light();
    theme.density = zorv_core::theme::Density::Roomy;
    theme.radii = zorv_ui::theme::fixed_radii;
    // Drawn under a themed subtree: lg under roomy density is 46 high with 17 px sides.
    auto w2 = host.open({400, 200}, [&](gui::Window& win, gui::App& app) {
        // The buttons are rendered inside the callback because the roomy theme applies there. The
        // theme is captured by reference and has to outlive the window's drawings.
        return zorv_ui::theme::themed(app, theme, [&] {
            auto b = Button::make("b");
            b.size = zorv_ui::kit::ButtonSize::Lg;
            auto i = IconButton::make("i", IconName::Plus);
            return gui::Element(gui::div().flex_row().items_center()
                                    .child(std::move(b).render(win, app))
                                    .child(std::move(i).render(win, app)));
        });
    });
    w2->run_until_idle();
    auto b = w2->bounds("b");
    ASSERT_TRUE(b);
    EXPECT_FLOAT_EQ(b->size.height, 46);
    EXPECT_FLOAT_EQ(b->size.width, 2 * 17 + 2);  // an empty surface: its padding and 1 px border
    EXPECT_EQ(w2->bounds("i")->size, (gui::Size{35, 35}));  // round(30 x 1.15)
    auto quads = w2->display_list().all<gui::QuadPrimitive>();
    ASSERT_FALSE(quads.empty());
    // The first quad belongs to the first button. Its radius stays at 10; scaled by 1.15 like the
    // icon button's size it would be 11.5.
    EXPECT_FLOAT_EQ(quads[0]->radii.top_left, 10);
}

// The last argument of paint says whether the look is for an icon button. That makes the secondary
// variant quieter, with another border colour and the Ink2 tone, so a change to one must not slip
// into the other.
TEST(KitButton, SecondaryLooksDifferForButtonAndIconButton) {
    auto const& t = Theme::built_in_light();
    auto b = button::paint(zorv_ui::kit::ButtonVariant::Secondary, t, false);
    auto i = button::paint(zorv_ui::kit::ButtonVariant::Secondary, t, true);
    EXPECT_EQ(b.border, t.line2);
    EXPECT_EQ(b.ink, zorv_ui::kit::Tone(zorv_ui::kit::ToneName::Ink));
    EXPECT_EQ(i.border, t.line);
    EXPECT_EQ(i.ink, zorv_ui::kit::Tone(zorv_ui::kit::ToneName::Ink2));
    auto p = button::paint(zorv_ui::kit::ButtonVariant::Primary, t, false);
    ASSERT_EQ(p.shadows.size(), 2u);
    EXPECT_TRUE(p.shadows[0].inset);
    EXPECT_FLOAT_EQ(p.shadows[1].blur, 2);
    // A ghost button has no fill at all, which is not the same as a fill in the background's
    // colour.
    EXPECT_FALSE(button::paint(zorv_ui::kit::ButtonVariant::Ghost, t, false).fill);
}

TEST(KitButton, AnIconButtonShowsItsLabelAsATooltipThatWrapsAt280) {
    gui::headless::Host host;
    std::string sentence = "A long sentence that a tooltip cannot hold on one line at all, so it wraps onto more lines.";
    auto w = host.open({800, 400}, [&](gui::Window& win, gui::App& app) {
        return gui::Element(gui::div().flex_row()
                                .child(IconButton::make("with", IconName::Trash).label(sentence).render(win, app))
                                .child(IconButton::make("without", IconName::Plus).render(win, app)));
    });
    w->run_until_idle();
    // The buttons stand side by side at 30 px each, so x = 45 is over the one without a label and
    // x = 10 over the one with it.
    w->move_to({45, 10});
    // The tooltip waits for its delay, and the headless clock moves only when told to.
    w->advance(gui::tooltip_delay);
    // The icons themselves are not glyph runs, so any run found here would be tooltip text. The
    // button without a label goes first, while no earlier tooltip can still be showing.
    EXPECT_EQ(w->display_list().all<gui::GlyphRunPrimitive>().size(), 0u);
    w->move_to({10, 10});
    w->advance(gui::tooltip_delay);
    auto runs = w->display_list().all<gui::GlyphRunPrimitive>();
    ASSERT_GE(runs.size(), 2u);  // more than one line
    auto quads = w->display_list().all<gui::QuadPrimitive>();
    float widest = 0;
    for (auto q : quads)
        widest = std::max(widest, q->bounds.size.width);
    // All quads in the window are measured, the tooltip's surface among them; a wider one anywhere
    // would fail here as well.
    EXPECT_LE(widest, 280);
}
