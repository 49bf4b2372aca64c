#include "fixtures/gui/typed_text.h"
#include "gui/headless/host.h"

#include <gtest/gtest.h>

using namespace gui;

namespace {
// A field that keeps its text.
using FakeField = zorv_test::TypedText;

struct Bold {
    static constexpr char const* name = "test::Bold";
    bool operator==(Bold const&) const = default;
};
}

TEST(InputHandler, TypedTextGoesToTheFocusedHandlerAfterBindingsAndNotWhenDisabled) {
    headless::Host host;
    auto field = std::make_shared<FakeField>();
    ASSERT_TRUE(host.app().keymap().bind("b", Bold{}, "Editor"));  // a binding takes its key first
    int bolded = 0;
    FocusHandle focus;
    auto w = host.open({100, 100}, [&](Window& win, App&) {
        if (focus.id.value == 0)
            focus = win.focus_handle();
        return div().key_context("Editor").track_focus(focus).size(50)
            .on_action<Bold>([&](Bold const&, ActionControl&, Window&, App&) { ++bolded; })
            .on_paint([&](Bounds, std::any&, Window& win, App&) { win.handle_input(focus, field); });
    });
    w->type("abc");
    EXPECT_EQ(field->text, "");  // not focused
    w->window().focus(focus);
    w->type("a日b😀c");
    EXPECT_EQ(field->text, "a日😀c");
    EXPECT_EQ(bolded, 1);
    field->enabled = false;
    w->type("x");
    EXPECT_EQ(field->text, "a日😀c");
}

// A notice given during paint reaches observers after the frame, when the new handler is in place.
TEST(InputHandler, PositionsChangedReachesObserversAfterTheFrame) {
    headless::Host host;
    auto field = std::make_shared<FakeField>();
    FocusHandle focus;
    auto w = host.open({100, 100}, [&](Window& win, App&) {
        if (focus.id.value == 0)
            focus = win.focus_handle();
        return div().track_focus(focus).size(50).on_paint([&](Bounds, std::any&, Window& win, App&) {
            win.handle_input(focus, field);
            win.notify_input_positions_changed();
        });
    });
    w->window().focus(focus);
    std::vector<bool> seen;  // whether the handler was there when the notice came
    auto sub = w->window().observe_input_positions([&](Window& win, App&) { seen.push_back(win.input_handler() == field.get()); });
    w->window().refresh();
    w->run_until_idle();
    EXPECT_EQ(seen, (std::vector<bool>{true}));
    w->window().notify_input_positions_changed();  // outside a frame: at once
    EXPECT_EQ(seen.size(), 2u);
}
