// The window's chrome: the sidebar, dock, bars, overlays, palette and drag reordering,
// drawn on the headless host from a Shell whose asks are recorded.
#include "app/chat/pointing.h"
#include "app/keys.h"
#include "app/shell/app_area.h"
#include "app/shell/drag.h"
#include "app/shell/frames.h"
#include "app/shell/layouts.h"
#include "app/shell/marks.h"
#include "app/shell/overlays.h"
#include "app/shell/palette_view.h"
#include "app/shell/sidebar.h"
#include "app/shell/space_sheet.h"
#include "app/shell/theme_editor.h"
#include "app/shell/view.h"

#include "core/utf8.h"

#include "app/shell_listing.h"
#include "fixtures/golden_png.h"
#include "gui/headless/host.h"
#include "ui/theme/theme.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace zorv_mac::shell {
namespace {

using live::workspace::SpaceReach;
using live::workspace::SpaceRole;
using zorv_test::listed_app;
using zorv_test::listed_space;

// Takes the place of the world outside the shell: it stores each ask in order and carries none
// out. Nothing ever answers, so whatever the shell marks as busy stays busy until the test changes
// it.
struct Recorder final : Outside {
    std::vector<Ask> asks;
    void ask(Ask asked) override { asks.push_back(std::move(asked)); }
    // Narrows the record to one kind of chrome ask, so a test can count those without minding what
    // else was asked in between.
    template<class Kind>
    std::vector<Kind> chrome() const { return zorv_test::chrome_asks_of<Kind>(asks); }
};

// Opens the first of the given spaces, so the list must not be empty: front() on an empty vector
// is undefined.
Start start_with(std::vector<live::workspace::Space> spaces) {
    Start start;
    start.data.workspace.spaces = std::move(spaces);
    start.data.settings.cloud.signed_in = live::account::signed_in::Account{"Ada", {}, {}, "laptop"};
    start.space = start.data.workspace.spaces.front().id;
    start.person = "Ada";
    return start;
}

// Home is the one space with apps, and the dock test relies on there being three. The last app
// names an icon that doesn't exist, so the drawn tests also cover an unknown icon.
std::vector<live::workspace::Space> three_spaces() {
    auto home = listed_space("home", "Home");
    home.apps = {listed_app("notes", "Notes"), listed_app("tasks", "Tasks", "check", "violet"),
                 listed_app("odd", "Odd", "no-such-icon", "teal")};
    auto work = listed_space("work", "Work", "blue");
    auto family = listed_space("family", "Family", "graphite");
    return {home, work, family};
}

// A shell drawn in a headless window. The order of the members matters: they are destroyed from
// the last to the first, so the window, whose render callback reads the shell through this, goes
// before the shell, and the shell before the recorder it was given.
struct Drawn {
    gui::headless::Host host;
    Recorder outside;
    Shell shell;
    std::unique_ptr<gui::headless::TestWindow> window;
    explicit Drawn(Start start, bool dark = false) : shell(std::move(start), outside) {
        gui::WindowOptions options;
        options.appearance = dark ? gui::Appearance::Dark : gui::Appearance::Light;
        // Positions in the tests follow from this size: 640 is the middle of the window, and 1272
        // and 792 lie 8 px inside its right and bottom edges.
        window = host.open({1280, 800}, [this](gui::Window& w, gui::App& app) { return render(shell, w, app); }, options);
        // Lets the first frame finish, so that elements have bounds as soon as the constructor
        // returns.
        window->run_until_idle();
    }
    // A missing element is recorded as a failure under its id, and the test goes on with empty
    // bounds at the origin. Use window->bounds() directly where an element is meant to be absent.
    gui::Bounds at(std::string const& id) {
        auto b = window->bounds(id);
        EXPECT_TRUE(b) << id;
        return b.value_or(gui::Bounds{});
    }
    gui::Point centre(std::string const& id) {
        auto b = at(id);
        return {b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2};
    }
    // Call this after changing the shell directly or after input, before asking for bounds;
    // otherwise they may still come from the frame before the change.
    void redraw() {
        window->window().refresh();
        window->run_until_idle();
    }
};

// ---- rules -------------------------------------------------------------------------------

TEST(ChromeRules, MovedPutsTheDraggedIdNextToTheFirstTarget) {
    using V = std::vector<std::string>;
    struct Case { V order; std::string dragged, target; bool after; V expected; };
    // The dragged id is taken out first and then put beside the target. For "a" after "c" in a b c
    // d, removal leaves b c d, and the insertion gives b c a d. A missing target, or the dragged
    // id as its own target, leaves the order as it was.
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
    // A press becomes a drag once the pointer is more than 4 px away in a straight line. (3, 3) is
    // about 4.24 px away, so it passes although neither axis reaches 4.
    EXPECT_FALSE(reorder::beyond_latch({0, 0}, {4, 0}));
    EXPECT_FALSE(reorder::beyond_latch({0, 0}, {2.4f, 3.2f}));  // exactly 4 away
    EXPECT_TRUE(reorder::beyond_latch({0, 0}, {3, 3}));
}

TEST(ChromeRules, WhatGoesWithASpace) {
    auto s = listed_space("s", "S");
    // Up to three apps are named in full. From four on, the first two are named and the others
    // counted, so four apps give "A, B and 2 more apps" and six give "4 more apps".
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
        // Names the apps A, B, C and so on by position, to match the letters in the expected
        // sentences.
        for (std::size_t i = 0; i < count; ++i)
            s.apps.push_back(listed_app("a" + std::to_string(i), std::string(1, static_cast<char>('A' + i))));
        EXPECT_EQ(overlays::what_goes(s), expected);
    }
}

