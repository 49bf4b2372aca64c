// What the window shell hands to the program around it, checked through the shipped
// program's own root on the headless host: the live state over a new data root, signed in
// by name to the local cloud service program, with the space drawn by its official layout
// app. The service's path comes in ZORV_DEVCLOUD_PROGRAM (ctest's app.program_hand_offs
// sets it); without it the tests are skipped.
#include "app/start.h"

#include "app/keys.h"
#include "app/screens/transcript.h"
#include "app/secrets/memory.h"
#include "app/window_actions.h"
#include "devcloud.h"
#include "store_fixture.h"

#include "fixtures/folder.h"
#include "gui/headless/host.h"
#include "ui/start.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

namespace zorv_mac::start {
namespace {

using namespace std::chrono_literals;

struct SignedIn {
    zorv_test::TempRoot folder{"program-hand-offs"};
    std::optional<zorv_test::DevCloud> cloud;
    gui::headless::Host host;
    Opening opening;
    std::optional<RootView> view;
    std::unique_ptr<gui::headless::TestWindow> window;

    // False (with the test skipped or failed) when the window did not reach the open space.
    bool start() {
        if (!std::getenv("ZORV_DEVCLOUD_PROGRAM"))
            return false;
        std::filesystem::create_directories(folder.path / "cloud");
        cloud.emplace(folder.path / "cloud");
        EXPECT_FALSE(cloud->address.empty()) << "tallowin-devcloud didn't start";
        if (cloud->address.empty())
            return false;
        ::setenv("ZORV_CLOUD", cloud->address.c_str(), 1);
        // The stand-in agent answers each message at once and changes nothing.
        zorv_test::put_file(folder.path / "writes.json", "{}");
        ::setenv("ZORV_CLAUDE", (zorv_fixtures::folder() + "/agent/fake_claude.py").c_str(), 1);
        ::setenv("FAKE_WRITE", (folder.path / "writes.json").c_str(), 1);
        ::setenv("FAKE_LOG", (folder.path / "agent").c_str(), 1);
        EXPECT_TRUE(zorv_ui::start::install(host.app()));
        host.app().keymap().bind_all(keys::key_bindings());
        opening.app = &host.app();
        opening.root = folder.path / "root";
        opening.executable = "/nonexistent/tallowin";
        opening.computer.facts.computer_name = "Studio";
        opening.computer.facts.full_name = "Ada Lovelace";
        opening.computer.cloud_secrets = std::make_shared<secrets::Memory>();
        opening.computer.mcp_secrets = std::make_shared<secrets::Memory>();
        auto made = shell_root(opening);
        ::unsetenv("ZORV_CLOUD");
        EXPECT_TRUE(made) << made.error().to_string();
        if (!made)
            return false;
        view = std::move(*made);
        window = host.open({1280, 800}, [this](gui::Window& w, gui::App& app) { return view->render(w, app); });
        window->run_until_idle();
        // Signed in by name; from the welcome, Settings and Escape lead to the space's home.
        if (!shows("sign-in-name"))
            return false;
        click("sign-in-name");
        window->key("ctrl-a");
        window->type("Ada");
        window->key("enter");
        if (!shows("welcome-composer"))
            return false;
        window->key("ctrl-,");
        if (!shows("settings-page"))
            return false;
        window->key("escape");
        // The official layout app draws the window once its engine runs.
        return shows("layout-sidebar");
    }
    ~SignedIn() {
        window.reset();
        view.reset();
        for (auto const* variable : {"ZORV_CLAUDE", "FAKE_WRITE", "FAKE_LOG"})
            ::unsetenv(variable);
    }

