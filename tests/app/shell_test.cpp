/*
 * Drives the shell through actions, navigation, sheets, typed text and drawn frames, and checks
 * both the state it ends in and the asks it sends out. A test builds a Start from listed spaces,
 * hands it to a Shell together with a Recorder, acts, then reads the shell's fields and the
 * recorded asks. Building a Shell already asks for things, so tests that compare asks clear the
 * recorder after the setup. Tests of the drawing use Drawn, which puts the same pair behind a
 * headless window; a change made straight to the shell is seen there after a refresh and a run
 * until idle. Where an approval from outside waits, a Question keeps hold of the answer so that
 * the test can see whether the shell gave one.
 */
#include "app/shell/shell.h"

#include "app/keys.h"
#include "app/person_answer.h"
#include "app/shell_listing.h"
#include "app/screens/words.h"
#include "app/screens/settings/keeping.h"
#include "app/shell/field_entities.h"
#include "app/shell/overlays.h"
#include "app/shell/palette_view.h"
#include "app/shell/space_sheet.h"
#include "app/shell/view.h"
#include "gui/headless/host.h"
#include "host/mcp/caller.h"

#include <gtest/gtest.h>

#include <chrono>

namespace zorv_mac::shell {
namespace {

namespace wa = window_actions;
using live::workspace::SpaceReach;
using live::workspace::SpaceRole;

// The names of the asks, in the order of `Ask`.
constexpr char const* ask_names[] = {
    "Redraw", "FocusShell", "FocusSpaceName", "FocusRename", "ScrollChatToBottom", "LookAt", "RefreshCloudSettings", "CheckCloud",
    "RefreshMcp", "ReloadCloudMcp", "GoPage", "Zoom", "FocusAsk", "ToggleSidebar", "ChooseSpace", "ListCloudSpaces",
    "InviteTo", "ListMembers", "AskToCarry", "ShowExport", "ShowActivityLog", "ShowImport", "ShowAppUsers",
    "OpenInvitation", "LookForWaitingInvitations", "OfferNext", "RenameApp", "OpenAt", "Chrome"};
// Catches a kind of ask added or removed without its name. It compares the counts alone, so two
// names in swapped places still compile and effects() would then print the wrong one: keep the
// order by hand.
static_assert(std::size(ask_names) == std::variant_size_v<Ask>);

// Stores what the shell asks for and carries nothing out. The shell keeps a reference to it, so it
// has to be declared before the Shell and outlive it.
struct Recorder final : Outside {
    // Kept in the order of asking, which effects() prints and back() relies on. It grows until a
    // test clears it, so a count covers everything since the last clear, the shell's construction
    // included.
    std::vector<Ask> asks;
    void ask(Ask asked) override { asks.push_back(std::move(asked)); }
    // Counts by type and looks at no contents. holds_alternative compiles just for a type that
    // occurs once in Ask, so a mistyped kind fails the build instead of counting 0.
    template<class Kind>
    int count() const {
        return static_cast<int>(std::count_if(asks.begin(), asks.end(), [](Ask const& a) { return std::holds_alternative<Kind>(a); }));
    }
    // What an action did besides redrawing and moving the focus.
    std::string effects() const {
        // Builds one line such as "Zoom GoPage": names in order of asking, parted by single
        // spaces, and an empty string when no kind but the skipped ones was asked.
        std::string out;
        for (auto const& a : asks) {
            // These five kinds are left out, so a test that cares about one of them has to use
            // count<>(). FocusRename and FocusAsk are not in the list and do show.
            if (std::holds_alternative<ask::Redraw>(a) || std::holds_alternative<ask::FocusShell>(a) ||
                std::holds_alternative<ask::FocusSpaceName>(a) || std::holds_alternative<ask::ScrollChatToBottom>(a) ||
                std::holds_alternative<ask::LookAt>(a))
                continue;
            // The variant's index picks the name, which is why ask_names has to follow the order
            // of Ask.
            out += (out.empty() ? "" : " ") + std::string(ask_names[a.index()]);
            // Carrying has several kinds under one ask, so the number is printed too: the guard
            // table tells moving a local space, "AskToCarry(0)", from moving a cloud one,
            // "AskToCarry(1)", and from sending to support, "AskToCarry(2)".
            if (auto const* carry = std::get_if<ask::AskToCarry>(&a))
                out += "(" + std::to_string(static_cast<int>(carry->kind)) + ")";
        }
        return out;
    }
};

// With the defaults this is a local space owned by the person. The name must not be left out of
// the reckoning when the letter matters: listed_space takes the letter from it, "Team" giving "T".
live::workspace::Space space(std::string id, std::string name, bool in_cloud = false, SpaceRole role = SpaceRole::Owner) {
    auto s = zorv_test::listed_space(std::move(id), std::move(name));
    s.in_cloud = in_cloud;
    s.role = role;
    return s;
}

// The first space of the list becomes the open one, so the list must hold at least one: front() on
// an empty vector is undefined.
Start start_with(std::vector<live::workspace::Space> spaces, bool signed_in = true) {
    Start start;
    start.data.workspace.spaces = std::move(spaces);
    // Signing in is the presence of an account. Without it the shell starts on the sign-in screen,
    // though the spaces are still listed and one is still open.
    if (signed_in)
        start.data.settings.cloud.signed_in = live::account::signed_in::Account{"Ada", {}, {}, "laptop"};
    // Read from the list's new place, since `spaces` has been moved from by now.
    start.space = start.data.workspace.spaces.front().id;
    start.person = "Ada";
    return start;
}

// Reads the slot itself, not what is drawn: overlay_shown() can differ, as when an approval lies
// over another sheet or a sheet waits behind the sign-in screen. The number is the overlay's tag,
// and the drawn element "overlay#25" carries the same one.
std::string slot(Shell const& shell) {
    return shell.overlay ? "overlay:" + std::to_string(tag(*shell.overlay)) : "";
}

// Each row runs one action on a fresh shell and compares one string, so a row states at once what
// was asked and which sheet opened. Rows come in contrasts, such as the same action by a member
// and by an admin, to show which condition lets it through.
TEST(ShellActions, GuardTable) {
    using Act = std::function<void(Shell&)>;
    struct Case {
        char const* what;
        live::workspace::Space open;
        bool signed_in;
        Act act;
        std::string expected;  // asks, then the overlay
    };
    auto local = space("home", "Home");
    auto cloud_member = space("team", "Team", true, SpaceRole::Member);
    auto cloud_admin = space("team", "Team", true, SpaceRole::Admin);
    auto cloud_owner = space("team", "Team", true, SpaceRole::Owner);
    // Local and owned, just as the plain local space that may move. The support_copy mark is
    // therefore what makes the move and the sending to support do nothing.
    auto support = space("copy", "Copy", false, SpaceRole::Owner);
    support.support_copy = true;
    // An admin of a cloud space who does not reach it. A plain member who does reach it may
    // import, so it is the reach that refuses the import here, not the role.
    auto unreached = space("team", "Team", true, SpaceRole::Admin);
    unreached.reach = SpaceReach::NotAMember;
    // The admin's space with one listed app, so that asking who may change "notes" finds it and
    // asking about "other" does not.
    auto with_notes = cloud_admin;
    with_notes.apps.push_back({});
    with_notes.apps.back().manifest.id = "notes";
    // Wraps an action of any type in the one function type that Case stores. The action is copied
    // into the closure, and what act() returns is dropped.
    auto a = [](auto action) { return Act([action](Shell& s) { s.act(action); }); };
    // An empty string means the action was turned away or had nothing to do. "ListMembers
    // overlay:12" means one ask and then a sheet left in the slot. OpenSpaceAt counts from 0, so
    // Ctrl+3 carries 2, which is past the end of a list of two spaces.
    std::vector<Case> cases = {
        {"new space", local, true, a(wa::NewSpace{}), "overlay:2"},
        {"new space signed out", local, false, a(wa::NewSpace{}), ""},
        {"edit space", local, true, a(wa::EditSpace{}), "overlay:3"},
        {"remove space", local, true, a(wa::RemoveSpace{}), "overlay:4"},
        {"remove app, any id", local, true, a(wa::RemoveApp{"nope"}), "overlay:7"},
        {"invite, local", local, true, a(wa::InviteToSpace{}), ""},
        {"invite, cloud", cloud_member, true, a(wa::InviteToSpace{}), "InviteTo"},
        {"members, cloud", cloud_member, true, a(wa::SpaceMembers{}), "ListMembers overlay:12"},
        {"members, local", local, true, a(wa::SpaceMembers{}), ""},
        {"chat and data, cloud", cloud_member, true, a(wa::ChatAndData{}), "overlay:14"},
        {"leave, member of cloud space", cloud_member, true, a(wa::LeaveSpace{}), "overlay:22"},
        {"leave, owner", cloud_owner, true, a(wa::LeaveSpace{}), ""},
        {"leave, local", local, true, a(wa::LeaveSpace{}), ""},
        {"move, local owner", local, true, a(wa::MoveSpace{}), "AskToCarry(0)"},
        {"move, cloud owner", cloud_owner, true, a(wa::MoveSpace{}), "AskToCarry(1)"},
        {"move, cloud admin", cloud_admin, true, a(wa::MoveSpace{}), ""},
        {"move, support copy", support, true, a(wa::MoveSpace{}), ""},
        {"support, admin", cloud_admin, true, a(wa::SendSpaceToSupport{}), "AskToCarry(2)"},
        {"support, member", cloud_member, true, a(wa::SendSpaceToSupport{}), ""},
        {"support, support copy", support, true, a(wa::SendSpaceToSupport{}), ""},
        {"export, local", local, true, a(wa::ExportSpaceData{}), "ShowExport"},
        {"export, cloud member", cloud_member, true, a(wa::ExportSpaceData{}), ""},
        {"export, cloud admin", cloud_admin, true, a(wa::ExportSpaceData{}), "ShowExport"},
        {"log, cloud member", cloud_member, true, a(wa::SpaceActivityLog{}), ""},
        {"log, cloud owner", cloud_owner, true, a(wa::SpaceActivityLog{}), "ShowActivityLog"},
        {"import, member that reaches it", cloud_member, true, a(wa::ImportSpaceData{}), "ShowImport"},
        {"import, not reached", unreached, true, a(wa::ImportSpaceData{}), ""},
        {"who may change, app of the space", with_notes, true, a(wa::WhoMayChangeApp{"notes"}), "overlay:20"},
        {"who may change, other app", with_notes, true, a(wa::WhoMayChangeApp{"other"}), ""},
        {"who may change, local", local, true, a(wa::WhoMayChangeApp{"notes"}), ""},
        {"who may use", local, false, a(wa::WhoMayUseApp{"notes"}), "ShowAppUsers"},
        {"ctrl+3 with two spaces", local, true, a(wa::OpenSpaceAt{2}), ""},
        {"ctrl+2", local, true, a(wa::OpenSpaceAt{1}), "ChooseSpace"},
        {"ctrl+1 signed out", local, false, a(wa::OpenSpaceAt{0}), ""},
        {"home signed out", local, false, a(wa::OpenHome{}), ""},
        {"chat signed out", local, false, a(wa::OpenChat{}), ""},
        {"ask signed out", local, false, a(wa::FocusAsk{}), ""},
        {"ask", local, true, a(wa::FocusAsk{}), "FocusAsk"},
        {"shared spaces", local, true, a(wa::OpenSharedSpace{}), "ListCloudSpaces overlay:9"},
        {"shared spaces signed out", local, false, a(wa::OpenSharedSpace{}), ""},
        {"zoom on home", local, true, a(wa::ZoomIn{}), ""},
        {"back on home", local, true, a(wa::GoBack{}), ""},
    };
    for (auto const& c : cases) {
        // A second space beside the one under test, with an id that differs from it. It gives
        // Ctrl+2 something to open.
        auto other = c.open.id == "other" ? space("else", "Else") : space("other", "Other");
        Recorder outside;
        Shell shell(start_with({c.open, other}, c.signed_in), outside);
        // Drops what the construction asked, so that the string holds the action's own asks.
        outside.asks.clear();
        c.act(shell);
        auto got = outside.effects();
        auto overlay = slot(shell);
        // The slot goes last, with a space before it when there were asks: "ListMembers" and
        // "overlay:12" become "ListMembers overlay:12", while a sheet without asks stands as
        // "overlay:2".
        if (!overlay.empty())
            got += (got.empty() ? "" : " ") + overlay;
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

// Settings is the way in that stays open without an account, while the guard table shows home,
// chat and the ask bar refusing. The screen changes from the sign-in to the layout of the open
// space.
TEST(ShellActions, SettingsStillOpensOnTheSignInScreen) {
    Recorder outside;
    Shell shell(start_with({space("home", "Home")}, false), outside);
    EXPECT_EQ(shell.content(), Content::SignIn);
    shell.act(wa::OpenSettings{});
    EXPECT_EQ(shell.nav.screen, nav::Screen{nav::Settings{}});
    EXPECT_EQ(shell.content(), Content::Sidebar) << "Settings is drawn in the space's layout";
    // The content is the sidebar layout, yet the menu item is absent because nobody is signed in.
    // The two answers are worked out apart, so neither can stand in for the other.
    EXPECT_EQ(shell.menu_state().sidebar, SidebarItem::Absent);
}

// Zoom and page history are passed on for an app's page but not for chat, which is also an App
// screen and so has to be told apart by its id. The space lists no "notes": what decides is the
// screen, not the list of apps.
TEST(ShellActions, ZoomAndBackReachTheShownAppOnly) {
    Recorder outside;
    Shell shell(start_with({space("home", "Home")}), outside);
    for (std::string app : {"chat", "notes"}) {
        shell.navigate([&](nav::Nav& n) { n.screen = nav::App{app}; });
        outside.asks.clear();
        shell.act(wa::ZoomIn{});
        shell.act(wa::GoForward{});
        EXPECT_EQ(outside.effects(), app == "chat" ? "" : "Zoom GoPage") << app;
    }
    // Settings is no app page, so the same two actions ask for nothing although an app was shown
    // just before.
    shell.act(wa::OpenSettings{});
    outside.asks.clear();
    shell.act(wa::ZoomIn{});
    shell.act(wa::GoBack{});
    EXPECT_EQ(outside.effects(), "") << "Settings";
}

// One Dismiss closes one thing: first the sheet in the slot, then the rename under way, then the
// Settings page. The result tells the key handling whether anything was closed.
TEST(ShellActions, DismissGivesWayInOrder) {
    Recorder outside;
    Shell shell(start_with({space("home", "Home")}), outside);
    shell.navigate([](nav::Nav& n) { n.open_settings_page(nav::SettingsPage::General); });
    shell.renaming = "notes";
    // The rename is already under way when the sheet opens, and showing this sheet leaves it
    // alone. That is what puts two closable things on top of each other.
    shell.show(overlay::NewSpace{});
    EXPECT_TRUE(shell.act(wa::Dismiss{}));
    EXPECT_FALSE(shell.overlay);
    EXPECT_EQ(shell.renaming, "notes");
    EXPECT_TRUE(shell.act(wa::Dismiss{}));
    EXPECT_FALSE(shell.renaming);
    EXPECT_EQ(outside.count<ask::RenameApp>(), 0) << "a cancelled rename renames nothing";
    EXPECT_TRUE(std::holds_alternative<nav::Settings>(shell.nav.screen));
    // With sheet and rename gone, the third Dismiss leaves Settings for the page it was opened
    // from, here the home.
    EXPECT_TRUE(shell.act(wa::Dismiss{}));
    EXPECT_EQ(shell.nav.screen, nav::Screen{nav::Home{}});
    EXPECT_FALSE(shell.act(wa::Dismiss{})) << "with nothing to close the key goes on";
}

TEST(ShellActions, OpenLinks) {
    Recorder outside;
    Shell shell(start_with({space("home", "Home")}), outside);
    outside.asks.clear();
    // A join link wins over an invitations link listed before it, and of two join links the first
    // gives the code: "ABCD", not "EFGH". One list of links leads to one ask.
    shell.act(wa::OpenLinks{{" tallowin://invitations/ ", "tallowin://join/ABCD", "tallowin://join/EFGH"}});
    ASSERT_EQ(outside.effects(), "OpenInvitation");
    EXPECT_EQ(std::get<ask::OpenInvitation>(outside.asks.back()).code, "ABCD");
    outside.asks.clear();
    // A bare code is not a link, so "ABCD" opens nothing here, and neither does the foreign
    // scheme. What is left is the invitations link.
    shell.act(wa::OpenLinks{{"tallowin://invitations", "ABCD", "mailto:x"}});
    EXPECT_EQ(outside.effects(), "LookForWaitingInvitations");
    outside.asks.clear();
    shell.act(wa::OpenLinks{{"nothing"}});
    EXPECT_EQ(outside.effects(), "");
}

// Three rules differ for the same step of opening a settings page. The MCP list is refreshed at
// both visits, the cloud's part of it is reloaded at the first alone, and LookAt is sent when the
// place changes.
TEST(ShellNavigate, McpPageRefreshesEveryTimeAndReloadsOnce) {
    Recorder outside;
    Shell shell(start_with({space("home", "Home")}), outside);
    for (int i = 0; i < 2; ++i)
        shell.navigate([](nav::Nav& n) { n.open_settings_page(nav::SettingsPage::Mcp); });
    EXPECT_EQ(outside.count<ask::RefreshMcp>(), 2);
    EXPECT_EQ(outside.count<ask::ReloadCloudMcp>(), 1);
    EXPECT_EQ(outside.count<ask::LookAt>(), 2) << "the start, then entering Settings; not the second time";
    // The second visit to the Cloud page changes nothing, so the check of the cloud is asked once.
    // The recorder is not cleared in between: the counts run from the shell's start.
    shell.navigate([](nav::Nav& n) { n.open_settings_page(nav::SettingsPage::Cloud); });
    shell.navigate([](nav::Nav& n) { n.open_settings_page(nav::SettingsPage::Cloud); });
    EXPECT_EQ(outside.count<ask::CheckCloud>(), 1);
}

// The welcome is a screen one does not come back to. Going from it to Settings, on to the MCP
// page, and dismissing lands on the home, so the place kept for the return was the home from the
// start.
TEST(ShellNavigate, WelcomeIsRememberedAsHome) {
    Recorder outside;
    auto start = start_with({space("home", "Home")});
    start.first_launch = true;
    Shell shell(std::move(start), outside);
    EXPECT_EQ(shell.content(), Content::Welcome);
    shell.act(wa::OpenSettings{});
    shell.navigate([](nav::Nav& n) { n.open_settings_page(nav::SettingsPage::Mcp); });
    shell.act(wa::Dismiss{});
    EXPECT_EQ(shell.nav.screen, nav::Screen{nav::Home{}});
}

TEST(ShellNavigate, EveryChangeResetsOverlayAndFocusMemory) {
    Recorder outside;
    Shell shell(start_with({space("home", "Home")}), outside);
    // These three are set so that the test can tell which a navigation drops regardless and which
    // goes just with a change of the view.
    shell.show(overlay::Members{"home"});
    shell.last_focused = std::pair<std::string, std::string>("home", "notes");
    shell.aimed_at = "notes";
    outside.asks.clear();
    // A navigation that alters nothing still empties the slot, forgets the last focus and asks for
    // one redraw. Code that calls navigate() for a small change has to expect an open sheet to
    // close.
    shell.navigate([](nav::Nav&) {});
    EXPECT_FALSE(shell.overlay);
    EXPECT_FALSE(shell.last_focused);
    EXPECT_EQ(shell.aimed_at, "notes") << "the view did not change";
    EXPECT_EQ(outside.count<ask::LookAt>(), 0);
    EXPECT_EQ(outside.count<ask::Redraw>(), 1);
    // Another conversation: the view changed, the place did not.
    shell.navigate([](nav::Nav& n) { n.conversation = std::string("c2"); });
    // What was aimed at belongs to the view, and another conversation is another view. LookAt
    // stays at 0 all the same, because space and page are the same as before.
    EXPECT_FALSE(shell.aimed_at);
    EXPECT_EQ(outside.count<ask::ScrollChatToBottom>(), 1);
    EXPECT_EQ(outside.count<ask::LookAt>(), 0);
}

// One request by an MCP client that waits for the person. The test and the shell share the answer
// object, so the test can look at it after the shell has taken the request and even after its
// sheet has gone.
struct Question {
    std::shared_ptr<zorv_host::mcp::OneAnswer> answer = zorv_host::mcp::one_answer();
    // The reply handed to the shell writes into the shared answer above, which is how given()
    // learns of a refusal.
    live::AskedOfThePerson asked() { return {{"Client", "Home", "a change"}, zorv_host::mcp::Reply(answer)}; }
    // Empty while the request waits, false once it was refused. Comparing with false and testing
    // for empty are therefore different checks, and a test has to pick the right one.
    std::optional<bool> given() { return zorv_test::answer_given(*answer); }
};

// Requests queue up and are answered one at a time, oldest first. A refusal by Escape needs
// approval_seen, so a key pressed twice in haste cannot refuse a request that was not yet drawn.
TEST(ShellOverlay, ThreeApprovalsAndEscape) {
    Recorder outside;
    Shell shell(start_with({space("home", "Home")}), outside);
    Question questions[3];
    for (auto& q : questions)
        shell.asked(q.asked());
    // Three requests wait but the slot holds a single sheet. The queue is in approvals.
    EXPECT_EQ(slot(shell), "overlay:25");
    shell.show(overlay::Import{"home"});
    shell.importing = true;
    EXPECT_EQ(shell.overlay_shown(), Overlay(overlay::McpApproval{})) << "the import sheet waits under the approval";
    // Set by hand because no window draws here. Dismissing clears it again, so the test sets it
    // anew before the next refusal that is meant to count.
    shell.approval_seen = true;
    shell.act(wa::Dismiss{});
    EXPECT_EQ(questions[0].given(), false);
    EXPECT_EQ(slot(shell), "overlay:25") << "the import sheet is gone";
    // An import is marked as running and the generation stays at 0 though its sheet went.
    // ImportGenerationBumpsWhenTheSheetGoes shows the other case, with nothing running.
    EXPECT_EQ(shell.import_generation, 0u);
    EXPECT_TRUE(shell.importing);
    EXPECT_EQ(shell.approvals.size(), 2u);
    // approval_seen was cleared by the refusal before and is not set here, so this Escape leaves
    // the second request unanswered.
    shell.act(wa::Dismiss{});
    EXPECT_FALSE(questions[1].given()) << "a second Escape before the next sheet is drawn";
    // The two requests that are left, each seen and then refused. After the last of them the slot
    // is empty and nothing is drawn.
    shell.approval_seen = true;
    shell.act(wa::Dismiss{});
    shell.approval_seen = true;
    shell.act(wa::Dismiss{});
    EXPECT_EQ(questions[1].given(), false);
    EXPECT_EQ(questions[2].given(), false);
    EXPECT_FALSE(shell.overlay);
    EXPECT_FALSE(shell.overlay_shown());
}

// Another space with the same kind of page: the host hears of the new space and no
// conversation is chosen. A navigation while an approval waits shows the approval sheet.
TEST(ShellNavigate, AnotherSpaceAndAWaitingApproval) {
    Recorder outside;
    Shell shell(start_with({space("home", "Home"), space("work", "Work")}), outside);
    shell.navigate([](nav::Nav& n) { n.conversation = std::string("c1"); });
    outside.asks.clear();
    // The page is the home in both spaces, so a comparison of the pages alone would miss the
    // change. LookAt has to go out because the space differs.
    shell.open_space_by_id("work");
    // Stops the test unless exactly one was asked, which also makes the search below certain to
    // find it before it is dereferenced.
    ASSERT_EQ(outside.count<ask::LookAt>(), 1);
    auto looked = std::find_if(outside.asks.begin(), outside.asks.end(), [](Ask const& a) { return std::holds_alternative<ask::LookAt>(a); });
    EXPECT_EQ(std::get<ask::LookAt>(*looked), (ask::LookAt{"work", std::nullopt}));
    // The conversation "c1" belonged to Home. Carrying it over would leave Work pointing at a
    // conversation that was chosen elsewhere.
    EXPECT_EQ(shell.nav.conversation, nav::Conversation{nav::NoConversation{}});

    Question q;
    shell.asked(q.asked());
    // Written straight into the slot, without show(), to put the palette where the approval's
    // sheet was. The navigation then has two things to do: close the palette and bring the waiting
    // approval back in place of an empty slot.
    shell.overlay = overlay::Palette{0};
    shell.navigate([](nav::Nav& n) { n.screen = nav::App{"chat"}; });
    EXPECT_EQ(slot(shell), "overlay:25");
    EXPECT_FALSE(q.given()) << "left waiting";
}

// The generation runs 0, 0, 1, 2: showing the import sheet over itself counts as the same sheet,
// while replacing it by another kind and hiding it each add one.
TEST(ShellOverlay, ImportGenerationBumpsWhenTheSheetGoes) {
    Recorder outside;
    Shell shell(start_with({space("home", "Home")}), outside);
    shell.show(overlay::Import{"home"});
    shell.show(overlay::Import{"home"});
    EXPECT_EQ(shell.import_generation, 0u);
    shell.show(overlay::NewSpace{});
    EXPECT_EQ(shell.import_generation, 1u);
    shell.show(overlay::Import{"home"});
    shell.hide_overlay();
    EXPECT_EQ(shell.import_generation, 2u);
}

TEST(ShellOverlay, ShowPreparesTheSheets) {
    Recorder outside;
    auto team = space("team", "Team");
    // Neither the listed default, green, nor the blue of a new space, so the colour on the sheet
    // can have come from this space alone.
    team.color = "orange";
    Shell shell(start_with({team}), outside);
    // The edit sheet starts from the space as listed: its name, its letter and its colour are
    // copied into the fields and the sheet's own state, where typing changes them.
    shell.show(overlay::EditSpace{"team"});
    EXPECT_EQ(shell.fields[FieldId::SpaceName], "Team");
    EXPECT_EQ(shell.fields[FieldId::SpaceLetter], "T");
    EXPECT_EQ(shell.space_sheet_color, "orange");
    // Left over on purpose. Opening the new-space sheet has to reset this along with the name and
    // the colour from the edit sheet, or the next space would start with the choices of the last
    // one.
    shell.new_space_in_cloud = true;
    shell.show(overlay::NewSpace{});
    EXPECT_EQ(shell.fields[FieldId::SpaceName], "");
    EXPECT_EQ(shell.space_sheet_color, "blue");
    EXPECT_FALSE(shell.new_space_in_cloud);
    // One for the edit sheet and one for the new-space sheet: both put the cursor in the name.
    EXPECT_EQ(outside.count<ask::FocusSpaceName>(), 2);

    // The remove-app sheet opened again while its removal runs still shows it running.
    shell.confirm_progress = Progress::UnderWay;
    // Neither opening, hiding nor opening again may reset the progress to its resting state, since
    // the sheet would then offer the removal a second time while the first is still running.
    shell.show(overlay::RemoveApp{"notes"});
    shell.hide_overlay();
    shell.show(overlay::RemoveApp{"notes"});
    EXPECT_EQ(shell.confirm_progress, Progress::UnderWay);
}

// Hiding is more than emptying the slot: what else has to be tidied depends on the kind of sheet,
// and one kind refuses to go at all.
TEST(ShellOverlay, HideCleansUpByKind) {
    Recorder outside;
    Shell shell(start_with({space("home", "Home")}), outside);
    shell.carrying = true;
    shell.show(overlay::Carry{"home", CarryKind::ToCloud});
    // With carrying set the sheet stays in the slot. Callers cannot take for granted that the slot
    // is empty after hide_overlay().
    shell.hide_overlay();
    EXPECT_EQ(slot(shell), "overlay:23") << "a carry under way cannot close";
    shell.carrying = false;
    shell.hide_overlay();
    EXPECT_FALSE(shell.overlay);
    // The question is held twice, in asking and in the slot. Hiding its sheet counts as a no:
    // asking is emptied and "home/notes", the space and the app, is noted as refused, without the
    // name of the device.
    shell.asking = overlay::DevicePermission{"home", "notes", Device::Camera};
    shell.show(*shell.asking);
    shell.hide_overlay();
    EXPECT_FALSE(shell.asking);
    EXPECT_EQ(shell.refused_devices, std::vector<std::string>{"home/notes"});
    // Closing the join sheet drops the code that was waiting for it, so the same invitation does
    // not come up again from this field.
    shell.pending_invitation = "ABCD";
    shell.show(overlay::Join{});
    shell.hide_overlay();
    EXPECT_FALSE(shell.pending_invitation);
    // The recorder is not cleared in this test, so 1 is the total over all the sheets hidden above
    // and not just for the join sheet.
    EXPECT_EQ(outside.count<ask::OfferNext>(), 1);
}

// Over the sign-in and the welcome only What's new of the slot's sheets is drawn, but a
// waiting approval is drawn over them as over a space; Escape refuses it only once the
// person has seen it drawn.
TEST(ShellRender, WhatIsDrawnOverSignInAndWelcome) {
    // Runs the same steps over both screens. Signed out the sign-in appears by itself; signed in,
    // the welcome has to be navigated to.
    for (bool signed_in : {false, true}) {
        Recorder outside;
        Shell shell(start_with({space("home", "Home")}, signed_in), outside);
        if (signed_in)
            shell.navigate([](nav::Nav& n) { n.screen = nav::Welcome{}; });
        ASSERT_EQ(shell.content(), signed_in ? Content::Welcome : Content::SignIn);
        shell.show(overlay::WhatsNew{});
        EXPECT_EQ(shell.overlay_shown(), Overlay(overlay::WhatsNew{}));
        Question q;
        shell.asked(q.asked());
        EXPECT_EQ(shell.overlay_shown(), Overlay(overlay::McpApproval{})) << "the approval over the screen " << signed_in;
        // Showing a sheet does not push a waiting approval aside. What is drawn stays the approval
        // whatever was put under it.
        shell.show(overlay::WhatsNew{});
        EXPECT_EQ(shell.overlay_shown(), Overlay(overlay::McpApproval{})) << "and over What's new";
        shell.act(wa::Dismiss{});
        EXPECT_FALSE(q.given()) << "Escape before the sheet was drawn refuses nothing";
        EXPECT_EQ(shell.overlay_shown(), Overlay(overlay::McpApproval{}));
        shell.approval_seen = true;  // as the window sets it when it draws the sheet
        shell.act(wa::Dismiss{});
        EXPECT_EQ(q.given(), false);
        EXPECT_FALSE(shell.approval_seen) << "the next request is not seen yet";
        // What's new went with the refusal: it was shown while the approval waited, and it does
        // not come back afterwards.
        EXPECT_FALSE(shell.overlay_shown());
        // The slot takes the sheet, but overlay_shown() reports nothing while there is no space on
        // the screen. Testing shell.overlay here would give the opposite answer.
        shell.show(overlay::NewSpace{});
        EXPECT_FALSE(shell.overlay_shown()) << "other sheets wait for a space";
    }
}

// Follows one shell through the three layouts and compares the three answers that must agree: the
// content, whether there is a sidebar, and what the menu offers.
TEST(ShellRender, LayoutsAndTheMenuBar) {
    Recorder outside;
    auto dock = space("dock", "Dock");
    dock.layout = live::LayoutPreset::Dock;
    auto focus = space("focus", "Focus");
    focus.layout = live::LayoutPreset::Focus;
    Shell shell(start_with({space("home", "Home"), dock, focus}), outside);
    EXPECT_EQ(shell.content(), Content::Sidebar);
    EXPECT_EQ(shell.menu_state().sidebar, SidebarItem::Shown);
    shell.open_space_by_id("dock");
    EXPECT_EQ(shell.content(), Content::Dock);
    EXPECT_EQ(shell.menu_state().sidebar, SidebarItem::Absent);
    shell.open_space_by_id("focus");
    EXPECT_EQ(shell.content(), Content::Focus);
    EXPECT_FALSE(shell.has_sidebar());
    shell.open_space_by_id("dock");
    EXPECT_FALSE(shell.has_sidebar());
    shell.open_space_by_id("home");
    EXPECT_TRUE(shell.has_sidebar());
    // Kept by space id. The layout of the space is still the sidebar one, so has_sidebar() has to
    // look at this set as well as at the layout.
    shell.drawn_without_sidebar.insert("home");  // its layout app draws the window without one
    EXPECT_FALSE(shell.has_sidebar());
    EXPECT_EQ(shell.menu_state().sidebar, SidebarItem::Absent);
    shell.drawn_without_sidebar.clear();
    // An id that no listed space has. The layout falls back to the sidebar instead of keeping the
    // one of the space before.
    shell.open_space_by_id("gone");
    EXPECT_EQ(shell.content(), Content::Sidebar);

    // The result says whether the menus were built anew. The first call has nothing to compare
    // with and builds them, and a call without a change in between does not.
    EXPECT_TRUE(shell.keep_menus_in_step());
    EXPECT_FALSE(shell.keep_menus_in_step()) << "a redraw without change";
    shell.data.workspace.spaces[0].name = "House";
    EXPECT_TRUE(shell.keep_menus_in_step());
    EXPECT_FALSE(shell.keep_menus_in_step());
    // Four calls, two builds: the first one and the one after the new name.
    EXPECT_EQ(shell.menu_builds, 2u);
}

TEST(ShellFields, AskOpensAndClosesThePalette) {
    Recorder outside;
    Shell shell(start_with({space("home", "Home")}), outside);
    // Changed carries the whole text of the field, not the last key, so type("no") after type("n")
    // leaves "no" in the field.
    auto type = [&](std::string text) { shell.on_field(FieldId::Ask, field_event::Changed{std::move(text)}); };
    type("  ");
    EXPECT_FALSE(shell.overlay);
    type("n");
    EXPECT_EQ(shell.overlay, Overlay(overlay::Palette{0}));
    // Moved away from the first entry by hand, so that the next text can be seen to put it back to
    // 0.
    std::get<overlay::Palette>(*shell.overlay).highlighted = 3;
    type("no");
    EXPECT_EQ(shell.overlay, Overlay(overlay::Palette{0})) << "the highlight goes back to the first entry";
    type(" ");
    EXPECT_FALSE(shell.overlay);
    shell.fold.folded = true;  // centred palette: it stays open on an empty text
    // Starts at 2 on an open palette: an empty text puts the highlight back to 0 but, unlike
    // beside the shown sidebar, does not close it.
    shell.overlay = overlay::Palette{2};
    type("");
    EXPECT_EQ(shell.overlay, Overlay(overlay::Palette{0}));
}

// The shell's fields take every Unicode white space for blank: a no-break space or an
// ideographic space (what a Japanese input method types) opens no palette, is trimmed from a
// search and a new name, and alone renames nothing.
TEST(ShellFields, UnicodeWhiteSpaceIsBlank) {
    auto home = space("home", "Home");
    home.apps.push_back({});
    home.apps.back().manifest.id = "notes";
    home.apps.back().manifest.name = "Notes";
    Recorder outside;
    Shell shell(start_with({home}), outside);
    std::vector<std::string> searched;
    // Notes the text and gives no answer: the callback is dropped, so no found rows arrive in this
    // test.
    shell.running.search_rows = [&](std::string const&, std::string const& text, Running::RowsFound) {
        searched.push_back(text);
        return true;
    };
    // The UTF-8 bytes of the no-break space, U+00A0, and of the ideographic space, U+3000. A check
    // byte by byte for ASCII white space would take both for text.
    std::string const nbsp = "\xC2\xA0", ideographic = "\xE3\x80\x80";
    // The third one mixes all three spaces, so trimming has to go on across different kinds and
    // byte lengths.
    for (auto const& blank : {nbsp, ideographic, " " + ideographic + nbsp}) {
        shell.on_field(FieldId::Ask, field_event::Changed{blank});
        EXPECT_FALSE(shell.overlay) << "the palette stays closed on a blank text";
        EXPECT_EQ(palette::agent_state(shell), 2);
    }
    shell.on_field(FieldId::Ask, field_event::Changed{ideographic + "no" + nbsp});
    EXPECT_EQ(shell.overlay, Overlay(overlay::Palette{0}));
    ASSERT_FALSE(searched.empty());
    EXPECT_EQ(searched.back(), "no") << "the search is for the trimmed text";
    shell.on_field(FieldId::Ask, field_event::Changed{ideographic});
    EXPECT_FALSE(shell.overlay) << "back to blank: the dropdown closes";

    live::settings::AgentRow missing;
    missing.state = live::settings::AgentRow::State::Missing;
    // The field still holds the ideographic space. The answer moves from 2 to 0 because the one
    // listed agent is missing, not because of a new text.
    shell.data.settings.agents.rows = {missing};
    EXPECT_EQ(palette::agent_state(shell), 0) << "no text typed, no agent found";

    // What is typed beside the name that should come out of it, where no name means that the
    // rename is cancelled. Blanks around "Jots" are trimmed from both ends.
    for (auto const& [typed, renamed] : std::vector<std::pair<std::string, std::optional<std::string>>>{
             {ideographic, std::nullopt}, {nbsp + "Jots" + ideographic, "Jots"}}) {
        outside.asks.clear();
        shell.renaming = "notes";
        // Ends the rename in both rounds, which is why renaming is set again at the top of the
        // loop.
        shell.finish_rename(typed);
        auto const asked = std::find_if(outside.asks.begin(), outside.asks.end(),
                                        [](Ask const& a) { return std::holds_alternative<ask::RenameApp>(a); });
        if (!renamed) {
            EXPECT_EQ(asked, outside.asks.end()) << "a blank name cancels the rename";
            EXPECT_EQ(shell.data.workspace.find("home")->apps[0].manifest.name, "Notes");
            continue;
        }
        // Guards the dereference below, as the search may end without a find.
        ASSERT_NE(asked, outside.asks.end());
        EXPECT_EQ(std::get<ask::RenameApp>(*asked), (ask::RenameApp{"home", "notes", *renamed}));
    }

    // Put in the slot directly. show() would empty the name field, and the next line needs it
    // blank in a different way.
    shell.overlay = overlay::NewSpace{};
    shell.fields[FieldId::SpaceName] = ideographic;
    EXPECT_FALSE(overlays::space_sheet_ready(shell, true)) << "a blank name saves nothing";
}

// Choosing "Chat in Work" while Home is open asks for the conversation in Work, with the
// trimmed text; the field empties and the palette closes.
TEST(ShellFields, AnAskEntryForAnotherSpaceNamesThatSpace) {
    Recorder outside;
    Shell shell(start_with({space("home", "Home"), space("work", "Work")}), outside);
    shell.on_field(FieldId::Ask, field_event::Changed{" plan a trip "});
    auto entries = palette::entries_of(shell);
    // Looks for the entry by what choosing it does. Its place and wording in the list may change
    // without touching this test.
    auto in_work = std::find_if(entries.begin(), entries.end(), [](auto const& e) {
        auto const* ask = std::get_if<live::palette::pick::ChatIn>(&e.pick);
        return ask && ask->space == "work";
    });
    ASSERT_NE(in_work, entries.end());
    outside.asks.clear();
    // The palette is told a position in the list. It has to come from the same text and state that
    // entries_of was called with, or it may point at another entry.
    palette::choose_in_palette(shell, static_cast<std::size_t>(in_work - entries.begin()));
    EXPECT_FALSE(shell.overlay);
    EXPECT_EQ(shell.fields[FieldId::Ask], "");
    ASSERT_EQ(outside.count<ask::Chrome>(), 1);
    auto chrome = std::find_if(outside.asks.begin(), outside.asks.end(), [](Ask const& a) { return std::holds_alternative<ask::Chrome>(a); });
    // Two steps down: the ask is of the kind Chrome, and what it holds is the actual request. The
    // pointer is null for another request, which the next line checks.
    auto const* start = std::get_if<chrome::StartConversation>(&std::get<ask::Chrome>(*chrome).what);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->space, "work");
    EXPECT_EQ(start->text, "plan a trip");
}

TEST(ShellFields, RenameTakesTheSpaceAtTheCall) {
    Recorder outside;
    Shell shell(start_with({space("home", "Home"), space("work", "Work")}), outside);
    shell.renaming = "notes";
    shell.on_field(FieldId::Rename, field_event::Changed{"Notes 2"});
    // The slot decides whether losing the focus ends a rename. While the rename sheet is up it is
    // ignored; once the slot is empty the same event finishes the rename with the typed text.
    shell.overlay = overlay::RenameApp{"notes"};
    shell.on_field(FieldId::Rename, field_event::Blurred{});
    EXPECT_EQ(shell.renaming, "notes") << "the rename sheet keeps the rename going";
    shell.overlay.reset();
    shell.on_field(FieldId::Rename, field_event::Blurred{});
    ASSERT_EQ(outside.count<ask::RenameApp>(), 1);
    auto renamed = std::find_if(outside.asks.begin(), outside.asks.end(), [](Ask const& a) { return std::holds_alternative<ask::RenameApp>(a); });
    // The space is the open one at the moment the rename ends, here Home, and travels with the
    // ask, so a later change of space cannot redirect it.
    EXPECT_EQ(std::get<ask::RenameApp>(*renamed), (ask::RenameApp{"home", "notes", "Notes 2"}));
}

// Opening another space ends a rename under way without renaming: nothing is asked of the
// space host, neither space's list changes, and a later Enter in the field renames nothing.
TEST(ShellFields, OpeningAnotherSpaceForgetsARename) {
    // Both spaces get an app with the same id, so a rename that landed in the wrong space would
    // show in its list instead of passing unnoticed.
    auto with_notes = [](std::string id, std::string name) {
        auto s = space(std::move(id), std::move(name));
        s.apps.push_back({});
        s.apps.back().manifest.id = "notes";
        s.apps.back().manifest.name = "Notes";
        return s;
    };
    Recorder outside;
    Shell shell(start_with({with_notes("home", "Home"), with_notes("work", "Work")}), outside);
    overlays::start_rename(shell, "notes");
    ASSERT_EQ(shell.renaming, "notes");
    // A new name is typed but not confirmed. Opening Work must not take it as confirmed, although
    // a blur in the same space would.
    shell.fields[FieldId::Rename] = "Jots";
    shell.open_space_by_id("work");
    EXPECT_FALSE(shell.renaming);
    // An Enter that comes late, after the change of space. With renaming empty there is nothing it
    // could refer to, so "Jots" goes nowhere.
    shell.on_field(FieldId::Rename, field_event::Submitted{"Jots"});
    EXPECT_EQ(outside.count<ask::RenameApp>(), 0);
    EXPECT_EQ(shell.data.workspace.find("home")->apps[0].manifest.name, "Notes");
    EXPECT_EQ(shell.data.workspace.find("work")->apps[0].manifest.name, "Notes");
}

// Typing in the sidebar's ask bar while an MCP approval waits puts the palette in the slot;
// choosing there opens what was chosen and leaves the approval waiting for the person's answer.
TEST(ShellPalette, ChoosingLeavesAWaitingApprovalToThePerson) {
    Recorder outside;
    Shell shell(start_with({space("home", "Home"), space("work", "Work")}), outside);
    Question q;
    shell.asked(q.asked());
    shell.on_field(FieldId::Ask, field_event::Changed{"Work"});
    // Both halves are needed: the slot must be filled and hold the palette before std::get reaches
    // into it below.
    ASSERT_TRUE(shell.overlay && std::holds_alternative<overlay::Palette>(*shell.overlay));
    auto entries = palette::entries_of(shell);
    auto work = std::find_if(entries.begin(), entries.end(), [](auto const& e) {
        auto const* space = std::get_if<live::palette::pick::Space>(&e.pick);
        return space && space->id == "work";
    });
    ASSERT_NE(work, entries.end());
    // Submitting opens the highlighted entry and not the best match for the text, so the test has
    // to move the highlight to the Work entry first.
    std::get<overlay::Palette>(*shell.overlay).highlighted = static_cast<std::uint64_t>(work - entries.begin());
    shell.on_field(FieldId::Ask, field_event::Submitted{"Work"});
    EXPECT_EQ(shell.nav.space, "work");
    EXPECT_EQ(q.given(), std::nullopt) << "not answered";
    // Choosing navigates, and a navigation brings a waiting approval back into the slot, as in
    // AnotherSpaceAndAWaitingApproval.
    EXPECT_EQ(slot(shell), "overlay:25");
    EXPECT_EQ(shell.overlay_shown(), Overlay(overlay::McpApproval{}));
}

// A fold takes 240 ms. progress() gives how far it is folded, 0 shown and 1 folded, and whether it
// still moves; at 239 ms it moves, at 240 ms it rests.
TEST(ShellFold, ProgressOnTheFixedClock) {
    gui::Instant t0{1'000'000'000};
    auto ms = [&](std::int64_t n) { return t0 + gui::Duration::ms(n); };
    Fold fold = Fold::at_rest(false);
    EXPECT_EQ(fold.progress(t0), std::make_pair(0.0f, false));
    fold.toggle(t0);
    EXPECT_FLOAT_EQ(fold.progress(ms(120)).first, 0.5f);
    EXPECT_TRUE(fold.progress(ms(239)).second);
    EXPECT_EQ(fold.progress(ms(240)), std::make_pair(1.0f, false));
    // The time passed in is earlier than one asked about above, which works because reading the
    // progress changes nothing. The way back starts from 0.5 and takes the full 240 ms again: 0.25
    // after 120 ms, 0 at 360 ms.
    fold.toggle(ms(120));  // reversed half way
    EXPECT_FLOAT_EQ(fold.progress(ms(120)).first, 0.5f);
    EXPECT_FLOAT_EQ(fold.progress(ms(240)).first, 0.25f);
    EXPECT_EQ(fold.progress(ms(360)), std::make_pair(0.0f, false));
}

TEST(ShellFold, JumpsWhileMotionIsReduced) {
    gui::Instant t0{1'000'000'000};
    Fold fold = Fold::at_rest(false);
    fold.toggle(t0, true);
    EXPECT_EQ(fold.progress(t0), std::make_pair(1.0f, false)) << "folded at once, asking no frames";
    // Starts to unfold with motion at 10 ms, so at 130 ms it is half way. Toggling then with
    // motion reduced turns it back to folded without running the remaining half.
    fold.toggle(t0 + gui::Duration::ms(10), false);
    fold.toggle(t0 + gui::Duration::ms(130), true);  // cut short half way: ends there at once
    EXPECT_EQ(fold.progress(t0 + gui::Duration::ms(130)), std::make_pair(1.0f, false));
}

}
}

namespace zorv_mac::shell {
namespace {

// A shell in a headless window of 1280 by 800. The order of the members matters: the recorder is
// built before the shell that refers to it, and the window, whose drawing uses the shell, comes
// last and so is destroyed first.
struct Drawn {
    gui::headless::Host host;
    Recorder outside;
    Shell shell;
    std::unique_ptr<gui::headless::TestWindow> window;
    explicit Drawn(Start start) : shell(std::move(start), outside) {
        // The drawing captures `this`, so a Drawn has to stay where it was built. The shell is
        // read afresh at each call, which lets a test change it between frames.
        window = host.open({1280, 800}, [this](gui::Window& w, gui::App& app) { return render(shell, w, app); });
        // Draws the first frame, so element bounds can be asked for right after the construction.
        window->run_until_idle();
    }
};

live::workspace::Space laid_out(live::LayoutPreset layout) {
    auto s = space("home", "Home");
    s.layout = layout;
    return s;
}

// Under Chat the notice takes its own room below the page: the composer stays whole above
// it. A success wears the check mark, trouble the warning sign.
TEST(ShellView, TheNoticeLeavesChatsComposerInView) {
    Drawn drawn(start_with({space("home", "Home")}));
    drawn.shell.navigate([](nav::Nav& n) { n.screen = nav::App{"chat"}; });
    // The last value marks a success. The second notice below leaves it out and gets the warning
    // sign.
    drawn.shell.notice = ShellNotice{"Exported 1 table with 1 row to /out/Home data.", {}, {}, true};
    // The field was set directly and the recorder carries out no redraw, so the test has to call
    // for the frame itself. Bounds read without this would be those of the frame before.
    drawn.window->window().refresh();
    drawn.window->run_until_idle();
    auto composer = drawn.window->bounds("composer");
    auto notices = drawn.window->bounds("notices");
    ASSERT_TRUE(composer && notices);
    // y grows downwards: the foot of the composer may touch the top of the notice but not go below
    // it.
    EXPECT_LE(composer->origin.y + composer->size.height, notices->origin.y);
    EXPECT_TRUE(drawn.window->bounds("notice-done"));
    EXPECT_FALSE(drawn.window->bounds("notice-trouble"));
    drawn.shell.notice = ShellNotice{"Home stays on this computer.", {}, {}};
    drawn.window->window().refresh();
    drawn.window->run_until_idle();
    EXPECT_TRUE(drawn.window->bounds("notice-trouble"));

    // A wish typed while the notice shows goes into the composer and stays there once the
    // notice is dismissed.
    ASSERT_TRUE(drawn.window->click_element("composer"));
    drawn.window->type("A reading list");
    drawn.window->run_until_idle();
    EXPECT_EQ(drawn.shell.fields[FieldId::Composer], "A reading list");
    EXPECT_TRUE(drawn.shell.notice);
    ASSERT_TRUE(drawn.window->click_element("dismiss-notice"));
    drawn.window->window().refresh();
    drawn.window->run_until_idle();
    EXPECT_FALSE(drawn.shell.notice);
    EXPECT_EQ(drawn.shell.fields[FieldId::Composer], "A reading list");
}

// Reads the layouts from where elements ended up in the 1280 by 800 window. An element that was
// not drawn has no bounds, so an empty result stands for "not there".
TEST(ShellView, LayoutsFromElementBounds) {
    {
        Drawn drawn(start_with({laid_out(live::LayoutPreset::Dock)}));
        auto bar = drawn.window->bounds("dock-bar");
        auto panel = drawn.window->bounds("panel");
        ASSERT_TRUE(bar && panel);
        EXPECT_FLOAT_EQ(bar->size.height, 46);
        EXPECT_FLOAT_EQ(panel->origin.y, 46);
        EXPECT_FLOAT_EQ(panel->origin.x, 8);
        // The panel keeps 8 px free at the sides and the foot: 1280 - 8 = 1272 across and 800 - 8
        // = 792 down. At the top it begins right under the 46 px bar.
        EXPECT_FLOAT_EQ(panel->origin.x + panel->size.width, 1272);
        EXPECT_FLOAT_EQ(panel->origin.y + panel->size.height, 792);
        EXPECT_TRUE(drawn.window->bounds("dock"));
        EXPECT_FALSE(drawn.window->bounds("sidebar"));
    }
    {
        Drawn drawn(start_with({laid_out(live::LayoutPreset::Focus)}));
        auto bar = drawn.window->bounds("focus-bar");
        auto panel = drawn.window->bounds("panel");
        ASSERT_TRUE(bar && panel);
        EXPECT_LE(bar->origin.y + bar->size.height, panel->origin.y) << "the bar is above the panel";
    }
    {
        Drawn drawn(start_with({laid_out(live::LayoutPreset::Sidebar)}));
        EXPECT_TRUE(drawn.window->bounds("sidebar"));
        EXPECT_TRUE(drawn.window->bounds("sidebar-toggle"));
        EXPECT_FALSE(drawn.window->bounds("overlay#25"));
        Question q;
        drawn.shell.asked(q.asked());
        // The approval came in after the last frame, so it is in the slot already but not yet on
        // the screen.
        drawn.window->window().refresh();
        drawn.window->run_until_idle();
        EXPECT_TRUE(drawn.window->bounds("overlay#25")) << "a waiting approval is drawn over the space";
    }
    {
        // Signed out, the sign-in takes the place of the whole space: no panel is drawn, whatever
        // the layout says.
        Drawn drawn(start_with({laid_out(live::LayoutPreset::Dock)}, false));
        EXPECT_TRUE(drawn.window->bounds("sign-in"));
        EXPECT_FALSE(drawn.window->bounds("panel"));
        EXPECT_EQ(drawn.shell.menus->sidebar, SidebarItem::Absent);
    }
    // Signed out, Settings is drawn in the open space's layout, and the menu offers no sidebar.
    for (auto layout : {live::LayoutPreset::Dock, live::LayoutPreset::Sidebar}) {
        Drawn drawn(start_with({laid_out(layout)}, false));
        drawn.shell.act(wa::OpenSettings{});
        drawn.window->window().refresh();
        drawn.window->run_until_idle();
        EXPECT_FALSE(drawn.window->bounds("sign-in"));
        EXPECT_TRUE(drawn.window->bounds("panel"));
        // Ties each bar to its own layout, so the two rounds check presence and absence with the
        // same lines.
        EXPECT_EQ(drawn.window->bounds("dock-bar").has_value(), layout == live::LayoutPreset::Dock);
        EXPECT_EQ(drawn.window->bounds("sidebar").has_value(), layout == live::LayoutPreset::Sidebar);
        EXPECT_EQ(drawn.shell.menus->sidebar, SidebarItem::Absent);
    }
}

// A Dock space's home and Chat keep 62 px free above the panel's foot, for the dock that
// floats there; beside the sidebar and under the focus bar they reach the foot. Settings
// keeps no room in any layout.
// An app page that can't be drawn (an id the open space doesn't list, as a layout app's
// "openApp" may name) shows the space's home.
TEST(ShellView, AnAppThatIsNotInTheSpaceShowsTheHome) {
    auto start = start_with({laid_out(live::LayoutPreset::Sidebar)});
    start.data.homes["home"] = {};
    Drawn drawn(std::move(start));
    drawn.shell.navigate([](nav::Nav& n) { n.screen = nav::App{"gone"}; });
    drawn.window->window().refresh();
    drawn.window->run_until_idle();
    EXPECT_TRUE(drawn.window->bounds("home"));
    // The app was navigated to but not drawn, so it is not remembered as the one last in focus.
    EXPECT_FALSE(drawn.shell.last_focused);
}

TEST(ShellView, TheDocksRoomAtThePagesFoot) {
    struct Case {
        live::LayoutPreset layout;
        char const* page;  // the element the page draws
        float room;
    };
    using live::LayoutPreset;
    // Dock with Settings is the telling row: it has the dock's layout but no room, so the room
    // depends on the page as well as on the layout.
    for (auto const& c : std::vector<Case>{{LayoutPreset::Dock, "home", 62},
                                           {LayoutPreset::Dock, "chat", 62},
                                           {LayoutPreset::Dock, "settings", 0},
                                           {LayoutPreset::Sidebar, "home", 0},
                                           {LayoutPreset::Sidebar, "chat", 0},
                                           {LayoutPreset::Focus, "home", 0}}) {
        auto start = start_with({laid_out(c.layout)});
        start.data.homes["home"] = {};
        Drawn drawn(std::move(start));
        // The name serves twice, as the choice of action and as the element to look for. The home
        // needs no action, because the shell starts there.
        std::string const page = c.page;
        if (page == "chat")
            drawn.shell.act(wa::OpenChat{});
        else if (page == "settings")
            drawn.shell.act(wa::OpenSettings{});
        drawn.window->window().refresh();
        drawn.window->run_until_idle();
        auto panel = drawn.window->bounds("panel");
        auto shown = drawn.window->bounds(page);
        ASSERT_TRUE(panel && shown) << page;
        auto const inner_foot = panel->origin.y + panel->size.height - 1;  // inside the 1 px border
        // For the dock the panel ends at 792, its inside at 791, and a home with 62 px of room
        // ends at 729.
        EXPECT_FLOAT_EQ(inner_foot - (shown->origin.y + shown->size.height), c.room)
            << page << " in layout " << static_cast<int>(c.layout);
    }
}

}
}

namespace zorv_mac::shell {
namespace {

TEST(ShellView, TheSidebarFoldsAwayAndItsStateIsKept) {
    Drawn drawn(start_with({laid_out(live::LayoutPreset::Sidebar)}));
    auto& app = drawn.host.app();
    std::vector<bool> kept;
    settings::Keeping keeping;
    // Stands in for the kept preferences: the change is applied to fresh defaults, and what it
    // made of the sidebar is noted. Two toggles must therefore write true and then false
    // themselves, as nothing carries over between calls.
    keeping.change_preferences = [&](std::function<void(preferences::Preferences&)> const& change) -> zorv_core::Result<void> {
        preferences::Preferences p;
        change(p);
        kept.push_back(p.sidebar_hidden);
        return {};
    };
    app.set_global(std::move(keeping));
    drawn.shell.show(overlay::Palette{0});
    auto& window = drawn.window->window();
    // Answers the ask by hand, since the recorder would just store it. This is the part of the
    // path that touches the window and the preferences.
    EXPECT_TRUE(answer_in_window(ask::ToggleSidebar{}, drawn.shell, window, app));
    EXPECT_TRUE(drawn.shell.fold.folded);
    EXPECT_FALSE(drawn.shell.overlay) << "the palette hung under the sidebar closes";
    answer_in_window(ask::ToggleSidebar{}, drawn.shell, window, app);
    EXPECT_FALSE(drawn.shell.fold.folded);
    EXPECT_EQ(kept, (std::vector<bool>{true, false})) << "each fold is kept for the next start";

    // Without a sidebar (here the dock), nothing folds and nothing is kept.
    Drawn dock(start_with({laid_out(live::LayoutPreset::Dock)}));
    dock.host.app().set_global(settings::Keeping{});
    answer_in_window(ask::ToggleSidebar{}, dock.shell, dock.window->window(), dock.host.app());
    EXPECT_FALSE(dock.shell.fold.folded);
}

TEST(ShellView, KeysReachTheShell) {
    Drawn drawn(start_with({space("home", "Home"), space("work", "Work")}));
    // Without the bindings the keys below would reach no action at all.
    drawn.host.app().keymap().bind_all(keys::key_bindings());
    auto& w = *drawn.window;
    // There is no third space, yet the key counts as used, so it does not go on to anything else.
    EXPECT_TRUE(w.key("ctrl-3")) << "consumed, and nothing happens";
    EXPECT_EQ(drawn.shell.nav.space, "home");
    w.key("ctrl-2");
    EXPECT_EQ(drawn.shell.nav.space, "work");
    w.key("shift-ctrl-n");
    w.run_until_idle();
    EXPECT_EQ(slot(drawn.shell), "overlay:2");
    w.key("escape");
    EXPECT_FALSE(drawn.shell.overlay);

    // Window › Minimize (Ctrl+M) and Zoom, which fills the screen and gives the size back.
    std::vector<gui::Window::PlacementAsk> asked;
    auto placement = w.window().observe_placement([&](gui::Window::PlacementAsk ask, gui::Window&, gui::App&) { asked.push_back(ask); });
    w.key("ctrl-m");
    EXPECT_TRUE(w.window().is_minimized());
    // Leaving and coming back to the front ends the minimizing. This sends no placement ask of its
    // own, as the list at the end shows.
    w.window().set_active(false);
    w.window().set_active(true);
    EXPECT_FALSE(w.window().is_minimized()) << "back in front, the window is shown again";
    EXPECT_TRUE(w.window().dispatch_action(gui::AnyAction(window_actions::ZoomWindow{})));
    EXPECT_TRUE(w.window().is_maximized());
    w.window().dispatch_action(gui::AnyAction(window_actions::ZoomWindow{}));
    EXPECT_FALSE(w.window().is_maximized());
    using Ask = gui::Window::PlacementAsk;
    // Growing and giving the size back are the same ask, so Zoom stands twice, after the one
    // Minimize.
    EXPECT_EQ(asked, (std::vector<Ask>{Ask::Minimize, Ask::Zoom, Ask::Zoom}));
}

}
}

namespace zorv_mac::shell {
namespace {

TEST(ShellPalette, OnlyTheNewestSearchWritesItsRowsBack) {
    Recorder outside;
    auto home = space("home", "Home");
    home.apps.push_back({});
    home.apps.back().manifest.id = "notes";
    home.apps.back().manifest.name = "Notes";
    Shell shell(start_with({home}), outside);
    // Holds each search's text together with its callback, so the test can answer when and in
    // which order it likes.
    std::vector<std::pair<std::string, Running::RowsFound>> searches;
    shell.running.search_rows = [&](std::string const& space, std::string const& text, Running::RowsFound done) {
        EXPECT_EQ(space, "home");
        searches.emplace_back(text, std::move(done));
        return true;
    };
    auto row = [](std::string title) { return zorv_core::host::FoundRow{"notes", "notes", 1, std::move(title)}; };
    shell.on_field(FieldId::Ask, field_event::Changed{" a "});
    shell.on_field(FieldId::Ask, field_event::Changed{"ab"});
    ASSERT_EQ(searches.size(), 2u);
    EXPECT_EQ(searches[0].first, "a") << "the text is trimmed";
    // The newer search answers first and the older one after it. The rows must stay those of "ab",
    // or the list would show results for a text that has been replaced.
    searches[1].second(std::vector{row("ab")});
    searches[0].second(std::vector{row("a")});  // answered after the newer one
    ASSERT_EQ(shell.palette_rows.size(), 1u);
    EXPECT_EQ(shell.palette_rows[0].title, "ab");
    auto const entries = palette::entries_of(shell);
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(),
                            [](auto const& e) { return std::holds_alternative<live::palette::pick::Row>(e.pick); }))
        << "found rows are palette entries";

    // A failed or late search leaves the rows as they were; a blank text empties them.
    shell.on_field(FieldId::Ask, field_event::Changed{"abc"});
    // No rows at all means the search failed, which is not the same as finding none: the single
    // row from "ab" stays.
    searches.back().second(std::nullopt);
    EXPECT_EQ(shell.palette_rows.size(), 1u);
    shell.on_field(FieldId::Ask, field_event::Changed{"x"});
    // The blank text empties the rows at once, while the search for "x" is still out. Its answer
    // below then comes too late to fill them again.
    shell.on_field(FieldId::Ask, field_event::Changed{"  "});
    EXPECT_TRUE(shell.palette_rows.empty());
    searches.back().second(std::vector{row("x")});
    EXPECT_TRUE(shell.palette_rows.empty()) << "the search of a text no longer typed writes nothing";
}

// The list goes back to its first row when the palette opens and when the text changes;
// with no entries the highlight stays on 0.
TEST(ShellPalette, TheListStartsFromItsFirstRow) {
    auto home = laid_out(live::LayoutPreset::Sidebar);
    // Enough apps for the list to be taller than the room it has, so that it can scroll.
    for (int i = 0; i < 30; ++i) {
        home.apps.push_back({});
        home.apps.back().manifest.id = "app" + std::to_string(i);
        home.apps.back().manifest.name = "App " + std::to_string(i);
    }
    Drawn drawn(start_with({home}));
    auto& app = drawn.host.app();
    drawn.shell.fold = Fold::at_rest(true);  // the centred palette stays open on any text
    auto redraw = [&] {
        drawn.window->window().refresh();
        drawn.window->run_until_idle();
    };
    // The offset is 0 at the top and falls below 0 as the list moves up under the view.
    auto offset = [&] { return app.global<palette::PaletteScroll>().handle.offset().y; };
    auto scroll_down = [&] {
        // One step down at a time, with the redraw after the last one. The check below leaves just
        // this lambda when it fails, and the test goes on.
        for (int i = 0; i < 25; ++i)
            palette::move_in_palette(drawn.shell, 1, app);
        redraw();
        ASSERT_LT(offset(), 0) << "moved down the list";
    };
    drawn.shell.show(overlay::Palette{0});
    redraw();
    scroll_down();
    // Hiding and showing again has to reset the scrolling as well as the highlight. The scroll
    // handle is kept in the app's globals, so it outlives the sheet.
    drawn.shell.hide_overlay();
    drawn.shell.show(overlay::Palette{0});
    redraw();
    EXPECT_FLOAT_EQ(offset(), 0) << "opened again";
    scroll_down();
    drawn.shell.on_field(FieldId::Ask, field_event::Changed{"App"});
    redraw();
    EXPECT_FLOAT_EQ(offset(), 0) << "the text changed";

    live::settings::AgentRow missing;  // no ask entry either
    missing.state = live::settings::AgentRow::State::Missing;
    drawn.shell.data.settings.agents.rows = {missing};
    drawn.shell.on_field(FieldId::Ask, field_event::Changed{"qqqq"});
    // No app matches the text and no agent is there to ask, so the list is empty. Moving down and
    // up in it must leave the highlight at 0 instead of running below it or past the end.
    ASSERT_TRUE(palette::entries_of(drawn.shell).empty());
    palette::move_in_palette(drawn.shell, 1, app);
    palette::move_in_palette(drawn.shell, -1, app);
    EXPECT_EQ(drawn.shell.overlay, Overlay(overlay::Palette{0}));
}

// With agents listed and none found, the typed text ends the list with the notice Chat and
// the welcome show in the same case (its marks and words), under the "Ask" header.
TEST(ShellPalette, WithNoAgentFoundTheListEndsWithTheNeedsAnAgentNotice) {
    Drawn drawn(start_with({laid_out(live::LayoutPreset::Sidebar)}));
    live::settings::AgentRow missing;
    missing.state = live::settings::AgentRow::State::Missing;
    drawn.shell.data.settings.agents.rows = {missing};
    // A text that matches nothing listed, so the notice is what the list has left to end with.
    drawn.shell.on_field(FieldId::Ask, field_event::Changed{"qqqq"});
    drawn.window->window().refresh();
    drawn.window->run_until_idle();
    auto const notice = drawn.window->bounds("needs-an-agent");
    auto const list = drawn.window->bounds("ask-entries");
    ASSERT_TRUE(notice && list);
    // Checks the notice's upper left corner against the list's bounds, so one drawn elsewhere in
    // the window would not pass.
    EXPECT_TRUE(list->contains(notice->origin)) << "in the palette's list";
    auto const texts = drawn.window->window().texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), std::string(screens::words::needs_an_agent)), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Ask"), texts.end()) << "its group header";
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "Anything else goes to Chat"), texts.end());
}