TEST(ChromeRules, SpaceActionRows) {
    // The count is the number of spaces the person has, which decides whether a space can be left:
    // the two member rows differ in it alone, and leave-space is missing when there is one space.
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
    // Roles take rows away: an admin can't move a cloud space, and members and guests get no
    // invite, activity log, export or support row. A support copy is neither moved nor sent on.
    // Once the cloud no longer reaches the space, whatever the role, only its removal is left.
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
        auto s = listed_space("s", "S");
        s.in_cloud = c.cloud;
        s.role = c.role;
        s.reach = c.reach;
        s.support_copy = c.support;
        s.copy_left = c.copy_left;
        std::string got;
        // The first five characters, "menu-", are cut from each id to keep the table short. The
        // edit row is shortened by hand, as cutting alone would leave "edit-space".
        for (auto const& id : overlays::space_action_ids(s, c.count)) {
            if (id == "menu-edit-space")
                got += "edit ";
            else
                got += id.substr(5) + " ";
        }
        // The loop puts a space after each id, the last included, so the expected text needs one
        // at its end too.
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
    // In a local space the owner gets the three rows that change the app. In the cloud the owner
    // also gets users and changers, and a member's rows depend on who may change the app. Where a
    // role can't change it, a note gives the reason instead.
    std::vector<Case> cases = {
        {"local owner", false, O, "notes", C::Members, true, "change rename remove", ""},
        {"local, app gone", false, O, "gone", C::Members, true, "", "Guests use"},
        {"cloud owner", true, O, "notes", C::Owner, true, "users changers change rename remove", ""},
        {"cloud admin, app gone", true, A, "gone", C::Members, true, "users", "Guests use"},
        {"cloud member, admins change", true, M, "notes", C::Admins, true, "", "Changed by the admins and the owner."},
        {"cloud member, members change", true, M, "notes", C::Members, true, "change rename remove", ""},
        {"cloud guest", true, G, "notes", C::Members, true, "", "Guests use the apps without changing them."},
        {"open space gone", false, O, "notes", C::Members, false, "change rename remove", ""},
    };
    for (auto const& c : cases) {
        auto s = listed_space("home", "Home");
        s.in_cloud = c.cloud;
        s.role = c.role;
        s.apps = {listed_app("notes", "Notes")};
        s.apps[0].changers = c.changers;
        auto start = start_with({s, listed_space("work", "Work")});
        Recorder outside;
        Shell shell(std::move(start), outside);
        // Points the navigation at a space that isn't in the list, so the rows must be made
        // without finding it.
        if (!c.space_found)
            shell.nav.space = "vanished";
        auto rows = overlays::app_menu_rows(shell, c.app);
        std::string got;
        // Taken by value because the id is cut down step by step: "menu-" goes first, then a
        // leading "app-" or a trailing "-app", so "menu-rename-app" ends as "rename".
        for (auto id : rows.ids) {
            id = id.substr(5);
            if (id.rfind("app-", 0) == 0)
                id = id.substr(4);
            if (id.size() > 4 && id.substr(id.size() - 4) == "-app")
                id = id.substr(0, id.size() - 4);
            got += (got.empty() ? "" : " ") + id;
        }
        EXPECT_EQ(got, c.ids) << c.what;
        // Compares just the beginning of the note, so the table needn't repeat the whole sentence.
        EXPECT_EQ(rows.note.value_or("").substr(0, c.note.size()), c.note) << c.what;
        // Needed beside the check above: an expected note of "" matches the beginning of any note,
        // so an unwanted one would otherwise pass.
        EXPECT_EQ(rows.note.has_value(), !c.note.empty()) << c.what;
    }
}

TEST(ChromeRules, RemoveSheetsTexts) {
    auto s = listed_space("s", "Side");
    s.apps = {listed_app("a", "A"), listed_app("b", "B"), listed_app("c", "C"), listed_app("d", "D"), listed_app("e", "E")};
    // A local space goes to the Trash as a whole. The five apps follow the same naming rule as
    // before: two names and "3 more apps".
    EXPECT_EQ(overlays::remove_space_texts(s).second,
              "Side moves to the Trash with everything in it: A, B and 3 more apps, the data and every conversation. You can "
              "bring it back from there.");
    // The same space in the cloud merely leaves this computer. The first sentence stays the same
    // from here on, and the second depends on the reach: still there, no longer a member, or gone
    // for good.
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
    // The first argument is the letter field and the second the name. A field that is blank after
    // trimming gives way to the first letter of the name, and the result is upper-cased.
    EXPECT_EQ(overlays::letter_preview("", "\xC3\xA4pfel"), "\xC3\x84");  // ä → Ä
    EXPECT_EQ(overlays::letter_preview("\xC3\x9F", "x"), "SS");           // ß → SS
    // With both blank there is no letter to show, and the result is empty.
    EXPECT_EQ(overlays::letter_preview("  ", "  "), "");
    EXPECT_EQ(overlays::letter_preview(" w ", "Home"), "W");
    EXPECT_EQ(sidebar::badge_text(99), "99");
    EXPECT_EQ(sidebar::badge_text(100), "99+");
    // This count doesn't fit a signed 32-bit integer; read as one it would turn negative and miss
    // the cap.
    EXPECT_EQ(sidebar::badge_text(4000000000u), "99+");
}

TEST(ChromeRules, EveryKindHasItsPlacement) {
    // The entries stand in the order of their tags, which the loop checks one by one. A kind added
    // in the middle shifts the tags after it, and with them the positions tested below and ids
    // such as "sheet#21".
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
        // Positions 0, 1 and 5 are the spaces, space and app menus, and 8 is the palette; the rest
        // are sheets.
        auto expected = (i == 0 || i == 1 || i == 5) ? P::Menu : i == 8 ? P::CentredPalette : P::Sheet;
        EXPECT_EQ(overlays::placement_of(kinds[i], false), expected) << i;
        // The second argument matters for the palette: true hangs it below the ask bar instead of
        // centring it.
        if (i == 8) {
            EXPECT_EQ(overlays::placement_of(kinds[i], true), P::DropdownPalette);
        }
    }
}

// ---- drawn ---------------------------------------------------------------------------------

TEST(ChromeSidebar, FoldCutsTheColumn) {
    Drawn drawn(start_with(three_spaces()));
    EXPECT_FLOAT_EQ(drawn.at("sidebar-column").size.width, 240);
    EXPECT_FLOAT_EQ(drawn.at("rail").size.width, 60);
    EXPECT_FLOAT_EQ(drawn.at("space-home").size.width, 36);
    EXPECT_FALSE(drawn.window->bounds("folded-bar"));
    // The fold runs from the time given here, so it has to be the host's own clock, which
    // advance() moves on.
    drawn.shell.fold.toggle(drawn.host.app().now());
    drawn.redraw();
    drawn.window->advance(gui::Duration::ms(120));
    // After 120 ms the column is about half of its 240 px. The content inside keeps its full width
    // and is cut off, and the folded bar is already there during the movement.
    EXPECT_NEAR(drawn.at("sidebar-column").size.width, 120, 1);
    EXPECT_FLOAT_EQ(drawn.at("sidebar-column-content").size.width, 240) << "the content does not reflow";
    EXPECT_TRUE(drawn.window->bounds("folded-bar"));
    // Brings the total to 320 ms, past the end of the fold, when the header is no longer drawn at
    // all.
    drawn.window->advance(gui::Duration::ms(200));
    EXPECT_FALSE(drawn.window->bounds("space-header")) << "the rail alone";
    EXPECT_TRUE(drawn.window->bounds("space-home"));
}

