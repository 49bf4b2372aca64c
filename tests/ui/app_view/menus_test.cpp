// App menus opened from their anchor, stepped by the pointer and the keys.
#include "view_fixture.h"

#include <gtest/gtest.h>

using namespace app_view_tests;
using tree::EventName;
using tree::Kind;
namespace op = tree::op;

namespace {

// Menu 1 with the given items and a button 2 as its anchor, drawn.
void menu(Scene& s, std::string_view items, std::string_view more = "") {
    // `more` is pasted straight after the items value, inside the same props object, so text given
    // there has to start with a comma.
    tree::Batch batch;
    add(batch, 1, Kind::Menu, R"({"onSelect": true, "items": )" + std::string(items) + std::string(more) + "}");
    // The last argument makes the button a child of menu 1, which is what the tests then click as
    // "anchor#1".
    add(batch, 2, Kind::Button, R"({"label": "Open"})", 1);
    s.apply(std::move(batch));
    s.draw();
}

// A menu that has no overlay state yet counts as closed, so the null check comes before the read.
bool open(Scene const& s) { return s.read().overlay(1) && s.read().overlay(1)->open; }

}

TEST(AppViewMenus, KeysMoveThroughTheMenuAndAChoiceReachesTheApp) {
    Scene s;
    menu(s, R"(["A", {"label": "Delete", "value": "del"}, "C"])");
    ASSERT_TRUE(s.window->click_element("anchor#1"));
    s.draw();
    ASSERT_TRUE(open(s));
    EXPECT_TRUE(s.window->bounds("menu-level-0#1"));
    // Opening highlights no row, so the first Down lands on "A" and the second on "Delete". Enter
    // then sends that entry's value, "del", not its label.
    s.window->key("down");
    s.window->key("down");
    s.window->key("enter");
    EXPECT_EQ(s.take_events(), (std::vector{tree::UiEvent{1, EventName::Select, json::Value("del")}}));
    EXPECT_FALSE(open(s));
    s.draw();
    EXPECT_TRUE(s.window->bounds("menu-level-0#1"));  // fading out
    // The state is closed as soon as the choice is made, but the level stays on screen for its
    // fade. Its bounds are gone only once the clock has moved on.
    s.window->advance(gui::Duration::ms(150));
    EXPECT_FALSE(s.window->bounds("menu-level-0#1"));
}

TEST(AppViewMenus, PointingOpensSubmenusAndClicksChoose) {
    Scene s;
    menu(s, R"(["A", {"label": "More", "items": ["B1", "B2"]}, {"separator": true}, {"label": "X", "disabled": true}])");
    s.with([&](AppView& v, auto& cx) { v.toggle_from_anchor(1, s.w(), cx); });
    s.draw();
    // The numbers are the menu, the level and the row. Row 1 holds a submenu, so the path becomes
    // row 1 at level 0 plus a second level with nothing highlighted yet.
    s.with([&](AppView& v, auto& cx) { v.menu_point(1, 0, 1, cx); });
    EXPECT_EQ(s.read().overlay(1)->path.levels, (std::vector<std::optional<std::size_t>>{1, std::nullopt}));
    s.draw();
    EXPECT_TRUE(s.window->bounds("menu-level-1#1"));
    // A separator or a disabled row clears the highlight of its level.
    s.with([&](AppView& v, auto& cx) { v.menu_point(1, 0, 3, cx); });
    // Row 3 is disabled: the submenu's level goes too, leaving a single level without a highlight.
    EXPECT_EQ(s.read().overlay(1)->path.levels, (std::vector<std::optional<std::size_t>>{std::nullopt}));
    s.with([&](AppView& v, auto& cx) { v.menu_point(1, 0, 1, cx); });
    // Level 1, row 1 is "B2". An entry written as a plain string sends its own text as the value.
    s.with([&](AppView& v, auto& cx) { v.menu_choose(1, 1, 1, s.w(), cx); });
    EXPECT_EQ(s.take_events(), (std::vector{tree::UiEvent{1, EventName::Select, json::Value("B2")}}));
    EXPECT_FALSE(open(s));
}

TEST(AppViewMenus, ChoosingSendsNothingWithoutOnSelectOrWhileFaulted) {
    // Each pass has one reason for silence: the faulted one does ask for onSelect, the other
    // leaves it out and has no fault.
    for (bool faulted : {false, true}) {
        Scene s;
        if (faulted) {
            menu(s, R"(["A"])");
        } else {
            tree::Batch batch;
            add(batch, 1, Kind::Menu, R"({"items": ["A"]})");
            add(batch, 2, Kind::Button, R"({"label": "Open"})", 1);
            s.apply(std::move(batch));
            s.draw();
        }
        s.with([&](AppView& v, auto& cx) { v.toggle_from_anchor(1, s.w(), cx); });
        if (faulted)
            s.apply({op::Fault{}});
        // The choice still closes the menu in both passes; just the event is held back.
        s.with([&](AppView& v, auto& cx) { v.menu_choose(1, 0, 0, s.w(), cx); });
        EXPECT_FALSE(open(s));
        EXPECT_TRUE(s.take_events().empty());
    }
}

TEST(AppViewMenus, EscapeAndTheBackdropClose) {
    Scene s;
    menu(s, R"(["A", "B"])");
    ASSERT_TRUE(s.window->click_element("anchor#1"));
    s.draw();
    s.window->key("escape");
    EXPECT_FALSE(open(s));
    ASSERT_TRUE(s.window->click_element("anchor#1"));
    s.draw();
    ASSERT_TRUE(open(s));
    // This point lies away from the open menu, so the click meets the backdrop.
    s.window->click({400, 300});
    EXPECT_FALSE(open(s));
    EXPECT_TRUE(s.take_events().empty());
}

// Eight levels of a menu are drawn: the keys reach a row of the eighth and no deeper, so
// nothing is chosen that the person can't see.
TEST(AppViewMenus, TheKeysStayInTheLevelsDrawn) {
    // With 8 levels the leaf sits in the last level drawn; with 9 it sits one level past it.
    for (int depth : {8, 9}) {
        SCOPED_TRACE(depth);
        // Built from the innermost list outwards: for depth 8 the loop wraps the leaf seven times,
        // L6 first and L0 last, which makes eight levels.
        std::string items = R"(["leaf"])";
        for (int level = depth - 2; level >= 0; --level)
            items = R"([{"label": "L)" + std::to_string(level) + R"(", "items": )" + items + "}]";
        Scene s;
        menu(s, items);
        ASSERT_TRUE(s.window->click_element("anchor#1"));
        s.draw();
        s.window->key("down");
        // More presses than there are levels, so the extra ones have to leave the path as it is.
        for (int i = 0; i < depth + 2; ++i) {
            s.window->key("right");
            s.draw();
        }
        // Highlights are counted, not levels, because an open submenu without a highlight also
        // takes a place in the path.
        auto const levels = s.read().overlay(1)->path.levels;
        auto highlighted = std::count_if(levels.begin(), levels.end(), [](auto const& l) { return l.has_value(); });
        EXPECT_EQ(highlighted, 8);
        EXPECT_TRUE(s.window->bounds("menu-level-7#1"));
        // At depth 9 the eighth highlighted row is L7, which is a submenu entry and has no choice
        // to send.
        s.window->key("enter");
        auto events = s.take_events();
        if (depth == 8)
            EXPECT_EQ(events, (std::vector{tree::UiEvent{1, EventName::Select, json::Value("leaf")}}));
        else
            EXPECT_TRUE(events.empty());
    }
}
