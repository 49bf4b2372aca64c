// hub: the one runner of coding-agent work. It owns the thread "zorv-agent", on which an
// Asio io_context runs every session, detection and tool lookup; nothing here runs on the
// caller's thread. Callers reach it only through channels and task handles.
//
// Lifetimes:
// - the hub lives while any AgentHub copy lives (SessionHandles and pending starts hold
//   one); when the last goes, it ends the agents still running as `end_agents` does, then
//   the thread stops and drops every task still pending, and a dropped task drops its agent
//   process, which kills the agent's group;
// - a pending start: dropping it before it resolves abandons the start (its stop signal
//   fires; the adapter kills whatever it spawned and replies nothing);
// - a session: over on Stop, when every SessionHandle is gone, or when the agent ends;
//   then its events channel closes.
// The search path is learned once per cell (the first task that needs it runs the login
// shell, the others wait); `read_path_again` starts a new cell for later work.
#pragma once

#include "agent/channel_asio.h"
#include "agent/hub/start.h"
#include "agent/launch.h"
#include "agent/link.h"
#include "core/agent.h"
#include "core/result.h"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zorv_agent::hub {

namespace net = boost::asio;  // <boost/asio/...>
using zorv_core::agent::AgentEvent;

// Work running on the hub whose one result the caller awaits; dropping it cancels the work.
template<class T>
class Task {
public:
    Task(channel::Receiver<T> result, std::function<void()> cancel) : m_cancel(std::move(cancel)), m_result(std::move(result)) {}
    Task(Task&&) noexcept = default;
    Task& operator=(Task&&) noexcept = default;
    ~Task() {
        if (m_cancel)
            m_cancel();
    }

    net::awaitable<std::optional<T>> wait() { co_return co_await m_result.receive(); }
    // Blocking, for callers outside any executor.
    std::optional<T> wait_for(std::chrono::milliseconds limit) {
        auto polled = m_result.receive_for(limit);
        if (auto* value = std::get_if<T>(&polled))
            return std::move(*value);
        return std::nullopt;
    }

private:
    // The cancel call holds the hub, so the hub's thread and the loop that the result's
    // channel belongs to outlive the receiver: declared first, it is dropped last.
    std::function<void()> m_cancel;
    channel::Receiver<T> m_result;
};

struct Options {
    launch::Limits limits;
    // How a cell learns the search path; the login shell unless a test gives its own.
    std::function<net::awaitable<launch::SearchPath>(launch::Limits const&)> learn;
};

class AgentHub;

struct SessionHandle {
    std::shared_ptr<link::SessionInfo const> info;
    channel::Sender<link::Command> commands;
    std::shared_ptr<void const> hub;  // keeps the hub's thread alive

    // Dropped silently once the session has ended.
    void send(link::Command command) const { commands.send(std::move(command)); }
    void stop() const { send(link::Stop{}); }
    void cancel() const { send(link::Cancel{}); }
};

using Events = channel::Receiver<AgentEvent>;

struct Session {
    SessionHandle handle;
    Events events;
};

class PendingStart {
public:
    PendingStart(channel::Receiver<link::StartReply> reply, Events events, channel::Sender<channel::Unit> stop,
                 channel::Sender<link::Command> commands, std::shared_ptr<void const> hub);

    net::awaitable<zorv_core::Result<Session, StartError>> wait();
    // Blocking: nothing when `limit` passed first (the start is still pending then).
    std::optional<zorv_core::Result<Session, StartError>> wait_for(std::chrono::milliseconds limit);

private:
    zorv_core::Result<Session, StartError> resolved(std::optional<link::StartReply> reply);

    channel::Receiver<link::StartReply> m_reply;
    Events m_events;
    channel::Sender<channel::Unit> m_stop;
    channel::Sender<link::Command> m_commands;
    std::shared_ptr<void const> m_hub;
};

struct PathCell;

// One agent as detection found it, with what the settings page needs beyond AgentInfo.
using launch::Detected;
using launch::FoundTool;

class AgentHub {
public:
    static zorv_core::Result<AgentHub, std::error_code> make(Options options = {});

    PendingStart start(SessionStart start) const;
    // Exactly three, for claude-code, codex and agy in that order.
    Task<std::vector<Detected>> detect() const;
    // The tools found, in the order of the names; names not found are left out.
    Task<std::vector<FoundTool>> find_tools(std::vector<std::string> names) const;
    std::shared_ptr<PathCell> search_path() const;
    void read_path_again() const;
    net::any_io_executor executor() const;
    // Ends every agent still running, as tallowin quits: SIGTERM to each, a wait of at most
    // the limits' `term_wait` for them, then SIGKILL to the groups of the rest. Blocks the
    // caller until then; on the hub's own thread it only starts it.
    void end_agents() const;

    struct State;

private:
    explicit AgentHub(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    std::shared_ptr<State> m_state;
};

// The shared search path of a cell, filling it when it is empty (on the hub's thread).
net::awaitable<std::shared_ptr<launch::SearchPath const>> resolved_search_path(std::shared_ptr<PathCell> cell);

// The command with its configuration kept under `folder`; unchanged when there is none or
// isolation fails (the agent then runs with the person's own configuration).
command::AgentCommand isolated(zorv_core::agent::AgentKind kind, command::AgentCommand command,
                               std::optional<std::filesystem::path> const& folder);

}
