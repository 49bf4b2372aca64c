/*
 * Drives the overlay kit through a headless window and checks what a user would meet: key bindings
 * by context, fade timing, panel placement and a modal dialog's focus and presses. The dialog
 * tests share DialogPage, whose render closure reads the page's fields whenever a frame is built,
 * so a test sets fields, asks for a frame and then sends keys or clicks. Results come back through
 * counters written by the dialog's callbacks. Presence and place are tested as plain calls with
 * explicit times and rectangles, with no window involved.
 */
#include "ui/kit/overlay/dialog.h"
#include "ui/kit/overlay/float.h"
#include "ui/kit/overlay/keys.h"
#include "ui/kit/overlay/presence.h"

#include "gui/headless/host.h"

#include "ui/theme/themed.h"

#include <gtest/gtest.h>

using namespace zorv_ui::kit;
using namespace zorv_ui::kit::overlay;
using gui::Duration;
using gui::Instant;

namespace {

Instant at(double seconds) { return Instant{} + Duration::seconds(seconds); }

// A page with a focusable box behind a dialog of two buttons that the owner opens and closes.
struct DialogPage {
    // Declared before the window, so it is destroyed after it. The closures below capture this, so
    // a DialogPage has to stay at the address where it was built.
    gui::headless::Host host;
    std::unique_ptr<gui::headless::TestWindow> window;
    std::optional<gui::FocusHandle> behind, card;
    bool open = false;
    bool live = true;
    int dismissed = 0, behind_clicks = 0;
    std::vector<std::size_t> chosen;
    std::vector<overlay::DialogAction> actions{{"Cancel", zorv_ui::kit::ButtonVariant::Secondary}, {"Save", zorv_ui::kit::ButtonVariant::Primary}};

    DialogPage() {
        register_actions(host.app().actions());
        bind_keys(host.app());
        window = host.open({600, 400}, [this](gui::Window& w, gui::App& app) {
            // Focus handles come from a window, so they are made in the first render and then
            // kept. Later frames track the same handles, which is what lets the tests compare
            // focus against them.
            if (!behind) {
                behind = w.focus_handle(true);
                card = w.focus_handle(false);
            }
            auto page = gui::div().relative().size_full().child(
                gui::div().id("behind").size(40).track_focus(*behind).on_click(
                    [this](gui::ClickEvent const&, gui::EventControl&, gui::Window&, gui::App&) { ++behind_clicks; }));
            if (!open)
                return gui::Element(std::move(page));
            auto d = overlay::Dialog::make("card", "confirm", *card);
            d.title = "Save the draft?";
            d.actions = actions;
            d.live = live;
            d.on_action = [this](std::size_t i, gui::Window&, gui::App&) { chosen.push_back(i); };
            // The dialog merely reports the dismissal. It disappears because open is false when
            // the next frame is built, and the refresh is what asks for that frame.
            d.on_dismiss = [this](gui::Window&, gui::App&) {
                ++dismissed;
                open = false;
                window->window().refresh();
            };
            return gui::Element(std::move(page).child(std::move(d).render(w, app)));
        });
        window->run_until_idle();
    }
    gui::Window& w() { return window->window(); }
    // Puts focus on the box behind first and names it as the restore target, so that a later
    // dismissal has somewhere to return to. Fields such as actions and live must be set before
    // this call, or be followed by a refresh of their own.
    void show() {
        w().focus(*behind, gui::InputSource::Keyboard);
        w().set_focus_restore_target(*behind);
        open = true;
        w().refresh();
        window->run_until_idle();
        // The card's handle is attached to an element only once the frame with the dialog has been
        // built, so focus moves to it last.
        w().focus(*card, gui::InputSource::Keyboard);
        window->run_until_idle();
    }
    bool inside() { return w().contains_focused(*card); }
};

}

TEST(KitOverlayKeys, TheBindingsGoInInTheirOrder) {
    gui::headless::Host host;
    bind_keys(host.app());
    auto& keymap = host.app().keymap();
    auto tab = gui::parse_keystroke("tab");
    ASSERT_TRUE(tab);
    // A size of exactly one also catches a binding that was registered twice for the same context.
    for (char const* context : {area_context, dialog_context, popover_context, menu_context})
        EXPECT_EQ(keymap.matches(*tab, {context}, false).size(), 1u) << context;
    // Enter means different things by context: a menu chooses its item, a dialog presses its
    // default button.
    auto enter = gui::parse_keystroke("enter");
    EXPECT_TRUE(keymap.matches(*enter, {menu_context}, false)[0].as<MenuChoose>());
    EXPECT_TRUE(keymap.matches(*enter, {dialog_context}, false)[0].as<PressDefault>());
    auto escape = gui::parse_keystroke("escape");
    EXPECT_TRUE(keymap.matches(*escape, {area_context}, false).empty());  // an area has no Escape of its own
}