// Beside the built-in sidebar the panel's top follows the fold: 8 px shown, 46 px folded,
// half way at half the fold; the folded-sidebar bar is there only while the sidebar folds.
TEST(ShellView, PanelTopFollowsTheFold) {
    Drawn drawn(start_with({laid_out(live::LayoutPreset::Sidebar)}));
    auto& app = drawn.host.app();
    auto top = [&] {
        drawn.window->window().refresh();
        drawn.window->run_until_idle();
        auto panel = drawn.window->bounds("panel");
        // -1 stands for a missing panel, a value none of the checks below expects.
        return panel ? panel->origin.y : -1.0f;
    };
    EXPECT_FLOAT_EQ(top(), 8);
    EXPECT_FALSE(drawn.window->bounds("folded-bar"));
    // Begins at the app's own clock, the one advance() moves on. A time from elsewhere would put
    // the fold at some other stage.
    drawn.shell.fold.toggle(app.now());
    drawn.window->advance(gui::Duration::ms(120));
    // Half of 240 ms, so half of the way from 8 to 46: 8 + 38 / 2 = 27.
    EXPECT_FLOAT_EQ(top(), 27);
    EXPECT_TRUE(drawn.window->bounds("folded-bar"));
    // 320 ms in all, past the end of the fold, so the panel rests at 46 and goes no further.
    drawn.window->advance(gui::Duration::ms(200));
    EXPECT_FLOAT_EQ(top(), 46);
    EXPECT_TRUE(drawn.window->bounds("folded-bar"));
}

}
}

