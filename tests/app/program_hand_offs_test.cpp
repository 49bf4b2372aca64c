// What the window shell hands to the program around it, checked through the shipped
// program's own root on the headless host: the live state over a new data root, signed in
// by name to the local cloud service program, with the space drawn by its official layout
// app. The service's path comes in ZORV_DEVCLOUD_PROGRAM (ctest's app.program_hand_offs
// sets it); without it the tests are skipped.
#include "app/start.h"

#include "app/keys.h"
#include "app/preferences.h"
#include "app/screens/transcript.h"
#include "app/secrets/memory.h"
#include "app/window_actions.h"
#include "devcloud.h"
#include "fixtures/node_client.h"
#include "store_fixture.h"
#include "window_wait.h"

#include "core/json.h"
#include "core/json/read.h"
#include "core/mcp_settings.h"

#include "fixtures/folder.h"
#include "gui/accessible_object.h"
#include "gui/headless/host.h"
#include "gui/url_opener.h"
#include "ui/start.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <map>
#include <set>

namespace zorv_mac::start {
namespace {

struct SignedIn {
    zorv_test::TempRoot folder{"program-hand-offs"};
    std::optional<zorv_test::DevCloud> cloud;
    gui::headless::Host host;
    Opening opening;
    std::optional<RootView> view;
    std::unique_ptr<gui::headless::TestWindow> window;
    gui::Size size{1280, 800};  // the window's, set before start()
    // Runs on the new data root before the program opens it (settings a test keeps there).
    std::function<void(std::filesystem::path const&)> before_opening;
    std::vector<std::string> welcome_texts;  // what the welcome showed on the way in
    bool past_the_welcome = false;           // a root with spaces of its own starts without it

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
        // The type check of an app the stand-in agent writes runs in this test program.
        opening.executable = std::filesystem::read_symlink("/proc/self/exe");
        opening.computer.facts.computer_name = "Studio";
        opening.computer.facts.full_name = "Ada Lovelace";
        opening.computer.cloud_secrets = std::make_shared<secrets::Memory>();
        opening.computer.mcp_secrets = std::make_shared<secrets::Memory>();
        // The MCP server listens on a port the system chooses, so that a test run beside this
        // one that allows a client of its own never meets it on the default port.
        zorv_core::mcp_settings::Settings mcp;
        mcp.port = 0;
        std::filesystem::create_directories(opening.root);
        if (before_opening)
            before_opening(opening.root);
        zorv_test::put_file(zorv_core::mcp_settings::file_in(opening.root), zorv_core::json::pretty(zorv_core::mcp_settings::to_json(mcp)));
        auto made = shell_root(opening);
        auto finished = made ? made->finish() : zorv_core::Result<void>();
        ::unsetenv("ZORV_CLOUD");
        EXPECT_TRUE(made) << made.error().to_string();
        EXPECT_TRUE(finished) << finished.error().to_string();
        if (!made || !finished)
            return false;
        view = std::move(*made);
        window = host.open(size, [this](gui::Window& w, gui::App& app) { return view->render(w, app); });
        window->run_until_idle();
        // Signed in by name; from the welcome, Settings and Escape lead to the space's home.
        if (!shows("sign-in-name"))
            return false;
        click("sign-in-name");
        window->key("ctrl-a");
        window->type("Ada");
        window->key("enter");
        if (past_the_welcome)
            return shows("layout-sidebar");
        if (!shows("welcome-composer"))
            return false;
        welcome_texts = window->window().texts();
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

    // Settings › MCP from the open space; false when the page does not come.
    bool open_the_mcp_page() {
        window->key("ctrl-,");
        if (!shows("settings-page-MCP"))
            return false;
        click("settings-page-MCP");
        return true;
    }
    // On the MCP page, a client of that name typed and allowed; false when the page or its
    // name field does not come.
    bool allow_on_the_mcp_page(std::string const& name) {
        if (!open_the_mcp_page() || !shows("setting-Name-control"))
            return false;
        auto field = window->bounds("setting-Name-control").value();
        window->click({field.origin.x + 40, field.origin.y + field.size.height / 2});
        window->type(name);
        window->run_until_idle();
        click("mcp-allow");
        return true;
    }