// Time is passed in rather than read from a clock, so each look gives the state at an exact moment
// after the last turn.
TEST(KitPresence, FadesWithEaseOutAndTurnsAroundWithoutAJump) {
    overlay::Presence p;
    EXPECT_FALSE(p.look(at(0), true));  // new: nothing drawn
    p.turn(true, at(0));
    auto look = p.look(at(0.07), true);
    ASSERT_TRUE(look);
    // Cubic ease-out at half time gives 1 - 0.5 x 0.5 x 0.5 = 0.875. The slide has the remaining
    // 0.125 of its way to go.
    EXPECT_FLOAT_EQ(look->opacity, 0.875f);
    EXPECT_FLOAT_EQ(look->offset, 0.75f);
    EXPECT_TRUE(look->moving);
    p.turn(false, at(0.07));
    look = p.look(at(0.07), true);
    ASSERT_TRUE(look);
    EXPECT_FLOAT_EQ(look->opacity, 0.875f);  // the fade-out starts where the entrance was
    EXPECT_TRUE(look->leaving);
    EXPECT_FLOAT_EQ(p.look(at(0.12), false)->offset, 0);  // reduced motion: no slide
    EXPECT_FALSE(p.look(at(0.17), true));                 // 0.10 s on: gone
    // A presence built already at rest and shown needs no turn: it is fully opaque at whatever
    // time it is looked at.
    overlay::Presence rest{std::nullopt, 0, true};
    EXPECT_FLOAT_EQ(rest.look(at(5), true)->opacity, 1);
}

TEST(KitFloat, PlacementFlipsOnlyWhenItOverflowsLessAndClampsInside) {
    using overlay::Side;
    // Panels keep 8 px from the room's edges, so the usable height runs from 8 to 592. In the flip
    // case the panel would end at 520 + 4 + 300 = 824 below, 232 too far, while above it starts at
    // 500 - 4 - 300 = 196 and fits.
    gui::Bounds room{{0, 0}, {400, 600}};
    // The centred case starts from the anchor's middle at x = 7, and 7 - 100 = -93 is clamped to
    // 8. The slide case takes 3 px off the 4 px gap: 50 + 4 - 3 = 51.
    struct Case {
        char const* what;
        gui::Bounds anchor;
        gui::Size panel;
        overlay::Options options;
        gui::Point origin;
        Side side;
    } cases[] = {
        {"a point below", {{50, 50}, {0, 0}}, {100, 100}, {}, {50, 54}, Side::Bottom},
        {"flips above near the bottom", {{50, 500}, {80, 20}}, {100, 300}, {}, {50, 196}, Side::Top},
        // 412 px over above against 432 below: the top side, and then pinned to the room's top.
        {"too tall: pinned to the top", {{50, 300}, {80, 20}}, {100, 700}, {}, {50, 8}, Side::Top},
        {"centred, then clamped", {{2, 50}, {10, 20}}, {200, 50}, {{}, 4, 0, true, Side::Bottom}, {8, 74}, Side::Bottom},
        {"slides toward the anchor", {{50, 50}, {0, 0}}, {100, 100}, {{}, 4, 3, false, Side::Bottom}, {50, 51}, Side::Bottom},
        {"right side", {{50, 50}, {20, 20}}, {100, 100}, {{}, 6, 0, false, Side::Right}, {76, 50}, Side::Right},
    };
    for (auto const& c : cases) {
        auto p = overlay::place(room, c.anchor, c.panel, c.options);
        EXPECT_EQ(p.origin, c.origin) << c.what;
        EXPECT_EQ(p.side, c.side) << c.what;
    }
}

