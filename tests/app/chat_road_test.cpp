// The road a person takes through Chat, end to end on a temporary data root: Return in the
// welcome composer starts a conversation whose loop runs the scripted agent (found on the
// search path under the real program's name). Its first turn writes an app with a type
// error, which the real check sends back; the quiet fix round mends it and the turn lands.
// The transcript shows the agent's steps and the app's card; the card's Open shows the app
// running in the main panel, whose Undo takes the turn back and Redo brings it again.
#include "app/chat_loop/record.h"
#include "app/live/live.h"
#include "app/live/pool_asio.h"
#include "app/live_opening.h"
#include "app/screens/transcript.h"
#include "app/screens/words.h"
#include "app/secrets/memory.h"
#include "app/shell/app_area.h"
#include "app/shell/chat_controller.h"
#include "app/shell/chat_live.h"
#include "app/shell/chrome_answers.h"
#include "app/shell/shell.h"
#include "app/shell/view.h"
#include "app/shell/window_hands.h"
#include "store_fixture.h"

#include "core/json.h"
#include "host/data_host/app_data.h"
#include "fixtures/folder.h"
#include "fixtures/running_context.h"
#include "gui/asio_executor.h"
#include "gui/headless/host.h"
#include "runtime/compile/service.h"
#include "ui/field/actions.h"
#include "ui/kit/overlay/keys.h"

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <thread>

namespace zorv_mac::shell::chat_road_test {
namespace {

namespace fs = std::filesystem;
namespace tr = model::chat::transcript;
namespace cu = screens::chat::card_undo;
using namespace std::chrono_literals;

std::string const notes_app = R"({"id":"notes","name":"Notes","icon":"list","color":"blue"})";
std::string notes_code(std::string const& count) {
    return "import { Page, Text, definePages } from \"zorv\";\n\n"
           "function Notes() {\n  const count: number = " + count + ";\n"
           "  return <Page><Text>{`${count} notes yet`}</Text></Page>;\n}\n\n"
           "export default definePages({ list: Notes });\n";
}

struct Quiet final : Outside {
    void ask(Ask) override {}
};

using Running = zorv_test::RunningContext;

struct Road {
    zorv_test::TempRoot root{"chat-road"};
    Running pool, background;
    std::unique_ptr<live::Live> live;
    gui::headless::Host host;
    std::unique_ptr<gui::UiContext> ui;
    Quiet outside;
    std::unique_ptr<Shell> shell;
    std::unique_ptr<WindowHands> hands;
    std::unique_ptr<gui::headless::TestWindow> window;

    // What the scripted agent writes, one set of files a turn.
    static zorv_core::json::Array notes_writes() {
        // The first turn's app does not type-check; the fix round writes it mended.
        auto writes = [](std::string const& count) {
            return zorv_core::json::Object{}.add("notes/app.json", notes_app).add("notes/app.tsx", notes_code(count));
        };
        return zorv_core::json::Array{writes("\"none\""), writes("0")};
    }

