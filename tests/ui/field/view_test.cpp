#include "field_harness.h"

#include "gui/headless/raster.h"
#include "gui/window.h"
#include "fixtures/folder.h"
#include "fixtures/golden_png.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

using namespace field_test;
namespace fe = zorv_ui::field::field_event;
namespace field = zorv_ui::field;
using zorv_ui::field::Cx;

namespace {

field::SuggestionList people() { return list_of("@", {"Ann", "Bob", "Bella"}); }

}

TEST(FieldView, ADisabledFieldTakesNoInput) {
    Harness h;
    h.set_text("abc");
    h.focus();
    h.update([](TextField& f, Cx& cx) { f.set_disabled(true, cx); });
    EXPECT_FALSE(h.key("ctrl-a"));
    EXPECT_FALSE(h.key("left"));
    h.window->click(h.point_at(1));
    EXPECT_FALSE(h.f().focused);
}

TEST(FieldView, AFieldDrawnFirstWhileFocusedReportsFocusedOnce) {
    gui::headless::Host host;
    bool shown = false;
    std::optional<gui::Entity<TextField>> field;
    auto w = host.open({300, 100}, [&](gui::Window&, gui::App&) {
        auto root = gui::div();
        if (shown)
            root.child(gui::view(*field));
        else if (field)
            root.track_focus(field->read().focus_handle);  // an owner holds the focus until the field shows
        return gui::Element(std::move(root));
    });
    field = host.app().create(TextField::make(w->window()));
    std::vector<FieldEvent> events;
    auto sub = host.app().subscribe<FieldEvent>(field->id(), [&](FieldEvent const& e, gui::App&) { events.push_back(e); });
    w->window().focus(field->read().focus_handle, gui::InputSource::Keyboard);
    w->run_until_idle();
    EXPECT_TRUE(events.empty());
    shown = true;
    w->window().refresh();
    w->run_until_idle();
    EXPECT_EQ(events, std::vector<FieldEvent>{fe::Focused{}});
    EXPECT_EQ(field->read().focus_subscriptions.size(), 2u);
    w->window().refresh();
    w->run_until_idle();
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(field->read().focus_subscriptions.size(), 2u);
}

TEST(FieldView, AClosedMenuFadesOutWithItsLastRows) {
    Harness h;
    h.suggest({people()});
    h.focus();
    h.type("@");
    ASSERT_TRUE(h.window->bounds("suggestions#0"));
    h.key("escape");
    EXPECT_TRUE(h.window->bounds("suggestions#0"));  // still fading
    EXPECT_FALSE(h.window->click_element("suggestions#1") && h.f().text != "@");  // a fading row takes no click
    h.window->advance(gui::Duration::ms(100));
    EXPECT_FALSE(h.window->bounds("suggestions#0"));
}

TEST(FieldView, TheMenuHangsBelowTheCaretAndTakesClicks) {
    Harness h;
    h.app().set_reduce_motion(true);  // no slide: the place is exact from the first frame
    h.suggest({people()});
    h.focus();
    h.type("x @");
    auto caret = **h.f().bounds_cell;
    auto panel = h.window->bounds("suggestions#" + std::to_string(h.field->id().value));
    ASSERT_TRUE(panel);
    EXPECT_NEAR(panel->left(), caret.left(), 0.5);  // placed on whole pixels
    EXPECT_NEAR(panel->top(), caret.bottom() + 4, 0.5);
    ASSERT_TRUE(h.window->click_element("suggestions#1"));
    EXPECT_EQ(h.f().text, "x @Bob ");
}

struct MenuSideCase {
    float top;                          // of the one-line field in the 640 x 400 window
    std::optional<gui::Bounds> area;    // the owner's region for the menu
    bool above;
};