    // Clicks the middle of the box read out under `label`; false when none is drawn.
    bool press(std::string const& label) {
        auto found = accessible(label);
        if (!found)
            return false;
        window->click({found->bounds.origin.x + found->bounds.size.width / 2, found->bounds.origin.y + found->bounds.size.height / 2});
        window->run_until_idle();
        return true;
    }

    // Work on the pools comes back to the window's loop: pumps it until `done` holds.
    bool until(std::function<bool()> const& done) { return zorv_test::redraw_until(*window, done, 1500); }
    bool shows(std::string const& id, bool shown = true) {
        return until([&] { return window->bounds(id).has_value() == shown; });
    }
    bool says(std::string const& text, bool said = true) {
        return until([&] {
            auto const texts = window->window().texts();
            return (std::find(texts.begin(), texts.end(), text) != texts.end()) == said;
        });
    }
    // Every text drawn, for the messages of failed expectations.
    std::string drawn_texts() const {
        std::string out;
        for (auto const& text : window->window().texts())
            out += text + " | ";
        return out;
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
    void right_click(std::string const& id) {
        window->press(centre(id), gui::MouseButton::Right);
        window->release(centre(id), gui::MouseButton::Right);
        window->run_until_idle();
    }
    // The box read out under `label`, once it is drawn.
    std::optional<gui::AccessibleObject> accessible(std::string const& label) {
        std::optional<gui::AccessibleObject> found;
        until([&] {
            for (auto const& object : window->window().accessible_objects())
                if (object.info.label == label)
                    found = object;
            return found.has_value();
        });
        return found;
    }

    // The stand-in agent's turns from now on write these files, named below its working copy.
    void agent_writes(std::map<std::string, std::string> const& files) {
        zorv_core::json::Object writes;
        for (auto const& [path, text] : files)
            writes.add(path, text);
        zorv_test::put_file(folder.path / "writes.json", zorv_core::json::compact(writes));
    }
    // The to-do app of the road tests, id "todo", named "To do".
    void agent_writes_todo() {
        auto const todo = std::filesystem::path(zorv_fixtures::folder()) / "road" / "todo";
        std::map<std::string, std::string> files;
        for (char const* name : {"app.json", "schema.ts", "app.tsx"})
            files[std::string("todo/") + name] = zorv_test::file_bytes(todo / name);
        agent_writes(files);
    }
    // Asks Chat of the open space for the app the agent writes; true once the sidebar lists it.
    bool make_app(std::string const& id) {
        window->key("shift-ctrl-c");
        if (!shows("composer"))
            return false;
        click("composer");
        window->type("Make the app, please");
        window->key("enter");
        return shows("app-" + id);
    }
    // The folders of the spaces on this computer.
    std::set<std::filesystem::path> space_folders() const {
        std::set<std::filesystem::path> found;
        for (auto const& entry : std::filesystem::directory_iterator(opening.root / "spaces"))
            if (entry.is_directory())
                found.insert(entry.path());
        return found;
    }
    // An app's name as its folder in a space keeps it.
    static std::string kept_name(std::filesystem::path const& space, std::string const& app) {
        auto manifest = zorv_core::json::parse(zorv_test::file_bytes(space / "apps" / app / "app.json"));
        if (!manifest || !manifest->object())
            return {};
        auto const* name = manifest->object()->find("name");
        return name && name->string() ? *name->string() : std::string();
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
    ASSERT_TRUE(program.open_the_mcp_page());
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

// Choosing in the palette while a client's change waits on the approval sheet leaves the
// request waiting: the sheet comes back, and the client hears only what the person answers
// there.
TEST(ProgramHandOffs, ChoosingInThePaletteLeavesAWaitingApprovalWaiting) {
    if (!zorv_test::have_tool("node"))
        GTEST_SKIP() << "node is not installed";
    zorv_test::TempRoot scripts{"program-hand-offs-client"};
    auto const client = zorv_test::node_client::folder_with(scripts.path, ZORV_NPM_DIR, ZORV_SETTINGS_TEST_DIR,
                                                            {"approval_client.mjs", "copied_line_client.mjs"});
    if (!client)
        GTEST_SKIP() << "the pinned MCP client is not unpacked (scripts/setup)";
    SignedIn program;
    program.size = {1280, 2000};  // the whole MCP page in view
    START_OR_SKIP(program);
    // The space holds the app the client writes to: a change it would refuse is refused
    // without asking.
    program.agent_writes_todo();
    ASSERT_TRUE(program.make_app("todo"));
    ASSERT_TRUE(program.allow_on_the_mcp_page("laptop"));
    ASSERT_TRUE(program.says("Connect laptop")) << program.drawn_texts();
    ASSERT_TRUE(program.shows("mcp-copy-ClaudeCode"));
    program.click("mcp-copy-ClaudeCode");
    auto const line_file = scripts.path / "copied.txt";
    zorv_test::put_file(line_file, program.host.app().read_clipboard_text().value_or(""));
    // The client may change the space, asking first.
    ASSERT_TRUE(program.press("Read and change"));
    program.window->key("escape");
    ASSERT_TRUE(program.shows("ask-field"));

    auto const spaces = program.space_folders();
    ASSERT_EQ(spaces.size(), 1u);
    std::string const tool = spaces.begin()->filename().string() + "__insert_row";
    auto answer = std::async(std::launch::async, [&] {
        return zorv_test::node_client::run(*client, "approval_client.mjs", line_file,
                                           " " + tool + R"( '{"app":"todo","table":"todos","values":{"title":"Lunch","due":"2027-01-04","done":false},"intent":"Add lunch"}')");
    });
    bool const asked = program.shows("mcp-approval");
    EXPECT_TRUE(asked) << "the call waits on the approval sheet";
    if (asked) {
        // Ctrl+K opens the palette; Return chooses its first entry.
        program.window->key("ctrl-k");
        program.window->type("Chat");
        program.window->key("enter");
        bool const waiting = program.shows("mcp-approval");
        EXPECT_TRUE(waiting) << "the waiting request's sheet is back";
        EXPECT_EQ(answer.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "the client heard nothing yet";
        if (waiting)
            program.click("approval-allow");
    }
    auto const heard = answer.get();
    EXPECT_EQ(heard.find("didn't allow"), std::string::npos) << heard;
}

// The default agent kept in settings.json is the one the welcome builds with and Chat's new
// conversation starts with; choosing another in Settings › Agents and CLIs keeps it in the
// file and gives it to the next new conversation.
TEST(ProgramHandOffs, TheDefaultAgentOfTheSettingsFileReachesNewConversations) {
    SignedIn program;
    program.before_opening = [](std::filesystem::path const& root) {
        auto kept = preferences::Preferences::fresh();
        kept.agent = zorv_core::agent::AgentKind::Codex;
        ASSERT_TRUE(kept.save(root));
    };
    START_OR_SKIP(program);
    auto shows_text = [](std::vector<std::string> const& texts, std::string const& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    EXPECT_TRUE(shows_text(program.welcome_texts, "Codex")) << "the welcome's agent";
    EXPECT_FALSE(shows_text(program.welcome_texts, "Claude Code"));
    program.window->key("shift-ctrl-c");
    ASSERT_TRUE(program.shows("agent-picker"));
    EXPECT_TRUE(program.says("Codex")) << program.drawn_texts();

    program.window->key("ctrl-,");
    ASSERT_TRUE(program.shows("settings-page-Agents and CLIs"));
    program.click("settings-page-Agents and CLIs");
    ASSERT_TRUE(program.shows("agent-agy"));
    program.click("agent-agy");
    EXPECT_EQ(preferences::Preferences::load(program.opening.root).agent, zorv_core::agent::AgentKind::Antigravity);
    program.window->key("escape");
    program.window->key("shift-ctrl-c");
    ASSERT_TRUE(program.shows("agent-picker"));
    EXPECT_TRUE(program.says("Antigravity")) << program.drawn_texts();
}

// Signed in by the name "Ada" with no name of the person's own kept, the person is the
// account's name above what they say in Chat, not the full name this computer has for its
// user ("Ada Lovelace" here).
TEST(ProgramHandOffs, ThePersonIsTheAccountsNameWhileTheyKeepNone) {
    SignedIn program;
    START_OR_SKIP(program);
    program.window->key("shift-ctrl-c");
    ASSERT_TRUE(program.shows("composer"));
    program.click("composer");
    program.window->type("Hello there");
    program.window->key("enter");
    ASSERT_TRUE(program.says("Hello there"));
    EXPECT_TRUE(program.says("Ada")) << program.drawn_texts();
    EXPECT_TRUE(program.says("Ada Lovelace", false)) << program.drawn_texts();
}

// Opening another space while an app is renamed in place ends the rename unmade: the
// text typed so far is forgotten, and the app of neither space changes its name.
TEST(ProgramHandOffs, OpeningAnotherSpaceForgetsARenameUnderWay) {
    SignedIn program;
    START_OR_SKIP(program);
    program.agent_writes_todo();
    ASSERT_TRUE(program.make_app("todo"));
    auto const first = *program.space_folders().begin();
    program.window->key("shift-ctrl-n");
    ASSERT_TRUE(program.shows("space-name"));
    program.click("space-name");
    program.window->type("Work");
    program.click("new-space-create");
    ASSERT_TRUE(program.until([&] { return program.space_folders().size() == 2; }));
    auto other = program.space_folders();
    other.erase(first);
    auto const second = *other.begin();
    ASSERT_TRUE(program.make_app("todo"));

    program.window->key("ctrl-1");
    ASSERT_TRUE(program.shows("app-todo"));
    program.right_click("app-todo");
    ASSERT_TRUE(program.shows("menu-rename-app"));
    program.click("menu-rename-app");
    ASSERT_TRUE(program.until([&] {
        return program.window->bounds("app-name-field") || program.window->bounds("rename-app-sheet");
    }));
    program.window->key("ctrl-a");
    program.window->type("Chores");
    program.window->key("ctrl-2");
    ASSERT_TRUE(program.says("Work"));
    EXPECT_TRUE(program.until([&] {
        return !program.window->bounds("app-name-field") && !program.window->bounds("rename-app-sheet");
    })) << "the rename's field is gone";
    program.window->key("enter");
    program.window->key("ctrl-1");
    ASSERT_TRUE(program.shows("app-todo"));
    EXPECT_TRUE(program.says("To do")) << "the space the rename began in lists its app as it was";
    EXPECT_EQ(SignedIn::kept_name(first, "todo"), "To do");
    EXPECT_EQ(SignedIn::kept_name(second, "todo"), "To do");
    auto const texts = program.window->window().texts();
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "Chores"), texts.end()) << "the typed name is forgotten";
}

// Leaving the device sheet by going elsewhere refuses its question: the app may ask again.
TEST(ProgramHandOffs, LeavingTheDeviceSheetLetsTheAppAskAgain) {
    SignedIn program;
    START_OR_SKIP(program);
    program.agent_writes({{"ping/app.json", R"({"id": "ping", "name": "Ping", "icon": "list", "color": "blue"})"},
                          {"ping/app.tsx", "import { Button, Page, notify } from \"zorv\";\n\n"
                                           "export default function Ping() {\n"
                                           "  return (\n    <Page title=\"Ping\">\n"
                                           "      <Button label=\"Send a ping\" onPress={() => notify(\"Ping\")} />\n"
                                           "    </Page>\n  );\n}\n"}});
    ASSERT_TRUE(program.make_app("ping"));
    auto press_ping = [&] {
        program.click("app-ping");
        return program.press("Send a ping");
    };
    ASSERT_TRUE(press_ping());
    ASSERT_TRUE(program.says("Let Ping show notifications?"));
    program.window->key("shift-ctrl-c");
    ASSERT_TRUE(program.shows("device-permission-sheet", false));
    ASSERT_TRUE(press_ping());
    EXPECT_TRUE(program.says("Let Ping show notifications?")) << "the app asked again";
}

// An app's web link reaches the desktop's opener, and its save asks the desktop's chooser
// where, starting in the person's folder with the app's name for the file, and writes there.
TEST(ProgramHandOffs, AnAppsLinkAndSaveReachTheDesktop) {
    SignedIn program;
    std::vector<std::string> names;
    auto const chosen = program.folder.path / "Saved notes.txt";
    program.opening.computer.pick_save_path = [&](std::filesystem::path, std::string name, services::Picked done) {
        names.push_back(name);
        done(std::vector{chosen});
    };
    START_OR_SKIP(program);
    program.agent_writes({{"reach/app.json", R"({"id": "reach", "name": "Reach", "icon": "list", "color": "blue"})"},
                          {"reach/app.tsx", "import { Button, Page, openLink, saveFile } from \"zorv\";\n\n"
                                            "export default function Reach() {\n"
                                            "  return (\n    <Page title=\"Reach\">\n"
                                            "      <Button label=\"Read the guide\" onPress={() => openLink(\"https://example.com/guide\")} />\n"
                                            "      <Button label=\"Save the notes\" onPress={() => saveFile({ name: \"notes.txt\", text: \"kept\" })} />\n"
                                            "    </Page>\n  );\n}\n"}});
    ASSERT_TRUE(program.make_app("reach"));
    program.click("app-reach");
    ASSERT_TRUE(program.press("Read the guide"));
    auto const& opened = program.host.app().global<gui::UrlOpener>().opened;
    EXPECT_TRUE(program.until([&] { return std::count(opened.begin(), opened.end(), "https://example.com/guide") == 1; }));
    ASSERT_TRUE(program.press("Save the notes"));
    EXPECT_TRUE(program.until([&] { return std::filesystem::exists(chosen); }));
    EXPECT_EQ(names, std::vector<std::string>{"notes.txt"});
    if (std::filesystem::exists(chosen)) {
        EXPECT_EQ(zorv_test::file_bytes(chosen), "kept");
    }
}

// "Change this app…" in an app's menu opens Chat about it: the composer takes the keys and
// asks what should change in the app, by its name.
TEST(ProgramHandOffs, ChangeThisAppFocusesTheComposerAndNamesTheApp) {
    SignedIn program;
    START_OR_SKIP(program);
    program.agent_writes_todo();
    ASSERT_TRUE(program.make_app("todo"));
    program.window->key("ctrl-,");
    ASSERT_TRUE(program.shows("settings-page"));
    program.window->key("escape");
    ASSERT_TRUE(program.shows("app-todo"));
    program.right_click("app-todo");
    ASSERT_TRUE(program.shows("menu-change-app"));
    program.click("menu-change-app");
    auto composer = program.accessible("What should change in To do?");
    ASSERT_TRUE(composer) << "the composer asks about the app";
    EXPECT_EQ(composer->id, "composer-field");
    EXPECT_TRUE(program.until([&] {
        auto const path = program.window->window().focused_element_ids();
        return std::find(path.begin(), path.end(), "composer") != path.end();
    })) << "the composer has the keys";
}

// A settings file found damaged is said in the window: a copy of it kept beside it, the
// settings started again.
TEST(ProgramHandOffs, ADamagedSettingsFileIsToldInTheWindow) {
    SignedIn program;
    std::filesystem::create_directories(program.folder.path / "root");
    zorv_test::put_file(program.folder.path / "root" / "settings.json", "{\"member\": \"cut off");
    START_OR_SKIP(program);
    EXPECT_TRUE(program.says("Your settings file was damaged, so the settings start again from their defaults. "
                             "A copy of it is kept beside it as settings.json.damaged."));
    EXPECT_EQ(zorv_test::file_bytes(program.folder.path / "root" / "settings.json.damaged"), "{\"member\": \"cut off");
}

// A space that could not open at start and opened with "Try again" is followed as one
// that opened at once: undoing the turn that made its app takes the app from the sidebar,
// and the window tells the undo.
TEST(ProgramHandOffs, ASpaceOpenedWithTryAgainIsFollowed) {
    SignedIn program;
    program.past_the_welcome = true;
    program.before_opening = [](std::filesystem::path const& root) {
        for (char const* id : {"home", "zed"}) {
            std::filesystem::create_directories(root / "spaces" / id);
            zorv_test::put_file(root / "spaces" / id / "home.json", "\"this-mac\"\n");
        }
        auto const zed = root / "spaces" / "zed";
        std::filesystem::create_symlink(root / "elsewhere.sqlite", zed / "space.sqlite");  // a link is never opened
    };
    START_OR_SKIP(program);
    program.window->key("ctrl-2");
    ASSERT_TRUE(program.shows("home-try-again")) << program.drawn_texts();
    std::filesystem::remove(program.opening.root / "spaces" / "zed" / "space.sqlite");
    program.click("home-try-again");
    ASSERT_TRUE(program.shows("home-try-again", false)) << program.drawn_texts();

    program.agent_writes_todo();
    ASSERT_TRUE(program.make_app("todo"));
    program.click("app-todo");
    ASSERT_TRUE(program.shows("undo-last-change"));
    program.click("undo-last-change");
    ASSERT_TRUE(program.shows("confirm-undo"));
    program.click("confirm-undo");
    EXPECT_TRUE(program.shows("app-todo", false)) << "the undone app left the sidebar: " << program.drawn_texts();
    EXPECT_TRUE(program.until([&] {
        auto const texts = program.window->window().texts();
        return std::any_of(texts.begin(), texts.end(), [](std::string const& text) { return text.rfind("Undid", 0) == 0; });
    })) << program.drawn_texts();
}

// Right after "Read and change", one click on "Asks me first" turns the client's asking off
// in mcp.json, and one more turns it on again.
TEST(ProgramHandOffs, AsksMeFirstTakesTheFirstClickAfterReadAndChange) {
    SignedIn program;
    program.size = {1280, 2000};  // the whole MCP page in view
    START_OR_SKIP(program);
    ASSERT_TRUE(program.allow_on_the_mcp_page("laptop"));
    ASSERT_TRUE(program.says("Connect laptop")) << program.drawn_texts();
    auto kept = [&] {
        auto const clients = zorv_core::mcp_settings::load(program.opening.root).clients;
        return clients.size() == 1 ? std::optional(std::pair(clients[0].writes, clients[0].asks_first)) : std::nullopt;
    };
    ASSERT_TRUE(program.press("Read and change"));
    ASSERT_TRUE(program.until([&] { return kept() == std::pair(true, true); })) << "may change, asking first";
    ASSERT_TRUE(program.press("Asks me first"));
    EXPECT_TRUE(program.until([&] { return kept() == std::pair(true, false); })) << "the first click turns asking off";
    ASSERT_TRUE(program.press("Asks me first"));
    EXPECT_TRUE(program.until([&] { return kept() == std::pair(true, true); })) << "and the next on again";
}

// The way to connect a client allowed a moment ago goes once its access is taken back.
TEST(ProgramHandOffs, TheConnectPanelOfATakenBackClientGoes) {
    SignedIn program;
    program.size = {1280, 2000};  // the whole MCP page in view
    START_OR_SKIP(program);
    ASSERT_TRUE(program.allow_on_the_mcp_page("laptop"));
    ASSERT_TRUE(program.says("Connect laptop")) << program.drawn_texts();
    ASSERT_TRUE(program.press("Take back access")) << program.drawn_texts();
    EXPECT_TRUE(program.says("Connect laptop", false)) << "the taken-back client's setup goes: " << program.drawn_texts();
}

}
}