TEST(ChromeSidebar, RowsFollowTheSpaceAndTheNavigation) {
    auto spaces = three_spaces();
    // A locked app is kept apart from the usable ones and gets a row with an id of its own below
    // them.
    spaces[0].locked = {listed_app("payroll", "Payroll")};
    Drawn drawn(start_with(spaces));
    for (auto id : {"space-header", "ask-bar", "open-space-home", "open-chat", "app-notes", "app-tasks", "app-odd",
                    "locked-app-payroll", "open-settings", "new-space", "space-work", "space-family", "new-app"})
        EXPECT_TRUE(drawn.window->bounds(id)) << id;
    EXPECT_FLOAT_EQ(drawn.at("app-notes").size.height, 32);
    EXPECT_TRUE(drawn.window->bounds("space-ring")) << "the open space is marked";
    EXPECT_LT(drawn.at("app-odd").origin.y, drawn.at("locked-app-payroll").origin.y);
    EXPECT_GT(drawn.at("open-settings").origin.y, 700) << "Settings sits at the foot";
    // The locked row opens who may use it, not the app.
    ASSERT_TRUE(drawn.window->click_element("locked-app-payroll"));
    EXPECT_TRUE(std::holds_alternative<nav::Home>(drawn.shell.nav.screen));
    // Exactly one ask is expected, so a click that reported twice would fail as well.
    EXPECT_EQ(std::count_if(drawn.outside.asks.begin(), drawn.outside.asks.end(),
                            [](Ask const& a) { return std::holds_alternative<ask::ShowAppUsers>(a); }),
              1);
    ASSERT_TRUE(drawn.window->click_element("app-tasks"));
    EXPECT_EQ(drawn.shell.nav.screen, nav::Screen(nav::App{"tasks"}));
    // A space that is not there: only Settings, at the foot.
    drawn.shell.nav.space = "vanished";
    // The navigation now names an unknown space; drawing must cope with that rather than assume
    // the open space exists.
    drawn.redraw();
    EXPECT_FALSE(drawn.window->bounds("space-header"));
    EXPECT_TRUE(drawn.window->bounds("open-settings"));
}

TEST(ChromeSidebar, SecondaryClicksOpenTheirMenus) {
    Drawn drawn(start_with(three_spaces()));
    // Clicks the tile of a space that isn't open, so that a menu wrongly made for the open space
    // would show.
    drawn.window->click(drawn.centre("space-work"), gui::MouseButton::Right);
    drawn.redraw();
    // ASSERT rather than EXPECT, because the next line dereferences the overlay and takes this
    // kind out of it.
    ASSERT_TRUE(holds<overlay::SpaceMenu>(drawn.shell.overlay));
    EXPECT_EQ(std::get<overlay::SpaceMenu>(*drawn.shell.overlay).space, "work") << "the tile's space, not the open one";
    EXPECT_EQ(drawn.shell.nav.space, "home");
    EXPECT_FLOAT_EQ(drawn.at("space-menu").size.width, 220);
    EXPECT_FLOAT_EQ(drawn.at("menu-edit-space").size.height, 30);
    // A right click inside the menu keeps it; outside it closes it.
    drawn.window->click(drawn.centre("menu-edit-space"), gui::MouseButton::Right);
    drawn.redraw();
    EXPECT_TRUE(holds<overlay::SpaceMenu>(drawn.shell.overlay));
    drawn.window->click({900, 600}, gui::MouseButton::Right);
    drawn.redraw();
    EXPECT_FALSE(drawn.shell.overlay);
    drawn.window->click(drawn.centre("app-notes"), gui::MouseButton::Right);
    drawn.redraw();
    ASSERT_TRUE(holds<overlay::AppMenu>(drawn.shell.overlay));
    EXPECT_TRUE(std::holds_alternative<nav::Home>(drawn.shell.nav.screen)) << "the row is not opened";
    // The header opens the spaces menu at its fixed point.
    drawn.shell.hide_overlay();
    drawn.redraw();
    ASSERT_TRUE(drawn.window->click_element("space-header"));
    drawn.redraw();
    auto menu = drawn.at("spaces-menu");
    // The point is the same wherever the header is clicked, unlike the menus of a right click,
    // which open at the pointer.
    EXPECT_FLOAT_EQ(menu.origin.x, 64);
    EXPECT_FLOAT_EQ(menu.origin.y, 98);
    EXPECT_TRUE(drawn.window->bounds("menu-space-family"));
    EXPECT_TRUE(drawn.window->bounds("menu-remove-space")) << "the open space's actions follow";
    ASSERT_TRUE(drawn.window->click_element("menu-space-work"));
    EXPECT_EQ(drawn.shell.nav.space, "work");
}

TEST(ChromeOverlay, MenusStayInsideTheWindow) {
    Drawn drawn(start_with(three_spaces()));
    for (auto corner : {std::uint8_t{0}, std::uint8_t{2}}) {
        // The point lies 5 px from the right and bottom edges, so the menu can't fit whichever
        // corner is placed on it. It is pushed back to 8 px inside the window: 1280 - 8 = 1272 and
        // 800 - 8 = 792.
        drawn.shell.show(overlay::SpaceMenu{{1275, 795, corner}, "home"});
        drawn.redraw();
        auto menu = drawn.at("space-menu");
        EXPECT_FLOAT_EQ(menu.origin.x + menu.size.width, 1272);
        EXPECT_LE(menu.origin.y + menu.size.height, 792);
        EXPECT_GE(menu.origin.y, 8);
    }
    // There is room here, so corner 2 is kept as asked and the menu grows upwards from y = 500.
    drawn.shell.show(overlay::AppMenu{{300, 500, 2}, "notes"});
    drawn.redraw();
    auto menu = drawn.at("app-menu");
    EXPECT_FLOAT_EQ(menu.origin.y + menu.size.height, 500) << "bottom-left corner at the point";
    EXPECT_FLOAT_EQ(menu.size.width, 200);
}

TEST(ChromeOverlay, BareScrimWhenTheSpaceIsGone) {
    Drawn drawn(start_with(three_spaces()));
    // Each of these names a space that doesn't exist. The backdrop is still drawn, so the overlay
    // remains something a click can close.
    for (Overlay shown : {Overlay(overlay::Members{"gone"}), Overlay(overlay::EditSpace{"gone"}),
                          Overlay(overlay::RemoveSpace{"gone"}), Overlay(overlay::AppChangers{"gone"})}) {
        drawn.shell.show(shown);
        drawn.redraw();
        EXPECT_TRUE(drawn.window->bounds("overlay-backdrop"));
        EXPECT_FALSE(drawn.window->bounds("space-sheet")) << tag(shown);
        EXPECT_FALSE(drawn.window->bounds("sheet#" + std::to_string(tag(shown))));
        // The middle of the window is where a sheet would be; with none drawn, the click reaches
        // the backdrop.
        drawn.window->click({640, 400});
        drawn.redraw();
        EXPECT_FALSE(drawn.shell.overlay) << "the next click dismisses it";
    }
    // A locked app's who-may-use sheet finds the app among the unreachable ones.
    drawn.shell.data.workspace.spaces[0].locked = {listed_app("payroll", "Payroll")};
    drawn.shell.show(overlay::AppUsers{"payroll", {}});
    drawn.redraw();
    // 21 is the tag of the who-may-use overlay, its place in the list of kinds above.
    EXPECT_TRUE(drawn.window->bounds("sheet#21"));
    drawn.shell.show(overlay::EditSpace{"work"});
    drawn.redraw();
    EXPECT_TRUE(drawn.window->bounds("space-sheet"));
    EXPECT_FALSE(drawn.window->bounds("new-space-home-cloud")) << "no where-it-lives for an edit";
    // A rename sheet whose app is gone names it by its id.
    drawn.shell.show(overlay::RenameApp{"gone-app"});
    drawn.redraw();
    EXPECT_TRUE(drawn.window->bounds("rename-app-sheet"));
    // With no app found, the id itself is returned, so the sheet always has something to call it.
    EXPECT_EQ(overlays::app_name(drawn.shell.data.workspace.spaces, "home", "gone-app"), "gone-app");
}