    explicit Road(zorv_core::json::Array const& writes = notes_writes()) {
        auto const bin = root.path / "bin";
        fs::create_directories(bin);
        fs::create_symlink(zorv_fixtures::folder() + "/agent/fake_claude.py", bin / "claude");
        auto const files = root.path / "agent-writes.json";
        zorv_test::put_file(files, zorv_core::json::compact(writes));
        ::setenv("FAKE_WRITE", files.c_str(), 1);
        ::setenv("FAKE_LOG", (root.path / "agent").c_str(), 1);
        ::unsetenv("ZORV_CLAUDE");

        live::Opening opening;
        opening.root = root.path / "data";
        opening.program = fs::read_symlink("/proc/self/exe");
        opening.mac.computer_name = "Studio";
        opening.mac.full_name = "Ada";
        opening.mac.mcp_secrets = std::make_shared<secrets::Memory>();
        opening.mac.cloud_secrets = std::make_shared<secrets::Memory>();
        opening.pool = zorv_mac::live::pool_of(pool.context.get_executor());
        opening.compiler = zorv_runtime::compile::CompileService::start({});
        opening.agents.learn = [bin](zorv_agent::launch::Limits const&) -> boost::asio::awaitable<zorv_agent::launch::SearchPath> {
            co_return zorv_agent::launch::SearchPath::merge(std::nullopt, std::nullopt, bin.string() + ":/usr/bin:/bin");
        };
        auto opened = live::Live::open(std::move(opening));
        if (!opened) {
            ADD_FAILURE() << opened.error().to_string();
            return;
        }
        live = std::move(*opened);

        Start start;
        start.data = live->data().value();
        start.data.settings.cloud.signed_in = live::account::signed_in::Account{"Ada", {}, {}, "laptop"};
        start.space = "home";
        start.first_launch = live->is_first_launch();
        shell = std::make_unique<Shell>(std::move(start), outside);
        shell->running.apps = std::make_shared<app_area::LiveApps>(zorv_runtime::Locale::English, 1, app_area::TheMac{},
                                                                   nullptr, nullptr, nullptr);
        shell->running.open_space = [host = live->host()](std::string const& id) { return host->space(id); };

        ui = std::make_unique<gui::UiContext>(host.app().foreground());
        chat::LiveChat reach;
        reach.live = [this] { return live.get(); };
        reach.shell = [this] { return shell.get(); };
        reach.background = background.context.get_executor();
        reach.ui = ui->get_executor();
        shell->chat = std::make_unique<chat::Controller>(*shell, chat::live_around(std::move(reach)));
        WindowHands::Around around;
        around.live = [this] { return live.get(); };
        around.ui = live::pool_of(ui->get_executor());
        around.refresh_spaces = [this] { chrome::refresh_spaces(*live, *shell); };
        hands = std::make_unique<WindowHands>(*shell, std::move(around));
        shell->hands = hands.get();

        auto& app = host.app();
        zorv_ui::field::register_actions(app.actions());
        zorv_ui::kit::overlay::register_actions(app.actions());
        window = host.open({1280, 800}, [this](gui::Window& w, gui::App& a) { return render(*shell, w, a); });
        window->run_until_idle();
    }

    ~Road() {
        // The loops end once their commands stop; the window's tasks end with their snapshots.
        if (shell) {
            shell->hands = nullptr;
            hands.reset();
            shell->chat->loops.clear();
        }
        until([] { return false; }, 200ms);
        window.reset();
        shell.reset();
        live.reset();
        ::unsetenv("FAKE_WRITE");
    }

    void draw() {
        window->window().refresh();
        window->run_until_idle();
    }

    // Pumps the window until `done` holds, for at most `limit` of real time: the agent, the
    // check and the app's batches all come from threads of their own.
    bool until(std::function<bool()> const& done, std::chrono::milliseconds limit = 90s) {
        auto const end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(5ms);
            draw();
        }
        return true;
    }

    model::chat::Conversation const* shown() { return shell->chat->shown(); }

