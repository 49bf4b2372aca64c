/*
 * Runs real child processes and checks the JSON lines exchanged with them, how they are ended, and
 * how a failed spawn is told to the person. Shell scripts written to temporary files play the
 * agent, and each test drives its own io_context through `run`. The shutdown tests share one path:
 * start the script, wait for the file that names its grandchild, destroy the Wire so that the
 * agent's input closes, call shut_down, then look at the script's log and at /proc. The last tests
 * use the process layer directly, with a chosen guard program or with input and a time limit.
 */
#include "agent/guard.h"
#include "agent/link.h"
#include "agent/wire.h"

#include "run.h"
#include "scripts.h"

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>

namespace {

namespace net = boost::asio;
using namespace zorv_agent;
using json::Json;
using zorv_test::read_file;
using zorv_test::run;
using zorv_test::script;

// Gives only the fixed folders where the scripts' `cat` and `sleep` are expected, and nothing for
// the other two sources.
launch::SearchPath system_path() { return launch::SearchPath::merge(std::nullopt, std::nullopt, std::string("/usr/bin:/bin")); }

// The result holds the pipes and the process separately: a test can move the pipes into a Wire and
// keep the process, which must be kept because dropping it kills the agent's group.
wire::AgentProcess::Started started(net::io_context& io, std::filesystem::path const& program) {
    auto spawned = wire::AgentProcess::spawn(io.get_executor(), command::AgentCommand("Test", program),
                                             std::filesystem::temp_directory_path(), system_path());
    EXPECT_TRUE(spawned);
    return std::move(*spawned);
}

// Collects until `next` gives nothing, which marks the end of the output. The wire is taken by
// reference, so it must outlive the coroutine; `run` returns only once that has finished.
net::awaitable<std::vector<Json>> all_values(wire::Wire& wire) {
    std::vector<Json> values;
    while (auto value = co_await wire.next())
        values.push_back(std::move(*value));
    co_return values;
}

TEST(Wire, ReadsJsonLinesWithoutLineEnds) {
    struct Case {
        char const* name;
        char const* printed;
        std::vector<Json> values;
    };
    // The raw strings leave \r, \n and \377 for the shell's printf to expand; \377 is octal for
    // the byte FF, which never occurs in UTF-8.
    Case const cases[] = {
        {"crlf", R"(printf '{"a":1}\r\n{"b":2}\n')", {Json{{"a", 1}}, Json{{"b", 2}}}},
        {"plain text between", R"(printf '{"a":1}\nnot json\n\n{"b":2}\n')", {Json{{"a", 1}}, Json{{"b", 2}}}},
        {"last line without feed", R"(printf '{"a":1}\n{"b":2}')", {Json{{"a", 1}}, Json{{"b", 2}}}},
        // Bytes that are not UTF-8 end the output: what follows is never read.
        {"invalid utf-8", R"(printf '{"a":1}\n{"s":"\377"}\n{"b":2}\n')", {Json{{"a", 1}}}},
        {"value with spaces around", R"(printf '  {"a": [1, 2]}  \n')", {Json{{"a", {1, 2}}}}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the agent and the wire, so it is destroyed after them and outlives the
        // descriptors that use it.
        net::io_context io;
        auto agent = started(io, script("wire-read.sh", std::string("#!/bin/sh\n") + c.printed + "\n"));
        wire::Wire wire(std::move(agent.pipes));
        EXPECT_EQ(run(io, all_values(wire)), c.values);
    }
}

TEST(Wire, SendWritesOneCompactLineInMemberOrder) {
    net::io_context io;
    auto out = zorv_test::temp_path("wire-sent");
    auto agent = started(io, script("wire-send.sh", "#!/bin/sh\ncat > '" + out + "'\n"));
    // Taken out of `agent` so that shut_down can be given the process once the wire in the block
    // below is gone.
    auto exit_watch = std::move(agent.process);
    {
        wire::Wire wire(std::move(agent.pipes));
        // The members are not in alphabetical order, so a writer that sorted them would fail the
        // comparison below, which also expects é as raw UTF-8 and exactly one line feed.
        Json value{{"z", 1}, {"a", "é \"q\""}, {"m", {{"k", nullptr}}}};
        auto failed = run(io, wire.send(value));
        EXPECT_FALSE(failed);
        for (int i = 0; i < 300 && read_file(out).empty(); ++i)  // before shutting down terminates it
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    run(io, wire::AgentProcess::shut_down(std::move(exit_watch), launch::Limits{}));
    EXPECT_EQ(read_file(out), "{\"z\":1,\"a\":\"é \\\"q\\\"\",\"m\":{\"k\":null}}\n");
}

TEST(Wire, SendToAnAgentThatHasGoneFails) {
    net::io_context io;
    auto agent = started(io, script("wire-gone.sh", "#!/bin/sh\nexit 0\n"));
    wire::Wire wire(std::move(agent.pipes));
    // Nothing comes back, since the script exits without printing.
    EXPECT_FALSE(run(io, wire.next()));  // the output is over
    // The output can end a moment before the process does, so this waits until it is dead and its
    // end of the input pipe is closed. A zombie is enough, as an exited process holds no
    // descriptors.
    EXPECT_FALSE(zorv_test::process_lingers(agent.process.id(), true));
    // `run` blocks SIGPIPE first, so the write to the broken pipe comes back as an error instead
    // of ending the test program.
    EXPECT_TRUE(run(io, wire.send(Json{{"a", 1}})));
}

// The shell records the TERM it gets; `sleep` runs in the agent's group as a grandchild.
constexpr char const* patient_agent = R"(#!/bin/sh
log="$1"
trap 'echo TERM >> "$log"' TERM
sleep 30 &
echo "$!" > "$log.child"
MODE
)";

// Puts `mode` in place of the four letters MODE, the script's last line, so it runs after the trap
// is set and the grandchild's id is written.
std::filesystem::path agent_script(std::string const& name, std::string const& mode) {
    std::string text = patient_agent;
    text.replace(text.find("MODE"), 4, mode);
    return script(name, text);
}

// What remains to check after a shutdown: the file to which the script adds a line for a TERM, and
// the ids of the script and of its background `sleep`.
struct ShutDown {
    std::string log;
    int pid = 0;
    int grandchild = 0;
};

// Whether the process is a zombie: it exited and nobody reaped it yet.
bool is_zombie(int pid) {
    // The last ')' is looked for because a process name may itself contain one. In "12 (sh) Z 1"
    // it is at index 6, and the state letter is two further on, at 8.
    auto const text = zorv_test::process_stat(pid).value_or("");
    auto const close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

ShutDown shut_down_agent(std::string const& name, std::string const& mode, launch::Limits limits) {
    net::io_context io;
    ShutDown result;
    result.log = zorv_test::temp_path(name + ".log");
    // The script only appends to its log, so a line left from an earlier run would pass for a TERM
    // in this one.
    std::filesystem::remove(result.log);
    auto program = agent_script(name + ".sh", mode);
    auto spawned = wire::AgentProcess::spawn(io.get_executor(), command::AgentCommand("Test", program).arg(result.log),
                                             std::filesystem::temp_directory_path(), system_path());
    EXPECT_TRUE(spawned);
    result.pid = spawned->process.id();
    {
        // The wire lives only for this block. Its end closes the agent's input, which is what lets
        // `read line` return, and it must come before shut_down, whose first wait is for an agent
        // that ends by itself.
        wire::Wire wire(std::move(spawned->pipes));
        // Wait until the script has started its grandchild.
        for (int i = 0; i < 300 && read_file(result.log + ".child").empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // atoi stops at the line feed that echo wrote after the number.
        result.grandchild = std::atoi(read_file(result.log + ".child").c_str());
    }
    // The ended shell is still unreaped here, so the wait looks for a zombie rather than for a
    // missing process.
    if (mode == "exit 0")  // shut down once it has ended
        for (int i = 0; i < 300 && !is_zombie(result.pid); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    run(io, wire::AgentProcess::shut_down(std::move(spawned->process), limits));
    return result;
}

// An agent that has ended, or that ends as its input closes, is never asked to end.
TEST(AgentProcess, AgentThatHasEndedGetsNoTerm) {
    for (auto const* mode : {"exit 0", "read line; exit 0"}) {
        SCOPED_TRACE(mode);
        // The first letter tells the modes apart: "exit 0" gives quits-ended and "read line; exit
        // 0" gives quits-at-eof, so each has its own script and log.
        auto result = shut_down_agent(std::string("quits-") + (mode[0] == 'e' ? "ended" : "at-eof"), mode, launch::Limits{});
        // The script creates the log only in its trap, and a missing file reads as empty, so this
        // holds only if no TERM was recorded.
        EXPECT_EQ(read_file(result.log), "");
        // A zombie counts as lingering here, so this also checks that the agent was reaped.
        EXPECT_FALSE(zorv_test::process_lingers(result.pid));
        // Its group still gets SIGKILL, so what it left running ends too.
        EXPECT_FALSE(zorv_test::process_lingers(result.grandchild, true));
    }
}

// An agent still running a second after its input closed gets SIGTERM. The agent waits in
// `wait`, which a trapped signal ends: a shell runs its trap only once a command in the
// foreground has ended, and a TERM that came while it was starting a foreground sleep would
// wait for that sleep, past the kill.
TEST(AgentProcess, AgentStillRunningGetsTermThenItsGroupIsKilled) {
    auto result = shut_down_agent("running", "sleep 5 & wait $!", launch::Limits{});
    EXPECT_FALSE(zorv_test::process_lingers(result.pid));
    // The grandchild sleeps for 30 s and process_lingers gives up after about 3 s, so being gone
    // by then means it was killed, not that it finished.
    EXPECT_FALSE(zorv_test::process_lingers(result.grandchild, true));
    EXPECT_NE(read_file(result.log).find("TERM"), std::string::npos);
}

TEST(AgentProcess, AgentIgnoringItsInputAndTermIsKilled) {
    launch::Limits limits;
    // Short limits keep the test quick: shut_down needs to wait only about 200 ms in all before
    // the kill.
    limits.input_wait = std::chrono::milliseconds(100);
    limits.term_wait = std::chrono::milliseconds(100);
    // The loop never reads its input and goes on after the trap, so only SIGKILL ends it. Each
    // sleep lasts 20 ms, which lets the shell reach its trap well within the 100 ms allowed after
    // TERM.
    auto result = shut_down_agent("stays", "while :; do sleep 0.02; done", limits);
    EXPECT_FALSE(zorv_test::process_lingers(result.pid));
    EXPECT_FALSE(zorv_test::process_lingers(result.grandchild, true));
    EXPECT_NE(read_file(result.log).find("TERM"), std::string::npos);
}

TEST(AgentProcess, DroppingKillsTheGroupAndLeavesNoZombie) {
    net::io_context io;
    auto log = zorv_test::temp_path("dropped.log");
    // The loop below stops as soon as this file has content, so an old one would give it the id of
    // some earlier process.
    std::filesystem::remove(log + ".child");
    auto spawned = wire::AgentProcess::spawn(io.get_executor(),
                                             command::AgentCommand("Test", agent_script("dropped.sh", "exec cat")).arg(log),
                                             std::filesystem::temp_directory_path(), system_path());
    ASSERT_TRUE(spawned);
    // `exec cat` replaces the shell without changing its id, so this stays the agent's id
    // throughout.
    int pid = spawned->process.id();
    for (int i = 0; i < 300 && read_file(log + ".child").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    int grandchild = std::atoi(read_file(log + ".child").c_str());
    ASSERT_GT(grandchild, 0);
    // Assigning an error destroys the Started value held until now, with its pipes and process.
    // The io_context is never run in this test, so the kill and the reaping must happen without
    // it.
    spawned = tl::make_unexpected(std::error_code());
    EXPECT_FALSE(zorv_test::process_lingers(pid));
    EXPECT_FALSE(zorv_test::process_lingers(grandchild, true));
}

TEST(AgentProcess, MissingProgramIsNotFound) {
    net::io_context io;
    auto spawned = wire::AgentProcess::spawn(io.get_executor(), command::AgentCommand("Test", "/nonexistent/agent"),
                                             std::filesystem::temp_directory_path(), system_path());
    ASSERT_FALSE(spawned);
    // The error code is compared with a portable condition, so it need not come from one
    // particular category.
    EXPECT_EQ(spawned.error(), std::errc::no_such_file_or_directory);
}

// A guard program that can't run (as from a broken install) is told to the person as
// tallowin's own part missing, not as the agent not installed.
TEST(AgentProcess, AGuardThatCannotRunIsNotTheAgentMissing) {
    auto const words = link::Words{"Claude Code", "claude"};
    auto const guard_missing = hub::StartError{hub::StartKind::FailedToStart,
                                               "tallowin's helper program for coding agents, tallowin-agent-guard, is missing or "
                                               "damaged, so Claude Code can't start. Reinstall tallowin to use it here."};
    auto const not_installed = hub::StartError{hub::StartKind::NotInstalled, words.not_installed()};
    auto const not_executable = script("guard-not-executable", "#!/bin/sh\n");
    // `script` makes its file executable; this replaces the mode with read and write for the
    // owner, so the guard exists but can't be run.
    std::filesystem::permissions(not_executable, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    struct Case {
        char const* name;
        std::filesystem::path guard;
        std::filesystem::path program;
        hub::StartError said;
    };
    // The first two cases name an agent that exists, so only the guard can be at fault. The third
    // uses the real guard, which starts but finds no agent, and that failure must still arrive as
    // an error of spawn.
    Case const cases[] = {
        {"guard missing", "/nonexistent/tallowin-agent-guard", "/bin/cat", guard_missing},
        {"guard not executable", not_executable, "/bin/cat", guard_missing},
        {"agent missing", process::guard::program(), "/nonexistent/agent", not_installed},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        net::io_context io;
        process::Spec spec;
        spec.program = c.program;
        spec.guard = c.guard;
        // Called below AgentProcess because the guard program is chosen here, in the Spec.
        auto spawned = process::spawn(io.get_executor(), spec);
        ASSERT_FALSE(spawned);
        auto const said = link::spawn_failure(spawned.error(), words);
        EXPECT_EQ(said.message, c.said.message);
        EXPECT_EQ(said.kind, c.said.kind);
    }
}

}

namespace {

TEST(Process, RunGivesTheInputAndCollectsBothOutputs) {
    zorv_agent::process::Spec spec;
    spec.program = "/bin/sh";
    // `tr` ends only when its input does, so the exit status 3 is reached only if `run` closes the
    // input after writing it. The braces and quotes pass through unchanged.
    spec.args = {"-c", "tr a-z A-Z; echo oops >&2; exit 3"};
    spec.env = zorv_agent::process::own_environment();
    // The error output is collected in `err` separately from `out`, so "oops" must not show up
    // among the capitals.
    spec.errors = zorv_agent::process::Stream::Pipe;
    auto output = zorv_agent::process::run(spec, std::string("{\"files\": []}"), std::chrono::milliseconds(5000));
    ASSERT_TRUE(output);
    EXPECT_EQ(output->out, "{\"FILES\": []}");
    EXPECT_EQ(output->err, "oops\n");
    EXPECT_EQ(output->status, (zorv_agent::process::Status{3, std::nullopt}));

    // `exec` turns the shell itself into the 5 s sleep, so there is no further child that could
    // hold the output open after the time limit.
    spec.args = {"-c", "echo $$; exec /bin/sleep 5"};
    auto began = std::chrono::steady_clock::now();
    auto late = zorv_agent::process::run(spec, std::nullopt, std::chrono::milliseconds(200));
    // The 3 s bound lies between the 200 ms limit and the 5 s sleep: it leaves room for a slow
    // machine, yet fails if `run` waited for the program to end.
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(3));
    ASSERT_FALSE(late);
    EXPECT_EQ(late.error(), std::errc::timed_out);
}

}
