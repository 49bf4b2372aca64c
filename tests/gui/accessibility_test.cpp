// Roles and states recorded on boxes: read back by id and in tree order, and never
// changing what the box does.
#include "fixtures/gui/typed_text.h"
#include "gui/headless/host.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

using namespace gui;

TEST(Accessibility, RolesAreReadBackInTreeOrderAndChangeNoBehaviour) {
    headless::Host host;
    bool open = false;
    int clicks = 0;
    auto w = host.open({200, 200}, [&](Window&, App&) {
        return div().flex_col()
            .child(div().id("pick").size(20).accessible({Role::ComboBox, "Colour", {}, open, false, false, std::string("Red")})
                       .on_click([&](ClickEvent const&, EventControl&, Window&, App&) { ++clicks; open = !open; }))
            .child(div().id("plain").size(20));
    });
    w->click_element("pick");
    EXPECT_EQ(clicks, 1);
    auto tree = w->window().accessibility_tree();
    ASSERT_EQ(tree.size(), 1u);
    EXPECT_EQ(tree[0].first, "pick");
    EXPECT_EQ(tree[0].second.expanded, true);
    EXPECT_EQ(tree[0].second.value, "Red");
    EXPECT_FALSE(w->window().accessibility_of("plain"));
}

namespace {
// Holds a text with the caret after its second character ("é" is one character, one unit).
class HeldText final : public zorv_test::TypedText {
public:
    HeldText() { text = "h\xC3\xA9\xF0\x9F\x98\x80!"; }  // "hé😀!": 4 characters, 5 UTF-16 units
    std::optional<SelectedRange> selected_range(bool) override { return SelectedRange{{4, 4}, false}; }
    void replace_text_in_range(std::optional<Utf16Range>, std::string const&) override {}
    std::size_t text_length() override { return 5; }
};
}

// What a screen reader is handed: each object under its nearest accessible box, named by
// its record or its texts, a field's text and caret from the input drawn inside it, focus
// where the window's is, and a click for what takes clicks (boxes with an id and a click
// listener count as buttons even without a record).
TEST(Accessibility, ObjectsCarryTreeNamesTextCaretFocusAndClicks) {
    headless::Host host;
    auto held = std::make_shared<HeldText>();
    FocusHandle inner;
    int sent = 0, rows = 0;
    bool disabled = false;
    auto noop = [](ClickEvent const&, EventControl&, Window&, App&) {};
    auto w = host.open({300, 300}, [&](Window& win, App&) {
        if (inner.id.value == 0)
            inner = win.focus_handle();
        return div().flex_col()
            .child(div().id("dialog").flex_col().accessible({Role::Dialog, "Sign in", {}, {}, false, false, {}})
                       .child(div().id("field").h(20).accessible({Role::TextField, "Name", {}, {}, false, false, {}})
                                  .child(div().id("editor").size(20).track_focus(inner)
                                             .on_paint([&](Bounds, std::any&, Window& w2, App&) { w2.handle_input(inner, held); })))
                       .child(div().id("send").h(20).accessible({Role::Button, "", {}, {}, disabled, false, {}})
                                  .on_click([&](ClickEvent const& e, EventControl&, Window&, App&) { sent += e.from_keyboard; })
                                  .child(text("Sign")).child(div().child(text("in")))))
            .child(div().id("row").h(20).on_click([&](ClickEvent const&, EventControl&, Window&, App&) { ++rows; })
                       .child(text("Home")))
            .child(div().h(20).on_click(noop).child(text("no id")));
    });
    auto objects = w->window().accessible_objects();
    ASSERT_EQ(objects.size(), 4u);
    auto const& [dialog, field, send, row] = std::tie(objects[0], objects[1], objects[2], objects[3]);
    EXPECT_EQ(dialog.parent, -1);
    EXPECT_EQ(field.parent, 0);
    EXPECT_EQ(send.parent, 0);
    EXPECT_EQ(row.parent, -1);
    EXPECT_EQ(send.text, "Sign in");
    EXPECT_EQ(row.info.role, Role::Button);
    EXPECT_EQ(row.text, "Home");
    EXPECT_TRUE(send.clickable && row.clickable && !field.clickable);
    EXPECT_EQ(field.text, held->text);
    EXPECT_EQ(field.caret, 3u);
    EXPECT_TRUE(field.focusable);
    EXPECT_FALSE(field.focused);
    EXPECT_FALSE(dialog.focusable);
    EXPECT_EQ(field.bounds, *w->window().bounds_of("field"));

    EXPECT_TRUE(w->window().focus_accessible(field.key));
    w->run_until_idle();
    auto const after_focus = w->window().accessible_objects();  // a new list: the names above still read the first
    ASSERT_EQ(after_focus.size(), 4u);
    EXPECT_TRUE(after_focus[1].focused);
    EXPECT_FALSE(after_focus[0].focused);
    EXPECT_FALSE(w->window().focus_accessible(row.key));  // nothing inside it takes focus

    EXPECT_TRUE(w->window().click_accessible(send.key));
    EXPECT_TRUE(w->window().click_accessible(row.key));
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(rows, 1);
    EXPECT_FALSE(w->window().click_accessible(field.key));
    EXPECT_FALSE(w->window().click_accessible("gone"));
    disabled = true;
    w->window().refresh();
    w->run_until_idle();
    EXPECT_FALSE(w->window().click_accessible(send.key));
    EXPECT_EQ(sent, 1);
}