    std::set<std::string> texts(std::string const& app) {
        std::set<std::string> out;
        if (auto const* s = shell->running.apps->find(shell->nav.space, app))
            for (auto const& [id, node] : s->view().read().mirror().nodes())
                if (node.is_text())
                    out.insert(node.text);
        return out;
    }
    app_area::AppScreen const* screen(std::string const& app) { return shell->running.apps->find(shell->nav.space, app); }
};

// What the conversation's turns said, for failure messages.
std::string said_by(model::chat::Conversation const& conversation) {
    std::string out;
    for (auto const& row : conversation.transcript.rows)
        if (auto const* turn = std::get_if<tr::TurnBox>(&row)) {
            out += (*turn)->text + "\n";
            if ((*turn)->ending)
                if (auto const* no = std::get_if<tr::ending::CouldNotStart>(&*(*turn)->ending))
                    out += "could not start: " + no->message + "\n";
        }
    return out;
}

TEST(ChatRoad, AWishBecomesAnAppThatOpensUndoesAndComesBack) {
    Road road;
    ASSERT_TRUE(road.live);
    ASSERT_TRUE(std::holds_alternative<nav::Welcome>(road.shell->nav.screen)) << "a fresh root opens on the welcome";

    road.shell->fields[FieldId::Wish] = "\xE3\x80\x80 ";
    road.shell->on_field(FieldId::Wish, field_event::Submitted{"\xE3\x80\x80 "});
    EXPECT_TRUE(std::holds_alternative<nav::Welcome>(road.shell->nav.screen)) << "a wish of ideographic spaces builds nothing";
    EXPECT_EQ(road.shell->fields[FieldId::Wish], "") << "and leaves the composer empty";

    road.shell->fields[FieldId::Wish] = "Make me a notes app";
    road.shell->on_field(FieldId::Wish, field_event::Submitted{"Make me a notes app"});
    EXPECT_EQ(road.shell->fields[FieldId::Wish], "");
    auto const* page = std::get_if<nav::App>(&road.shell->nav.screen);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->id, "chat");
    ASSERT_TRUE(std::holds_alternative<std::string>(road.shell->nav.conversation));
    auto const id = std::get<std::string>(road.shell->nav.conversation);
    EXPECT_TRUE(road.live->preferences().welcomed) << "the welcome is over";

    // The loop goes through the agent's turn, the rejected check and the fix, then lands.
    // A slow frame may hide the whole loop between two looks: an idle conversation that
    // holds the app has landed too.
    bool busy = false;
    auto landed = road.until([&] {
        auto const* c = road.shown();
        busy = busy || (c && c->phase != chat_loop::Phase::Idle);
        return c && c->phase == chat_loop::Phase::Idle && (busy || !c->apps.empty());
    });
    ASSERT_TRUE(road.shown());
    auto const conversation = *road.shown();
    ASSERT_TRUE(landed) << "phase " << static_cast<int>(conversation.phase) << "\n" << said_by(conversation);
    EXPECT_EQ(conversation.id, id);
    EXPECT_EQ(conversation.apps, std::vector<std::string>{"notes"}) << said_by(conversation);
    EXPECT_EQ(conversation.title, "Make me a notes app");

