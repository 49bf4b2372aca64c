// The MCP page end to end: a client allowed on the live state's real server, its setup
// line taken from the clipboard after Copy, and the protocol's official client (node, the
// pinned SDK) connecting with that line; after "Take back access" the same line is refused.
#include "recording_calls.h"

#include "app/live/live.h"
#include "app/screens/settings/settings.h"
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

// The window's side: the model and the setup read from the live state, revocation run on it.
struct LiveCalls final : NoCalls {
    live::Live* live = nullptr;
    boost::asio::io_context* pool = nullptr;
    std::vector<std::string> revoked;

    template<class T>
    T finish(live::Task<T> task) {
        pool->restart();
        pool->run();
        return task.wait();
    }
    std::optional<live::mcp_model::Setup> kept_mcp_setup() const override { return live->mcp().setup; }
    void revoke_mcp_client(std::string const& id) override {
        EXPECT_EQ(finish(live->revoke_mcp_client(id)), std::nullopt);
        revoked.push_back(id);
    }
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
    auto calls = std::make_shared<LiveCalls>();
    calls->live = &live;
    calls->pool = &pool;
    live.keep_mcp_server(calls->finish(live.starting_mcp()));
    live.set_mcp_port(0);
    auto allowed = calls->finish(live.allow_mcp_client("laptop", {"home"}));
    ASSERT_TRUE(allowed) << allowed.error();
    // A second client keeps the server listening once the first one's access is taken back.
    ASSERT_TRUE(calls->finish(live.allow_mcp_client("phone", {"home"})));
    live.keep_mcp_setup(*allowed);

    gui::headless::Host host;
    live::SettingsModel model;
    live::workspace::Workspace workspace;
    updating::Updating updating = updating::Idle{};
    ThemeEditor editor;
    auto w = host.open({1280, 1400}, [&](gui::Window& window, gui::App& app) {
        model.mcp = live.mcp();
        View view{model, workspace, updating, editor, nullptr, {}, {}, {}, {}, false, false, {}};
        return zorv_ui::theme::themed(app, zorv_ui::theme::Theme::built_in_light(), [&] {
            return gui::Element(render(view, nav::SettingsPage::Mcp, calls, window, app));
        });
    });
    w->run_until_idle();
    ASSERT_TRUE(w->click_element("mcp-copy-ClaudeCode"));
    auto copied = host.app().read_clipboard_text();
    ASSERT_TRUE(copied);
    EXPECT_NE(copied->find(allowed->token), std::string::npos) << "the copy holds the token";
    auto const line_file = scripts.path / "copied.txt";
    std::ofstream(line_file) << *copied;

    auto run_client = [&] {
        return zorv_test::command_output("cd '" + folder->string() + "' && node --preserve-symlinks --preserve-symlinks-main copied_setup_client.mjs '" + line_file.string() +
                                         "' 2>&1");
    };
    auto connected = run_client();
    EXPECT_NE(connected.find("\"tools\":"), std::string::npos) << connected;
    EXPECT_EQ(connected.find("\"tools\":0"), std::string::npos) << connected;

    ASSERT_TRUE(w->click_element("mcp-revoke-" + allowed->client.id));
    EXPECT_EQ(calls->revoked, (std::vector<std::string>{allowed->client.id}));
    auto refused = run_client();
    EXPECT_NE(refused.find("\"refused\""), std::string::npos) << refused;
    EXPECT_NE(refused.find("\"status\":401"), std::string::npos) << refused;
}

}
}
