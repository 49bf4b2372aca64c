// The MCP page end to end, as the window runs it: a client named and allowed on the page
// (the flows over the live state's real server), its setup line taken from the clipboard
// after Copy, and the protocol's official client (node, the pinned SDK) connecting with
// that line; after "Take back access" the same line is refused.
#include "app/flows/flows.h"
#include "app/live/live.h"
#include "app/screens/settings/in_shell.h"
#include "app/shell/flows_window.h"
#include "app/shell/shell.h"
#include "app/secrets/memory.h"
#include "app/store_fixture.h"

#include "gui/headless/host.h"
#include "runtime/compile/service.h"
#include "ui/theme/themed.h"

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace zorv_mac::settings::testing {
namespace {

namespace fs = std::filesystem;

struct Quiet final : shell::Outside {
    void ask(shell::Ask) override {}
};

// A folder where node finds the pinned client and what it loads, beside the script.
std::optional<fs::path> client_folder(fs::path const& folder) {
    fs::path const npm = ZORV_NPM_DIR;
    std::pair<char const*, char const*> const packages[] = {
        {"@modelcontextprotocol/sdk", "@modelcontextprotocol__sdk@1.32.2"},
        {"ajv", "ajv@8.20.0"}, {"ajv-formats", "ajv-formats@3.0.1"}, {"content-type", "content-type@1.0.5"},
        {"cross-spawn", "cross-spawn@7.1.2"}, {"eventsource-parser", "eventsource-parser@3.1.1"},
        {"fast-deep-equal", "fast-deep-equal@3.1.3"}, {"fast-uri", "fast-uri@3.1.9"}, {"isexe", "isexe@2.0.0"},
        {"json-schema-traverse", "json-schema-traverse@1.0.0"}, {"path-key", "path-key@3.1.1"},
        {"pkce-challenge", "pkce-challenge@5.0.2"}, {"shebang-command", "shebang-command@2.0.0"},
        {"shebang-regex", "shebang-regex@3.0.0"}, {"which", "which@2.0.2"},
        {"zod-to-json-schema", "zod-to-json-schema@3.25.2"}, {"zod", "zod@3.25.76"},
    };
    for (auto const& [name, unpacked] : packages) {
        if (!fs::exists(npm / unpacked))
            return std::nullopt;
        auto const link = folder / "node_modules" / name;
        fs::create_directories(link.parent_path());
        fs::create_directory_symlink(npm / unpacked, link);
    }
    fs::copy_file(fs::path(ZORV_SETTINGS_TEST_DIR) / "copied_setup_client.mjs", folder / "copied_setup_client.mjs");
    return folder;
}

TEST(SettingsMcpEndToEnd, TheCopiedSetupConnectsUntilAccessIsTakenBack) {
    if (!zorv_test::have_tool("node"))
        GTEST_SKIP() << "node is not installed";
    zorv_test::TempRoot root("settings-mcp");
    zorv_test::TempRoot scripts("settings-mcp-client");
    auto folder = client_folder(scripts.path);
    if (!folder)
        GTEST_SKIP() << "the pinned MCP client is not unpacked (scripts/setup)";

    boost::asio::io_context pool;
    live::Opening opening;
    opening.root = root.path;
    opening.program = "/nonexistent/tallowin";
    opening.mac.mcp_secrets = std::make_shared<secrets::Memory>();
    opening.mac.cloud_secrets = std::make_shared<secrets::Memory>();
    opening.mac.version = {1, 8, 0};
    opening.pool = pool.get_executor();
    static auto compiler = zorv_runtime::compile::CompileService::start({});
    opening.compiler = compiler;
    auto opened = live::Live::open(std::move(opening));
    ASSERT_TRUE(opened) << opened.error().to_string();
    auto& live = **opened;
    auto finish = [&](auto task) {
        pool.restart();
        pool.run();
        return task.wait();
    };
    live.keep_mcp_server(finish(live.starting_mcp()));
    live.set_mcp_port(0);
    // A second client keeps the server listening once the first one's access is taken back.
    ASSERT_TRUE(finish(live.allow_mcp_client("phone", {"home"})));

    // The window's own path: the Shell over the live state, the flows over it, the
    // Settings screen drawn in the shell's panel.
    auto data = live.data();
    ASSERT_TRUE(data) << data.error().to_string();
    shell::Start start;
    start.data = std::move(*data);
    start.space = "home";
    start.data.settings.cloud.signed_in = live::account::signed_in::Account{"Ada", {}, {}, "laptop"};
    Quiet outside;
    shell::Shell shell(std::move(start), outside);
    boost::asio::io_context ui;
    flows::LiveOps ops(live, pool.get_executor());
    gui::headless::Host host;
    shell::FlowsWindow window_side(shell, &live, &host.app(), {});
    flows::Flows flows(ops, window_side, ui.get_executor());
    shell.flows = &flows;
    // Lets the pool run the flows' tasks and the UI loop their write-backs.
    auto settle = [&] {
        for (int round = 0; round < 50 && flows.work_under_way > 0; ++round) {
            pool.restart();
            pool.poll();
            ui.restart();
            ui.poll();
        }
    };
    shell.navigate([](nav::Nav& n) { n.open_settings_page(nav::SettingsPage::Mcp); });
    flows.refresh_mcp();
    auto w = host.open({1280, 1400}, [&](gui::Window& window, gui::App& app) {
        return zorv_ui::theme::themed(app, zorv_ui::theme::Theme::built_in_light(),
                                      [&] { return gui::Element(render_in_shell(shell, window, app)); });
    });
    w->run_until_idle();
    auto name = w->bounds("setting-Name-control");
    ASSERT_TRUE(name);
    w->click({name->origin.x + 40, name->origin.y + name->size.height / 2});
    w->type("laptop");
    w->run_until_idle();
    ASSERT_TRUE(w->click_element("mcp-allow"));
    settle();
    w->run_until_idle();
    auto const& kept = shell.data.settings.mcp.setup;
    ASSERT_TRUE(kept) << "allowing keeps the setup for the page";
    EXPECT_EQ(kept->name, "laptop");
    EXPECT_EQ(shell.fields[shell::FieldId::McpClientName], "") << "the name field empties";
    std::string laptop;
    for (auto const& row : shell.data.settings.mcp.clients)
        if (row.name == "laptop")
            laptop = row.id;
    ASSERT_FALSE(laptop.empty());

    ASSERT_TRUE(w->click_element("mcp-copy-ClaudeCode"));
    auto copied = host.app().read_clipboard_text();
    ASSERT_TRUE(copied);
    EXPECT_NE(copied->find(kept->token), std::string::npos) << "the copy holds the token";
    auto const line_file = scripts.path / "copied.txt";
    std::ofstream(line_file) << *copied;

    auto run_client = [&] {
        return zorv_test::command_output("cd '" + folder->string() + "' && node --preserve-symlinks --preserve-symlinks-main copied_setup_client.mjs '" + line_file.string() +
                                         "' 2>&1");
    };
    auto connected = run_client();
    EXPECT_NE(connected.find("\"tools\":"), std::string::npos) << connected;
    EXPECT_EQ(connected.find("\"tools\":0"), std::string::npos) << connected;

    // Done forgets the setup in the live state too: reading the page again keeps it gone.
    ASSERT_TRUE(w->click_element("mcp-setup-done"));
    flows.refresh_mcp();
    EXPECT_FALSE(shell.data.settings.mcp.setup);
    w->run_until_idle();

    ASSERT_TRUE(w->click_element("mcp-revoke-" + laptop));
    settle();
    w->run_until_idle();
    for (auto const& row : shell.data.settings.mcp.clients)
        EXPECT_NE(row.id, laptop) << "the client is gone from the page";
    auto refused = run_client();
    EXPECT_NE(refused.find("\"refused\""), std::string::npos) << refused;
    EXPECT_NE(refused.find("\"status\":401"), std::string::npos) << refused;
}

}
}
