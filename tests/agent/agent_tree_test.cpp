// An agent's whole process tree ends with it: a stand-in agent starts a command in a session
// of its own (as Claude Code and Codex run their shell commands), may be started through a
// wrapper that does not exec it, and may hang (stopped with SIGSTOP). Whether the session is
// shut down, tallowin quits, or tallowin is killed, nothing it started is left.
#include "agent/guard.h"
#include "agent/wire.h"

#include "run.h"
#include "scripts.h"

#include "fixtures/temp_path.h"

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

namespace net = boost::asio;
using namespace zorv_agent;
using zorv_test::parent_of;
using zorv_test::read_file;
using zorv_test::run;
using zorv_test::script;

launch::SearchPath system_path() { return launch::SearchPath::merge(std::nullopt, std::nullopt, std::string("/usr/bin:/bin")); }

enum class Shape { Plain, Wrapped, Hung };

// Gives the program to start: the agent itself, or a wrapper script that runs it as a child.
std::filesystem::path agent_tree(std::string const& name, Shape shape) {
    std::string text = "#!/bin/sh\n"
                       "setsid sleep 600 </dev/null >/dev/null 2>&1 &\n"
                       "echo $! > \"$1.command\"\n"
                       "echo $$ > \"$1.agent\"\n";
    text += shape == Shape::Hung ? "kill -STOP $$\ncat >/dev/null\n" : "exec cat >/dev/null\n";
    auto agent = script(name + "-agent.sh", text);
    if (shape != Shape::Wrapped)
        return agent;
    return script(name + "-wrapper.sh", "#!/bin/sh\n" + agent.string() + " \"$1\"\necho after\n");
}

struct Tree {
    int agent = 0;
    int command = 0;
};

// The agent's and its command's ids, once the agent has written both.
Tree started_tree(std::string const& log) {
    for (int i = 0; i < 500 && (read_file(log + ".agent").empty() || read_file(log + ".command").empty()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return Tree{std::atoi(read_file(log + ".agent").c_str()), std::atoi(read_file(log + ".command").c_str())};
}

std::string fresh_log(std::string const& name) {
    auto log = zorv_test::temp_path(name);
    std::filesystem::remove(log + ".agent");
    std::filesystem::remove(log + ".command");
    return log;
}

wire::AgentProcess::Started start(net::io_context& io, std::filesystem::path const& program, std::string const& log) {
    auto spawned = wire::AgentProcess::spawn(io.get_executor(), command::AgentCommand("Test", program).arg(log),
                                             std::filesystem::temp_directory_path(), system_path());
    EXPECT_TRUE(spawned);
    return std::move(*spawned);
}

// The agent of `shape` started under `name`, and the ids it wrote.
struct Running {
    wire::AgentProcess::Started spawned;
    Tree tree;
};
Running start_tree(net::io_context& io, std::string const& name, Shape shape) {
    auto log = fresh_log(name);
    auto spawned = start(io, agent_tree(name, shape), log);
    return {std::move(spawned), started_tree(log)};
}

// Neither the agent nor its command is left; `end` names what the command must not outlive.
void expect_gone(Tree const& tree, char const* end) {
    EXPECT_FALSE(zorv_test::process_lingers(tree.agent, true));
    EXPECT_FALSE(zorv_test::process_lingers(tree.command, true)) << "the agent's command outlived " << end;
}

struct Case {
    char const* name;
    Shape shape;
};
Case const shapes[] = {{"plain", Shape::Plain}, {"wrapped", Shape::Wrapped}, {"hung", Shape::Hung}};

TEST(AgentTree, ShuttingTheSessionDownLeavesNothing) {
    for (auto const& c : shapes) {
        SCOPED_TRACE(c.name);
        net::io_context io;
        auto [spawned, tree] = start_tree(io, std::string("shut-") + c.name, c.shape);
        ASSERT_GT(tree.command, 0);
        launch::Limits limits;
        limits.input_wait = std::chrono::milliseconds(200);
        limits.term_wait = std::chrono::milliseconds(200);
        {
            wire::Wire wire(std::move(spawned.pipes));  // dropped: the agent's input ends
        }
        run(io, wire::AgentProcess::shut_down(std::move(spawned.process), limits));
        expect_gone(tree, "its session");
    }
}

TEST(AgentTree, QuittingLeavesNothingWhileTheSessionStillHoldsItsAgent) {
    for (auto const& c : shapes) {
        SCOPED_TRACE(c.name);
        net::io_context io;
        auto [spawned, tree] = start_tree(io, std::string("quit-") + c.name, c.shape);
        ASSERT_GT(tree.command, 0);
        run(io, wire::end_agents(std::chrono::milliseconds(200)));
        expect_gone(tree, "tallowin");
    }
}

// A process's proportional set size in KiB, from /proc/<pid>/smaps_rollup.
long pss_kib(int pid) {
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string word;
    while (rollup >> word)
        if (word == "Pss:") {
            long kib = 0;
            rollup >> kib;
            return kib;
        }
    return -1;
}

// The guard is a small program of its own, not a copy of the program that started it: it
// keeps a few pages, however large the program is, for as long as the agent lives.
TEST(AgentTree, TheGuardIsASmallProgramOfItsOwn) {
    // Make this test program's own memory large, as tallowin's is: a forked copy kept
    // without an exec would show it in the guard's Pss.
    std::vector<char> ballast(64 << 20, 1);
    net::io_context io;
    auto [spawned, tree] = start_tree(io, "small-guard", Shape::Plain);
    ASSERT_GT(tree.agent, 0);
    int guard = parent_of(tree.agent);
    ASSERT_GT(guard, 0);
    std::error_code ec;
    EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(guard) + "/exe", ec).string(),
              std::filesystem::path(process::guard::program()).string());
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // A sanitizer's runtime maps memory of its own into every program it builds.
    auto pss = pss_kib(guard);
    EXPECT_GT(pss, 0);
    EXPECT_LT(pss, 2048) << "the guard holds " << pss << " KiB";
#endif
    EXPECT_EQ(ballast[ballast.size() / 2], 1);
    run(io, wire::end_agents(std::chrono::milliseconds(200)));
    expect_gone(tree, "tallowin");
}

// The program that gets killed: started again as this test binary, it holds a wrapped agent
// until it is killed.
TEST(AgentTree, HolderOfTheKilledProgram) {
    auto const* log = std::getenv("ZORV_TEST_HOLD_AGENT");
    if (!log)
        GTEST_SKIP() << "run by KillingTheProgramEndsItsAgents";
    net::io_context io;
    auto spawned = start(io, agent_tree("killed", Shape::Wrapped), log);
    // Held until the test kills this program; a minute bounds a holder whose test is gone.
    std::this_thread::sleep_for(std::chrono::seconds(60));
}

TEST(AgentTree, KillingTheProgramEndsItsAgents) {
    auto log = fresh_log("killed");
    pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        ::setenv("ZORV_TEST_HOLD_AGENT", log.c_str(), 1);
        ::execl("/proc/self/exe", "agent_tests", "--gtest_filter=AgentTree.HolderOfTheKilledProgram", nullptr);
        ::_exit(127);
    }
    auto tree = started_tree(log);
    ASSERT_GT(tree.command, 0);
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    expect_gone(tree, "a killed tallowin");
    std::error_code ignored;
    std::filesystem::remove_all(zorv_test::temp_folder_of(holder), ignored);
}

}
