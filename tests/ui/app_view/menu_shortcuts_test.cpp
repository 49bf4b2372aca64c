// Keyboard shortcuts of an open, focused app menu: a key that is an enabled entry's
// shortcut chooses it wherever it sits; any other key goes on.
#include "view_fixture.h"

#include <gtest/gtest.h>

using namespace app_view_tests;
using tree::EventName;
using tree::Kind;
namespace op = tree::op;

namespace {

// Menu 1 anchored on button 2: a disabled entry on Ctrl+D, and an enabled one on Ctrl+E
// two submenus down (written "ctrl+e", the same Control key as "cmd").
constexpr std::string_view items = R"([
    "A",
    {"label": "Off", "value": "off", "shortcut": "cmd+d", "disabled": true},
    {"label": "More", "items": ["B", {"label": "Deeper", "items": [
        {"label": "Deep", "value": "deep", "shortcut": "ctrl+e"}]}]}
])";

void open_menu(Scene& s) {
    tree::Batch batch;
    add(batch, 1, Kind::Menu, R"({"onSelect": true, "items": )" + std::string(items) + "}");
    add(batch, 2, Kind::Button, R"({"label": "Open"})", 1);
    s.apply(std::move(batch));
    s.draw();
    ASSERT_TRUE(s.window->click_element("anchor#1"));
    s.draw();
    ASSERT_TRUE(s.read().overlay(1)->open);
}

bool open(Scene const& s) { return s.read().overlay(1)->open; }

}

TEST(AppViewMenuShortcuts, AnEnabledEntryDeepInAClosedSubmenuIsChosen) {
    Scene s;
    open_menu(s);
    ASSERT_EQ(s.read().overlay(1)->path.levels.size(), 1u);  // no submenu open
    EXPECT_TRUE(s.window->key("cmd-e"));
    EXPECT_EQ(s.take_events(), (std::vector{tree::UiEvent{1, EventName::Select, json::Value("deep")}}));
    EXPECT_FALSE(open(s));
}

TEST(AppViewMenuShortcuts, OtherKeysGoOnAndChooseNothing) {
    // A disabled entry's shortcut, a near miss in the modifiers, a key no entry has.
    for (auto key : {"cmd-d", "shift-cmd-e", "alt-e", "e", "fn-cmd-e"}) {
        SCOPED_TRACE(key);
        Scene s;
        open_menu(s);
        EXPECT_FALSE(s.window->key(key));
        EXPECT_TRUE(s.take_events().empty());
        EXPECT_TRUE(open(s));
    }
}

TEST(AppViewMenuShortcuts, TheKeyTextIsReadInLowerCase) {
    Scene s;
    open_menu(s);
    gui::Keystroke k;
    k.key = "E";
    k.modifiers.control = true;
    bool chosen = false;
    s.with([&](AppView& v, auto& cx) { chosen = v.menu_shortcut(1, k, s.w(), cx); });
    EXPECT_TRUE(chosen);
    EXPECT_EQ(s.take_events(), (std::vector{tree::UiEvent{1, EventName::Select, json::Value("deep")}}));
}

// As with a click, the shortcut of a faulted app's menu closes the menu and tells the app nothing.
TEST(AppViewMenuShortcuts, AFaultedAppGetsNothing) {
    Scene s;
    open_menu(s);
    s.apply({op::Fault{}});
    s.draw();
    gui::Keystroke k;
    k.key = "e";
    k.modifiers.control = true;
    bool chosen = false;
    s.with([&](AppView& v, auto& cx) { chosen = v.menu_shortcut(1, k, s.w(), cx); });
    EXPECT_TRUE(chosen);
    EXPECT_FALSE(open(s));
    EXPECT_TRUE(s.take_events().empty());
}