TEST(ChromeOverlay, PaletteDropsDownOrCentres) {
    Drawn drawn(start_with(three_spaces()));
    // The text is in the ask field before the palette is shown, so the palette opens on a search
    // already under way.
    drawn.shell.fields[FieldId::Ask] = "no";
    drawn.shell.show(overlay::Palette{0});
    drawn.redraw();
    auto bar = drawn.at("ask-bar");
    auto palette = drawn.at("palette");
    EXPECT_FLOAT_EQ(palette.origin.x, bar.origin.x);
    // Hangs 6 px below the ask bar, left edges in line. Having the bar above it, this form has no
    // search field of its own; the centred form further down does.
    EXPECT_FLOAT_EQ(palette.origin.y, bar.origin.y + bar.size.height + 6);
    EXPECT_FLOAT_EQ(palette.size.width, 420);
    EXPECT_FALSE(drawn.window->bounds("ask-search"));
    drawn.shell.fold.toggle(drawn.host.app().now());  // the fold target decides at once
    drawn.redraw();
    palette = drawn.at("palette");
    EXPECT_FLOAT_EQ(palette.origin.y, 84);
    EXPECT_FLOAT_EQ(palette.size.width, 580);
    // (1280 - 580) / 2 = 350, the same distance on both sides.
    EXPECT_FLOAT_EQ(palette.origin.x, (1280 - 580) / 2.0f);
    EXPECT_TRUE(drawn.window->bounds("ask-search"));
}

TEST(ChromePalette, HighlightMovesWithinTheEntries) {
    auto spaces = three_spaces();
    Drawn drawn(start_with(spaces));
    // Starts folded with no movement running, so the palette is in its centred form from the first
    // frame.
    drawn.shell.fold = Fold::at_rest(true);
    drawn.shell.fields[FieldId::Ask] = "";
    drawn.shell.show(overlay::Palette{0});
    drawn.redraw();
    auto entries = palette::entries_of(drawn.shell);
    ASSERT_GE(entries.size(), 2u);
    // Reads the highlight anew on each call, since moving changes the overlay held by the shell.
    // It needs the palette to be open.
    auto highlighted = [&] { return std::get<overlay::Palette>(*drawn.shell.overlay).highlighted; };
    // At the first entry a step back stays at 0. The highlight is unsigned, so it would otherwise
    // wrap to a huge number.
    palette::move_in_palette(drawn.shell, -1, drawn.host.app());
    EXPECT_EQ(highlighted(), 0u);
    // Two more steps than there are entries, to show that the highlight stops at the last one and
    // doesn't start again at the top.
    for (std::size_t i = 0; i < entries.size() + 2; ++i)
        palette::move_in_palette(drawn.shell, 1, drawn.host.app());
    EXPECT_EQ(highlighted(), entries.size() - 1);
    // The list is limited to 440 px, however many entries there are.
    EXPECT_LE(drawn.at("ask-entries").size.height, 440);
    EXPECT_FLOAT_EQ(drawn.at("ask-entry#0").size.height, 38);
    // Headers count as list children.
    std::vector<live::palette::Entry> grouped(3);
    // Two entries in group 0 and one in group 3 give the children header, entry 0, entry 1,
    // header, entry 2. So entry 0 is child 1 and entry 2 is child 4; scrolling by the entry's own
    // index would stop short.
    grouped[0].group = 0;
    grouped[1].group = 0;
    grouped[2].group = 3;
    EXPECT_EQ(palette::child_index(grouped, 2), 4u) << "the fifth child";
    EXPECT_EQ(palette::child_index(grouped, 0), 1u);
    // Choosing an app opens it and closes the palette.
    auto notes = std::find_if(entries.begin(), entries.end(), [](auto const& e) {
        auto const* p = std::get_if<live::palette::pick::App>(&e.pick);
        return p && p->id == "notes";
    });
    ASSERT_NE(notes, entries.end());
    drawn.redraw();
    // The number after "#" is the position in the entries, headers not counted, unlike the child
    // index.
    ASSERT_TRUE(drawn.window->click_element("ask-entry#" + std::to_string(notes - entries.begin())));
    EXPECT_FALSE(drawn.shell.overlay);
    EXPECT_EQ(drawn.shell.nav.screen, nav::Screen(nav::App{"notes"}));
}

TEST(ChromeLayouts, DockChildrenAndMarks) {
    auto spaces = three_spaces();
    // The layout belongs to each space, so all of them are set: the test switches to another space
    // later and must still find the dock there.
    for (auto& s : spaces)
        s.layout = live::LayoutPreset::Dock;
    Drawn drawn(start_with(spaces));
    EXPECT_FLOAT_EQ(drawn.at("dock-app-notes").size.width, 42);
    EXPECT_FLOAT_EQ(drawn.at("dock-app-notes").size.height, 46);
    auto dock = drawn.at("dock-bar-items");
    // The dock keeps 16 px from the bottom of the window and is centred across it.
    EXPECT_FLOAT_EQ(dock.origin.y + dock.size.height, 800 - 16);
    EXPECT_FLOAT_EQ(dock.origin.x + dock.size.width / 2, 640);
    // Kept for comparison, as the width is about to change with the open space.
    auto with_apps = dock.size.width;
    EXPECT_TRUE(drawn.window->bounds("dock-dot")) << "Home is active";
    drawn.shell.open_space_by_id("work");
    drawn.redraw();
    // The three app items and one separator (1 + 2 * 5 px, and its gap) fewer.
    EXPECT_FLOAT_EQ(drawn.at("dock-bar-items").size.width, with_apps - (3 * 42 + 2 * 2) - (11 + 2));
    // A secondary press on the space item opens its menu growing upwards from the pointer.
    auto space_item = drawn.centre("dock-space");
    drawn.window->click(space_item, gui::MouseButton::Right);
    drawn.redraw();
    ASSERT_TRUE(holds<overlay::SpaceMenu>(drawn.shell.overlay));
    auto menu = drawn.at("space-menu");
    // The dock sits at the foot of the window, so the bottom edge of the menu is placed on the
    // pointer and the menu opens into free room.
    EXPECT_FLOAT_EQ(menu.origin.y + menu.size.height, space_item.y);
}