#include "core/theme/presets.h"
#include "ui/theme/theme.h"

namespace zorv_mac::shell {
namespace {

// The open space's theme, with its adjustments, is the window's in both modes; another
// space brings its own on the next frame, and a space missing from the list keeps them.
TEST(ShellView, TheWindowWearsTheOpenSpacesTheme) {
    using zorv_ui::theme::Theme;
    auto paper = *zorv_core::theme::ThemeSpec::find(zorv_core::theme::built_in(), "paper");
    auto home = space("home", "Home");
    home.theme = zorv_core::theme::ThemeChoice{"paper", {}};
    zorv_core::theme::Adjustments rounder;
    rounder.corners = 3;
    // The adjustments are stored under the id of the theme they belong to. They apply because
    // "paper" is also the chosen theme.
    home.theme->forks["paper"] = rounder;
    home.themes = {paper};
    Drawn drawn(start_with({home, space("work", "Work")}));
    auto& app = drawn.host.app();
    auto& window = drawn.window->window();
    auto frame = [&] {
        window.refresh();
        drawn.window->run_until_idle();
    };
    auto const paper_light = Theme::from_core(zorv_core::theme::ThemeSpec::theme(paper, rounder, zorv_core::theme::Mode::Light));
    EXPECT_EQ(Theme::for_apps(window, app), paper_light);
    // Makes the check above mean something: were the two themes equal, it would pass even with the
    // adjustments ignored.
    EXPECT_NE(paper_light, Theme::from_core(zorv_core::theme::ThemeSpec::theme(paper, {}, zorv_core::theme::Mode::Light)))
        << "the adjustments count";
    window.set_appearance(gui::Appearance::Dark);
    frame();
    EXPECT_EQ(Theme::for_apps(window, app),
              Theme::from_core(zorv_core::theme::ThemeSpec::theme(paper, rounder, zorv_core::theme::Mode::Dark)));

    drawn.shell.open_space_by_id("work");
    frame();
    EXPECT_EQ(Theme::for_apps(window, app), Theme::built_in_dark()) << "Work has the tallowin theme";
    // Takes Work off the list while it is still the open space. The theme is kept rather than
    // replaced by another space's or dropped.
    drawn.shell.data.workspace.spaces.pop_back();
    frame();
    EXPECT_EQ(Theme::for_apps(window, app), Theme::built_in_dark()) << "kept while Work is not listed";
}

// The kept appearance holds from the first frame whatever this computer says; back on
// "system" the window follows this computer again.
TEST(ShellView, TheKeptAppearanceIsForcedUntilSystemIsChosen) {
    auto start = start_with({space("home", "Home")});
    start.appearance = preferences::Appearance::Dark;
    Drawn drawn(std::move(start));
    auto& app = drawn.host.app();
    auto& window = drawn.window->window();
    // The window still reports this computer's light appearance. The forced one is held apart from
    // it, which is why mode_of, true for dark, has to be asked.
    ASSERT_EQ(window.appearance(), gui::Appearance::Light);
    EXPECT_TRUE(zorv_ui::theme::mode_of(window, app)) << "dark while this computer is light";
    set_appearance(drawn.shell, preferences::Appearance::System, window, app);
    EXPECT_FALSE(zorv_ui::theme::mode_of(window, app));
    window.set_appearance(gui::Appearance::Dark);
    EXPECT_TRUE(zorv_ui::theme::mode_of(window, app)) << "system follows this computer";
    // Forced the other way round: this computer is dark by now and the window goes light.
    set_appearance(drawn.shell, preferences::Appearance::Light, window, app);
    EXPECT_FALSE(zorv_ui::theme::mode_of(window, app));
    EXPECT_EQ(drawn.shell.appearance, preferences::Appearance::Light);
}

}
}

