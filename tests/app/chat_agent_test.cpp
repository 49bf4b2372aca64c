// A conversation from the person's first words to an app in the space: the live state's
// chat loop starts the real agent hub, which finds the scripted agent on the search path
// under the agent's own program name; the agent writes an app into the conversation's
// working copy, and finishing its turn checks the app through a real type-check worker and
// lands it in the space. In a later turn the agent adds a row through the real chat MCP
// listener, which asks the person first in the chat. A cloud space's conversation is kept
// in the local cloud service (in process) by its loop and brought back from there.
#include "app/chat_loop/loop.h"
#include "app/chat_loop/space_place.h"
#include "app/chat_loop/store.h"
#include "app/live/kept_conversations.h"
#include "app/live/live.h"
#include "app/live/pool_asio.h"
#include "app/secrets/memory.h"
#include "store_fixture.h"

#include "core/json.h"
#include "devcloud/service.h"
#include "fixtures/folder.h"
#include "host/cloud/conversations.h"
#include "host/space/app_folders.h"
#include "runtime/compile/service.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace {

namespace fs = std::filesystem;
namespace live = zorv_mac::live;
namespace chat_loop = zorv_mac::chat_loop;
namespace channel = zorv_agent::channel;
namespace tr = zorv_mac::model::chat::transcript;
using zorv_core::json::Array;
using zorv_core::json::Object;
using zorv_mac::model::chat::Conversation;
using namespace std::chrono_literals;

std::string const notes_app = R"({"id":"notes","name":"Notes","icon":"list","color":"blue"})";
std::string const notes_schema = "import { table, text } from \"zorv/schema\";\n\n"
                                 "export const notes = table(\"notes\", {\n  text: text(),\n});\n";
std::string const notes_code = "import { Page, Text, definePages } from \"zorv\";\n\n"
                               "function Notes() {\n  return <Page><Text>No notes yet</Text></Page>;\n}\n"
                               "function Note() {\n  return <Page title=\"Note\" />;\n}\n\n"
                               "export default definePages({ list: Notes, note: { page: Note, params: { id: \"number\" } } });\n";

// The agent's program, found on the search path as the real one would be; the first turn
// writes the notes app, the second writes nothing and adds a row through the chat MCP
// listener to the space `space`.
struct StandIn {
    zorv_test::TempRoot root{"chat-agent"};
    fs::path bin = root.path / "bin";
    fs::path log = root.path / "agent";

    explicit StandIn(std::string const& space) {
        fs::create_directories(bin);
        fs::create_symlink(zorv_fixtures::folder() + "/agent/fake_claude.py", bin / "claude");
        auto const files = root.path / "agent-writes.json";
        auto const calls = root.path / "agent-calls.json";
        zorv_test::put_file(files, zorv_core::json::compact(Array{Object{}
                                                                      .add("notes/app.json", notes_app)
                                                                      .add("notes/schema.ts", notes_schema)
                                                                      .add("notes/app.tsx", notes_code),
                                                                  Object{}}));
        auto const insert = Object{}
                                .add("name", space + "__insert_row")
                                .add("arguments", Object{}
                                                      .add("app", "notes")
                                                      .add("table", "notes")
                                                      .add("values", Object{}.add("text", "Lunch"))
                                                      .add("intent", "Add lunch"));
        zorv_test::put_file(calls, zorv_core::json::compact(Array{nullptr, insert}));
        ::setenv("FAKE_WRITE", files.c_str(), 1);
        ::setenv("FAKE_CALL", calls.c_str(), 1);
        ::setenv("FAKE_LOG", log.c_str(), 1);
        ::unsetenv("ZORV_CLAUDE");
    }
    ~StandIn() {
        ::unsetenv("FAKE_WRITE");
        ::unsetenv("FAKE_CALL");
    }
    // The answers the agent got to its chat MCP calls, one a line.
    std::string called() const { return zorv_test::file_bytes(log.string() + ".called"); }
};

// The live state of a data root over a worker pool on a thread of its own.
struct Root {
    boost::asio::io_context pool;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> pool_work = boost::asio::make_work_guard(pool);
    std::thread pool_thread{[this] { pool.run(); }};
    std::unique_ptr<live::Live> state;

    Root(fs::path const& root, fs::path const& bin) {
        live::Opening opening;
        opening.root = root;
        opening.program = fs::read_symlink("/proc/self/exe");
        opening.mac.computer_name = "Studio";
        opening.mac.full_name = "Ada";
        opening.mac.mcp_secrets = std::make_shared<zorv_mac::secrets::Memory>();
        opening.mac.cloud_secrets = std::make_shared<zorv_mac::secrets::Memory>();
        opening.pool = zorv_mac::live::pool_of(pool.get_executor());
        opening.chats = chat_loop::record_store({});
        opening.compiler = zorv_runtime::compile::CompileService::start({});
        opening.agents.learn = [bin](zorv_agent::launch::Limits const&) -> boost::asio::awaitable<zorv_agent::launch::SearchPath> {
            co_return zorv_agent::launch::SearchPath::merge(std::nullopt, std::nullopt, bin.string() + ":/usr/bin:/bin");
        };
        auto opened = live::Live::open(std::move(opening));
        EXPECT_TRUE(opened) << opened.error().to_string();
        if (opened)
            state = std::move(*opened);
    }
    ~Root() {
        state.reset();
        pool_work.reset();
        pool_thread.join();
    }
    // Returns once everything handed to the pool so far has run (its one thread runs them
    // in order): a chat loop hands the pool its cloud keeper to drop.
    void drain() {
        std::promise<void> reached;
        boost::asio::post(pool, [&reached] { reached.set_value(); });
        reached.get_future().wait();
    }
};