TEST(ChromeLayouts, FocusBar) {
    auto spaces = three_spaces();
    spaces[0].layout = live::LayoutPreset::Focus;
    // Long enough to reach the limit: the name may take 180 px, and what doesn't fit must not push
    // the ask field off the centre.
    spaces[0].name = "A space with a name far too long to fit in the switcher of the bar";
    Drawn drawn(start_with(spaces));
    EXPECT_FLOAT_EQ(drawn.at("focus-bar").size.height, 46);
    EXPECT_LE(drawn.at("focus-space-name").size.width, 180);
    auto ask = drawn.at("focus-ask");
    // Checked with the long name in place, so the field is centred on the window and not on the
    // room left between its neighbours.
    EXPECT_FLOAT_EQ(ask.origin.x + ask.size.width / 2, 640) << "centred over the whole bar";
    EXPECT_FLOAT_EQ(drawn.at("focus-space").origin.x, 10);
    ASSERT_TRUE(drawn.window->click_element("focus-space"));
    drawn.redraw();
    auto menu = drawn.at("spaces-menu");
    EXPECT_FLOAT_EQ(menu.origin.x, layouts::switcher_menu_point.x);
    EXPECT_FLOAT_EQ(menu.origin.y, layouts::switcher_menu_point.y);
    drawn.shell.hide_overlay();
    drawn.redraw();
    // The quiet buttons are named by their tooltips, the keys written as every menu writes them.
    std::map<std::string, std::string> names;
    // Collects the label of each accessible object by id. Looking up an id that isn't there gives
    // an empty string, so a missing button fails the comparison below instead of stopping the
    // test.
    for (auto const& o : drawn.window->window().accessible_objects())
        names[o.id] = o.info.label;
    EXPECT_EQ(names["focus-home"], "Home (Ctrl+Shift+H)");
    EXPECT_EQ(names["focus-chat"], "Chat");
    EXPECT_EQ(names["focus-settings"], "Settings (Ctrl+,)");
    ASSERT_TRUE(drawn.window->click_element("focus-ask"));
    EXPECT_TRUE(holds<overlay::Palette>(drawn.shell.overlay));
    // Without the open space the bar starts with Home.
    auto bare = drawn.host.open({800, 46}, [&](gui::Window& w, gui::App& app) -> gui::Element {
        // Draws the bar alone, with a null space, in a window of its own size. The callback refers
        // to the drawn shell, which outlives this window because it was declared first.
        return layouts::focus_bar(drawn.shell.nav, nullptr, zorv_ui::theme::Theme::of(w, app), drawn.shell);
    });
    bare->run_until_idle();
    EXPECT_FALSE(bare->bounds("focus-space"));
    ASSERT_TRUE(bare->bounds("focus-home"));
    // Home takes the same 10 px from the left that the space switcher had.
    EXPECT_FLOAT_EQ(bare->bounds("focus-home")->origin.x, 10);
}

// ---- dragging ------------------------------------------------------------------------------

struct Dragging : Drawn {
    Dragging() : Drawn(start_with(three_spaces())) {}
    // Press on the element, move in steps to the offset, release.
    void drag(std::string const& id, gui::Point by, bool release = true) {
        auto from = centre(id);
        window->press(from);
        window->run_until_idle();
        // Moves in quarters, as a real pointer would, with a frame after each, so that the drag
        // can latch and the gap under it be worked out before the release. An offset of (0, 3)
        // moves 0.75 px at a time and never gets beyond the 4 px latch.
        for (int step = 1; step <= 4; ++step) {
            window->move_to({from.x + by.x * step / 4, from.y + by.y * step / 4}, gui::MouseButton::Left);
            window->run_until_idle();
        }
        // With release set to false the button stays down, so the test can look at the drag in
        // progress. It then has to release the button itself.
        if (release) {
            window->release({from.x + by.x, from.y + by.y});
            window->run_until_idle();
        }
    }
};

TEST(ChromeDrag, ShortPressOpensLongerDragReorders) {
    Dragging d;
    d.drag("space-work", {0, 3});
    EXPECT_EQ(d.shell.nav.space, "work") << "a press that barely moved is a click";
    // The short press must act as a click alone; an ask to reorder here would mean that the drag
    // had started too.
    EXPECT_TRUE(d.outside.chrome<chrome::ReorderSpaces>().empty());
    // Work (y centre) onto the lower half of Family: after it.
    auto family = d.at("space-family");
    auto work = d.centre("space-work");
    // Three quarters down the tile is in its lower half, which means after Family. The upper half
    // would mean before it, where Work already is.
    d.drag("space-work", {0, family.origin.y + family.size.height * 0.75f - work.y}, false);
    ASSERT_TRUE(d.shell.drag);
    EXPECT_TRUE(d.shell.drag->moved);
    ASSERT_TRUE(d.shell.drag->gap);
    EXPECT_EQ(d.shell.drag->gap->target, "family");
    EXPECT_TRUE(d.window->bounds("drop-marker"));
    auto marker = d.at("drop-marker");
    // The marker lies in the middle of the space between two tiles: 7 is (12 + 2) / 2 for a gap of
    // 12 px and a line of 2 px.
    EXPECT_FLOAT_EQ(marker.origin.y + marker.size.height, family.origin.y + family.size.height + 7) << "(gap + 2) / 2 beyond";
    // Releases where the last step left the pointer, so the drop uses the gap just checked.
    d.window->release(d.window->window().mouse_position());
    d.window->run_until_idle();
    auto kept = d.outside.chrome<chrome::ReorderSpaces>();
    ASSERT_EQ(kept.size(), 1u);
    // The ask carries the whole new order, not just the move: home, work, family has become home,
    // family, work.
    EXPECT_EQ(kept[0].order, (std::vector<std::string>{"home", "family", "work"}));
    EXPECT_FALSE(d.shell.drag);
}