// The click an assistive technology asks for toggles a check box or a switch as a pointer's
// click does (their keyboard clicks are Enter's, which they leave alone), and opens a combo
// box or a colour well, which open on the pointer's press.
TEST(Accessibility, ClicksAskedForToggleAndOpen) {
    headless::Host host;
    std::vector<std::string> seen;
    auto pointer_only = [&](std::string what) {
        return [&seen, what](ClickEvent const& e, EventControl&, Window&, App&) {
            if (!e.from_keyboard)
                seen.push_back(what);
        };
    };
    auto pressed = [&](std::string what) {
        return [&seen, what](MouseDownEvent const&, EventControl&, Window&, App&) { seen.push_back(what); };
    };
    auto w = host.open({300, 300}, [&](Window&, App&) {
        return div().flex_col()
            .child(div().id("box").size(20).accessible({Role::Checkbox, "Box", false}).on_click(pointer_only("box")))
            .child(div().id("switch").size(20).accessible({Role::Switch, "Switch", true}).on_click(pointer_only("switch")))
            .child(div().id("pick").size(20).accessible({Role::ComboBox, "Fruit", {}, false})
                       .on_mouse_down(MouseButton::Left, pressed("pick")))
            .child(div().id("well").size(20).accessible({Role::ColorWell, "Tint", {}, false})
                       .on_mouse_down(MouseButton::Left, pressed("well")))
            .child(div().id("drawn").size(20).accessible({Role::ComboBox, "Shown only", {}, false}));
    });
    auto objects = w->window().accessible_objects();
    ASSERT_EQ(objects.size(), 5u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(objects[i].clickable) << objects[i].id;
        EXPECT_TRUE(w->window().click_accessible(objects[i].key)) << objects[i].id;
    }
    EXPECT_FALSE(objects[4].clickable);
    EXPECT_FALSE(w->window().click_accessible(objects[4].key));
    EXPECT_EQ(seen, (std::vector<std::string>{"box", "switch", "pick", "well"}));
}

// A box that takes clicks without a focus of its own is reached by Tab (with a ring drawn
// while the keyboard brought focus there) and clicked by Enter; a press leaves focus alone.
TEST(Accessibility, ClickableBoxesAreTabStopsWithARing) {
    headless::Host host;
    int opened = 0;
    FocusHandle field;
    auto w = host.open({200, 200}, [&](Window& win, App&) {
        if (field.id.value == 0)
            field = win.focus_handle();
        return div().flex_col()
            .child(div().id("field").size(20).track_focus(field)  // a part of a Tab stop gets no stop
                       .child(div().id("part").size(5).on_click([](ClickEvent const&, EventControl&, Window&, App&) {})))
            .child(div().id("row").size(20).on_click([&](ClickEvent const&, EventControl&, Window&, App&) { ++opened; }))
            .child(div().size(20).on_click([](ClickEvent const&, EventControl&, Window&, App&) {}))  // no id: left out
            .child(div().id("row2").size(20).on_click([&](ClickEvent const&, EventControl&, Window&, App&) { opened += 10; }));
    });
    auto ring = [&] {
        for (auto* s : w->display_list().all<ShadowPrimitive>())
            if (s->shadow.spread == 3 && s->bounds == *w->bounds("row"))
                return true;
        return false;
    };
    w->window().focus(field);
    w->run_until_idle();
    ASSERT_TRUE(w->click_element("row"));
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(w->window().is_focused(field));
    EXPECT_FALSE(ring());
    w->key("tab");
    w->run_until_idle();
    EXPECT_EQ(w->window().focused_element_ids().back(), "row");
    EXPECT_TRUE(ring());
    w->key("enter");
    EXPECT_EQ(opened, 2);
    // The arrows move along the rows (the box without an id is no stop), and stop at the ends.
    w->key("down");
    w->run_until_idle();
    EXPECT_EQ(w->window().focused_element_ids().back(), "row2");
    EXPECT_FALSE(ring());
    w->key("down");
    w->key("space");
    EXPECT_EQ(opened, 12);
    w->key("up");
    w->run_until_idle();
    EXPECT_EQ(w->window().focused_element_ids().back(), "row");
    w->key("tab");
    w->key("tab");  // round to the field
    w->run_until_idle();
    EXPECT_TRUE(w->window().is_focused(field));
    EXPECT_FALSE(ring());
}