    // The agent's turn: its steps, the check that sent the app back, the fix, and the card.
    tr::AgentTurn const* turn = nullptr;
    std::size_t index = 0;
    for (std::size_t i = 0; i < conversation.transcript.rows.size(); ++i)
        if (auto const* box = std::get_if<tr::TurnBox>(&conversation.transcript.rows[i])) {
            turn = &**box;
            index = i;
        }
    ASSERT_TRUE(turn);
    auto const steps = turn->steps();
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front().text.rfind("Changed", 0), 0u) << steps.front().text;
    EXPECT_FALSE(turn->ending) << said_by(conversation);
    ASSERT_EQ(turn->cards.size(), 1u);
    EXPECT_EQ(turn->cards[0].app, "notes");
    EXPECT_EQ(turn->cards[0].name, "Notes");

    // The space holds the mended app, and the record on disk reads back as the loop holds it.
    auto space = road.live->host()->space("home");
    ASSERT_TRUE(space);
    EXPECT_EQ(zorv_test::file_bytes(space->apps_dir() / "notes" / "app.tsx"), notes_code("0"));
    std::ifstream in(chat_loop::record::file_of(space->folder() / "conversations", id), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto record = chat_loop::record::parse(text);
    ASSERT_TRUE(record) << text;
    EXPECT_EQ(record->apps, std::vector<std::string>{"notes"});
    // The type error was sent back once, and its report went to the agent as its next prompt.
    std::vector<std::string> rejected;
    for (auto const& entry : record->log)
        if (auto const* host = std::get_if<chat_loop::record::entry::Host>(&entry))
            if (auto const* problems = std::get_if<tr::host::Rejected>(&host->event))
                rejected.push_back(problems->problems);
    ASSERT_EQ(rejected.size(), 1u);
    EXPECT_NE(rejected[0].find("app.tsx"), std::string::npos) << rejected[0];
    EXPECT_NE(zorv_test::file_bytes(road.root.path / "agent.stdin").find("number"), std::string::npos);
    auto const reread = record->conversation(chat_loop::Phase::Idle, record->rebuilt(), {});
    EXPECT_EQ(reread.transcript.rows.size(), conversation.transcript.rows.size());

    // The card's Open shows the app running in the main panel.
    road.draw();
    auto const open = "open-" + screens::transcript::row_id("card", id, index) + "-0-" + turn->cards[0].page.value_or(
                          zorv_core::pages::PageLink{"notes", std::nullopt, {}}).text();
    ASSERT_TRUE(road.window->bounds(open)) << open;
    ASSERT_TRUE(road.window->click_element(open));
    road.draw();
    page = std::get_if<nav::App>(&road.shell->nav.screen);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->id, "notes");
    ASSERT_TRUE(road.until([&] { return road.texts("notes").count("0 notes yet") > 0; }));

    // Undo takes the turn back; Redo brings it again.
    ASSERT_TRUE(road.window->click_element("undo-last-change"));
    road.draw();
    ASSERT_TRUE(road.window->click_element("confirm-undo"));
    auto state = [&] { return road.screen("notes") ? road.screen("notes")->undo_note().state : app_area::UndoState::None; };
    ASSERT_TRUE(road.until([&] { return state() == app_area::UndoState::Undone; }, 30s)) << static_cast<int>(state());
    EXPECT_FALSE(fs::exists(space->apps_dir() / "notes" / "app.tsx")) << "the app the turn made is gone";
    ASSERT_TRUE(road.window->click_element("redo-change"));
    ASSERT_TRUE(road.until([&] { return state() == app_area::UndoState::Told; }, 30s)) << static_cast<int>(state());
    EXPECT_EQ(zorv_test::file_bytes(space->apps_dir() / "notes" / "app.tsx"), notes_code("0"));
}

