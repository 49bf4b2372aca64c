// The window's chrome: the sidebar, dock, bars, overlays, palette and drag reordering,
// drawn on the headless host from a Shell whose asks are recorded.
#include "app/shell/drag.h"
#include "app/shell/layouts.h"
#include "app/shell/marks.h"
#include "app/shell/overlays.h"
#include "app/shell/palette_view.h"
#include "app/shell/sidebar.h"
#include "app/shell/space_sheet.h"
#include "app/shell/view.h"

#include "fixtures/golden_png.h"
#include "gui/headless/host.h"
#include "ui/theme/theme.h"

#include <gtest/gtest.h>

namespace zorv_mac::shell {
namespace {

using live::workspace::SpaceReach;
using live::workspace::SpaceRole;

struct Recorder final : Outside {
    std::vector<Ask> asks;
    void ask(Ask asked) override { asks.push_back(std::move(asked)); }
    template<class Kind>
    std::vector<Kind> chrome() const {
        std::vector<Kind> out;
        for (auto const& a : asks)
            if (auto const* c = std::get_if<ask::Chrome>(&a))
                if (auto const* k = std::get_if<Kind>(&c->what))
                    out.push_back(*k);
        return out;
    }
};

live::workspace::AppEntry app(std::string id, std::string name, std::string icon = "list", std::string color = "blue") {
    live::workspace::AppEntry entry;
    entry.manifest.id = std::move(id);
    entry.manifest.name = std::move(name);
    entry.manifest.icon = std::move(icon);
    entry.manifest.color = std::move(color);
    return entry;
}

live::workspace::Space space(std::string id, std::string name, std::string color = "green") {
    live::workspace::Space s;
    s.id = std::move(id);
    s.name = std::move(name);
    s.letter = s.name.substr(0, 1);
    s.color = std::move(color);
    return s;
}

Start start_with(std::vector<live::workspace::Space> spaces) {
    Start start;
    start.data.workspace.spaces = std::move(spaces);
    start.data.settings.cloud.signed_in = live::account::signed_in::Account{"Ada", {}, {}, "laptop"};
    start.space = start.data.workspace.spaces.front().id;
    start.person = "Ada";
    return start;
}

std::vector<live::workspace::Space> three_spaces() {
    auto home = space("home", "Home");
    home.apps = {app("notes", "Notes"), app("tasks", "Tasks", "check", "violet"), app("odd", "Odd", "no-such-icon", "teal")};
    auto work = space("work", "Work", "blue");
    auto family = space("family", "Family", "graphite");
    return {home, work, family};
}

struct Drawn {
    gui::headless::Host host;
    Recorder outside;
    Shell shell;
    std::unique_ptr<gui::headless::TestWindow> window;
    explicit Drawn(Start start, bool dark = false) : shell(std::move(start), outside) {
        gui::WindowOptions options;
        window = host.open({1280, 800}, [this](gui::Window& w, gui::App& app) { return render(shell, w, app); }, options);
        if (dark)
            zorv_ui::theme::force_mode(window->window(), zorv_ui::theme::Mode::Dark, host.app());
        window->run_until_idle();
    }
    gui::Bounds at(std::string const& id) {
        auto b = window->bounds(id);
        EXPECT_TRUE(b) << id;
        return b.value_or(gui::Bounds{});
    }
    gui::Point centre(std::string const& id) {
        auto b = at(id);
        return {b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2};
    }
    void redraw() {
        window->window().refresh();
        window->run_until_idle();
    }
};

// ---- rules -------------------------------------------------------------------------------

TEST(ChromeRules, MovedPutsTheDraggedIdNextToTheFirstTarget) {
    using V = std::vector<std::string>;
    struct Case { V order; std::string dragged, target; bool after; V expected; };
    std::vector<Case> cases = {
        {{"a", "b", "c", "d"}, "a", "c", true, {"b", "c", "a", "d"}},
        {{"a", "b", "c", "d"}, "d", "b", false, {"a", "d", "b", "c"}},
        {{"a", "b", "c", "d"}, "b", "c", false, {"a", "b", "c", "d"}},
        {{"a", "b", "c"}, "a", "c", true, {"b", "c", "a"}},
        {{"a", "b", "c"}, "c", "a", false, {"c", "a", "b"}},
        {{"a", "b", "c"}, "b", "b", true, {"a", "b", "c"}},       // the target is the dragged id
        {{"a", "b", "c"}, "a", "z", false, {"a", "b", "c"}},      // no such target
        {{"a", "b", "a", "c"}, "a", "c", false, {"b", "a", "c"}}, // every occurrence goes
        {{"a", "b", "b"}, "a", "b", true, {"b", "a", "b"}},       // next to the first occurrence
    };
    for (auto const& c : cases)
        EXPECT_EQ(reorder::moved(c.order, c.dragged, c.target, c.after), c.expected) << c.dragged << " to " << c.target;
    EXPECT_FALSE(reorder::beyond_latch({0, 0}, {4, 0}));
    EXPECT_FALSE(reorder::beyond_latch({0, 0}, {2.4f, 3.2f}));  // exactly 4 away
    EXPECT_TRUE(reorder::beyond_latch({0, 0}, {3, 3}));
}

TEST(ChromeRules, WhatGoesWithASpace) {
    auto s = space("s", "S");
    std::vector<std::pair<std::size_t, std::string>> cases = {
        {0, "every conversation in it"},
        {1, "everything in it: A, the data and every conversation"},
        {2, "everything in it: A and B, the data and every conversation"},
        {3, "everything in it: A, B and C, the data and every conversation"},
        {4, "everything in it: A, B and 2 more apps, the data and every conversation"},
        {6, "everything in it: A, B and 4 more apps, the data and every conversation"},
    };
    for (auto const& [count, expected] : cases) {
        s.apps.clear();
        for (std::size_t i = 0; i < count; ++i)
            s.apps.push_back(app("a" + std::to_string(i), std::string(1, static_cast<char>('A' + i))));
        EXPECT_EQ(overlays::what_goes(s), expected);
    }
}

TEST(ChromeRules, SpaceActionRows) {
    struct Case {
        char const* what;
        bool cloud;
        SpaceRole role;
        SpaceReach reach;
        bool support, copy_left;
        std::size_t count;
        std::string expected;
    };
    auto O = SpaceRole::Owner, A = SpaceRole::Admin, M = SpaceRole::Member, G = SpaceRole::Guest;
    auto T = SpaceReach::There;
    std::vector<Case> cases = {
        {"local owner", false, O, T, false, false, 1, "edit activity-log export import move-space send-to-support remove-space"},
        {"local with a copy left", false, O, T, false, true, 1,
         "edit activity-log export import move-space send-to-support remove-copy-left remove-space"},
        {"local support copy", false, O, T, true, false, 2, "edit activity-log export import remove-space"},
        {"cloud owner", true, O, T, false, false, 2,
         "edit invite members chat-data activity-log export import move-space send-to-support remove-space"},
        {"cloud admin", true, A, T, false, false, 2,
         "edit invite members chat-data activity-log export import send-to-support leave-space remove-space"},
        {"cloud member, two spaces", true, M, T, false, false, 2, "edit members chat-data import leave-space remove-space"},
        {"cloud member, one space", true, M, T, false, false, 1, "edit members chat-data import remove-space"},
        {"cloud guest", true, G, T, false, false, 3, "edit members chat-data import leave-space remove-space"},
        {"gone from the cloud", true, A, SpaceReach::Gone, false, false, 2, "remove-space"},
        {"no longer a member", true, M, SpaceReach::NotAMember, false, false, 2, "remove-space"},
    };
    for (auto const& c : cases) {
        auto s = space("s", "S");
        s.in_cloud = c.cloud;
        s.role = c.role;
        s.reach = c.reach;
        s.support_copy = c.support;
        s.copy_left = c.copy_left;
        std::string got;
        for (auto const& id : overlays::space_action_ids(s, c.count)) {
            if (id == "menu-edit-space")
                got += "edit ";
            else
                got += id.substr(5) + " ";
        }
        EXPECT_EQ(got, c.expected + " ") << c.what;
    }
}

TEST(ChromeRules, AppMenuRows) {
    struct Case {
        char const* what;
        bool cloud;
        SpaceRole role;
        std::string app;
        live::workspace::AppChangers changers;
        bool space_found;
        std::string ids, note;
    };
    auto O = SpaceRole::Owner, A = SpaceRole::Admin, M = SpaceRole::Member, G = SpaceRole::Guest;
    using C = live::workspace::AppChangers;
    std::vector<Case> cases = {
        {"local owner", false, O, "notes", C::Members, true, "change rename remove", ""},
        {"local, app gone", false, O, "gone", C::Members, true, "", "Guests use"},
        {"cloud owner", true, O, "notes", C::Owner, true, "users changers change rename remove", ""},
        {"cloud admin, app gone", true, A, "gone", C::Members, true, "users", "Guests use"},
        {"cloud member, admins change", true, M, "notes", C::Admins, true, "", "Changed by the admins and the owner."},
        {"cloud member, members change", true, M, "notes", C::Members, true, "change rename remove", ""},
        {"cloud guest", true, G, "notes", C::Members, true, "", "Guests use the apps without changing them."},
        {"open space gone", false, O, "notes", C::Members, false, "", "Guests use the apps without changing them."},
    };
    for (auto const& c : cases) {
        auto s = space("home", "Home");
        s.in_cloud = c.cloud;
        s.role = c.role;
        s.apps = {app("notes", "Notes")};
        s.apps[0].changers = c.changers;
        auto start = start_with({s, space("work", "Work")});
        Recorder outside;
        Shell shell(std::move(start), outside);
        if (!c.space_found)
            shell.nav.space = "vanished";
        auto rows = overlays::app_menu_rows(shell, c.app);
        std::string got;
        for (auto id : rows.ids) {
            id = id.substr(5);
            if (id.rfind("app-", 0) == 0)
                id = id.substr(4);
            if (id.size() > 4 && id.substr(id.size() - 4) == "-app")
                id = id.substr(0, id.size() - 4);
            got += (got.empty() ? "" : " ") + id;
        }
        EXPECT_EQ(got, c.ids) << c.what;
        EXPECT_EQ(rows.note.value_or("").substr(0, c.note.size()), c.note) << c.what;
        EXPECT_EQ(rows.note.has_value(), !c.note.empty()) << c.what;
    }
}

TEST(ChromeRules, RemoveSheetsTexts) {
    auto s = space("s", "Side");
    s.apps = {app("a", "A"), app("b", "B"), app("c", "C"), app("d", "D"), app("e", "E")};
    EXPECT_EQ(overlays::remove_space_texts(s).second,
              "Side moves to the Trash with everything in it: A, B and 3 more apps, the data and every conversation. You can "
              "bring it back from there.");
    s.in_cloud = true;
    auto leaving = std::string("Side leaves this computer with your conversations about it. ");
    EXPECT_EQ(overlays::remove_space_texts(s).first, "Remove Side from this computer?");
    EXPECT_EQ(overlays::remove_space_texts(s).second,
              leaving + "It stays in tallowin cloud for everyone in it, and you can open it again with Open a shared space.");
    s.reach = SpaceReach::NotAMember;
    EXPECT_EQ(overlays::remove_space_texts(s).second,
              leaving + "If someone in it invites you again, you can open it with their link.");
    s.reach = SpaceReach::Gone;
    EXPECT_EQ(overlays::remove_space_texts(s).second, leaving + "tallowin cloud doesn't have it any more, so it can't be opened again.");
}

TEST(ChromeRules, LetterPreviewAndBadges) {
    EXPECT_EQ(overlays::letter_preview("", "\xC3\xA4pfel"), "\xC3\x84");  // ä → Ä
    EXPECT_EQ(overlays::letter_preview("\xC3\x9F", "x"), "SS");           // ß → SS
    EXPECT_EQ(overlays::letter_preview("  ", "  "), "");
    EXPECT_EQ(overlays::letter_preview(" w ", "Home"), "W");
    EXPECT_EQ(sidebar::badge_text(99), "99");
    EXPECT_EQ(sidebar::badge_text(100), "99+");
    EXPECT_EQ(sidebar::badge_text(4000000000u), "99+");
}

TEST(ChromeRules, EveryKindHasItsPlacement) {
    std::vector<Overlay> kinds = {
        overlay::SpacesMenu{}, overlay::SpaceMenu{}, overlay::NewSpace{}, overlay::EditSpace{}, overlay::RemoveSpace{},
        overlay::AppMenu{}, overlay::RenameApp{}, overlay::RemoveApp{}, overlay::Palette{}, overlay::SharedSpaces{},
        overlay::Invite{}, overlay::Join{}, overlay::Members{}, overlay::ActivityLog{}, overlay::ChatAndData{},
        overlay::Export{}, overlay::Import{}, overlay::RemoveMember{}, overlay::MemberSheet{}, overlay::HandOn{},
        overlay::AppChangers{}, overlay::AppUsers{}, overlay::LeaveSpace{}, overlay::Carry{}, overlay::DevicePermission{},
        overlay::McpApproval{}, overlay::WhatsNew{}};
    ASSERT_EQ(kinds.size(), 27u);
    using P = overlays::Placement;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        ASSERT_EQ(tag(kinds[i]), i);
        auto expected = (i == 0 || i == 1 || i == 5) ? P::Menu : i == 8 ? P::CentredPalette : P::Sheet;
        EXPECT_EQ(overlays::placement_of(kinds[i], false), expected) << i;
        if (i == 8) {
            EXPECT_EQ(overlays::placement_of(kinds[i], true), P::DropdownPalette);
        }
    }
}

}
}
