// The MCP page end to end, as the window runs it: a client named and allowed on the page
// (the flows over the live state's real server), its setup line taken from the clipboard
// after Copy, and the protocol's official client (node, the pinned SDK) connecting with
// that line; after "Take back access" the same line is refused.
#include "app/flows/flows.h"
#include "app/flows_settling.h"
#include "app/live/live.h"
#include "app/live/pool_asio.h"
#include "app/shell/flows_window.h"
#include "app/shell/shell.h"
#include "app/secrets/memory.h"
#include "app/landed.h"
#include "app/shell/view.h"
#include "app/store_fixture.h"
#include "fixtures/node_client.h"

#include "gui/headless/host.h"
#include "runtime/compile/service.h"
#include "ui/theme/themed.h"

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace zorv_mac::settings::testing {
namespace {

namespace fs = std::filesystem;

struct Quiet final : shell::Outside {
    void ask(shell::Ask) override {}
};

// A to-do list with one table a client may add rows to.
std::map<std::string, std::string> todo_app() {
    return {{"app.json", R"({"id": "todo", "name": "To-do", "icon": "list", "color": "blue"})"},
            {"schema.ts", "import { table, text } from \"zorv/schema\";\n\nexport const tasks = table(\"tasks\", {\n  title: text(),\n});\n"},
            {"app.tsx", "import { Box } from \"zorv\";\n\nexport default function App() {\n  return <Box />;\n}\n"}};
}

// This computer's live state with its MCP server started on a free port and a client
// "phone" allowed (it keeps the server listening once another client's access is taken
// back); the window's own path over it: the Shell, the flows, the Settings screen drawn in
// the shell's panel with its overlays.
struct McpPage {
    zorv_test::TempRoot root{"settings-mcp"};
    zorv_test::TempRoot scripts{"settings-mcp-client"};
    std::optional<fs::path> folder = zorv_test::node_client::folder_with(scripts.path, ZORV_NPM_DIR, ZORV_SETTINGS_TEST_DIR,
                                                                         {"copied_setup_client.mjs", "copied_line_client.mjs"});
    boost::asio::io_context pool, ui;
    std::unique_ptr<live::Live> live;
    std::optional<zorv_agent::channel::Receiver<live::AskedOfThePerson>> asking;
    Quiet outside;
    std::unique_ptr<shell::Shell> shell;
    std::unique_ptr<flows::LiveOps> ops;
    gui::headless::Host host;
    std::unique_ptr<shell::FlowsWindow> window_side;
    std::unique_ptr<flows::Flows> flows;
    std::unique_ptr<gui::headless::TestWindow> w;

    // `todo`: a to-do app lands in the home space first, for a client to change.
    explicit McpPage(bool todo = false) {
        live::Opening opening;
        opening.root = root.path;
        opening.program = "/nonexistent/tallowin";
        opening.mac.mcp_secrets = std::make_shared<secrets::Memory>();
        opening.mac.cloud_secrets = std::make_shared<secrets::Memory>();
        opening.mac.version = {1, 8, 0};
        opening.pool = zorv_mac::live::pool_of(pool.get_executor());
        static auto compiler = zorv_runtime::compile::CompileService::start({});
        opening.compiler = compiler;
        auto opened = live::Live::open(std::move(opening));
        EXPECT_TRUE(opened) << opened.error().to_string();
        if (!opened)
            return;
        live = std::move(*opened);
        if (todo) {
            auto landed = zorv_test::land(live->host()->home().value(), "todo", todo_app());
            EXPECT_EQ(landed, "");
        }
        asking = live->take_asking();
        live->keep_mcp_server(finish(live->starting_mcp()));
        live->set_mcp_port(0);
        EXPECT_TRUE(finish(live->allow_mcp_client("phone", {"home"})));

        auto data = live->data();
        EXPECT_TRUE(data) << data.error().to_string();
        if (!data)
            return;
        shell::Start start;
        start.data = std::move(*data);
        start.space = "home";
        start.data.settings.cloud.signed_in = live::account::signed_in::Account{"Ada", {}, {}, "laptop"};
        shell = std::make_unique<shell::Shell>(std::move(start), outside);
        ops = std::make_unique<flows::LiveOps>(*live, zorv_mac::live::pool_of(pool.get_executor()));
        window_side = std::make_unique<shell::FlowsWindow>(*shell, live.get(), &host.app(), std::function<void()>{});
        flows = std::make_unique<flows::Flows>(*ops, *window_side, zorv_mac::live::pool_of(ui.get_executor()));
        shell->flows = flows.get();
        shell->navigate([](nav::Nav& n) { n.open_settings_page(nav::SettingsPage::Mcp); });
        flows->refresh_mcp();
        w = host.open({1280, 2400}, [this](gui::Window& window, gui::App& app) {
            return zorv_ui::theme::themed(app, zorv_ui::theme::Theme::built_in_light(),
                                          [&] { return gui::Element(shell::render(*shell, window, app)); });
        });
        w->run_until_idle();
    }
    ~McpPage() {
        if (shell)
            shell->flows = nullptr;
        flows.reset();
    }
    bool ready() const { return w != nullptr; }
    template<class T>
    T finish(live::Task<T> task) {
        pool.restart();
        pool.run();
        return task.wait();
    }
    // Lets the pool run the flows' tasks and the UI loop their write-backs, then draws.
    void settle() {
        int round = 0;
        zorv_test::settle_flows(pool, ui, *w, [&] { return round++ < 50 && shell->store_work.under_way() > 0; });
    }
    bool press(std::string const& id) {
        bool pressed = w->click_element(id);
        settle();
        return pressed;
    }
    // Names a client on the page and allows it; gives its id.
    std::string allow(std::string const& name) {
        auto field = w->bounds("setting-Name-control");
        EXPECT_TRUE(field);
        if (!field)
            return {};
        w->click({field->origin.x + 40, field->origin.y + field->size.height / 2});
        w->type(name);
        w->run_until_idle();
        EXPECT_TRUE(press("mcp-allow"));
        for (auto const& row : shell->data.settings.mcp.clients)
            if (row.name == name)
                return row.id;
        return {};
    }
    // The setup line Copy put on the clipboard, kept in a file for the client.
    fs::path copied_setup() {
        EXPECT_TRUE(w->click_element("mcp-copy-ClaudeCode"));
        auto copied = host.app().read_clipboard_text();
        EXPECT_TRUE(copied);
        auto const line_file = scripts.path / "copied.txt";
        std::ofstream(line_file) << copied.value_or("");
        return line_file;
    }
    std::string node(std::string const& script, fs::path const& line_file, std::string const& more = {}) {
        return zorv_test::node_client::run(*folder, script, line_file, more);
    }
};

TEST(SettingsMcpEndToEnd, TheCopiedSetupConnectsUntilAccessIsTakenBack) {
    if (!zorv_test::have_tool("node"))
        GTEST_SKIP() << "node is not installed";
    McpPage page;
    if (!page.folder)
        GTEST_SKIP() << "the pinned MCP client is not unpacked (scripts/setup)";
    ASSERT_TRUE(page.ready());
    auto const& shell = *page.shell;
    auto laptop = page.allow("laptop");
    auto const& kept = shell.data.settings.mcp.setup;
    ASSERT_TRUE(kept) << "allowing keeps the setup for the page";
    EXPECT_EQ(kept->name, "laptop");
    EXPECT_EQ(shell.fields[shell::FieldId::McpClientName], "") << "the name field empties";
    ASSERT_FALSE(laptop.empty());

    auto line_file = page.copied_setup();
    EXPECT_NE(zorv_test::file_bytes(line_file).find(kept->token), std::string::npos) << "the copy holds the token";
    auto connected = page.node("copied_setup_client.mjs", line_file);
    EXPECT_NE(connected.find("\"tools\":"), std::string::npos) << connected;
    EXPECT_EQ(connected.find("\"tools\":0"), std::string::npos) << connected;

    // Done forgets the setup in the live state too: reading the page again keeps it gone.
    ASSERT_TRUE(page.press("mcp-setup-done"));
    page.flows->refresh_mcp();
    EXPECT_FALSE(shell.data.settings.mcp.setup);
    page.settle();

    ASSERT_TRUE(page.press("mcp-revoke-" + laptop));
    for (auto const& row : shell.data.settings.mcp.clients)
        EXPECT_NE(row.id, laptop) << "the client is gone from the page";
    auto refused = page.node("copied_setup_client.mjs", line_file);
    EXPECT_NE(refused.find("\"refused\""), std::string::npos) << refused;
    EXPECT_NE(refused.find("\"status\":401"), std::string::npos) << refused;
}

// A client given "Read and change" on its card calls a tool that changes the space: the
// call waits on the window's approval sheet, lands once Allow is pressed there, and after
// "Take back access" the same call is refused.
TEST(SettingsMcpEndToEnd, AChangeWaitsOnTheApprovalSheetUntilAllowed) {
    if (!zorv_test::have_tool("node"))
        GTEST_SKIP() << "node is not installed";
    McpPage page(true);
    if (!page.folder)
        GTEST_SKIP() << "the pinned MCP client is not unpacked (scripts/setup)";
    ASSERT_TRUE(page.ready());
    fs::copy_file(fs::path(ZORV_SETTINGS_TEST_DIR) / "approval_client.mjs", *page.folder / "approval_client.mjs");
    auto laptop = page.allow("laptop");
    ASSERT_FALSE(laptop.empty());
    auto line_file = page.copied_setup();
    ASSERT_TRUE(page.press("mcp-" + laptop + "-may-changes"));
    auto const row = std::find_if(page.shell->data.settings.mcp.clients.begin(), page.shell->data.settings.mcp.clients.end(),
                                  [&](auto const& r) { return r.id == laptop; });
    ASSERT_NE(row, page.shell->data.settings.mcp.clients.end());
    EXPECT_TRUE(row->writes && row->asks_first) << "a client that may change asks first";

    std::string const tool = page.shell->data.workspace.spaces.front().id + "__insert_row";
    std::string const arguments =
        R"( '{"app":"todo","table":"tasks","values":{"title":"Lunch"},"intent":"Add lunch"}')";
    std::string answer;
    {
        std::thread client([&] { answer = page.node("approval_client.mjs", line_file, " " + tool + arguments); });
        // The request reaches the window as the program's loop hands it over; the sheet asks.
        auto polled = page.asking->receive_for(std::chrono::seconds(20));
        auto* item = std::get_if<live::AskedOfThePerson>(&polled);
        EXPECT_TRUE(item) << "the call asked the person";
        if (item) {
            EXPECT_EQ(item->asked.client, "laptop");
            page.shell->asked(std::move(*item));
        }
        page.settle();
        EXPECT_TRUE(page.w->bounds("mcp-approval")) << "the approval sheet is drawn";
        EXPECT_TRUE(answer.empty()) << "the client waits for the person: " << answer;
        EXPECT_TRUE(page.press("approval-allow"));
        client.join();
    }
    EXPECT_TRUE(page.shell->approvals.empty());
    EXPECT_FALSE(page.w->bounds("mcp-approval")) << "the sheet closes with the last request";
    EXPECT_NE(answer.find("rowsChanged"), std::string::npos) << answer;
    EXPECT_NE(answer.find("\"isError\":false"), std::string::npos) << answer;

    ASSERT_TRUE(page.press("mcp-revoke-" + laptop));
    auto refused = page.node("approval_client.mjs", line_file, " " + tool + arguments);
    EXPECT_NE(refused.find("\"status\":401"), std::string::npos) << refused;
}
}
}