// A text field's box is ringed while the keyboard brought focus to the field inside it,
// unless it draws a ring of its own; a press into it draws none.
TEST(Accessibility, AFieldsBoxIsRingedWhenTheKeyboardBringsFocusInside) {
    headless::Host host;
    FocusHandle first, plain, own;
    auto w = host.open({200, 200}, [&](Window& win, App&) {
        if (first.id.value == 0) {
            first = win.focus_handle();
            plain = win.focus_handle();
            own = win.focus_handle();
        }
        auto field = [](char const* id, FocusHandle h) {
            return div().id(id).size(40).accessible({Role::TextField, id}).child(div().size(20).track_focus(h));
        };
        return div().flex_col()
            .child(div().id("first").size(20).track_focus(first))
            .child(field("plain", plain).shadow({Shadow{rgb(0, 0.1f), {0, 1}, 1, 0, false}}))
            .child(field("own", own).shadow({Shadow{rgb(0x2563eb, 0.4f), {}, 0, 3, false}}));
    });
    auto rings = [&](char const* id) {
        int n = 0;
        for (auto* s : w->display_list().all<ShadowPrimitive>())
            if (s->shadow.spread == 3 && s->bounds == *w->bounds(id))
                ++n;
        return n;
    };
    w->window().focus(first);
    w->run_until_idle();
    EXPECT_EQ(rings("plain"), 0);
    w->key("tab");
    w->run_until_idle();
    ASSERT_TRUE(w->window().is_focused(plain));
    EXPECT_EQ(rings("plain"), 1);
    w->key("tab");
    w->run_until_idle();
    ASSERT_TRUE(w->window().is_focused(own));
    EXPECT_EQ(rings("plain"), 0);
    EXPECT_EQ(rings("own"), 1) << "its own ring, not a second one";
    auto box = *w->bounds("plain");
    w->click({box.left() + 5, box.top() + 5});
    w->run_until_idle();
    ASSERT_TRUE(w->window().is_focused(plain));
    EXPECT_EQ(rings("plain"), 0) << "focus by a press";
}

// A radio group that is one Tab stop (the group takes focus, arrows choose) is read as a
// desktop's radio group: every radio focusable, focus on the checked one while the group
// has it, and a reader's focus on a radio lands on the group.
TEST(Accessibility, ARadioGroupHoldingFocusShowsItOnItsCheckedRadio) {
    headless::Host host;
    FocusHandle group;
    auto w = host.open({300, 100}, [&](Window& win, App&) {
        if (group.id.value == 0)
            group = win.focus_handle();
        return div().id("mode").flex_row().track_focus(group).accessible({Role::RadioGroup, "Light or dark"})
            .child(div().id("light").size(20).accessible({Role::Radio, "Light", false}))
            .child(div().id("dark").size(20).accessible({Role::Radio, "Dark", true}));
    });
    auto read = [&] {
        std::vector<std::tuple<std::string, bool, bool>> seen;
        for (auto const& o : w->window().accessible_objects())
            seen.emplace_back(o.id, o.focusable, o.focused);
        return seen;
    };
    using Seen = std::vector<std::tuple<std::string, bool, bool>>;
    EXPECT_EQ(read(), (Seen{{"mode", true, false}, {"light", true, false}, {"dark", true, false}}));
    auto light = w->window().accessible_objects()[1].key;
    EXPECT_TRUE(w->window().focus_accessible(light));
    w->run_until_idle();
    EXPECT_EQ(read(), (Seen{{"mode", true, false}, {"light", true, false}, {"dark", true, true}}));
}