struct Talked {
    std::optional<Conversation> last;  // the snapshot once idle after the last message
    std::vector<tr::PermissionAsk> asked;  // the chat MCP listener's questions, each allowed
    std::string said;                  // what the turns said, for failure messages
};

// One conversation through the window's road (`Live::chat_loop`), on a context of its own:
// each message once the loop is idle again, for at most 90 s each; the command channel is
// then closed and the loop winds down.
Talked talk(live::Live& state, std::string const& space, std::vector<std::string> const& messages) {
    Talked talked;
    boost::asio::io_context context;
    auto [commands, commands_rx] = channel::make<chat_loop::Command>(context.get_executor());
    auto [snapshots_tx, snapshots] = channel::make<Conversation>(context.get_executor());
    auto loop = state.chat_loop(space, chat_loop::record::Record::make(zorv_core::agent::AgentKind::ClaudeCode, 1000),
                                std::move(snapshots_tx), zorv_mac::live::pool_of(context.get_executor()));
    EXPECT_TRUE(loop);
    if (!loop)
        return talked;
    bool ended = false;
    boost::asio::co_spawn(context, chat_loop::ChatLoop::run(loop, std::move(commands_rx)), [&](std::exception_ptr) { ended = true; });
    for (auto const& message : messages) {
        commands.send(chat_loop::command::Say{{message, {}}});
        bool busy = false;
        auto const until = std::chrono::steady_clock::now() + 90s;
        while (std::chrono::steady_clock::now() < until) {
            context.run_for(50ms);
            for (;;) {
                auto polled = snapshots.poll();
                auto* got = std::get_if<Conversation>(&polled);
                if (!got)
                    break;
                busy = busy || got->phase != chat_loop::Phase::Idle;
                if (auto const* turn = got->transcript.last_turn(); turn && turn->asking &&
                                                                   (talked.asked.empty() || talked.asked.back().request != turn->asking->request)) {
                    talked.asked.push_back(*turn->asking);
                    commands.send(chat_loop::command::Answer{turn->asking->request, tr::allow});
                }
                talked.last = std::move(*got);
            }
            if (busy && talked.last && talked.last->phase == chat_loop::Phase::Idle)
                break;
        }
    }
    if (talked.last)
        for (auto const& row : talked.last->transcript.rows)
            if (auto const* turn = std::get_if<tr::TurnBox>(&row)) {
                talked.said += (*turn)->text + "\n";
                if ((*turn)->ending)
                    if (auto const* no = std::get_if<tr::ending::CouldNotStart>(&*(*turn)->ending))
                        talked.said += "could not start: " + no->message + "\n";
            }
    commands.reset();
    for (int i = 0; i < 100 && !ended; ++i)
        context.run_for(50ms);
    EXPECT_TRUE(ended);
    return talked;
}

// The cards of every agent turn, in order.
std::vector<tr::AppCard> cards_of(Conversation const& conversation) {
    std::vector<tr::AppCard> cards;
    for (auto const& row : conversation.transcript.rows)
        if (auto const* turn = std::get_if<tr::TurnBox>(&row))
            cards.insert(cards.end(), (*turn)->cards.begin(), (*turn)->cards.end());
    return cards;
}

// What the window shows of the record on disk, rebuilt as when the conversation reopens.
Conversation shown_from_disk(live::Live& state, fs::path const& folder) {
    auto records = chat_loop::record::Record::load_all(folder);
    EXPECT_EQ(records.size(), 1u);
    if (records.empty())
        return {};
    return records[0].conversation(chat_loop::Phase::Idle, records[0].rebuilt(), state.mac().icon_known);
}

