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
struct LiveCalls final : Calls {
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

    void open_page(nav::SettingsPage) override {}
    void start_weeks_on(preferences::WeekStart) override {}
    void check_for_updates_automatically(bool) override {}
    void send_fault_reports(bool) override {}
    void check_now() override {}
    void restart_to_update() override {}
    void show_data_folder() override {}
    void choose_default_agent(zorv_core::agent::AgentKind) override {}
    void scan_again() override {}
    void take_back(permissions::Grant) override {}
    void sign_in_with_google() override {}
    void sign_out_of_cloud() override {}
    void allow_mcp_client() override {}
    void let_mcp_client_write(std::string const&, bool) override {}
    void let_mcp_client_ask_first(std::string const&, bool) override {}
    void reach_with_mcp_client(std::string const&, std::string const&, bool) override {}
    void undo_mcp_change(std::string const&, std::int64_t) override {}
    void forget_mcp_setup() override {}
    void reach_with_cloud_mcp_client(std::string const&, std::string const&, bool) override {}
    void enqueue_cloud_mcp_op(std::string const&, live::mcp_model::ClientOp) override {}
    void undo_cloud_mcp_change(std::string const&, std::int64_t) override {}
    void edit_theme_of(std::optional<std::string>) override {}
    void set_appearance(zorv_ui::theme::Mode) override {}
    void choose_theme(std::string const&) override {}
    void use_theme_of_all_spaces(std::string const&) override {}
    void lay_out_edited_space(LayoutPreset) override {}
    void use_own_layout_for_everyone(std::string const&) override {}
    void use_space_layout(std::string const&) override {}
    void use_official_layout(std::string const&) override {}
    void undo_layout_step() override {}
    void redo_layout_step() override {}
    void adjust_theme(std::function<void(zorv_core::theme::Adjustments&)> const&) override {}
    void pick_custom_accent(zorv_core::theme::Color) override {}
    void reset_theme() override {}
    void toggle_custom_accent() override {}
    void measured_width(float) override {}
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
