// The Settings screen by the keyboard alone: the page list, the segmented controls, the
// Appearance sliders, cards and accents are Tab stops with a ring, and their keys change
// what they show.
#include "screen.h"

#include "core/theme/presets.h"
#include "ui/controls/keys.h"

#include <gtest/gtest.h>

#include <charconv>
#include <set>
#include <string>
#include <vector>

namespace zorv_mac::settings::testing {
namespace {

// The Appearance page with the built-in themes offered to all spaces and the controls' keys
// installed as the program's start installs them.
struct KeyedScreen : Screen {
    KeyedScreen() : Screen({1400, 1500}) {
        zorv_ui::controls::register_actions(host.app().actions());
        zorv_ui::controls::bind_keys(host.app());
        page = nav::SettingsPage::Appearance;
        workspace.spaces = {space("home", "Home")};
        for (auto& spec : zorv_core::theme::built_in())
            workspace.all_spaces.offered.push_back({spec, std::nullopt});
        redraw();
    }
    std::string focused() const {
        auto ids = window->window().focused_element_ids();
        return ids.empty() ? "" : ids.back();
    }
    void key(char const* k) {
        window->key(k);
        redraw();
    }
    // Tab until the element `id` has focus; false after a whole round.
    bool tab_to(std::string const& id) {
        for (int i = 0; i < 200 && focused() != id; ++i)
            key("tab");
        return focused() == id;
    }
    // A 3 px focus ring drawn around (or on the thumb inside) the element.
    bool ringed(std::string const& id) const {
        auto b = bounds(id);
        if (!b)
            return false;
        for (auto const* s : window->display_list().all<gui::ShadowPrimitive>())
            if (s->shadow.spread == 3 && s->bounds.intersect(*b).size.width > 0)
                return true;
        return false;
    }
};

// General's Week starts on is the form controls' select: a Tab stop whose Down opens its
// menu on the chosen day and moves on, Enter picks and keeps focus on it, Escape closes
// unchanged, and an open menu is drawn above the page (the rows below stay where they were).
TEST(SettingsKeyboard, WeekStartsOnOpensMovesPicksAndClosesByKeys) {
    KeyedScreen s;
    s.page = nav::SettingsPage::General;
    s.redraw();
    ASSERT_TRUE(s.tab_to("week-start"));
    EXPECT_TRUE(s.ringed("week-start"));
    auto below = s.bounds("fault-reports");
    ASSERT_TRUE(below);
    s.key("down");
    ASSERT_TRUE(s.bounds("option#0")) << "open";
    EXPECT_EQ(s.window->window().accessibility_of("option#0")->active, true) << "the chosen day highlighted";
    EXPECT_EQ(s.bounds("fault-reports"), below) << "the menu lies above the page";
    s.key("down");
    EXPECT_EQ(s.window->window().accessibility_of("option#1")->active, true);
    EXPECT_EQ(s.window->window().accessibility_of("option#0")->active, false);
    s.key("enter");
    EXPECT_EQ(s.last_call(), "start_weeks_on(sunday)");
    EXPECT_FALSE(s.bounds("option#1")) << "picking closes the menu";
    EXPECT_EQ(s.focused(), "week-start");
    s.calls->calls.clear();
    s.key("down");
    ASSERT_TRUE(s.bounds("option#0"));
    s.key("end");
    s.key("escape");
    EXPECT_FALSE(s.bounds("option#0")) << "Escape closes";
    EXPECT_TRUE(s.calls->calls.empty()) << "and picks nothing";
    EXPECT_EQ(s.focused(), "week-start");
}

TEST(SettingsKeyboard, ASegmentedControlIsOneTabStopWhoseArrowsChoose) {
    KeyedScreen s;
    ASSERT_TRUE(s.tab_to("appearance"));
    EXPECT_TRUE(s.ringed("appearance"));
    s.key("tab");
    EXPECT_EQ(s.focused().rfind("appearance-", 0), std::string::npos) << "Tab leaves the control, not its next segment: "
                                                                       << s.focused();
    s.key("shift-tab");
    ASSERT_EQ(s.focused(), "appearance");
    s.key("left");
    EXPECT_TRUE(s.calls->calls.empty()) << "Left on the first option keeps it";
    s.key("right");
    EXPECT_EQ(s.last_call(), "set_appearance(1)");
    s.appearance = zorv_ui::theme::Mode::Dark;
    s.redraw();
    s.key("right");
    EXPECT_EQ(s.last_call(), "set_appearance(2)");
    s.appearance = zorv_ui::theme::Mode::System;
    s.redraw();
    auto const before = s.calls->calls.size();
    s.key("right");
    EXPECT_EQ(s.calls->calls.size(), before) << "no wrap past the last";
    s.key("home");
    EXPECT_EQ(s.last_call(), "set_appearance(0)");
    EXPECT_EQ(s.focused(), "appearance");
    EXPECT_TRUE(s.ringed("appearance"));

    // Density, the same control on the adjustments panel.
    ASSERT_TRUE(s.tab_to("density"));
    s.key("end");
    ASSERT_TRUE(s.calls->adjusted.density);
    EXPECT_EQ(*s.calls->adjusted.density, zorv_core::theme::Density::Roomy);
}

TEST(SettingsKeyboard, SlidersStepWithTheKitsKeys) {
    KeyedScreen s;
    ASSERT_TRUE(s.tab_to("corners"));
    EXPECT_TRUE(s.ringed("corners-thumb"));
    auto const shown = s.window->window().accessibility_of("corners").value().value.value();
    float start = 0;
    ASSERT_EQ(std::from_chars(shown.data(), shown.data() + shown.size(), start).ec, std::errc()) << shown;
    struct Case {
        char const* key;
        float corners;
    };
    // The adjustments stay as recorded: every key steps from the value drawn.
    for (auto c : {Case{"right", start + 1}, Case{"up", start + 1}, Case{"left", start - 1}, Case{"down", start - 1},
                   Case{"pageup", start + 2}, Case{"pagedown", start - 2}, Case{"end", 20}, Case{"home", 0}}) {
        s.calls->adjusted.corners.reset();
        s.key(c.key);
        ASSERT_TRUE(s.calls->adjusted.corners) << c.key;
        EXPECT_FLOAT_EQ(*s.calls->adjusted.corners, c.corners) << c.key;
    }
    ASSERT_TRUE(s.tab_to("text-size"));
    EXPECT_TRUE(s.ringed("text-size-thumb"));
    s.key("end");
    ASSERT_TRUE(s.calls->adjusted.text_size);
    EXPECT_FLOAT_EQ(*s.calls->adjusted.text_size, 17);
}

TEST(SettingsKeyboard, EveryStopOfTheAppearancePageShowsARingAndCardsAndAccentsTakeEnterAndSpace) {
    KeyedScreen s;
    std::set<std::string> stops;
    s.key("tab");
    std::string const first = s.focused();
    do {
        auto const id = s.focused();
        ASSERT_FALSE(id.empty());
        EXPECT_TRUE(s.ringed(id) || s.ringed(id + "-thumb")) << id << " has focus without a ring";
        stops.insert(id);
        s.key("tab");
    } while (s.focused() != first && stops.size() < 200);
    for (auto id : {"settings-page-General", "settings-page-Backup", "theme-space", "appearance", "theme-card#0", "theme-card#1",
                    "theme-card#3", "accent#1", "accent-custom", "corners", "density", "text-size", "sans", "mono", "fallback"})
        EXPECT_TRUE(stops.count(id)) << id << " is no Tab stop";

    // The chosen card is a stop too, so the keyboard (and a reader) reaches it; Enter on it
    // chooses nothing anew.
    ASSERT_TRUE(s.tab_to("theme-card#0"));
    auto const before = s.calls->calls.size();
    s.key("enter");
    EXPECT_EQ(s.calls->calls.size(), before) << s.last_call();

    ASSERT_TRUE(s.tab_to("theme-card#2"));
    s.key("enter");
    EXPECT_EQ(s.last_call(), "choose_theme(graphite)");
    ASSERT_TRUE(s.tab_to("accent#2"));
    s.key("space");
    EXPECT_EQ(s.last_call(), "adjust_theme");
    ASSERT_TRUE(s.calls->adjusted.accent);
}

TEST(SettingsKeyboard, UpAndDownInThePageListOpenThePageBeside) {
    KeyedScreen s;
    ASSERT_TRUE(s.tab_to("settings-page-Appearance"));
    EXPECT_TRUE(s.ringed("settings-page-Appearance"));
    s.key("down");
    EXPECT_EQ(s.last_call(), "open_page(2)");
    EXPECT_EQ(s.focused(), "settings-page-Hosts and devices");
    s.page = nav::SettingsPage::HostsAndDevices;
    s.redraw();
    EXPECT_TRUE(s.ringed("settings-page-Hosts and devices"));
    s.key("up");
    EXPECT_EQ(s.last_call(), "open_page(1)");
    EXPECT_EQ(s.focused(), "settings-page-Appearance");
    ASSERT_TRUE(s.tab_to("settings-page-General"));
    auto const before = s.calls->calls.size();
    s.key("up");
    EXPECT_EQ(s.calls->calls.size(), before) << "nothing above the first page";
    EXPECT_EQ(s.focused(), "settings-page-General");
}

}
}