// An app the agent made, with rows: its chat card has no undo of its own, and the app's own
// "Undo last change" takes back the turn that made it: the app leaves the space and the
// window's lists.
TEST(ChatRoad, AnAppsOwnUndoTakesBackTheTurnThatMadeIt) {
    auto const todo = fs::path(zorv_fixtures::folder()) / "road" / "todo";
    zorv_core::json::Object files;
    for (char const* name : {"app.json", "schema.ts", "app.tsx"})
        files = std::move(files).add(std::string("todo/") + name, zorv_test::file_bytes(todo / name));
    Road road(zorv_core::json::Array{files});
    ASSERT_TRUE(road.live);
    road.shell->on_field(FieldId::Wish, field_event::Submitted{"a to-do list with a due date"});
    auto const id = std::get<std::string>(road.shell->nav.conversation);
    ASSERT_TRUE(road.until([&] { return road.shown() && !road.shown()->apps.empty() && road.shown()->phase == chat_loop::Phase::Idle; }))
        << said_by(*road.shown());

    // Two rows, written as the running app writes them.
    auto space = road.live->host()->space("home").value();
    auto data = zorv_host::data_host::AppData::of(space, "todo");
    for (auto const* title : {"Buy milk", "Call the plumber"}) {
        bool written = false;
        data->write({"todo", {zorv_core::host::Insert{"todos", zorv_core::json::Object{}.add("title", title).add("due", "2027-01-15")
                                                                   .add("done", false)}}, "Add"},
                    [&](auto answer) { written = answer.has_value(); });
        ASSERT_TRUE(written) << title;
    }
    auto listed = [&] {
        for (auto const& s : road.shell->data.workspace.spaces)
            if (s.id == "home")
                for (auto const& app : s.apps)
                    if (app.manifest.id == "todo")
                        return true;
        return false;
    };
    chrome::refresh_spaces(*road.live, *road.shell);
    ASSERT_TRUE(listed());

    std::size_t index = 0;
    auto const& rows = road.shown()->transcript.rows;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (std::holds_alternative<tr::TurnBox>(rows[i]))
            index = i;
    auto const card = screens::transcript::row_id("card", id, index) + "-0";
    road.draw();
    EXPECT_FALSE(road.window->bounds("undo-" + card + "-todo")) << "an app card has no undo of its own";
    ASSERT_TRUE(road.window->click_element("open-" + card + "-zorv:todo"));
    ASSERT_TRUE(road.until([&] { return road.texts("todo").count("due 2027-01-15") > 0; }));

    ASSERT_TRUE(road.window->click_element("undo-last-change"));
    road.draw();
    ASSERT_TRUE(road.window->click_element("confirm-undo"));
    auto state = [&] { return road.screen("todo") ? road.screen("todo")->undo_note().state : app_area::UndoState::None; };
    ASSERT_TRUE(road.until([&] { return state() == app_area::UndoState::Undone; }, 30s)) << static_cast<int>(state());
    EXPECT_FALSE(fs::exists(space.apps_dir() / "todo" / "app.tsx")) << "the app the turn made is gone";
    chrome::refresh_spaces(*road.live, *road.shell);
    EXPECT_FALSE(listed()) << "the window's lists no longer hold the app";

    // Back in the conversation, the card says the app was undone and offers nothing to open.
    road.shell->navigate([&](nav::Nav& n) {
        n.screen = nav::App{"chat"};
        n.conversation = id;
    });
    road.draw();
    ASSERT_TRUE(road.window->bounds(card));
    EXPECT_FALSE(road.window->bounds("open-" + card + "-zorv:todo"));
    auto const shown = road.window->window().texts();
    EXPECT_NE(std::find(shown.begin(), shown.end(), screens::words::app_undone), shown.end());
}

// "@" and a part of a name offer the app and, for an app that declares two pages, each page;
// the pages are read from the app the agent wrote.
TEST(ChatRoad, AnAppsPagesAreOfferedAfterAt) {
    std::string const pages = "import { Page, Text, definePages } from \"zorv\";\n\n"
                              "function Notes() {\n  return <Page><Text>notes</Text></Page>;\n}\n\n"
                              "function Archive() {\n  return <Page><Text>old notes</Text></Page>;\n}\n\n"
                              "export default definePages({ list: Notes, archive: Archive });\n";
    Road road(zorv_core::json::Array{zorv_core::json::Object{}.add("notes/app.json", notes_app).add("notes/app.tsx", pages)});
    ASSERT_TRUE(road.live);
    road.shell->on_field(FieldId::Wish, field_event::Submitted{"Make me a notes app"});
    ASSERT_TRUE(road.until([&] { return road.shown() && !road.shown()->apps.empty() && road.shown()->phase == chat_loop::Phase::Idle; }))
        << said_by(*road.shown());
    chrome::refresh_spaces(*road.live, *road.shell);
    auto type = [&](std::string const& text) { road.shell->on_field(FieldId::Composer, field_event::Changed{text}); };
    auto names = [&] {
        std::vector<std::string> out;
        for (auto const& row : road.shell->chat->mention_rows())
            out.push_back(row.name);
        return out;
    };
    type("Tidy @No");
    EXPECT_TRUE(road.until([&] { return names().size() == 3; }, 30s)) << names().size();
    EXPECT_EQ(names(), (std::vector<std::string>{"Notes", "Notes \u203A List", "Notes \u203A Archive"}));
    type("");
    type("Tidy @arch");
    EXPECT_TRUE(road.until([&] { return names() == std::vector<std::string>{"Notes \u203A Archive"}; }, 30s)) << names().size();
}

}
}

