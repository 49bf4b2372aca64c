// A conversation from the person's first words to an app in the space: the live state's
// chat loop starts the real agent hub, which finds the scripted agent on the search path
// under the agent's own program name; the agent writes an app into the conversation's
// working copy, and finishing its turn checks the app through a real type-check worker and
// lands it in the space.
#include "app/chat_loop/live_loop.h"
#include "app/chat_loop/space_place.h"
#include "app/live/live.h"
#include "app/secrets/memory.h"
#include "store_fixture.h"

#include "core/json.h"
#include "fixtures/folder.h"
#include "host/space/app_folders.h"
#include "runtime/compile/service.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include <thread>

namespace {

namespace fs = std::filesystem;
namespace live = zorv_mac::live;
namespace chat_loop = zorv_mac::chat_loop;
namespace channel = zorv_agent::channel;
using namespace std::chrono_literals;

std::string const notes_app = R"({"id":"notes","name":"Notes","icon":"list","color":"blue"})";
std::string const notes_code = "import { Page, Text, definePages } from \"zorv\";\n\n"
                               "function Notes() {\n  return <Page><Text>No notes yet</Text></Page>;\n}\n"
                               "function Note() {\n  return <Page title=\"Note\" />;\n}\n\n"
                               "export default definePages({ list: Notes, note: { page: Note, params: { id: \"number\" } } });\n";

TEST(ChatWithAnAgent, ThePersonsWordsBecomeAnAppInTheSpace) {
    zorv_test::TempRoot root("chat-agent");
    // The agent's program, found on the search path as the real one would be.
    auto const bin = root.path / "bin";
    fs::create_directories(bin);
    fs::create_symlink(zorv_fixtures::folder() + "/agent/fake_claude.py", bin / "claude");
    auto const files = root.path / "agent-writes.json";
    zorv_test::put_file(files, zorv_core::json::compact(zorv_core::json::Object{}
                                                             .add("notes/app.json", notes_app)
                                                             .add("notes/app.tsx", notes_code)));
    ::setenv("FAKE_WRITE", files.c_str(), 1);
    ::setenv("FAKE_LOG", (root.path / "agent").c_str(), 1);
    ::unsetenv("ZORV_CLAUDE");

    boost::asio::io_context pool;
    auto pool_work = boost::asio::make_work_guard(pool);
    std::thread pool_thread([&] { pool.run(); });
    live::Opening opening;
    opening.root = root.path / "data";
    opening.program = fs::read_symlink("/proc/self/exe");
    opening.mac.computer_name = "Studio";
    opening.mac.full_name = "Ada";
    opening.mac.mcp_secrets = std::make_shared<zorv_mac::secrets::Memory>();
    opening.mac.cloud_secrets = std::make_shared<zorv_mac::secrets::Memory>();
    opening.pool = pool.get_executor();
    opening.compiler = zorv_runtime::compile::CompileService::start({});
    opening.agents.learn = [bin](zorv_agent::launch::Limits const&) -> boost::asio::awaitable<zorv_agent::launch::SearchPath> {
        co_return zorv_agent::launch::SearchPath::merge(std::nullopt, std::nullopt, bin.string() + ":/usr/bin:/bin");
    };
    auto opened = live::Live::open(std::move(opening));
    ASSERT_TRUE(opened) << opened.error().to_string();
    auto& state = **opened;

    boost::asio::io_context loop_context;
    auto [commands, commands_rx] = channel::make<chat_loop::Command>(loop_context.get_executor());
    auto [snapshots_tx, snapshots] = channel::make<zorv_mac::model::chat::Conversation>(loop_context.get_executor());
    auto record = chat_loop::record::Record::make(zorv_core::agent::AgentKind::ClaudeCode, 1000);
    auto loop = chat_loop::for_live(state, "home", record, std::move(snapshots_tx), loop_context.get_executor());
    ASSERT_TRUE(loop);
    bool ended = false;
    boost::asio::co_spawn(loop_context, chat_loop::ChatLoop::run(loop, std::move(commands_rx)),
                          [&](std::exception_ptr) { ended = true; });
    commands.send(chat_loop::command::Say{{"Make me a notes app", {}}});

    // Until the loop is idle again with the app in the conversation, or 90 s pass.
    std::optional<zorv_mac::model::chat::Conversation> last;
    bool busy = false;
    auto const until = std::chrono::steady_clock::now() + 90s;
    while (std::chrono::steady_clock::now() < until) {
        loop_context.run_for(50ms);
        for (;;) {
            auto polled = snapshots.poll();
            auto* got = std::get_if<zorv_mac::model::chat::Conversation>(&polled);
            if (!got) break;
            busy = busy || got->phase != chat_loop::Phase::Idle;
            last = std::move(*got);
        }
        if (busy && last && last->phase == chat_loop::Phase::Idle) break;
    }
    ASSERT_TRUE(last);
    // What the agent's turn ended with, when it did not land.
    std::string said;
    for (auto const& row : last->transcript.rows)
        if (auto const* turn = std::get_if<zorv_mac::model::chat::transcript::TurnBox>(&row)) {
            said += (*turn)->text + "\n";
            if ((*turn)->ending)
                if (auto const* no = std::get_if<zorv_mac::model::chat::transcript::ending::CouldNotStart>(&*(*turn)->ending))
                    said += "could not start: " + no->message + "\n";
        }
    EXPECT_EQ(last->phase, chat_loop::Phase::Idle) << said;
    EXPECT_EQ(last->apps, std::vector<std::string>{"notes"}) << said;

    auto space = state.host()->space("home");
    ASSERT_TRUE(space);
    EXPECT_TRUE(fs::exists(space->apps_dir() / "notes" / "app.tsx"));
    EXPECT_EQ(zorv_test::file_bytes(space->apps_dir() / "notes" / "app.tsx"), notes_code);
    // The landed app's pages, as the loop checks the agent's links to them.
    auto const pages = chat_loop::place_of(*space)->pages("notes");
    ASSERT_TRUE(pages);
    EXPECT_NE(pages->page("note"), nullptr);
    EXPECT_EQ(chat_loop::place_of(*space)->pages("../notes"), std::nullopt);

    commands.reset();
    for (int i = 0; i < 100 && !ended; ++i) loop_context.run_for(50ms);
    loop.reset();
    pool_work.reset();
    pool_thread.join();
    ::unsetenv("FAKE_WRITE");
}

}