TEST(ChromeDrag, PlacesNeverMixAndStaleDragsClear) {
    Dragging d;
    // A space dragged over the app list marks no app row.
    auto notes = d.centre("app-notes");
    auto work = d.centre("space-work");
    d.drag("space-work", {notes.x - work.x, notes.y - work.y}, false);
    ASSERT_TRUE(d.shell.drag);
    // The drag itself goes on, but with no gap, so the release that follows has nothing to reorder
    // in either list.
    EXPECT_FALSE(d.shell.drag->gap);
    EXPECT_FALSE(d.window->bounds("drop-marker"));
    d.window->release(notes);
    d.window->run_until_idle();
    EXPECT_TRUE(d.outside.chrome<chrome::ReorderSpaces>().empty());
    EXPECT_TRUE(d.outside.chrome<chrome::ReorderApps>().empty());
    // An app row over the upper half of the row after it: the order would not change, so no marker.
    auto tasks = d.at("app-tasks");
    // Notes already comes right before Tasks, so this drop would change nothing. The drag counts
    // as moved all the same, which is why its preview is drawn without a marker.
    d.drag("app-notes", {0, tasks.origin.y + tasks.size.height * 0.25f - notes.y}, false);
    ASSERT_TRUE(d.shell.drag && d.shell.drag->moved);
    EXPECT_FALSE(d.shell.drag->gap);
    EXPECT_TRUE(d.window->bounds("drag")) << "the preview follows the pointer";
    // Over its lower half the marker sits 2 px below the row (a 2 px gap).
    d.window->move_to({notes.x, tasks.origin.y + tasks.size.height * 0.75f}, gui::MouseButton::Left);
    d.window->run_until_idle();
    ASSERT_TRUE(d.window->bounds("drop-marker"));
    auto marker = d.at("drop-marker");
    EXPECT_FLOAT_EQ(marker.origin.y + marker.size.height, tasks.origin.y + tasks.size.height + 2);
    EXPECT_FLOAT_EQ(marker.origin.x, tasks.origin.x + 4);
    // A marker was showing just before, so this makes sure that a release far away doesn't use the
    // last gap.
    d.window->release({2000, 2000});  // outside every drop area
    d.window->run_until_idle();
    EXPECT_TRUE(d.outside.chrome<chrome::ReorderApps>().empty());
    // No drop area took this release, so it is the next frame that clears the drag from the shell.
    d.redraw();
    EXPECT_FALSE(d.shell.drag);
    // An app row dragged below its neighbour keeps the new app order.
    auto odd = d.at("app-odd");
    d.drag("app-notes", {0, odd.origin.y + odd.size.height * 0.75f - notes.y});
    auto apps = d.outside.chrome<chrome::ReorderApps>();
    ASSERT_EQ(apps.size(), 1u);
    EXPECT_EQ(apps[0].space, "home");
    // Notes goes from the first place to the last, and the ask names the space whose apps were
    // moved.
    EXPECT_EQ(apps[0].order, (std::vector<std::string>{"tasks", "odd", "notes"}));
    // A drag the framework no longer has is forgotten on the next frame.
    d.shell.drag = reorder::Drag{"work", reorder::Place::Rail, reorder::Gap{"home", false}, {0, 0}, true};
    d.redraw();
    EXPECT_FALSE(d.shell.drag);
}

// ---- pictures ------------------------------------------------------------------------------

TEST(ChromeGolden, SidebarMenusSheetsAndBars) {
    // Each picture is taken in both appearances, and each block builds its own window, so that no
    // overlay, fold or typed text carries over into the next.
    for (bool dark : {false, true}) {
        std::string mode = dark ? "dark" : "light";
        auto spaces = three_spaces();
        {
            Drawn drawn(start_with(spaces), dark);
            zorv_fixtures::expect_golden_png(drawn.window->raster(), "app/chrome/sidebar_" + mode + ".png");
            drawn.shell.fold.toggle(drawn.host.app().now());
            drawn.redraw();
            // The same moment of the fold as in the sidebar test, with the column about half its
            // width. The clock is the headless one, so the picture doesn't depend on how fast the
            // test runs.
            drawn.window->advance(gui::Duration::ms(120));
            zorv_fixtures::expect_golden_png(drawn.window->raster(), "app/chrome/sidebar_half_" + mode + ".png");
        }
        {
            Drawn drawn(start_with(spaces), dark);
            drawn.shell.show(overlay::SpaceMenu{{120, 140, 0}, "home"});
            drawn.redraw();
            zorv_fixtures::expect_golden_png(drawn.window->raster(), "app/chrome/space_menu_" + mode + ".png");
            drawn.shell.show(overlay::NewSpace{});
            drawn.shell.fields[FieldId::SpaceName] = "Garden";
            drawn.redraw();
            zorv_fixtures::expect_golden_png(drawn.window->raster(), "app/chrome/space_sheet_" + mode + ".png");
        }
        {
            // Changes the shared list, so the sidebar pictures have to be taken before this; the
            // focus block below then sets the layout again for every space.
            for (auto& s : spaces)
                s.layout = live::LayoutPreset::Dock;
            Drawn drawn(start_with(spaces), dark);
            zorv_fixtures::expect_golden_png(drawn.window->raster(), "app/chrome/dock_" + mode + ".png");
            drawn.shell.fields[FieldId::Ask] = "t";
            // Starts with the second entry highlighted, so that the picture shows the mark away
            // from its usual first place.
            drawn.shell.show(overlay::Palette{1});
            drawn.redraw();
            zorv_fixtures::expect_golden_png(drawn.window->raster(), "app/chrome/palette_" + mode + ".png");
        }
        {
            for (auto& s : spaces)
                s.layout = live::LayoutPreset::Focus;
            Drawn drawn(start_with(spaces), dark);
            zorv_fixtures::expect_golden_png(drawn.window->raster(), "app/chrome/focus_bar_" + mode + ".png");
        }
    }
}

}
}

namespace zorv_mac::shell {
namespace {

TEST(ChromeNotice, OffersButtonsAndDismiss) {
    Drawn drawn(start_with(three_spaces()));
    // With neither offer the notice has its text and the dismiss button and nothing else.
    drawn.shell.notice = ShellNotice{"The import stopped.", std::nullopt, std::nullopt};
    drawn.redraw();
    EXPECT_TRUE(drawn.window->bounds("dismiss-notice"));
    EXPECT_FALSE(drawn.window->bounds("notice-undo"));
    EXPECT_FALSE(drawn.window->bounds("notice-retry-import"));
    drawn.shell.notice = ShellNotice{std::string(400, 'x'), UndoOffer{"home", 7, false}, RetryOffer{"r1", false}};
    drawn.redraw();
    auto undo = drawn.at("notice-undo"), retry = drawn.at("notice-retry-import"), dismiss = drawn.at("dismiss-notice");
    auto bar = drawn.at("notice");
    EXPECT_LT(undo.origin.x, retry.origin.x) << "Undo before Retry";
    EXPECT_LE(dismiss.origin.x + dismiss.size.width, bar.origin.x + bar.size.width) << "a long text leaves the buttons in the row";
    ASSERT_TRUE(drawn.window->click_element("notice-undo"));
    // The press marks the offer as busy before there is an answer. The recorder never gives one,
    // so the offer is still busy for the second press.
    ASSERT_TRUE(drawn.shell.notice->undo->busy);
    ASSERT_EQ(drawn.outside.chrome<chrome::UndoImport>().size(), 1u);
    // The second click has to meet the button as it is drawn while busy, so a frame is needed in
    // between.
    drawn.redraw();
    ASSERT_TRUE(drawn.window->click_element("notice-undo"));
    EXPECT_EQ(drawn.outside.chrome<chrome::UndoImport>().size(), 1u) << "busy: a second press does nothing";
    // A retry starts a new run of the import, counted by the generation, which must rise by
    // exactly one for a press.
    auto generation = drawn.shell.import_generation;
    ASSERT_TRUE(drawn.window->click_element("notice-retry-import"));
    EXPECT_EQ(drawn.shell.import_generation, generation + 1);
    EXPECT_TRUE(drawn.shell.notice->retry->busy);
    drawn.redraw();
    ASSERT_TRUE(drawn.window->click_element("dismiss-notice"));
    EXPECT_FALSE(drawn.shell.notice);
    drawn.redraw();
    EXPECT_FALSE(drawn.window->bounds("notice"));
}

TEST(ChromeGolden, NoticeBar) {
    for (bool dark : {false, true}) {
        Drawn drawn(start_with(three_spaces()), dark);
        drawn.shell.notice = ShellNotice{"Imported 12 rows into Notes.", UndoOffer{"home", 7, false}, std::nullopt};
        drawn.redraw();
        zorv_fixtures::expect_golden_png(drawn.window->raster(), std::string("app/chrome/notice_") + (dark ? "dark" : "light") + ".png");
    }
}

}
}


