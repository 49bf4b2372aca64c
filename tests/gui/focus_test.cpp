/*
 * Checks where keyboard focus goes on Tab, clicks, direct calls and when the focused element
 * disappears. Most tests draw one small form with two fields outside a dialog and two inside, and
 * change a flag and redraw to take the last field away. Focus handles are made once and kept
 * between frames, so a test can compare ids from different draws. The last test builds its own
 * tree, with a modal menu and no handles, and goes by element ids.
 */
#include "gui/headless/host.h"

#include <gtest/gtest.h>

using namespace gui;

namespace {
// State kept outside the render callback: the handles must be the same ones in each frame, or
// focus could not be followed across redraws.
struct Form {
    std::vector<FocusHandle> fields;
    FocusHandle dialog;
    bool show_last = true;
};

// Makes the handles on the first call, since that takes a window, and reuses them later. The tree
// is a, b, then a dialog holding c and, while show_last is set, d; fields 0 to 3 belong to a to d
// in that order.
Element render_form(Form& f, Window& w) {
    if (f.fields.empty()) {
        for (int i = 0; i < 4; ++i)
            f.fields.push_back(w.focus_handle(i != 1));  // the second is not a tab stop
        // Not a tab stop itself, but it can hold focus and stands for whatever is focused inside
        // it.
        f.dialog = w.focus_handle(false);
    }
    auto root = div().flex_col();
    root.child(div().id("a").track_focus(f.fields[0]).h(10));
    root.child(div().id("b").track_focus(f.fields[1]).h(10));
    auto dialog = div().id("dialog").track_focus(f.dialog).child(div().id("c").track_focus(f.fields[2]).h(10));
    if (f.show_last)
        dialog.child(div().id("d").track_focus(f.fields[3]).h(10));
    root.child(std::move(dialog));
    return root;
}
}

TEST(Focus, TabStopsGoInWindowOrderAndWrap) {
    headless::Host host;
    Form form;
    auto w = host.open({100, 100}, [&](Window& win, App&) { return render_form(form, win); });
    auto& win = w->window();
    std::vector<std::uint64_t> order;
    for (int i = 0; i < 4; ++i) {
        w->key("tab");
        order.push_back(win.focused()->id.value);
    }
    auto id = [&](int i) { return form.fields[i].id.value; };
    // Nothing is focused at first, so Tab starts at a, skips b, visits c and d, and wraps to a.
    EXPECT_EQ(order, (std::vector<std::uint64_t>{id(0), id(2), id(3), id(0)}));
    w->key("shift-tab");
    EXPECT_EQ(win.focused()->id.value, id(3));
    // Inside the dialog focus goes round its own stops.
    win.focus_next_within(form.dialog);
    // From d, the last stop in the dialog, the next one is c and not a, where a plain Tab would
    // wrap to.
    EXPECT_EQ(win.focused()->id.value, id(2));
    win.focus_next_within(form.dialog);
    EXPECT_EQ(win.focused()->id.value, id(3));
    EXPECT_TRUE(win.contains_focused(form.dialog));
    // Containing the focus and having it differ: d is focused here, not the dialog's own handle.
    EXPECT_FALSE(win.is_focused(form.dialog));
}

TEST(Focus, ListenersSeeFocusMoveInAndOutOfAHandle) {
    headless::Host host;
    Form form;
    auto w = host.open({100, 100}, [&](Window& win, App&) { return render_form(form, win); });
    auto& win = w->window();
    std::vector<std::string> seen;
    auto sub = std::make_unique<Subscription>(win.on_focus_change(form.dialog, [&](FocusChange c, InputSource s, Window&, App&) {
        seen.push_back(std::string(c == FocusChange::In ? "in" : "out") + (s == InputSource::Keyboard ? " key" : " pointer"));
    }));
    // Focusing a child counts as "in" for the dialog's handle, since c is drawn inside it.
    win.focus(form.fields[2], InputSource::Keyboard);
    win.focus(form.fields[3], InputSource::Keyboard);  // still inside: nothing
    // Field a lies outside the dialog, so this is the "out", and its source is the pointer because
    // a click moved the focus.
    w->click_element("a");
    EXPECT_EQ(seen, (std::vector<std::string>{"in key", "out pointer"}));
    sub.reset();
    win.focus(form.fields[2]);
    // Focus enters the dialog again, but the dropped subscription hears nothing, so the count
    // stays at two.
    EXPECT_EQ(seen.size(), 2u);
}

