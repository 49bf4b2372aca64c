/*
 * Draws the settings pages in a test window filled with fixed sample data and compares the pixels
 * with stored PNG images. Each case builds a new Screen, so no state carries over from one image
 * to the next. The sample data, the colour mode and the page are set before the redraw, and the
 * raster is read last. The page, the width and the mode together make up the image's file name.
 */
#include "screen.h"

#include "core/theme/presets.h"
#include "fixtures/golden_png.h"

#include <gtest/gtest.h>

namespace zorv_mac::settings::testing {
namespace {

using nav::SettingsPage;

// Every page with enough in it to show each part: agents of every state, a grant, an
// allowed client with changes and a kept setup, a remote client, the built-in themes.
void fill(Screen& s) {
    auto home = space("home", "Home");
    home.apps.push_back({});
    home.apps.back().manifest.id = "notes";
    home.apps.back().manifest.name = "Notes";
    home.apps.back().manifest.icon = "mic";
    home.apps.back().manifest.color = "blue";
    auto team = space("team", "Team", true);
    team.themes = zorv_core::theme::built_in();
    // The list takes copies, so later edits to home or team would not reach the screen.
    s.workspace.spaces = {home, team};
    for (auto& spec : zorv_core::theme::built_in())
        s.workspace.all_spaces.offered.push_back({spec, std::nullopt});
    // Index 1 needs at least two entries in the list, which the loop above extends by one per
    // built-in theme.
    s.workspace.all_spaces.offered[1].space = "team";
    // The ids repeat those of the space and app built above, so the grant refers to an entry that
    // exists here.
    s.grants = {{"home", "notes", permissions::Use::Microphone}};
    s.model.release_notes = {{{1, 8, 0}, {2026, 11, 2}, "Spaces keep their layout when they move."}};
    auto& mcp = s.model.mcp;
    mcp.state = live::mcp_model::ServerState::Answering;
    mcp.spaces = {{"home", "Home"}, {"team", "Team"}};
    live::mcp_model::ClientRow client;
    client.id = "c1";
    client.name = "Claude Code";
    client.spaces = {"home"};
    client.writes = true;
    client.changes = {{"home", "Home", "Added a row to Notes", 12, 0, false, true}, {"home", "Home", "Renamed a list", 11, 0, true, true}};
    mcp.clients = {client};
    mcp.setup = live::mcp_model::Setup{"Claude Code", "claude mcp add tallowin -- tallowin-mcp --token SECRET",
                                       "{\"tallowin\": {\"command\": \"tallowin-mcp\", \"args\": [\"--token\", \"SECRET\"]}}", "SECRET", "claude-code"};
    s.client_name = "";
    mcp.cloud.signed_in = true;
    live::mcp_model::CloudClientRow remote;
    remote.id = "r1";
    remote.name = "Phone";
    remote.allows_writes = true;
    remote.spaces = {"team"};
    mcp.cloud.clients = {remote};
    mcp.cloud.spaces = {{"team", "Team"}};
    s.cloud_loaded = true;
    s.model.cloud.signed_in = live::account::signed_in::Account{"Ada Lovelace", std::string("ada@example.org"), std::nullopt, "ada-laptop"};
}

std::string page_name(SettingsPage page) {
    // Indexed by the enum's integer value, so the order has to follow SettingsPage and the value
    // must lie from 0 to 8. A shifted entry would compare a page with another page's image.
    constexpr char const* names[] = {"general", "appearance", "hosts", "agents", "permissions", "cloud", "mcp", "relay", "backup"};
    return names[static_cast<int>(page)];
}

// Each page at 1280 px and at 900 px wide, light and dark (the narrow Appearance page,
// whose arrangement changes, is the test below).
TEST(SettingsGolden, PagesLightAndDark) {
    for (float width : {1280.f, 900.f})
    for (auto page : {SettingsPage::General, SettingsPage::Appearance, SettingsPage::AgentsAndClis, SettingsPage::Permissions,
                      SettingsPage::Cloud, SettingsPage::Mcp, SettingsPage::Backup})
        for (bool dark : {false, true}) {
            // Two widths, seven pages and two modes give 28 combinations; this leaves out two, so
            // 26 images are compared. Without it, both tests would use the same appearance_narrow
            // file names for windows of different sizes.
            if (width < 1000 && page == SettingsPage::Appearance)
                continue;
            Screen s({width, page == SettingsPage::Mcp || page == SettingsPage::Appearance ? 1500.f : 900.f});
            fill(s);
            s.dark = dark;
            s.page = page;
            s.redraw();
            s.take_measurement();
            // For example, the page named "mcp" at 900 px in dark mode gives
            // app/settings/mcp_narrow_dark.png.
            zorv_fixtures::expect_golden_png(s.window->raster(), "app/settings/" + page_name(page) + (width < 1000 ? "_narrow" : "") +
                                                                     (dark ? "_dark" : "_light") + ".png");
        }
}

// The narrow window: the Appearance page stacks its header and its body, with fewer columns.
TEST(SettingsGolden, AppearanceInANarrowWindow) {
    for (bool dark : {false, true}) {
        Screen s({860, 2000});
        fill(s);
        s.dark = dark;
        s.page = SettingsPage::Appearance;
        // Matches the id of the space that fill() gives its own themes.
        s.edited = "team";
        s.redraw();
        s.take_measurement();
        zorv_fixtures::expect_golden_png(s.window->raster(), std::string("app/settings/appearance_narrow") + (dark ? "_dark" : "_light") + ".png");
    }
}

}
}