TEST(ChatWithAnAgent, ThePersonsWordsBecomeAnAppAndTheAgentsDataChangeAsksFirst) {
    StandIn agent("home");
    Root root(agent.root.path / "data", agent.bin);
    ASSERT_TRUE(root.state);
    auto& state = *root.state;

    auto talked = talk(state, "home", {"Make me a notes app", "Add lunch to my notes"});
    ASSERT_TRUE(talked.last);
    auto const& last = *talked.last;
    EXPECT_EQ(last.phase, chat_loop::Phase::Idle) << talked.said;
    EXPECT_EQ(last.apps, std::vector<std::string>{"notes"}) << talked.said;

    auto space = state.host()->space("home");
    ASSERT_TRUE(space);
    EXPECT_EQ(zorv_test::file_bytes(space->apps_dir() / "notes" / "app.tsx"), notes_code);
    // The landed app's pages, as the loop checks the agent's links to them.
    auto const pages = chat_loop::place_of(*space)->pages("notes");
    ASSERT_TRUE(pages);
    EXPECT_NE(pages->page("note"), nullptr);
    EXPECT_EQ(chat_loop::place_of(*space)->pages("../notes"), std::nullopt);

    // One question, the listener's first id, put in the conversation's own words; allowed,
    // the row was added and its change shows as a card after the app's.
    ASSERT_EQ(talked.asked.size(), 1u) << agent.called();
    EXPECT_EQ(talked.asked[0].request, 4'294'967'297u);
    EXPECT_EQ(talked.asked[0].question, R"(Add a row to notes in Notes: Add lunch, with {"text":"Lunch"}?)");
    EXPECT_NE(agent.called().find(R"(\"rowsChanged\":1)"), std::string::npos) << agent.called();
    auto const cards = cards_of(last);
    ASSERT_EQ(cards.size(), 2u) << talked.said;
    EXPECT_EQ(cards[0].app, "notes");
    EXPECT_EQ(cards[0].name, "Notes");
    EXPECT_EQ(cards[1].app, "notes");
    EXPECT_EQ(cards[1].description, "Add lunch");
    EXPECT_TRUE(cards[1].commit);
    EXPECT_EQ(last.transcript.last_turn()->asking, std::nullopt);

    // The record on disk, rebuilt, is what the running loop showed last.
    EXPECT_EQ(shown_from_disk(state, space->folder()), last);
}

// The local cloud service in process, with turns checked and applied there.
struct Service {
    zorv_test::TempRoot folder{"chat-agent-cloud"};
    std::unique_ptr<zorv_devcloud::Service> service;
    Service() {
        zorv_devcloud::Options options;
        options.state = folder.path / "state";
        auto started = zorv_devcloud::Service::start(options);
        EXPECT_TRUE(started) << started.error().to_string();
        if (started)
            service = std::move(*started);
    }
};

TEST(ChatWithAnAgent, ACloudSpacesConversationIsKeptInTheCloudByItsLoopAndComesBack) {
    Service cloud;
    ASSERT_TRUE(cloud.service);
    StandIn agent("team");
    Root root(agent.root.path / "data", agent.bin);
    ASSERT_TRUE(root.state);
    auto& state = *root.state;
    ASSERT_TRUE(state.set_cloud_address(cloud.service->address()));
    ASSERT_TRUE(state.sign_in_by_name("Ada").wait());
    auto made = state.create_cloud_space("Team", "", "green").wait();
    ASSERT_TRUE(made);
    ASSERT_EQ(*made, "team");

    auto talked = talk(state, "team", {"Make me a notes app", "Add lunch to my notes"});
    ASSERT_TRUE(talked.last);
    EXPECT_EQ(talked.last->apps, std::vector<std::string>{"notes"}) << talked.said;
    EXPECT_EQ(talked.asked.size(), 1u) << agent.called();
    EXPECT_EQ(cards_of(*talked.last).size(), 2u) << talked.said;
    // The loop handed its keeper to the pool, whose dropping waits for the last upload.
    root.drain();

    // The copy here goes; the cloud's copy, the newest record the loop saved, comes back.
    auto team = state.host()->space("team").value();
    auto here = chat_loop::record::Record::load_all(team.folder());
    ASSERT_EQ(here.size(), 1u);
    ASSERT_TRUE(here[0].remove(team.folder()));
    auto brought = state.conversations_from_cloud("team", {}).wait();
    ASSERT_EQ(brought.size(), 1u);
    EXPECT_EQ(brought[0], here[0]);
    EXPECT_EQ(shown_from_disk(state, team.folder()), *talked.last);

    // A loop made for the conversation and still held keeps the cloud's copy away, though
    // the ids given at the call miss it; once it is let go, the copy comes again.
    ASSERT_TRUE(here[0].remove(team.folder()));
    {
        boost::asio::io_context unrun;
        auto [snapshots, unread] = channel::make<Conversation>(unrun.get_executor());
        auto held = state.chat_loop("team", here[0], std::move(snapshots), zorv_mac::live::pool_of(unrun.get_executor()));
        ASSERT_TRUE(held);
        EXPECT_TRUE(state.conversations_from_cloud("team", {}).wait().empty());
        EXPECT_TRUE(chat_loop::record::Record::load_all(team.folder()).empty());
    }
    EXPECT_EQ(state.conversations_from_cloud("team", {}).wait().size(), 1u);

    // Removing the app removes the conversation about it, here and in the cloud.
    ASSERT_TRUE(state.remove_app("team", "notes").wait());
    EXPECT_TRUE(chat_loop::record::Record::load_all(team.folder()).empty());
    auto listed = zorv_host::cloud::kept_conversations(team);
    ASSERT_TRUE(listed);
    EXPECT_TRUE(listed->empty());
}

}