TEST(Focus, IsLostWhenTheFocusedElementIsNoLongerDrawn) {
    headless::Host host;
    Form form;
    auto w = host.open({100, 100}, [&](Window& win, App&) { return render_form(form, win); });
    auto& win = w->window();
    int out = 0;
    auto sub = win.on_focus_change(form.dialog, [&](FocusChange c, InputSource, Window&, App&) { out += c == FocusChange::Out; });
    win.focus(form.fields[3]);
    // Draws a frame with d focused, so that the next one is the frame in which it goes missing.
    w->run_until_idle();
    form.show_last = false;
    win.refresh();
    w->run_until_idle();
    EXPECT_FALSE(win.focused());
    // Losing the element counts as leaving the dialog, and is reported once.
    EXPECT_EQ(out, 1);
}

TEST(Focus, GoesToTheRestoreTargetWhenTheFocusedElementIsNoLongerDrawn) {
    headless::Host host;
    Form form;
    auto w = host.open({100, 100}, [&](Window& win, App&) { return render_form(form, win); });
    auto& win = w->window();
    win.set_focus_restore_target(form.dialog);
    win.focus(form.fields[3]);
    w->run_until_idle();
    form.show_last = false;
    win.refresh();
    w->run_until_idle();
    // The dialog takes the focus although Tab would never stop at it.
    EXPECT_TRUE(win.is_focused(form.dialog));
}

// A modal box holds the keyboard while it is drawn: focus outside it moves to its first
// stop, Tab and Shift+Tab go round its stops only, Home and End of a menu reach its ends,
// what lies outside it is not showing to a reader, and when it goes focus comes back.
TEST(Focus, AModalBoxHoldsTheKeyboardAndGivesItBack) {
    headless::Host host;
    bool open = false;
    auto noop = [](ClickEvent const&, EventControl&, Window&, App&) {};
    auto w = host.open({200, 200}, [&](Window&, App&) {
        auto root = div().flex_col()
                        .child(div().id("opener").h(10).on_click(noop).child(text("Open")))
                        .child(div().id("behind").h(10).on_click(noop).child(text("Behind")));
        if (open)
            root = std::move(root).child(
                div().id("menu").modal().flex_col().accessible({Role::Menu, "Things"})
                    .child(div().id("one").h(10).accessible({Role::MenuItem}).on_click(noop).child(text("One")))
                    .child(div().id("two").h(10).accessible({Role::MenuItem}).on_click(noop).child(text("Two")))
                    .child(div().id("three").h(10).accessible({Role::MenuItem}).on_click(noop).child(text("Three"))));
        return root;
    });
    auto& win = w->window();
    // The ids run from the outside in, so the last is the focused element itself; with no focus
    // the result is an empty string.
    auto focused_id = [&] {
        auto ids = win.focused_element_ids();
        return ids.empty() ? std::string() : ids.back();
    };
    w->key("tab");
    ASSERT_EQ(focused_id(), "opener");
    open = true;
    win.refresh();
    w->run_until_idle();
    EXPECT_EQ(focused_id(), "one") << "the menu takes focus as it opens";
    std::vector<std::string> seen;
    for (auto key : {"tab", "tab", "tab", "shift-tab", "end", "home"}) {
        w->key(key);
        seen.push_back(focused_id());
    }
    // Starting at "one": the third Tab wraps from "three" to "one", Shift+Tab wraps back to
    // "three", End stays there and Home returns to "one".
    EXPECT_EQ(seen, (std::vector<std::string>{"two", "three", "one", "three", "three", "one"}));
    for (auto const& o : win.accessible_objects())
        EXPECT_EQ(o.shown, o.id != "opener" && o.id != "behind") << o.id;
    // Leaving the menu out of the next frame is what closes it; focus then returns to the opener
    // with no restore target set by the test.
    open = false;
    win.refresh();
    w->run_until_idle();
    EXPECT_EQ(focused_id(), "opener") << "focus goes back where it was";
}
