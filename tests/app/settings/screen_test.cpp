/*
 * Checks the Settings screen from the outside: what stands in a frame, where it stands, and which
 * operation a press starts. Each test makes its own Screen, changes the models, calls redraw(),
 * then finds elements by id and compares the lines RecordingCalls wrote. A recorded operation
 * doesn't change the view models, so a test sets the next state by hand. A click returns true for
 * a disabled control too, so the proof that a control is disabled is an empty list of calls, which
 * is why the list is often cleared first.
 */
#include "screen.h"

#include "app/screens/settings/logic.h"

#include "agent/launch.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zorv_mac::settings::testing {
namespace {

using nav::SettingsPage;

// The midpoint, in the same coordinates as the bounds: a navigation entry at x 12 and 224 wide is
// pressed at x 124.
gui::Point centre(gui::Bounds b) { return {b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2}; }

// Indexed by the number of a SettingsPage, so the order must follow the enumerators: Cloud is 5
// and labels[5] is "tallowin cloud". The texts are also the tails of element ids, such as
// settings-page-MCP.
constexpr char const* labels[] = {"General", "Appearance", "Hosts and devices", "Agents and CLIs", "Permissions",
                                  "tallowin cloud", "MCP", "Relay and URLs", "Backup"};

TEST(SettingsScreen, NavigationColumnListsNinePagesInOrder) {
    // The first page, one in the middle and the last: the column must measure the same whichever
    // page is shown.
    for (auto shown : {SettingsPage::General, SettingsPage::Cloud, SettingsPage::Backup}) {
        Screen s;
        s.page = shown;
        s.redraw();
        auto column = s.bounds("settings-nav");
        ASSERT_TRUE(column);
        EXPECT_FLOAT_EQ(column->size.width, 249);
        EXPECT_FLOAT_EQ(column->size.height, 800) << "the full height";
        // Starts at the window's top edge, and the comparison below is strict, so even the first
        // entry has to stand lower than 0 and no two entries may share a line.
        float y = 0;
        for (auto label : labels) {
            auto item = s.bounds(std::string("settings-page-") + label);
            ASSERT_TRUE(item) << label;
            EXPECT_FLOAT_EQ(item->size.height, 32) << label;
            EXPECT_FLOAT_EQ(item->origin.x, 12) << label;
            EXPECT_FLOAT_EQ(item->size.width, 249 - 24 - 1) << label;  // padding 12 and the right border
            EXPECT_GT(item->origin.y, y) << label << " follows the one before";
            y = item->origin.y;
        }
        // The page's scroll view takes the rest of the row and is keyed by the page.
        auto scroll = s.bounds("settings-scroll-" + std::string(labels[static_cast<int>(shown)]));
        ASSERT_TRUE(scroll) << labels[static_cast<int>(shown)];
        EXPECT_FLOAT_EQ(scroll->origin.x, 249);
        // 1280 - 249 leaves 1031 px, so column and page fill the window with no gap or overlap.
        EXPECT_FLOAT_EQ(scroll->size.width, 1280 - 249);
    }
}

TEST(SettingsScreen, ClickingAnEntryOpensItsPage) {
    Screen s;
    ASSERT_TRUE(s.click("settings-page-tallowin cloud"));
    // The number is the entry's place in `labels`, counted from zero.
    EXPECT_EQ(s.last_call(), "open_page(5)");
    ASSERT_TRUE(s.click("settings-page-Backup"));
    EXPECT_EQ(s.last_call(), "open_page(8)");
    // Pressed and released by hand to choose the button. Had the right click opened MCP, the last
    // line would be open_page(6) instead of the one Backup left.
    s.window->press(centre(*s.bounds("settings-page-MCP")), gui::MouseButton::Right);
    s.window->release(centre(*s.bounds("settings-page-MCP")), gui::MouseButton::Right);
    EXPECT_EQ(s.last_call(), "open_page(8)") << "a right click opens nothing";
}

TEST(SettingsScreen, EachPageKeepsItsScrollPosition) {
    // The window is only 500 px high so that General is taller than its view and has somewhere to
    // scroll.
    Screen s({1280, 500});
    auto top = s.bounds("setting-Name")->origin.y;
    // The point lies right of the 249 px column, over the page; a negative y moves the content up.
    s.window->scroll({700, 300}, {0, -200});
    s.redraw();
    auto scrolled = s.bounds("setting-Name")->origin.y;
    // Without this the test could pass with nothing scrolled, as both visits to General would then
    // show the same position.
    ASSERT_LT(scrolled, top);
    s.page = SettingsPage::AgentsAndClis;
    s.redraw();
    // Page and scroll view share a top edge only when the scroll offset is zero, so General's
    // offset hasn't leaked into this page.
    EXPECT_FLOAT_EQ(s.bounds("settings-page")->origin.y, s.bounds("settings-scroll-Agents and CLIs")->origin.y)
        << "another page starts at its own top";
    s.page = SettingsPage::General;
    s.redraw();
    EXPECT_FLOAT_EQ(s.bounds("setting-Name")->origin.y, scrolled) << "and General comes back where it was";
}

TEST(SettingsScreen, RowsLabelsAndHints) {
    Screen s;
    auto label = s.bounds("setting-Name-label");
    auto control = s.bounds("setting-Name-control");
    auto hint = s.bounds("setting-Name-hint");
    auto row = s.bounds("setting-Name");
    ASSERT_TRUE(label && control && hint && row);
    EXPECT_FLOAT_EQ(label->size.width, 150);
    // 150 px of label and a 16 px gap make 166, the same inset that the hint check below uses.
    EXPECT_FLOAT_EQ(control->origin.x - label->origin.x, 166) << "label and gap";
    EXPECT_FLOAT_EQ(hint->origin.x + 166, control->origin.x) << "the hint's text starts under the control";
    EXPECT_GE(row->size.height, 52);
    // A row without a hint is one line, at least 52 px.
    auto version = s.bounds("setting-Version");
    ASSERT_TRUE(version);
    EXPECT_FALSE(s.bounds("setting-Version-hint"));
    EXPECT_GE(version->size.height, 52);
    // The upper bound catches a row that grows as if it had a hint although it has none.
    EXPECT_LT(version->size.height, 60);
}

TEST(SettingsScreen, NotYetPagesShowTheirSentenceAndNothingToPress) {
    for (auto page : {SettingsPage::HostsAndDevices, SettingsPage::RelayAndUrls, SettingsPage::Backup}) {
        Screen s;
        s.page = page;
        s.redraw();
        auto box = s.bounds("not-yet");
        ASSERT_TRUE(box) << static_cast<int>(page);
        EXPECT_LE(box->size.width, 760);
        // Presses the middle of the box, where a button put there by mistake would most likely be
        // hit.
        s.window->click(centre(*box));
        EXPECT_TRUE(s.calls->calls.empty());
    }
}

TEST(SettingsScreen, GeneralControlsCallTheirOperations) {
    Screen s;
    ASSERT_TRUE(s.click("check-for-updates-now"));
    ASSERT_TRUE(s.click("check-for-updates"));
    ASSERT_TRUE(s.click("fault-reports"));
    ASSERT_TRUE(s.click("reveal-data-folder"));
    // The first press only opens the list. Its options belong to the next frame, so the redraw has
    // to come before option#2 is looked up.
    ASSERT_TRUE(s.click("week-start"));
    s.redraw();
    ASSERT_TRUE(s.click("option#2")) << "the open list";
    // The whole list is compared, so an extra call fails as well, for instance one made by opening
    // the week-start list. Both switches report "off" because they start on in the sample model
    // and a press sends the opposite of what is shown.
    EXPECT_EQ(s.calls->calls, (std::vector<std::string>{"check_now", "check_for_updates_automatically(off)", "send_fault_reports(off)",
                                                        "show_data_folder", "start_weeks_on(monday)"}));
    s.redraw();
    EXPECT_FALSE(s.bounds("option#2")) << "picking closes the list";

    // Checking: "Check now" shows and cannot be pressed; while getting, no button at all.
    s.updating = updating::Checking{};
    s.redraw();
    // Emptied so that the check after the press sees only what that press did.
    s.calls->calls.clear();
    ASSERT_TRUE(s.click("check-for-updates-now"));
    EXPECT_TRUE(s.calls->calls.empty());
    s.updating = updating::Getting{{1, 9, 0}, 40};
    s.redraw();
    EXPECT_FALSE(s.bounds("check-for-updates-now"));
    s.updating = updating::Unavailable{};
    s.redraw();
    EXPECT_FALSE(s.bounds("setting-Automatically")) << "a copy that doesn't update itself has no Automatically row";
}

// Past updates list each release as the What's new sheet does: the version, the day in its
// short form and the notes as Markdown.
TEST(SettingsScreen, PastUpdatesShowTheShortDayAndTheNotesAsMarkdown) {
    Screen s({1280, 2400});
    // The second date has a one-digit month and day, which must come out as "Jan 5, 2026" without
    // padding. The first note has bold marks for the Markdown check.
    s.model.release_notes = {{{1, 8, 0}, {2026, 11, 2}, "Spaces **keep** their layout."}, {{1, 7, 0}, {2026, 1, 5}, "Faster."}};
    s.redraw();
    auto has = [&](std::string const& text) { return std::find(s.texts.begin(), s.texts.end(), text) != s.texts.end(); };
    EXPECT_TRUE(has("Past updates"));
    EXPECT_TRUE(has("tallowin 1.8.0")) << "the release's version";
    EXPECT_TRUE(has("Nov 2, 2026"));
    EXPECT_TRUE(has("Jan 5, 2026"));
    // Looks through every text of the frame, as the marks could turn up in any run once the notes
    // are split up.
    for (auto const& text : s.texts)
        EXPECT_EQ(text.find("**"), std::string::npos) << text;
}

TEST(SettingsScreen, AgentsPage) {
    Screen s;
    s.page = SettingsPage::AgentsAndClis;
    s.redraw();
    // Codex is the agent that sample_model() lists as missing.
    ASSERT_TRUE(s.click("agent-codex")) << "a not installed agent can still be chosen";
    EXPECT_EQ(s.last_call(), "choose_default_agent(codex)");
    ASSERT_TRUE(s.click("scan-again"));
    EXPECT_EQ(s.last_call(), "scan_again");
    EXPECT_FALSE(s.bounds("needs-an-agent"));

    // Searching: the button can't be pressed.
    s.model.tools.reset();
    // With `tools` set to none the page takes the search as still running.
    s.calls->calls.clear();
    s.redraw();
    ASSERT_TRUE(s.click("scan-again"));
    EXPECT_TRUE(s.calls->calls.empty());

    // No agent installed: the card in place of the rows.
    for (auto& row : s.model.agents.rows)
        row.state = live::settings::AgentRow::State::Missing;
    s.redraw();
    EXPECT_FALSE(s.bounds("agent-codex"));
    // It is Chat's own notice (the agents' marks, the sentence in ink2), padded in the section.
    auto box = s.bounds("needs-an-agent-box");
    auto card = s.bounds("needs-an-agent");
    ASSERT_TRUE(box && card);
    EXPECT_FLOAT_EQ(card->origin.x - box->origin.x, 16);
    EXPECT_FLOAT_EQ(card->origin.y - box->origin.y, 14);
    // The light theme is the right one to compare with because Screen draws light unless `dark` is
    // set.
    auto const ink2 = zorv_ui::theme::Theme::built_in_light().ink2;
    // Counted because the loop would pass without checking a colour if no glyph run began inside
    // the card.
    int runs = 0;
    for (auto const* run : s.window->display_list().all<gui::GlyphRunPrimitive>())
        if (card->contains(run->origin)) {
            ++runs;
            EXPECT_EQ(run->color, ink2);
        }
    EXPECT_GT(runs, 0);
}

TEST(SettingsScreen, PermissionsListOnlyGrantsOfAppsThatExist) {
    Screen s;
    auto home = space("home", "Home");
    home.apps.push_back({});
    home.apps.back().manifest.id = "notes";
    home.apps.back().manifest.name = "Notes";
    home.apps.back().manifest.icon = "mic";
    s.workspace.spaces = {home};
    // Four grants give two rows: the first names an app that "home" doesn't have and the third a
    // space that isn't in the workspace. The buttons are numbered by the rows shown, 0 and 1,
    // though the grants behind them stand at 1 and 3 in this list.
    s.grants = {{"home", "gone", permissions::Use::Camera}, {"home", "notes", permissions::Use::Microphone},
                {"away", "notes", permissions::Use::Camera}, {"home", "notes", permissions::Use::Notifications}};
    s.page = SettingsPage::Permissions;
    s.redraw();
    EXPECT_TRUE(s.bounds("take-back-permission-0"));
    EXPECT_TRUE(s.bounds("take-back-permission-1"));
    EXPECT_FALSE(s.bounds("take-back-permission-2")) << "an app gone from its space and a space gone have no row";
    ASSERT_TRUE(s.click("take-back-permission-1"));
    EXPECT_EQ(s.last_call(), "take_back(home/notes)");
}

TEST(SettingsScreen, CloudPageFollowsTheSignIn) {
    Screen s;
    s.page = SettingsPage::Cloud;
    // Sign-in state and trouble are separate fields. The trouble set here stays in the model for
    // the rest of the test, which is what lets the later check show that signing in hides it.
    s.model.cloud.signed_in = live::account::signed_in::SignedOut{};
    s.model.cloud.sign_in_trouble = "Your session ended. Sign in again.";
    s.redraw();
    EXPECT_TRUE(s.bounds("cloud-trouble"));
    ASSERT_TRUE(s.click("cloud-sign-in"));
    EXPECT_EQ(s.last_call(), "sign_in_with_google");

    s.model.cloud.signed_in = live::account::signed_in::SigningIn{};
    s.calls->calls.clear();
    s.redraw();
    ASSERT_TRUE(s.click("cloud-sign-in"));
    EXPECT_TRUE(s.calls->calls.empty()) << "waiting for Google, the button can't be pressed";

    s.model.cloud.signed_in = live::account::signed_in::Account{"Ada Lovelace", std::nullopt, std::nullopt, "ada-laptop"};
    s.redraw();
    EXPECT_FALSE(s.bounds("cloud-trouble")) << "trouble shows only while signed out";
    ASSERT_TRUE(s.click("cloud-sign-out"));
    EXPECT_EQ(s.last_call(), "sign_out_of_cloud");
    EXPECT_TRUE(s.bounds("setting-Signed in on"));

    // While the account is being checked the page has its "Signed in as" row, but neither the
    // computer's row nor a button to sign in.
    s.model.cloud.signed_in = live::account::signed_in::Checking{};
    s.redraw();
    EXPECT_TRUE(s.bounds("setting-Signed in as"));
    EXPECT_FALSE(s.bounds("setting-Signed in on"));
    EXPECT_FALSE(s.bounds("cloud-sign-in"));
}

// A client that reaches "home" and no other space. Its id "c1" is part of the element ids that the
// tests press, such as mcp-c1-asks.
live::mcp_model::ClientRow client(bool writes, bool asks_first) {
    live::mcp_model::ClientRow row;
    row.id = "c1";
    row.name = "Claude Code";
    row.spaces = {"home"};
    row.writes = writes;
    row.asks_first = asks_first;
    return row;
}

TEST(SettingsScreen, McpAllowAndTheSetupPanel) {
    Screen s;
    s.page = SettingsPage::Mcp;
    // The second blank is made of bytes outside ASCII, so a trim that knows only the plain space
    // would take it for a name.
    for (auto const* blank : {"   ", "\xE3\x80\x80\xC2\xA0"}) {
        s.client_name = blank;
        s.redraw();
        ASSERT_TRUE(s.click("mcp-allow"));
        EXPECT_TRUE(s.calls->calls.empty()) << "a blank name keeps Allow disabled, ideographic spaces too";
    }
    // Spaces around a real name don't make it blank. The server's state is what holds Allow back
    // next, and changing that state alone enables it.
    s.client_name = " laptop ";
    s.model.mcp.state = live::mcp_model::ServerState::Starting;
    s.redraw();
    ASSERT_TRUE(s.click("mcp-allow"));
    EXPECT_TRUE(s.calls->calls.empty()) << "disabled while the server is getting ready";
    s.model.mcp.state = live::mcp_model::ServerState::WaitingForClient;
    s.redraw();
    ASSERT_TRUE(s.click("mcp-allow"));
    EXPECT_EQ(s.last_call(), "allow_mcp_client");

    live::mcp_model::Setup setup{"laptop", "claude mcp add tallowin -- tallowin-mcp --token T0K3N --again T0K3N",
                                 "{\"token\": \"T0K3N\"}", "T0K3N", "laptop"};
    s.model.mcp.setup = setup;
    // The setup is needed in two places: the page draws its panel from the model, while Copy asks
    // the calls for the setup at the moment of the press.
    s.calls->setup = setup;
    s.redraw();
    ASSERT_TRUE(s.click("mcp-copy-ClaudeCode"));
    EXPECT_EQ(s.host.app().read_clipboard_text(), setup.command) << "the copy is whole, token included";
    ASSERT_TRUE(s.click("mcp-copy-ClaudeDesktop"));
    EXPECT_EQ(s.host.app().read_clipboard_text(), setup.json);
    // Forgotten before the press is handled: nothing is copied.
    s.calls->setup.reset();
    // A marker, since the clipboard still holds the JSON from the press before. The model keeps
    // its setup, so the panel and its button are still there to press.
    s.host.app().write_clipboard_text("before");
    ASSERT_TRUE(s.click("mcp-copy-ClaudeCode"));
    EXPECT_EQ(s.host.app().read_clipboard_text(), "before");
    ASSERT_TRUE(s.click("mcp-setup-done"));
    EXPECT_EQ(s.last_call(), "forget_mcp_setup");
}

TEST(SettingsScreen, McpClientCards) {
    Screen s;
    s.page = SettingsPage::Mcp;
    s.model.mcp.spaces = {{"home", "Home"}, {"work", "Work"}};
    // Asking first is set although the client may only read, the pair for which the asks switch
    // must be disabled.
    auto row = client(false, true);
    // Commits 12, 11 and 10 differ in their last two flags. Only 12, with false and true, gets an
    // undo button: 11 is already undone, and 10 can't be undone from here.
    row.changes = {{"home", "Home", "Added a row", 12, 0, false, true}, {"home", "Home", "Renamed", 11, 0, true, true},
                   {"work", "Work", "Moved", 10, 0, false, false}};
    s.model.mcp.clients = {row};
    s.redraw();
    // A press sends the opposite of the kept value: "work" isn't reached yet, so it goes on, and
    // "home" is, so it goes off.
    ASSERT_TRUE(s.click("mcp-c1-reaches-work"));
    EXPECT_EQ(s.last_call(), "reach_with_mcp_client(c1,work,on)");
    ASSERT_TRUE(s.click("mcp-c1-reaches-home"));
    EXPECT_EQ(s.last_call(), "reach_with_mcp_client(c1,home,off)");
    ASSERT_TRUE(s.click("mcp-c1-may-changes"));
    EXPECT_EQ(s.last_call(), "let_mcp_client_write(c1,on)");
    s.calls->calls.clear();
    ASSERT_TRUE(s.click("mcp-c1-asks"));
    EXPECT_TRUE(s.calls->calls.empty()) << "a client that only reads can't be set to ask";
    ASSERT_TRUE(s.click("mcp-c1-undo-home-12"));
    EXPECT_EQ(s.last_call(), "undo_mcp_change(home,12)");
    EXPECT_FALSE(s.bounds("mcp-c1-undo-home-11")) << "an undone change has no button";
    EXPECT_FALSE(s.bounds("mcp-c1-undo-work-10")) << "undone in the app only";
    ASSERT_TRUE(s.click("mcp-revoke-c1"));
    EXPECT_EQ(s.last_call(), "revoke_mcp_client(c1)");

    // The same client with writing allowed: now the asks switch works, and as it was on, the press
    // turns it off.
    s.model.mcp.clients = {client(true, true)};
    s.redraw();
    ASSERT_TRUE(s.click("mcp-c1-asks"));
    EXPECT_EQ(s.last_call(), "let_mcp_client_ask_first(c1,off)");
}

TEST(SettingsScreen, McpRemoteClients) {
    Screen s({1280, 1800});  // the cards stand below the local sections
    s.page = SettingsPage::Mcp;
    s.redraw();
    ASSERT_TRUE(s.click("mcp-cloud-open-settings")) << "signed out: Sign in";
    EXPECT_EQ(s.last_call(), "open_page(5)");
    ASSERT_TRUE(s.click("mcp-cloud-copy"));
    EXPECT_EQ(s.host.app().read_clipboard_text(), s.model.mcp.cloud.command);

    // `cloud_loaded` is still false here, so being signed in brings up only the row that waits for
    // the list.
    s.model.mcp.cloud.signed_in = true;
    s.redraw();
    EXPECT_TRUE(s.bounds("setting-Remote clients")) << "Checking… before the first load";
    s.model.mcp.cloud.trouble = "Couldn't reach tallowin cloud to load remote clients. Check your connection and try again.";
    // Loaded is set together with the trouble: a load that failed still ends the waiting.
    s.cloud_loaded = true;
    s.redraw();
    EXPECT_FALSE(s.bounds("setting-Remote clients")) << "a failed first load shows the note instead";
    EXPECT_TRUE(s.bounds("mcp-cloud-trouble"));

    live::mcp_model::CloudClientRow remote;
    remote.id = "r1";
    remote.name = "Phone";
    remote.allows_writes = true;
    // The one field that keeps the control away: `allows_writes` and `writes` are both true, and
    // the control appears below once this alone turns true.
    remote.token_writes = false;
    remote.writes = true;
    s.model.mcp.cloud.trouble.reset();
    s.model.mcp.cloud.clients = {remote};
    s.model.mcp.cloud.spaces = {{"team", "Team"}};
    s.redraw();
    EXPECT_FALSE(s.bounds("mcp-cloud-r1-may")) << "access that doesn't cover changes shows no control";
    ASSERT_TRUE(s.click("mcp-cloud-r1-reaches-team"));
    EXPECT_EQ(s.last_call(), "reach_with_cloud_mcp_client(r1,team,on)");
    s.model.mcp.cloud.clients[0].token_writes = true;
    s.redraw();
    ASSERT_TRUE(s.click("mcp-cloud-r1-may-reads"));
    // Choosing "reads" for a client that writes sends a patch with `writes` false, which
    // RecordingCalls spells "writes off".
    EXPECT_EQ(s.last_call(), "enqueue_cloud_mcp_op(r1,writes off)");
    ASSERT_TRUE(s.click("mcp-cloud-revoke-r1"));
    EXPECT_EQ(s.last_call(), "enqueue_cloud_mcp_op(r1,revoke)");
}

// What the page shows is what is kept: after a change that the file did not take, the
// model still says "changes" and the page says so, with the note the flow left.
TEST(SettingsScreen, McpControlsShowTheKeptValues) {
    Screen s;
    s.page = SettingsPage::Mcp;
    s.model.mcp.spaces = {{"home", "Home"}, {"work", "Work"}};
    s.model.mcp.clients = {client(true, true)};
    s.model.mcp.port_problem = "The change wasn't kept, so the client may still change data.";
    s.redraw();
    // Taken once and used after each redraw, since Screen keeps the same window for its whole
    // life.
    auto const& window = s.window->window();
    // "Changes" and "reads" are two sides of one choice, so exactly one of them is checked at a
    // time.
    EXPECT_EQ(window.accessibility_of("mcp-c1-may-changes")->checked, true);
    EXPECT_EQ(window.accessibility_of("mcp-c1-may-reads")->checked, false);
    EXPECT_EQ(window.accessibility_of("mcp-c1-asks")->checked, true);
    EXPECT_EQ(window.accessibility_of("mcp-c1-reaches-home")->checked, true);
    EXPECT_EQ(window.accessibility_of("mcp-c1-reaches-work")->checked, false);
    EXPECT_TRUE(s.bounds("mcp-note"));
    // Only reading: the switch is off and disabled even though asking first was set.
    s.model.mcp.clients = {client(false, true)};
    s.redraw();
    EXPECT_EQ(window.accessibility_of("mcp-c1-may-reads")->checked, true);
    // The client still has `asks_first` true, so the switch shows what applies now and not the
    // stored flag.
    EXPECT_EQ(window.accessibility_of("mcp-c1-asks")->checked, false);
    EXPECT_TRUE(window.accessibility_of("mcp-c1-asks")->disabled);
    // The fault-report switch shows the kept value.
    s.page = SettingsPage::General;
    s.model.fault_reports = false;
    s.redraw();
    EXPECT_EQ(window.accessibility_of("fault-reports")->checked, false);
    // A reader hears the row's label as the name and the shown choice as the value.
    EXPECT_EQ(window.accessibility_of("week-start")->value, "As the system has it (Monday)");
    EXPECT_EQ(window.accessibility_of("week-start")->label, "Week starts on");
}

TEST(SettingsScreen, AHandlerOutlivingItsCallsDoesNothing) {
    Screen s;
    // No redraw may follow, because the frame already drawn is the one whose handlers are being
    // tried. last_call() can't be used from here on either, as it reads through the pointer that
    // was just reset.
    s.calls.reset();  // the window's operations are gone; the frame's handlers still hold them weakly
    // True means only that the button was found and pressed; the test passes when the handler
    // returns without touching the lost operations.
    EXPECT_TRUE(s.click("check-for-updates-now"));
}

}
}
