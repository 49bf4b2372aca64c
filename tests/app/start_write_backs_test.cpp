// The program's own root on the headless host over a new data root: what its write-backs do
// when the MCP server's start answers (listening, a port another program holds, the program
// gone before the answer) and when the window comes back to the front (a new look for the
// coding agents only while none was found).
#include "app/start.h"

#include "app/agents.h"
#include "app/keys.h"
#include "app/screens/settings/keeping.h"
#include "app/secrets/memory.h"
#include "store_fixture.h"
#include "window_wait.h"

#include "core/json.h"
#include "core/mcp_settings.h"
#include "gui/headless/host.h"
#include "ui/start.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace zorv_mac::start {
namespace {

// A TCP socket on 127.0.0.1; with `listening`, it holds its port.
struct LoopbackSocket {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ~LoopbackSocket() { ::close(fd); }
    std::uint16_t listen_anywhere() {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 1) != 0)
            return 0;
        socklen_t size = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
        return ntohs(address.sin_port);
    }
    bool connects_to(std::uint16_t port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        return ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
};

// mcp.json with one allowed client, so the server listens as soon as it starts.
void allow_one_client(std::filesystem::path const& root, std::uint16_t port) {
    zorv_core::mcp_settings::Settings settings;
    settings.port = port;
    settings.clients.push_back({"claude-code", "Claude Code", {}, false, true, 0});
    std::filesystem::create_directories(root);
    zorv_test::put_file(zorv_core::mcp_settings::file_in(root), zorv_core::json::pretty(zorv_core::mcp_settings::to_json(settings)));
}

// A hub that finds programs only in `folder`.
std::shared_ptr<agents::hub::AgentHub> hub_in(std::filesystem::path folder) {
    agents::hub::Options options;
    options.learn = [folder](zorv_agent::launch::Limits const&) -> boost::asio::awaitable<zorv_agent::launch::SearchPath> {
        co_return zorv_agent::launch::SearchPath{{folder}};
    };
    auto made = agents::hub::AgentHub::make(std::move(options));
    EXPECT_TRUE(made);
    return made ? std::make_shared<agents::hub::AgentHub>(std::move(*made)) : nullptr;
}

// The shipped root over a new data root, in a headless window.
struct StartedRoot {
    zorv_test::TempRoot folder{"start-write-backs"};
    std::filesystem::path root = folder.path / "root";
    gui::headless::Host host;
    Opening opening;
    std::optional<RootView> view;
    std::unique_ptr<gui::headless::TestWindow> window;

    StartedRoot() {
        EXPECT_TRUE(zorv_ui::start::install(host.app()));
        host.app().keymap().bind_all(keys::key_bindings());
        opening.app = &host.app();
        opening.root = root;
        opening.executable = "/nonexistent/tallowin";
        opening.computer.facts.computer_name = "Studio";
        opening.computer.facts.full_name = "Ada Lovelace";
        opening.computer.cloud_secrets = std::make_shared<secrets::Memory>();
        opening.computer.mcp_secrets = std::make_shared<secrets::Memory>();
    }
    bool start() {
        auto made = shell_root(opening);
        EXPECT_TRUE(made) << made.error().to_string();
        if (!made)
            return false;
        auto finished = made->finish();
        EXPECT_TRUE(finished) << finished.error().to_string();
        view = std::move(*made);
        return finished.has_value();
    }
    void open() {
        window = host.open({1280, 800}, [this](gui::Window& w, gui::App& app) { return view->render(w, app); });
        window->run_until_idle();
    }
    // Work on the pools comes back to the window's loop; wait for what it shows.
    bool shows_text(std::string const& text) {
        return zorv_test::redraw_until(*window, [&] {
            auto const texts = window->window().texts();
            return std::find(texts.begin(), texts.end(), text) != texts.end();
        }, 1000);
    }
    // What the last frame showed (the layout app's window, once it draws, the page inside
    // it), for a failure's message.
    std::string shown() const {
        std::string all;
        for (auto const& text : window->window().texts())
            all += text + " | ";
        return all;
    }
    bool shows(std::string const& id, bool shown = true) {
        return zorv_test::redraw_until(*window, [&] { return window->bounds(id).has_value() == shown; }, 1000);
    }
    void settings_page(std::string const& label) {
        window->key("ctrl-,");
        // Signed out, Settings is drawn in the space's layout: its layout app starts now and
        // draws the window once its engine runs. A click placed on the frame before that
        // would land on what moved.
        ASSERT_TRUE(shows("layout-window")) << "the layout app draws the window";
        ASSERT_TRUE(shows("settings-page-" + label));
        ASSERT_TRUE(window->click_element("settings-page-" + label));
        window->run_until_idle();
    }
};

