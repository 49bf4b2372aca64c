// wire: a running agent and the line wire to it.
//
// AgentProcess is the agent's child process (its own group); dropping it kills the group at
// once. The graceful end is `shut_down` once the Wire, and so the agent's input, is gone:
// wait for the exit (1 s), then SIGTERM to the group and wait again (2 s), then SIGKILL to
// the group and the child in every case. The guard the agent runs under ends what the agent
// started in sessions of its own, beyond its group's reach, when the agent ends (guard.h).
// `end_agents` ends every agent still running when tallowin quits: SIGTERM, a wait, SIGKILL.
//
// Wire carries one JSON value per line. Reading keeps its buffer in the Wire, so a read
// that is cancelled (a select that another source won) loses nothing:
// - `poll()` gives a complete buffered line's value, or the end, without waiting;
// - `fill()` waits for more bytes;
// - `next()` is both in a loop.
// A line that is not valid UTF-8 ends the output; a line that is not JSON is skipped.
#pragma once

#include "agent/json.h"
#include "agent/launch.h"
#include "agent/process.h"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <variant>

namespace zorv_agent::wire {

namespace net = boost::asio;  // <boost/asio/...>
using json::Json;

struct Pipes {
    net::posix::stream_descriptor input;   // the agent's standard input
    net::posix::stream_descriptor output;  // its standard output
};

class AgentProcess {
public:
    struct Started;
    // The command in `folder`, PATH the search path; standard error goes to the null device.
    static zorv_core::Result<Started, std::error_code> spawn(net::any_io_executor executor, command::AgentCommand const& command,
                                                             std::filesystem::path const& folder, launch::SearchPath const& path,
                                                             std::vector<std::string> const& extra = {});

    int id() const { return m_child->id(); }
    // Never fails; consumes the process (taken when the awaitable starts, so the caller
    // keeps it until then). Called once the agent's input is closed.
    static net::awaitable<void> shut_down(AgentProcess&& process, launch::Limits limits);

    // Takes charge of the child, and counts it among the agents running on `executor`'s
    // context for `end_agents`.
    AgentProcess(process::Child child, net::any_io_executor const& executor);

private:
    // SIGTERM to the group once, unless the agent has exited.
    void terminate();

    std::shared_ptr<process::Child> m_child;  // the count of running agents sees it weakly
    bool m_terminated = false;
};

// Ends every agent process started on this coroutine's execution context and still held:
// SIGTERM to each group, a wait of at most `limit` for them all to exit, then SIGKILL to
// the groups of those still running. The sessions holding them see their output end.
net::awaitable<void> end_agents(std::chrono::milliseconds limit);

struct AgentProcess::Started {
    AgentProcess process;
    Pipes pipes;
};

// The end of the agent's output (or a line that is not UTF-8).
struct Ended {};

class Wire {
public:
    explicit Wire(Pipes pipes);

    net::awaitable<std::error_code> send(Json const& value);
    // A buffered line's value, Ended, or nothing when more bytes are needed.
    std::optional<std::variant<Json, Ended>> poll();
    net::awaitable<void> fill();
    // The next value, or nothing at the end.
    net::awaitable<std::optional<Json>> next();
    // Closes the agent's standard input.
    void close_input();

private:
    net::posix::stream_descriptor m_input;
    net::posix::stream_descriptor m_output;
    std::string m_buffer;
    std::size_t m_scanned = 0;  // bytes of m_buffer known to hold no line feed
    bool m_eof = false;
    bool m_ended = false;
};

}
