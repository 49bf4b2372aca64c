#include "agent/hub.h"

#include "hub_fixture.h"
#include "print.h"
#include "run.h"

#include <gtest/gtest.h>

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <atomic>
#include <csignal>
#include <fstream>
#include <set>

namespace {

using namespace zorv_test;
using namespace zorv_core::agent;
namespace hub = zorv_agent::hub;
namespace launch = zorv_agent::launch;
namespace link = zorv_agent::link;
namespace fs = std::filesystem;

// A hub whose search path is `folder`, learned slowly, counting how often it is learned.
hub::AgentHub counting_hub(fs::path folder, std::shared_ptr<std::atomic<int>> learned) {
    hub::Options options;
    options.limits.tool = std::chrono::milliseconds(2000);
    options.learn = [folder, learned](launch::Limits const&) -> boost::asio::awaitable<launch::SearchPath> {
        ++*learned;
        boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor, std::chrono::milliseconds(50));
        co_await timer.async_wait(boost::asio::use_awaitable);
        co_return launch::SearchPath{{folder}};
    };
    return std::move(*hub::AgentHub::make(std::move(options)));
}

// The ids of this process's threads named as the hub's. A thread that ends while it is
// listed reads as "No such process": getline leaves its name empty, where reading through
// an istreambuf_iterator would throw.
std::set<std::string> agent_threads() {
    std::set<std::string> ids;
    for (auto const& task : fs::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name == "zorv-agent")
            ids.insert(task.path().filename().string());
    }
    return ids;
}

TEST(AgentHub, LearnsTheSearchPathOncePerCell) {
    auto learned = std::make_shared<std::atomic<int>>(0);
    auto bin = fresh_folder("hub-bin");
    auto hub = counting_hub(bin, learned);
    // Two starts before the path is known: both wait for the one learning.
    auto first = hub.start(start_in(bin, zorv_agent::command::AgentCommand("Claude Code", "/nonexistent"), AgentKind::ClaudeCode));
    auto second = hub.start(start_in(bin, zorv_agent::command::AgentCommand("Codex", "/nonexistent"), AgentKind::Codex));
    EXPECT_TRUE(first.wait_for(10s));
    EXPECT_TRUE(second.wait_for(10s));
    EXPECT_EQ(*learned, 1);
    hub.read_path_again();
    EXPECT_TRUE(hub.detect().wait_for(10s));
    EXPECT_EQ(*learned, 2);
}

TEST(AgentHub, DetectsThreeKindsInOrderAndFindsToolsInOrder) {
    for (auto variable : {"ZORV_CLAUDE", "ZORV_CODEX", "ZORV_AGY"})
        ::unsetenv(variable);
    auto bin = fresh_folder("hub-tools");
    script("hub-tools/git", "#!/bin/sh\necho 'git version 2.39.5'\n");
    script("hub-tools/node", "#!/bin/sh\necho v20.1.0\n");
    auto hub = counting_hub(bin, std::make_shared<std::atomic<int>>(0));
    auto detected = hub.detect().wait_for(10s);
    ASSERT_TRUE(detected);
    ASSERT_EQ(detected->size(), 3u);
    EXPECT_EQ((*detected)[0].info.kind, AgentKind::ClaudeCode);
    EXPECT_EQ((*detected)[1].info.kind, AgentKind::Codex);
    EXPECT_EQ((*detected)[2].info.kind, AgentKind::Antigravity);
    for (auto const& agent : *detected) {
        EXPECT_FALSE(agent.installed);
        EXPECT_TRUE(agent.info.problem);
    }
    auto tools = hub.find_tools({"git", "nowhere", "node"}).wait_for(10s);
    ASSERT_TRUE(tools);
    EXPECT_EQ(*tools, (std::vector<hub::FoundTool>{{"git", bin / "git", "2.39.5"}, {"node", bin / "node", "20.1.0"}}));
}