    // Work on the pools comes back to the window's loop: pumps it until `done` holds.
    bool until(std::function<bool()> const& done) {
        for (int i = 0; i < 1500; ++i) {
            window->window().refresh();
            window->run_until_idle();
            if (done())
                return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }
    bool shows(std::string const& id, bool shown = true) {
        return until([&] { return window->bounds(id).has_value() == shown; });
    }
    bool says(std::string const& text, bool said = true) {
        return until([&] {
            auto const texts = window->window().texts();
            return (std::find(texts.begin(), texts.end(), text) != texts.end()) == said;
        });
    }
    gui::Point centre(std::string const& id) {
        auto b = window->bounds(id).value();
        return {b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2};
    }
    void click(std::string const& id) {
        window->click(centre(id));
        window->run_until_idle();
    }
    void act(gui::AnyAction const& action) {
        (void)host.app().dispatch_action(window->window().id(), action);
        window->run_until_idle();
    }
};

#define START_OR_SKIP(program)                                                          \
    if (!std::getenv("ZORV_DEVCLOUD_PROGRAM"))                                          \
        GTEST_SKIP() << "ZORV_DEVCLOUD_PROGRAM names no cloud service program";         \
    ASSERT_TRUE(program.start()) << "the window reached the space's home"

// A sheet's veil holds every click back from what lies beneath it, and a click on it
// closes the sheet: the Settings row of the sidebar under the export sheet opens nothing.
TEST(ProgramHandOffs, AClickOnASheetsVeilClosesItAndReachesNothingBeneath) {
    SignedIn program;
    START_OR_SKIP(program);
    ASSERT_TRUE(program.shows("open-settings"));
    auto const beneath = program.centre("open-settings");
    program.act(window_actions::ExportSpaceData{});
    ASSERT_TRUE(program.shows("export-sheet"));
    program.click("export-sheet");
    EXPECT_TRUE(program.window->bounds("export-sheet")) << "a click inside the sheet keeps it";
    program.window->click(beneath);
    ASSERT_TRUE(program.shows("export-sheet", false)) << "the click on the veil closed the sheet";
    program.window->window().refresh();
    program.window->run_until_idle();
    EXPECT_FALSE(program.window->bounds("settings-page")) << "the row beneath the veil was not pressed";
}

// Ctrl+\ folds the sidebar the official layout app draws, and unfolds it again.
TEST(ProgramHandOffs, TheLayoutAppsSidebarFolds) {
    SignedIn program;
    START_OR_SKIP(program);
    auto width = [&] { return program.window->bounds("layout-sidebar").value().size.width; };
    EXPECT_EQ(width(), 240);
    program.window->key("ctrl-\\");
    program.window->advance(gui::Duration::ms(300));
    ASSERT_TRUE(program.until([&] { return program.window->bounds("layout-sidebar") && width() < 1; })) << width();
    program.window->key("ctrl-\\");
    program.window->advance(gui::Duration::ms(300));
    EXPECT_TRUE(program.until([&] { return program.window->bounds("layout-sidebar") && width() == 240; })) << width();
}

// Settings › MCP tells, once the cloud answered, that no remote client is authorized.
TEST(ProgramHandOffs, TheMcpPageTellsWhatTheCloudAnswered) {
    SignedIn program;
    START_OR_SKIP(program);
    program.window->key("ctrl-,");
    ASSERT_TRUE(program.shows("settings-page-MCP"));
    program.click("settings-page-MCP");
    EXPECT_TRUE(program.says("No remote clients authorized yet.")) << "not Checking… for ever";
}

// "New app" in the sidebar opens a new conversation with the composer taking the keys.
TEST(ProgramHandOffs, NewAppFocusesTheComposer) {
    SignedIn program;
    START_OR_SKIP(program);
    ASSERT_TRUE(program.shows("new-app"));
    program.click("new-app");
    ASSERT_TRUE(program.shows("composer"));
    EXPECT_TRUE(program.until([&] {
        auto const path = program.window->window().focused_element_ids();
        return std::find(path.begin(), path.end(), "composer") != path.end();
    }));
}

// A link opened with the program goes from the window to the program around it: one that
// names another cloud is said to in the join sheet, its code looked up nowhere; the same
// code in a link to the window's own cloud is looked up there.
TEST(ProgramHandOffs, AnInvitationLinkNamingAnotherCloudIsSaidToAndItsCodeSentNowhere) {
    SignedIn program;
    START_OR_SKIP(program);
    program.act(window_actions::OpenLinks{{"http://127.0.0.1:9/join/ABCD-EFGH"}});
    ASSERT_TRUE(program.shows("join-sheet"));
    EXPECT_TRUE(program.says("That invitation names another cloud, at http://127.0.0.1:9, not the one tallowin uses "
                             "here, so its code wasn't sent anywhere."));
    program.click("join-not-now");
    ASSERT_TRUE(program.shows("join-sheet", false));
    program.act(window_actions::OpenLinks{{program.cloud->address + "/join/ABCD-EFGH"}});
    ASSERT_TRUE(program.shows("join-sheet"));
    EXPECT_TRUE(program.says("This invitation isn't open: it ended, was taken back or was used already. Ask for a new "
                             "link."));
}

// Chat's transcript shows its end when it opens, after each message sent and while the
// agent answers: the newest message, far below the first, is in view each time.
TEST(ProgramHandOffs, TheTranscriptFollowsItsEnd) {
    SignedIn program;
    START_OR_SKIP(program);
    program.window->key("shift-ctrl-c");
    ASSERT_TRUE(program.shows("composer"));
    auto const folder = program.opening.root / "spaces";
    std::string conversation;
    auto in_view = [&](std::string const& id) {
        auto row = program.window->bounds(id);
        auto box = program.window->bounds("transcript");
        return row && box && row->origin.y >= box->origin.y - 0.5f &&
               row->origin.y + row->size.height <= box->origin.y + box->size.height + 0.5f;
    };
    for (std::size_t said = 0; said < 8; ++said) {
        program.click("composer");
        program.window->type("Message " + std::to_string(said) + " about the garden, the kitchen and the shed");
        program.window->key("enter");
        if (conversation.empty()) {
            ASSERT_TRUE(program.until([&] {
                for (auto const& space : std::filesystem::directory_iterator(folder))
                    if (std::filesystem::exists(space.path() / "conversations"))
                        for (auto const& file : std::filesystem::directory_iterator(space.path() / "conversations"))
                            // Only the record itself: its save writes <id>.json.new beside it first.
                            if (file.path().extension() == ".json")
                                conversation = file.path().stem().string();
                return !conversation.empty();
            }));
        }
        auto const row = screens::transcript::row_id("said", conversation, 2 * said);
        ASSERT_TRUE(program.until([&] { return in_view(row); })) << "message " << said << " is in view";
        // The agent's answer comes below it and is followed too.
        auto const answer = screens::transcript::row_id("turn", conversation, 2 * said + 1);
        EXPECT_TRUE(program.until([&] { return in_view(answer); })) << "the answer to message " << said;
    }
    auto const first = screens::transcript::row_id("said", conversation, 0);
    EXPECT_FALSE(in_view(first)) << "the transcript is longer than its box";
    // Away and back: Chat opens at the end again.
    program.window->key("ctrl-,");
    ASSERT_TRUE(program.shows("settings-page"));
    program.window->key("escape");
    program.window->key("shift-ctrl-c");
    EXPECT_TRUE(program.until([&] { return in_view(screens::transcript::row_id("turn", conversation, 15)); }));
}

}
}