namespace zorv_mac::shell {
namespace {

// Provides the callbacks that keep a theme and records what was to be kept, in order. Entries may
// also begin with "layout:" or "follow:" and then name the space.
struct Keeping {
    std::vector<std::string> kept;  // "space:<id>" or "all"
    // While this is set, each keep fails and records nothing, as when the disk is full. The
    // refresh callback isn't affected.
    bool refuse = false;
    int refreshed = 0;
    // The callbacks hold a pointer to this object, so it must outlive them and stay where it is.
    ThemeKeeping make() {
        auto answer = [this](std::string what) -> zorv_core::Result<void> {
            if (refuse)
                return tl::unexpected(zorv_core::Error::failed("the disk is full"));
            kept.push_back(std::move(what));
            return {};
        };
        // Filled in by position, so the order has to follow the fields of ThemeKeeping: one
        // space's theme, the theme of all spaces, a layout, following, and the refresh.
        return {[answer](std::string const& s, auto const&) { return answer("space:" + s); },
                [answer](auto const&) { return answer("all"); },
                [answer](std::string const& s, live::LayoutPreset) { return answer("layout:" + s); },
                [answer](std::string const& s) { return answer("follow:" + s); },
                [this] { ++refreshed; }};
    }
};

TEST(ChromeTheme, FontsByNameAndTheCustomAccent) {
    using zorv_core::theme::Adjustments;
    Adjustments a;
    ASSERT_TRUE(apply(a, adjust::Sans{"Georgia"}));
    EXPECT_EQ(a.sans, zorv_core::theme::Sans::Georgia);
    // An unknown name doesn't leave the font as it was: the Georgia set just before is cleared.
    apply(a, adjust::Sans{"georgia"});
    EXPECT_FALSE(a.sans) << "names match exactly";
    EXPECT_EQ(mono_named("Courier New"), zorv_core::theme::Mono::CourierNew);
    EXPECT_EQ(fallback_named("System, by language"), zorv_core::theme::Fallback::System);
    // The beginning of a name isn't enough; the whole name has to match.
    EXPECT_FALSE(fallback_named("Hiragino"));
    EXPECT_EQ(fallback_named("Noto Serif CJK JP"), zorv_core::theme::Fallback::HiraginoMincho) << "named by its face";
    EXPECT_EQ(fallback_named("Kosugi Maru"), zorv_core::theme::Fallback::HiraginoMaru);

    Recorder outside;
    Shell shell(start_with(three_spaces()), outside);
    ThemeEditor editor;
    Keeping keeping;
    auto keep = keeping.make();
    // A half-typed colour is the usual state while someone is typing, so it must neither be kept
    // nor alter the space's theme.
    accent_typed(shell, editor, keep, "#21");
    EXPECT_TRUE(keeping.kept.empty()) << "not a colour: nothing happens";
    EXPECT_FALSE(shell.data.workspace.spaces[0].theme);
    accent_typed(shell, editor, keep, "#2160E8");
    ASSERT_EQ(keeping.kept, std::vector<std::string>{"space:home"});
    ASSERT_TRUE(shell.data.workspace.spaces[0].theme);
    // The custom accent is stored as an adjustment of the chosen theme, so it is read back through
    // the choice rather than from the space.
    auto adjustments = zorv_core::theme::ThemeChoice::adjustments(*shell.data.workspace.spaces[0].theme);
    EXPECT_EQ(adjustments.accent, zorv_core::theme::Accent::custom(*zorv_core::theme::Color::parse("#2160E8")));
    pick_custom_accent(shell, editor, keep, zorv_core::theme::Color::from_rgb(0x112233));
    // Picking a colour also writes it into the text field, so the field and the picker agree.
    EXPECT_EQ(editor.accent, "#112233");
}

TEST(ChromeTheme, TheEditedThemeAndItsKeeping) {
    Recorder outside;
    Shell shell(start_with(three_spaces()), outside);
    ThemeEditor editor;
    Keeping keeping;
    auto keep = keeping.make();
    // A named space that has gone: the open space takes the change.
    editor.target = theme_target::Named{"gone"};
    // The editor's target no longer exists, so the change falls to the open space, home. It is
    // stored under "zorv", the theme in use there at this point.
    adjust_theme(shell, editor, keep, adjust::Corners{4});
    EXPECT_EQ(keeping.kept.back(), "space:home");
    // Reset removes only the chosen theme's adjustments.
    choose_theme(shell, editor, keep, "paper");
    adjust_theme(shell, editor, keep, adjust::TextSize{15});
    // Adjustments are held apart for each theme id. Resetting while "paper" is chosen drops the
    // text size of 15 and leaves the corners of 4 under "zorv", so they come back if that theme is
    // chosen again.
    reset_theme(shell, editor, keep);
    auto choice = *shell.data.workspace.spaces[0].theme;
    EXPECT_EQ(choice.id, "paper");
    EXPECT_FALSE(choice.forks.count("paper"));
    EXPECT_EQ(choice.forks.at("zorv").corners, 4.0f);
    // A refused keep changes nothing on screen.
    keeping.refuse = true;
    // The failed keep must leave the shown theme equal to the copy taken above, still without
    // corners of 9; screen and disk would otherwise disagree.
    adjust_theme(shell, editor, keep, adjust::Corners{9});
    EXPECT_EQ(*shell.data.workspace.spaces[0].theme, choice);
    keeping.refuse = false;
    // All spaces: every own theme goes; another theme id rereads the spaces.
    editor.target = theme_target::AllSpaces{};
    adjust_theme(shell, editor, keep, adjust::AppColors{false});
    EXPECT_EQ(keeping.kept.back(), "all");
    // A theme of its own would hide the common one in this space, so it is removed when all spaces
    // are changed.
    EXPECT_FALSE(shell.data.workspace.spaces[0].theme);
    EXPECT_EQ(shell.data.workspace.all_spaces.choice.forks.at("zorv").app_colors, false);
    choose_theme(shell, editor, keep, "paper");
    // Counts one refresh: choosing another theme for all spaces asks for it, while the adjustment
    // before it did not.
    EXPECT_EQ(keeping.refreshed, 1);
    // Laying out with all spaces as the target does nothing.
    auto before = keeping.kept.size();
    lay_out_edited_space(shell, editor, keep, live::LayoutPreset::Dock);
    EXPECT_EQ(keeping.kept.size(), before);
    editor.target = theme_target::OpenSpace{};
    lay_out_edited_space(shell, editor, keep, live::LayoutPreset::Dock);
    EXPECT_EQ(shell.data.workspace.spaces[0].layout, live::LayoutPreset::Dock);
    // Describing a theme for a named space opens it and asks Chat there.
    edit_theme_of(shell, editor, "work");
    editor.description = "Warm paper";
    // The text is trimmed before it goes into the request. The conversation starts in work, the
    // space being edited, and the field is emptied afterwards.
    description_submitted(shell, editor, "  Warm paper ");
    EXPECT_EQ(shell.nav.space, "work");
    EXPECT_TRUE(editor.description.empty());
    auto asked = outside.chrome<chrome::StartConversation>();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].space, "work");
    EXPECT_EQ(asked[0].text, "Make a theme: Warm paper");
    // A blank description asks for nothing, so the count stays at one.
    description_submitted(shell, editor, "   ");
    EXPECT_EQ(outside.chrome<chrome::StartConversation>().size(), 1u);
    // No spaces at all: the theme of all spaces.
    shell.data.workspace.spaces.clear();
    editor.target = theme_target::OpenSpace{};
    // The target is the open space, but the list is empty and the navigation still holds an old
    // id, so the change goes to the theme of all spaces.
    adjust_theme(shell, editor, keep, adjust::Corners{2});
    EXPECT_EQ(keeping.kept.back(), "all");
}

}
}