#include "check/layout.h"
#include "host/turns/answer.h"
#include "landed.h"

namespace zorv_mac::shell::chat_road_test {
namespace {

// A layout card's Undo and Redo on a real space: the card's state follows the background
// work, and Redo brings back only what this card took back.
TEST(ChatRoad, ALayoutCardUndoesAndRedoesItsChange) {
    zorv_test::TempRoot root("chat-cards");
    Running pool;
    auto opened = zorv_test::compiling_live(root.path, pool.context.get_executor());
    ASSERT_TRUE(opened) << opened.error().to_string();
    auto& state = **opened;
    auto home = state.host()->home().value();
    auto layout = zorv_check::layout::official_layout();
    layout["app.tsx"] += "\n// Wider, as asked.\n";
    ASSERT_EQ(zorv_test::land(home, "default-layout", layout), "");

    gui::headless::Host host;
    gui::UiContext ui(host.app().foreground());
    Quiet outside;
    Start start;
    start.data = state.data().value();
    start.space = "home";
    Shell shell(std::move(start), outside);
    chat::Around around;
    around.ui = live::pool_of(ui.get_executor());
    shell.chat = std::make_unique<chat::Controller>(shell, std::move(around));
    WindowHands::Around reach;
    reach.live = [&] { return &state; };
    reach.ui = live::pool_of(ui.get_executor());
    int rereads = 0;
    reach.refresh_spaces = [&] { ++rereads; };
    WindowHands hands(shell, std::move(reach));
    auto& cards = shell.chat->card_undos;
    auto const key = std::make_pair(std::string("c1"), std::string("default-layout"));
    auto settle = [&](std::function<bool()> const& done) {
        auto const end = std::chrono::steady_clock::now() + 30s;
        while (!done() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(2ms);
            host.app().foreground().run_until_idle();
        }
        return done();
    };
    auto is = [&](auto const& kind) {
        using K = std::decay_t<decltype(kind)>;
        auto found = cards.find(key);
        return found != cards.end() && std::holds_alternative<K>(found->second);
    };

    hands.redo_change("c1", "default-layout");
    EXPECT_TRUE(cards.empty()) << "nothing undone: Redo does nothing";
    hands.undo_change("c1", "default-layout");
    EXPECT_TRUE(is(cu::Working{}));
    ASSERT_TRUE(settle([&] { return !is(cu::Working{}); }));
    ASSERT_TRUE(is(cu::Undone{})) << std::get<cu::Failed>(cards.at(key)).text;
    EXPECT_EQ(std::get<cu::Undone>(cards.at(key)).text, "Undid \xE2\x80\x9CMake an app\xE2\x80\x9D.");
    EXPECT_EQ(zorv_test::file_bytes(home.apps_dir() / "default-layout" / "app.tsx"), zorv_check::layout::official_layout()["app.tsx"]);

    hands.redo_change("c1", "default-layout");
    EXPECT_TRUE(is(cu::Redoing{}));
    ASSERT_TRUE(settle([&] { return cards.empty(); })) << "a redone change leaves the card without a state";
    EXPECT_EQ(zorv_test::file_bytes(home.apps_dir() / "default-layout" / "app.tsx"), layout["app.tsx"]);
    EXPECT_EQ(rereads, 0) << "a layout card's undo and redo leave the space list to the space's own change";

    // Undone again, then brought back elsewhere: this card's Redo finds nothing to redo.
    hands.undo_change("c1", "default-layout");
    ASSERT_TRUE(settle([&] { return is(cu::Undone{}); }));
    ASSERT_TRUE(zorv_host::turns::redo_layout(home, false));
    hands.redo_change("c1", "default-layout");
    ASSERT_TRUE(settle([&] { return is(cu::Failed{}); }));
    EXPECT_EQ(std::get<cu::Failed>(cards.at(key)).text, changed_again);

    // Two layout changes; this card undoes the second, then the first is undone elsewhere.
    // The last undone change is now the other one: this card's Redo does not bring it back.
    cards.clear();
    auto second = layout, third = layout;
    second["app.tsx"] += "// Narrower again.\n";
    third["app.tsx"] = second["app.tsx"] + "// And wider once more.\n";
    ASSERT_EQ(zorv_test::land(home, "default-layout", second), "");
    ASSERT_EQ(zorv_test::land(home, "default-layout", third), "");
    hands.undo_change("c1", "default-layout");
    ASSERT_TRUE(settle([&] { return is(cu::Undone{}); }));
    EXPECT_EQ(zorv_test::file_bytes(home.apps_dir() / "default-layout" / "app.tsx"), second["app.tsx"]);
    ASSERT_TRUE(zorv_host::turns::undo_layout(home, false));
    auto const before = zorv_test::file_bytes(home.apps_dir() / "default-layout" / "app.tsx");
    hands.redo_change("c1", "default-layout");
    ASSERT_TRUE(settle([&] { return is(cu::Failed{}); }));
    EXPECT_EQ(std::get<cu::Failed>(cards.at(key)).text, changed_again);
    EXPECT_EQ(zorv_test::file_bytes(home.apps_dir() / "default-layout" / "app.tsx"), before) << "the other undo stays";

    // Another card's key is not a layout or theme: nothing happens.
    hands.undo_change("c1", "notes");
    EXPECT_EQ(cards.size(), 1u);

    // A data card's undo reads the space list again once it has its answer, also when the
    // change can't be taken back.
    rereads = 0;
    hands.undo_chat_change("c3", 987654321, "Added a row");
    auto const data_card = std::make_pair(std::string("c3"), std::string("commit-987654321"));
    ASSERT_TRUE(settle([&] { return cards.count(data_card) && !std::holds_alternative<cu::Working>(cards.at(data_card)); }));
    EXPECT_EQ(rereads, 1);
    cards.erase(data_card);

    // A space that can't be opened leaves every card as it was: no note that would keep its
    // Undo or Redo disabled, so the person may press it again once the space opens.
    cards.clear();
    hands.undo_change("c1", "default-layout");
    ASSERT_TRUE(settle([&] { return is(cu::Undone{}); }));
    shell.nav.space = "gone";
    hands.undo_change("c2", "themes");
    hands.redo_change("c1", "default-layout");
    hands.undo_chat_change("c2", 1, "Added a row");
    host.app().foreground().run_until_idle();
    EXPECT_EQ(cards.size(), 1u) << "no note for the themes card nor the data card";
    EXPECT_TRUE(is(cu::Undone{})) << "the layout card still offers its Redo";
}

}
}

#include "app/shell/chat_live.h"

namespace zorv_mac::shell::chat_road_test {
namespace {

// The window's chat follows a reply to the transcript's end while the person is within
// 8 px of it, however the transcript box itself last settled; further up it stays put.
TEST(ChatRoad, SnapshotsFollowATranscriptWithinEightPixelsOfItsEnd) {
    struct Silent final : Outside {
        void ask(Ask) override {}
    } outside;
    Start start;
    start.space = "home";
    Shell shell(std::move(start), outside);
    chat::LiveChat reach;
    reach.live = []() -> live::Live* { return nullptr; };
    reach.shell = [&] { return &shell; };
    auto const around = chat::live_around(std::move(reach));
    ASSERT_TRUE(around.transcript_at_end) << "the controller is told where the transcript stands";
    shell.chat_scroll.state().max.y = 100;
    struct Case {
        float offset;
        bool follows;
    };
    for (auto const& [offset, follows] : {Case{-100, true}, Case{-92, true}, Case{-91.5f, false}, Case{0, false}}) {
        shell.chat_scroll.state().offset.y = offset;
        EXPECT_EQ(around.transcript_at_end(), follows) << "offset " << offset;
    }
}

}
}