#include "store_fixture.h"

namespace zorv_mac::shell {
namespace {

// A badge an app keeps shows on its row in the sidebar, in the accent colour.
TEST(ShellView, TheSidebarShowsTheAppsBadges) {
    zorv_test::TempRoot root("shell-badges");
    auto home = space("home", "Home");
    home.apps.push_back({});
    home.apps.back().manifest.id = "notes";
    home.apps.back().manifest.name = "Notes";
    Drawn drawn(start_with({home}));
    // Redraws, then counts the filled quads in the accent colour that begin inside the app's row.
    // Other accent marks may be there too, so the tests compare with the count taken before the
    // badge.
    auto accent_marks = [&] {
        drawn.window->window().refresh();
        drawn.window->run_until_idle();
        // value() throws when the row was not drawn, so a missing row fails the test instead of
        // counting 0 marks.
        auto row = drawn.window->bounds("app-notes").value();
        auto accent = zorv_ui::theme::Theme::of(drawn.window->window(), drawn.host.app()).accent;
        int marks = 0;
        for (auto const* quad : drawn.window->display_list().all<gui::QuadPrimitive>())
            if (quad->fill.solid == accent && row.contains(quad->bounds.origin))
                ++marks;
        return marks;
    };
    auto const without = accent_marks();
    auto badges = badges::Badges::load(root.path);
    ASSERT_TRUE(badges.set("home", "notes", badges::Shown(3u)));
    drawn.shell.running.badges = badges;
    EXPECT_EQ(accent_marks(), without + 1);
    // Clears the badge through the test's own object after the shell was given it. The shell's
    // sees the change too, so nothing has to be handed over again.
    ASSERT_TRUE(badges.set("home", "notes", std::nullopt));
    EXPECT_EQ(accent_marks(), without) << "a cleared badge goes";
}

}
}