TEST(KitDialog, TabAndShiftTabGoRoundInsideTheDialog) {
    DialogPage page;
    page.show();
    // Five presses are more than the two buttons can take without wrapping, so focus must pass the
    // last stop and come round again.
    for (int i = 0; i < 5; ++i) {
        page.window->key("tab");
        EXPECT_TRUE(page.inside()) << i;
    }
    page.window->key("shift-tab");
    EXPECT_TRUE(page.inside());
    EXPECT_FALSE(page.w().is_focused(*page.behind));
}

TEST(KitDialog, EnterPressesTheFirstPrimaryActionAndEscapeRestoresFocus) {
    DialogPage page;
    // Save and Also are both primary. Enter has to pick index 1, the first of them, and the index
    // refers to the order of this list rather than to a position among primary buttons.
    page.actions = {{"Cancel", zorv_ui::kit::ButtonVariant::Secondary}, {"Save", zorv_ui::kit::ButtonVariant::Primary},
                    {"Also", zorv_ui::kit::ButtonVariant::Primary}};
    page.show();
    page.window->key("enter");
    EXPECT_EQ(page.chosen, (std::vector<std::size_t>{1}));
    // The secondary button sits left of the primary one, both packed to the right.
    EXPECT_LT(page.window->bounds("dialog-action#0")->left(), page.window->bounds("dialog-action#1")->left());
    // The action callback records the press and leaves open alone, so the dialog is still there
    // for Escape to dismiss.
    page.window->key("escape");
    page.window->run_until_idle();
    EXPECT_EQ(page.dismissed, 1);
    EXPECT_FALSE(page.window->bounds("card"));
    EXPECT_TRUE(page.w().is_focused(*page.behind));
}

TEST(KitDialog, WithoutAPrimaryActionEnterTravelsOn) {
    DialogPage page;
    page.actions = {{"Close", zorv_ui::kit::ButtonVariant::Secondary}};
    page.show();
    // A false result means nothing handled the key, so it stays available to whatever lies outside
    // the dialog.
    EXPECT_FALSE(page.window->key("enter"));
    EXPECT_TRUE(page.chosen.empty());
}

TEST(KitDialog, AnEmptyDialogFocusesItsCardOnTab) {
    DialogPage page;
    page.actions.clear();
    page.show();
    // The card already has focus from show. With no button to move to, Tab must leave it there and
    // not reach the box behind.
    page.window->key("tab");
    EXPECT_TRUE(page.w().is_focused(*page.card));
}

TEST(KitDialog, TheBackdropBlocksPressesOnlyWhileLive) {
    DialogPage page;
    page.show();
    // The point lies inside the 40 px box in the page's corner, so a press that got through the
    // backdrop would be counted.
    page.window->click({20, 20});
    EXPECT_EQ(page.behind_clicks, 0);
    // A dialog that is not live is still drawn, but presses pass through it and Escape no longer
    // dismisses it.
    page.live = false;
    page.w().refresh();
    page.window->run_until_idle();
    page.window->click({20, 20});
    EXPECT_EQ(page.behind_clicks, 1);
    page.window->key("escape");
    EXPECT_EQ(page.dismissed, 0);
}

TEST(KitDialog, TheCardShrinksToANarrowAreaLessThePadding) {
    gui::headless::Host host;
    auto w = host.open({300, 400}, [](gui::Window& win, gui::App& app) {
        auto d = overlay::Dialog::make("card", "narrow", win.focus_handle(false));
        return gui::Element(gui::div().relative().size_full().child(std::move(d).render(win, app)));
    });
    w->run_until_idle();
    // The padding takes 16 px on each side, which leaves 268 of the 300.
    EXPECT_FLOAT_EQ(w->bounds("card")->size.width, 300 - 32);

    // The backdrop's padding grows with the theme's scale, as every length of the kit does.
    auto theme = zorv_ui::theme::Theme::built_in_light();
    // The theme is captured by reference, so it must be set up before the window opens. At 1.5 the
    // padding is 24 px a side and the card 252 wide.
    theme.scale = 1.5f;
    auto scaled = host.open({300, 400}, [&](gui::Window& win, gui::App& app) {
        return zorv_ui::theme::themed(app, theme, [&] {
            auto d = overlay::Dialog::make("card", "narrow", win.focus_handle(false));
            return gui::Element(gui::div().relative().size_full().child(std::move(d).render(win, app)));
        });
    });
    scaled->run_until_idle();
    EXPECT_FLOAT_EQ(scaled->bounds("card")->size.width, 300 - 2 * 16 * 1.5f);
}