TEST(AgentHub, DroppingEveryHandleEndsTheSessionAndItsAgent) {
    auto log = fresh_log("hub-drop");
    auto threads_before = agent_threads();
    std::set<std::string> ours;
    {
        auto hub = make_hub();
        for (int i = 0; i < 300 && ours.empty(); ++i) {  // the thread names itself when it starts
            for (auto const& id : agent_threads())
                if (!threads_before.count(id))
                    ours.insert(id);
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_EQ(ours.size(), 1u);
        auto started = hub.start(fake_start(AgentKind::ClaudeCode, fresh_folder("hub-drop-folder"), log))
                           .wait_for(10s);
        ASSERT_TRUE(started && *started);
        auto session = std::move(**started);
        int pid = std::atoi(read_file(log + ".pid").c_str());
        auto events = std::move(session.events);
        auto commands = session.handle.commands;
        {
            auto gone = std::move(session);
        }
        commands.reset();  // the last handle's command sender
        EXPECT_TRUE(closes(events));
        EXPECT_FALSE(process_lingers(pid));
        // A command for an ended session is dropped without failing.
        zorv_agent::hub::SessionHandle late{nullptr, {}, nullptr};
        late.stop();
    }
    // The last hub copy is gone: its thread ends.
    auto gone = [&] { return !agent_threads().count(*ours.begin()); };
    for (int i = 0; i < 300 && !gone(); ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(gone());
}

// An agent runs commands in sessions of their own, out of its group's reach. Stop, quitting
// with the sessions still held, and dropping the last hub each end them, also when the agent
// hangs (stopped, it answers neither the interrupt nor SIGTERM). The stand-in leaves its
// command running when its input ends: the guard ends it.
TEST(AgentHub, EndingAnAgentEndsTheCommandsItStartedInSessionsOfTheirOwn) {
    enum class Way { Stop, Quit, DropTheHub, StopWhileHung, QuitWhileHung };
    for (auto way : {Way::Stop, Way::Quit, Way::DropTheHub, Way::StopWhileHung, Way::QuitWhileHung}) {
        SCOPED_TRACE(static_cast<int>(way));
        auto log = fresh_log("hub-command");
        std::filesystem::remove(log + ".command");
        int pid = 0, command = 0;
        {
            auto hub = make_hub();
            auto started = hub.start(fake_start(AgentKind::ClaudeCode, fresh_folder("hub-command-folder"), log, {{"FAKE_COMMAND", "600"}}))
                               .wait_for(10s);
            ASSERT_TRUE(started && *started);
            auto session = std::move(**started);
            pid = std::atoi(read_file(log + ".pid").c_str());
            command = std::atoi(read_file(log + ".command").c_str());
            ASSERT_GT(command, 0);
            if (way == Way::StopWhileHung || way == Way::QuitWhileHung) {
                session.handle.send(link::PromptCommand{{"hang", {}, {}}});
                events_until(session.events, [](AgentEvent const& e) { return e == AgentEvent(MessageChunk{"lo"}); });
                session.handle.cancel();
            }
            if (way == Way::Stop || way == Way::StopWhileHung) {
                session.handle.stop();
                EXPECT_TRUE(closes(session.events));
                // An agent that ends as its input closes is never sent SIGTERM.
                if (way == Way::Stop)
                    EXPECT_EQ(read_file(log + ".signals"), "");
            } else if (way == Way::Quit || way == Way::QuitWhileHung) {
                hub.end_agents();
                EXPECT_FALSE(process_lingers(pid));
                EXPECT_TRUE(closes(session.events)) << "the session sees its agent end";
            }
        }
        EXPECT_FALSE(process_lingers(pid));
        bool const lingers = process_lingers(command, true);
        EXPECT_FALSE(lingers);
        if (lingers)
            ::kill(command, SIGKILL);
    }
}

// A guard killed outright (SIGKILL, as the kernel's out-of-memory killer sends it) takes its
// agent with it, and the turn under way says that the agent stopped.
TEST(AgentHub, AnAgentEndsWithItsGuardAndTheTurnSaysSo) {
    auto log = fresh_log("hub-guard-killed");
    auto hub = make_hub();
    auto started = hub.start(fake_start(AgentKind::ClaudeCode, fresh_folder("hub-guard-killed-folder"), log)).wait_for(10s);
    ASSERT_TRUE(started && *started);
    auto session = std::move(**started);
    int const pid = std::atoi(read_file(log + ".pid").c_str());
    session.handle.send(link::PromptCommand{{"wait", {}, {}}});
    events_until(session.events, [](AgentEvent const& e) { return e == AgentEvent(MessageChunk{"lo"}); });
    int const guard = parent_of(pid);
    ASSERT_GT(guard, 1);
    ASSERT_EQ(::kill(guard, SIGKILL), 0);
    auto const said = events_until(session.events, is<Failed>);
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.back(), AgentEvent(Failed{"Claude Code stopped unexpectedly."}));
    bool const lingers = process_lingers(pid, true);
    EXPECT_FALSE(lingers) << "the agent outlived its guard";
    if (lingers)
        ::kill(pid, SIGKILL);
}

TEST(AgentHub, IsolationThatCannotBeMadeLeavesTheCommandAlone) {
    zorv_agent::command::AgentCommand command("Codex", "/bin/true");
    EXPECT_EQ(hub::isolated(AgentKind::Codex, command, fs::path("/proc/no-such-place")), command);
    EXPECT_EQ(hub::isolated(AgentKind::Codex, command, std::nullopt), command);
}

}

namespace {

// The chat loop awaits the start and the events from a coroutine on an executor of its own.
TEST(AgentHub, StartsAndEventsAreAwaitedFromAnotherExecutor) {
    auto hub = make_hub();
    auto log = fresh_log("hub-await");
    boost::asio::io_context io;
    auto pending = hub.start(fake_start(AgentKind::ClaudeCode, fresh_folder("hub-await-folder"), log));
    auto events = zorv_test::run(io, [](zorv_agent::hub::PendingStart& pending) -> boost::asio::awaitable<std::vector<AgentEvent>> {
        auto started = co_await pending.wait();
        std::vector<AgentEvent> got;
        if (!started)
            co_return got;
        started->handle.send(zorv_agent::link::PromptCommand{{"hi", {}, {}}});
        while (auto event = co_await started->events.receive()) {
            got.push_back(*event);
            if (auto const* asked = std::get_if<Permission>(&*event))
                started->handle.send(zorv_agent::link::Answer{asked->request, "reject"});
            if (std::holds_alternative<TurnEnded>(*event))
                started->handle.stop();
        }
        co_return got;  // the events channel closed after Stop
    }(pending));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), AgentEvent(TurnEnded{StopReason::EndTurn}));
    auto stdin_lines = lines_of(log + ".stdin");
    ASSERT_EQ(stdin_lines.size(), 3u);
    EXPECT_NE(stdin_lines[2].find(R"("behavior":"deny")"), std::string::npos);
}

}