TEST(FieldView, TheMenuGoesAboveTheCaretsLineWhenThatOverflowsItsAreaLess) {
    MenuSideCase const cases[] = {
        {150, std::nullopt, false},
        {150, gui::Bounds{{0, 0}, {640, 200}}, true},  // below would pass the region's bottom
        {150, gui::Bounds{{0, 0}, {0, 200}}, false},   // a region without width is the window
        {380, std::nullopt, true},                      // the window's bottom edge
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.top);
        Harness h(300, std::nullopt, {}, c.top);
        h.app().set_reduce_motion(true);
        if (c.area)
            h.update([&](TextField& f, Cx&) { f.menu_area = std::make_shared<gui::Bounds>(*c.area); });
        h.suggest({people()});
        h.focus();
        h.type("x @");
        auto const caret = **h.f().bounds_cell;
        auto const panel = h.window->bounds("suggestions#" + std::to_string(h.field->id().value));
        ASSERT_TRUE(panel);
        auto const room = c.area && c.area->size.width > 0 ? *c.area : gui::Bounds{{0, 0}, {640, 400}};
        EXPECT_GE(panel->top(), room.top() + 8);
        EXPECT_LE(panel->bottom(), room.bottom() - 8);
        // Whole pixels: the menu's origin is rounded.
        if (c.above)
            EXPECT_NEAR(panel->bottom(), caret.top() - 4, 0.5);
        else
            EXPECT_NEAR(panel->top(), caret.bottom() + 4, 0.5);
    }
}

// A focused multi-line field with an open suggestion menu and another member's caret with
// that member's selection (the field's own selection would close the menu). Set ZORV_UPDATE_GOLDEN=1 to write the image again after an intended change.
TEST(FieldView, FocusedFieldWithMenuMatchesTheGoldenImage) {
    Harness h(260, std::pair{3, 5});
    h.app().set_reduce_motion(true);
    h.update([](TextField& f, Cx& cx) {
        f.set_suggestions({people()}, cx);
        f.set_cursors({{"Ann", "green", 0, 5}}, cx);
    });
    h.focus();
    h.type("Hello there,\nplease ask @b");
    h.window->advance(gui::Duration::ms(200));  // the menu has faded in
    zorv_fixtures::expect_golden_png(h.window->raster(), "ui/field_menu.png");
}

TEST(FieldView, ABlinkingCaretDamagesOnlyItsOwnRectangle) {
    Harness h;
    h.focus();
    std::string line;
    while (line.size() < 5000)
        line += "a long line of text that goes on ";
    h.set_text(line);
    h.select(12, 12);
    auto viewport = h.win().viewport();
    auto shown = h.window->display_list();
    h.update([](TextField& f, Cx& cx) {
        f.caret_visible = false;
        cx.notify();
    });
    auto hidden = h.window->display_list();
    auto damage = gui::headless::damage_between(shown, hidden, viewport);
    ASSERT_TRUE(damage);
    EXPECT_LT(damage->size.width, 24.f);
    EXPECT_LT(damage->size.height, 40.f);
    EXPECT_LT(damage->size.width * damage->size.height, viewport.width * viewport.height / 50);
}

TEST(FieldView, TypingGoesToTheFocusedFieldOfSeveral) {
    gui::headless::Host host;
    zorv_ui::field::register_actions(host.app().actions());
    zorv_ui::field::bind_keys(host.app());
    std::optional<gui::Entity<TextField>> first, second;
    auto window = host.open({640, 200}, [&](gui::Window& w, gui::App& app) {
        if (!first) {
            first = app.create(TextField::make(w));
            second = app.create(TextField::make(w));
        }
        return gui::Element(gui::div().p(10).child(gui::view(*first)).child(gui::view(*second)));
    });
    window->run_until_idle();
    // The first is drawn before the second, so a window keeping only the last drawn
    // field's input would type into the second.
    first->read().focus(window->window());
    window->run_until_idle();
    window->type("one");
    second->read().focus(window->window());
    window->run_until_idle();
    window->type("two");
    EXPECT_EQ(first->read().text, "one");
    EXPECT_EQ(second->read().text, "two");
}