namespace zorv_mac::shell {
namespace {

// Turns code points in hex, separated by spaces, into text: "0053 0053" gives "SS". An empty list
// gives an empty string.
std::string utf8_of(std::string const& hex_list) {
    std::istringstream in(hex_list);
    std::string out, one;
    while (in >> one)
        zorv_core::utf8::append(out, static_cast<char32_t>(std::stoul(one, nullptr, 16)));
    return out;
}

// Every unconditional full case mapping of Unicode's SpecialCasing.txt: upper-cased as the
// letter field, as the first letter of a name and of an app's sentence; lower-cased as a
// mention is matched.
TEST(ChromeRules, LetterPreviewFollowsSpecialCasing) {
    std::ifstream file("/usr/share/unicode/SpecialCasing.txt");
    // The table comes from the system and may not be installed, in which case the test is skipped
    // and not failed.
    if (!file)
        GTEST_SKIP() << "unicode-data is not installed";
    std::string line;
    int checked = 0;
    while (std::getline(file, line)) {
        // Cuts off the comment. Where there is no "#", find gives npos and substr keeps the whole
        // line.
        line = line.substr(0, line.find('#'));
        std::vector<std::string> fields;
        std::istringstream in(line);
        for (std::string field; std::getline(in, field, ';');)
            fields.push_back(field);
        // The fields are code, lower, title, upper and, on some lines, a condition. The semicolon
        // after upper leaves a blank fifth field on unconditional lines, so that field is tested
        // for content and not just for being there.
        if (fields.size() < 4 || (fields.size() > 4 && fields[4].find_first_not_of(' ') != std::string::npos))
            continue;  // a comment, or a mapping under a condition
        auto letter = utf8_of(fields[0]), upper = utf8_of(fields[3]);
        EXPECT_EQ(overlays::letter_preview(letter, "Name"), upper) << fields[0];
        // With "rest" behind the letter, these checks show that just the first letter is taken and
        // mapped: a sharp s gives "SS" as the preview and "SSrest." as the sentence, full stop
        // added.
        EXPECT_EQ(overlays::letter_preview("", letter + "rest"), upper) << fields[0];
        EXPECT_EQ(app_area::sentence(letter + "rest"), upper + "rest.") << fields[0];
        EXPECT_EQ(model::chat::pointing::lower_case(letter), utf8_of(fields[1])) << fields[0];
        ++checked;
    }
    // Guards against a table in a form the loop can't read, where each line would be skipped and
    // nothing compared.
    EXPECT_GT(checked, 90);
}

}
}

namespace zorv_mac::shell {
namespace {

TEST(ChromeKeys, SheetsAndMenusThroughTheWindowsBindings) {
    Drawn drawn(start_with(three_spaces()));
    // The drawn window comes without the application's key bindings; without this line the key
    // presses below would not reach the actions.
    drawn.host.app().keymap().bind_all(keys::key_bindings());
    drawn.window->key("shift-ctrl-n");
    drawn.redraw();
    ASSERT_TRUE(drawn.window->bounds("space-sheet"));
    EXPECT_FLOAT_EQ(drawn.at("space-sheet").size.width, 420);
    EXPECT_TRUE(drawn.window->bounds("new-space-home-this-mac"));
    // The choices in the sheet are checked in the shell and not in the drawing, as it is the shell
    // that holds them while the sheet is open.
    ASSERT_TRUE(drawn.window->click_element("new-space-home-cloud"));
    EXPECT_TRUE(drawn.shell.new_space_in_cloud);
    ASSERT_TRUE(drawn.window->click_element("space-color-teal"));
    EXPECT_EQ(drawn.shell.space_sheet_color, "teal");
    drawn.window->key("escape");
    drawn.redraw();
    EXPECT_FALSE(drawn.window->bounds("space-sheet"));
    drawn.window->click(drawn.centre("space-home"), gui::MouseButton::Right);
    drawn.redraw();
    ASSERT_TRUE(drawn.window->bounds("space-menu"));
    // Escape has to close a menu as it closes a sheet, backdrop included, or the next click would
    // be spent on dismissing it.
    drawn.window->key("escape");
    drawn.redraw();
    EXPECT_FALSE(drawn.window->bounds("overlay-backdrop"));
}

}
}

namespace zorv_mac::shell {
namespace {

TEST(ChromeOverlay, RenameInPlaceOrInTheSheet) {
    Drawn drawn(start_with(three_spaces()));
    drawn.window->click(drawn.centre("app-tasks"), gui::MouseButton::Right);
    drawn.redraw();
    ASSERT_TRUE(drawn.window->click_element("menu-rename-app"));
    drawn.redraw();
    EXPECT_FALSE(drawn.shell.overlay) << "in place while the sidebar shows";
    EXPECT_EQ(drawn.shell.renaming, std::optional<std::string>("tasks"));
    EXPECT_TRUE(drawn.window->bounds("app-name-field"));
    // Ends the rename without a new name, so that the sheet opened next doesn't find one still
    // running.
    drawn.shell.finish_rename(std::nullopt);
    drawn.shell.fold = Fold::at_rest(true);
    drawn.redraw();
    overlays::start_rename(drawn.shell, "tasks");
    drawn.redraw();
    EXPECT_TRUE(holds<overlay::RenameApp>(drawn.shell.overlay)) << "the sheet while the sidebar is folded";
    // The field starts with the app's present name, ready to be edited.
    EXPECT_EQ(drawn.shell.fields[FieldId::Rename], "Tasks");
    EXPECT_TRUE(drawn.window->bounds("rename-app-sheet"));
    drawn.shell.finish_rename(std::nullopt);
    // An id that belongs to no app in the open space starts no rename at all.
    overlays::start_rename(drawn.shell, "gone");
    EXPECT_FALSE(drawn.shell.renaming);
}

}
}