// Once the server runs, the MCP page shows what it does: answering its allowed client on
// the port the system chose, or the port another program holds.
TEST(StartWriteBacks, TheMcpPageShowsTheStartedServer) {
    {
        StartedRoot program;
        allow_one_client(program.root, 0);
        ASSERT_TRUE(program.start());
        program.open();
        program.settings_page("MCP");
        ASSERT_TRUE(program.shows_text("Answering")) << program.shown();
        EXPECT_TRUE(program.window->bounds("mcp-client-claude-code")) << "the server's clients are listed";
        auto port = zorv_core::mcp_settings::read_port_in_force(program.root);
        ASSERT_TRUE(port);
        EXPECT_TRUE(LoopbackSocket().connects_to(*port));
    }
    {
        LoopbackSocket held;
        auto const port = held.listen_anywhere();
        ASSERT_NE(port, 0);
        StartedRoot program;
        allow_one_client(program.root, port);
        ASSERT_TRUE(program.start());
        program.open();
        program.settings_page("MCP");
        EXPECT_TRUE(program.shows_text("Another app uses port " + std::to_string(port) + ". Pick another."));
    }
}

// A program gone before its server's start answers drops the server: the port it listened
// on is free again once the answer comes back to the window's loop.
TEST(StartWriteBacks, AServerThatStartsAfterTheProgramWentIsClosed) {
    StartedRoot program;
    allow_one_client(program.root, 0);
    ASSERT_TRUE(program.start());
    program.view.reset();  // the pools finish what they run, the server's start among it
    auto port = zorv_core::mcp_settings::read_port_in_force(program.root);
    ASSERT_TRUE(port) << "the server started";
    program.host.app().foreground().run_until_idle();
    EXPECT_FALSE(LoopbackSocket().connects_to(*port));
}

// The folder for recordings is made afresh at each start, as the process's file-creation
// mask allows: no other person of this computer may put files into it or take them out.
TEST(StartWriteBacks, TheFolderForRecordingsIsMadeAfreshAndNotOpenToOthers) {
    StartedRoot program;
    zorv_test::put_file(program.root / "captures" / "Photo 2025-03-07 at 14.05.09.jpg", "left from the last run");
    auto const mask = ::umask(022);
    bool const started = program.start();
    ::umask(mask);
    ASSERT_TRUE(started);
    auto const captures = program.root / "captures";
    ASSERT_TRUE(std::filesystem::is_directory(captures));
    EXPECT_TRUE(std::filesystem::is_empty(captures));
    auto const perms = std::filesystem::status(captures).permissions();
    EXPECT_EQ(perms & (std::filesystem::perms::group_write | std::filesystem::perms::others_write), std::filesystem::perms::none);
}

// A setting whose save failed holds in the kept preferences for the rest of the run, so the
// next save that works writes it too: a week start chosen while settings.json could not be
// written is on disk once another setting is saved.
TEST(StartWriteBacks, ASettingThatWasNotSavedIsKeptForTheNextSave) {
    StartedRoot program;
    ASSERT_TRUE(program.start());
    program.open();
    auto const& keeping = program.host.app().global<settings::Keeping>();
    ASSERT_TRUE(keeping.change_preferences);
    auto const file = program.root / "settings.json";
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);  // in the file's place: nothing can be written there
    EXPECT_FALSE(keeping.change_preferences([](preferences::Preferences& p) { p.week_start = preferences::WeekStart::Monday; }));
    std::filesystem::remove(file);
    ASSERT_TRUE(keeping.change_preferences([](preferences::Preferences& p) { p.fault_reports = false; }));
    auto const kept = preferences::Preferences::load(program.root);
    EXPECT_EQ(kept.week_start, preferences::WeekStart::Monday);
    EXPECT_FALSE(kept.fault_reports);
}

// Coming back to the window looks for the coding agents again only while none was found:
// after "claude" appears, one more look finds it, and the next activation looks no more.
TEST(StartWriteBacks, ActivationLooksForAgentsWhileNoneWasFound) {
    for (auto const* variable : {"ZORV_CLAUDE", "ZORV_CODEX", "ZORV_AGY"})
        ::unsetenv(variable);
    StartedRoot program;
    std::filesystem::create_directories(program.folder.path / "none");
    std::filesystem::create_directories(program.folder.path / "bin");
    zorv_test::put_file(program.folder.path / "bin" / "claude", "#!/bin/sh\necho '2.1.400 (Claude Code)'\n");
    ::chmod((program.folder.path / "bin" / "claude").c_str(), 0755);
    auto none = hub_in(program.folder.path / "none"), with_claude = hub_in(program.folder.path / "bin");
    ASSERT_TRUE(none && with_claude);
    auto looks = std::make_shared<std::atomic<int>>(0);
    auto installed = std::make_shared<std::atomic<bool>>(false);
    program.opening.computer.detect_agents = [=](agents::hub::AgentHub const&) {
        ++*looks;
        return agents::detect_agents(*installed ? *with_claude : *none);
    };
    ASSERT_TRUE(program.start());
    EXPECT_EQ(*looks, 1) << "the look at start";
    program.open();
    program.settings_page("Agents and CLIs");
    ASSERT_TRUE(program.shows("needs-an-agent")) << "no agent was found";
    auto& window = program.window->window();
    auto come_back = [&] {
        window.set_active(false);
        window.set_active(true);
        program.window->run_until_idle();
    };
    come_back();
    EXPECT_EQ(*looks, 2);
    *installed = true;
    come_back();
    EXPECT_EQ(*looks, 3);
    ASSERT_TRUE(program.shows("needs-an-agent", false)) << "Claude Code was found";
    come_back();
    EXPECT_EQ(*looks, 3) << "an agent is there: no look";
}

}
}
