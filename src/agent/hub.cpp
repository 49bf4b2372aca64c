/*
 * Spawns coroutines onto one detached thread's io_context and hands callers the channel ends that
 * reach them. `start`, `detect` and `find_tools` pick the current PathCell on the caller's thread,
 * spawn their work and return at once. The spawned work first awaits `resolved_search_path`, then
 * looks up programs along that path; a session goes on into the adapter for its kind. The State's
 * mutex covers only which cell is current: what a cell holds is filled and read by coroutines on
 * the one loop, so it needs no lock.
 */
#include "agent/hub.h"

#include "agent/acp/session.h"
#include "agent/claude/session.h"
#include "agent/codex/session.h"
#include "agent/wire.h"
#include "core/overloaded.h"

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <csignal>
#include <future>
#include <pthread.h>
#include <thread>

namespace zorv_agent::hub {

namespace fs = std::filesystem;
using zorv_core::Result;
using zorv_core::agent::AgentKind;

// Touched only on the hub's thread.
struct PathCell {
    // The timer's expiry is the largest time point, so a wait on it ends by cancellation, not by
    // time.
    explicit PathCell(net::any_io_executor executor) : filled(executor, net::steady_timer::time_point::max()) {}
    std::shared_ptr<launch::SearchPath const> path;
    bool filling = false;
    net::steady_timer filled;  // cancelled when the path is known, or its filler gave up
    launch::Limits limits;
    std::function<net::awaitable<launch::SearchPath>(launch::Limits const&)> learn;
};

// Shared by the AgentHub copies, pending starts, session handles and Tasks; whichever lets go last
// runs the destructor. The spawned session coroutines do not hold it, or a running session would
// keep its own hub from ending.
struct AgentHub::State {
    std::shared_ptr<net::io_context> io;
    // Without this guard `run()` would return as soon as no task is pending, and later work would
    // find no loop.
    net::executor_work_guard<net::io_context::executor_type> work;
    Options options;
    std::mutex mutex;  // guards cell only
    std::shared_ptr<PathCell> cell;
    std::thread::id thread;  // the hub's, set before any task runs

    State(std::shared_ptr<net::io_context> io, Options options)
        : io(std::move(io)), work(this->io->get_executor()), options(std::move(options)) {}
    // The order matters: ending the agents is itself a coroutine on the loop, so the loop may stop
    // only afterwards. The thread holds its own reference to `io`, which therefore outlives this
    // State.
    ~State() {
        end_agents();
        work.reset();
        io->stop();
    }
    void end_agents() {
        auto const limit = options.limits.term_wait;
        // Shared with the completion handler, which may still run after the timed wait below has
        // given up and this function has returned.
        auto ended = std::make_shared<std::promise<void>>();
        auto done = ended->get_future();
        net::co_spawn(io->get_executor(), wire::end_agents(limit),
                      [ended](std::exception_ptr) { ended->set_value(); });
        // Waiting on the hub's own thread would block the loop that has to run the coroutine.
        // Elsewhere the wait is bounded: a `term_wait` of 2 s gives up after 3 s.
        if (std::this_thread::get_id() != thread)
            done.wait_for(limit + std::chrono::seconds(1));  // a hub thread that is stuck is not waited for
    }
    std::shared_ptr<PathCell> new_cell() {
        auto fresh = std::make_shared<PathCell>(io->get_executor());
        fresh->limits = options.limits;
        fresh->learn = options.learn;
        return fresh;
    }
};

namespace {

// Spawns `work` on the hub; the task's result arrives on a channel, and dropping the Task
// cancels the work. The Task keeps the hub running while it is held: the work runs on the
// hub's loop, which must not end under a receiver still waiting for its result.
template<class T>
Task<T> spawn_task(net::any_io_executor executor, std::shared_ptr<void const> hub, std::function<net::awaitable<T>()> make_work) {
    // If the work throws, the coroutine ends before its send and `detached` discards the
    // exception, so the receiver gets no value.
    auto [sender, receiver] = channel::make<T>(executor);
    auto signal = std::make_shared<net::cancellation_signal>();
    net::co_spawn(
        executor,
        [](std::function<net::awaitable<T>()> make, channel::Sender<T> out) -> net::awaitable<void> {
            // `make` is a parameter and so lives in this coroutine's frame: what it captured stays
            // valid while the awaitable it returned runs.
            out.send(co_await make());
        }(std::move(make_work), std::move(sender)),
        net::bind_cancellation_slot(signal->slot(), net::detached));
    return Task<T>(std::move(receiver), [executor, signal, hub = std::move(hub)] {
        // A cancellation signal is not thread-safe, so the emit is posted to the loop instead of
        // running on the thread that drops the Task. Terminal is the cancellation type a spawned
        // coroutine reacts to by default.
        net::post(executor, [signal] { signal->emit(net::cancellation_type::terminal); });
    });
}

// Affects the calling thread only, so it has to run on the hub's thread. Forked children inherit
// the mask; the guard program empties it before the agent's exec.
void block_sigpipe() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

}

// Fails only with the error of a thread that could not be created. The first cell is in place
// before the thread starts, but its path is not learned until a task asks for it.
Result<AgentHub, std::error_code> AgentHub::make(Options options) {
    if (!options.learn)
        options.learn = [](launch::Limits const& limits) { return launch::learned_search_path(limits); };
    auto io = std::make_shared<net::io_context>(1);
    auto state = std::make_shared<State>(io, std::move(options));
    state->cell = state->new_cell();
    try {
        std::thread thread([io]() mutable {
            pthread_setname_np(pthread_self(), "zorv-agent");
            // A write to an agent that has gone fails with EPIPE instead of ending tallowin.
            block_sigpipe();
            io->run();
            io.reset();  // drops the tasks still pending, and with them their agents
        });
        // Read before `detach`, after which the thread object no longer has an id. No task can be
        // waiting yet, as no caller has the hub.
        state->thread = thread.get_id();
        thread.detach();
    } catch (std::system_error const& error) {
        return tl::make_unexpected(error.code());
    }
    return AgentHub(std::move(state));
}

net::any_io_executor AgentHub::executor() const { return m_state->io->get_executor(); }

void AgentHub::end_agents() const { m_state->end_agents(); }

// Hands out a reference of its own, so a task keeps the cell it began with even when
// `read_path_again` replaces it meanwhile.
std::shared_ptr<PathCell> AgentHub::search_path() const {
    std::scoped_lock lock(m_state->mutex);
    return m_state->cell;
}

void AgentHub::read_path_again() const {
    auto fresh = m_state->new_cell();
    std::scoped_lock lock(m_state->mutex);
    m_state->cell = std::move(fresh);
}

// The first task to find the cell empty fills it and the others wait on the timer. Say A fills
// while B and C wait: when A finishes, both wake and see the path. If A is dropped or its `learn`
// throws, both wake to an empty cell, B becomes the filler and C waits again, which is why this is
// a loop.
net::awaitable<std::shared_ptr<launch::SearchPath const>> resolved_search_path(std::shared_ptr<PathCell> cell) {
    while (!cell->path) {
        if (!cell->filling) {
            cell->filling = true;
            // When this task is dropped while the shell runs, a waiter takes over.
            struct Release {
                // A plain pointer is enough: the `cell` parameter lives in the coroutine frame and
                // is destroyed after this local.
                PathCell* cell;
                ~Release() {
                    cell->filling = false;
                    cell->filled.cancel();
                }
            } release{cell.get()};
            auto learned = co_await cell->learn(cell->limits);
            // Set before Release runs, so the waiters it wakes find the path and do not fill the
            // cell again.
            cell->path = std::make_shared<launch::SearchPath const>(std::move(learned));
            co_return cell->path;
        }
        boost::system::error_code ec;
        // Cancelling the timer is the normal wake-up and completes with an error; taking it in
        // `ec` keeps it from being thrown.
        co_await cell->filled.async_wait(net::redirect_error(net::use_awaitable, ec));
    }
    co_return cell->path;
}

command::AgentCommand isolated(AgentKind kind, command::AgentCommand command, std::optional<fs::path> const& folder) {
    if (!folder)
        return command;
    auto done = launch::isolate(kind, command, *folder, launch::PersonsHomes::from_env());
    if (!done)
        return command;
    return std::move(*done);
}

namespace {

// The hub's side of one session: the opposite ends of the channels that PendingStart holds, with
// copies of what the session needs from the hub.
struct SessionEnds {
    SessionStart start;
    std::shared_ptr<PathCell> cell;
    channel::Sender<link::StartReply> reply;
    channel::Receiver<channel::Unit> stop;
    channel::Receiver<link::Command> commands;
    channel::Sender<AgentEvent> events;
    launch::Limits limits;
};

// Runs one session from start to end. The link, plan and words are locals of this frame, so they
// stay valid for as long as the adapter awaited at the end runs.
net::awaitable<void> session_task(std::shared_ptr<SessionEnds> ends) {
    // Awaited for a ReadyCommand too: it needs no lookup, but its plan carries the path as well.
    auto path = co_await resolved_search_path(ends->cell);
    link::Link link(std::move(ends->reply), std::move(ends->events));
    AgentKind kind = AgentKind::ClaudeCode;
    command::AgentCommand command;
    std::optional<std::string> sign_in;
    if (auto const* wanted = std::get_if<AgentKind>(&ends->start.agent)) {
        kind = *wanted;
        auto resolved = launch::resolve(kind, *path);
        if (!resolved) {
            // The refusal is the answer to the start; no adapter runs after it.
            link.refuse({StartKind::NotInstalled, resolved.error()});
            co_return;
        }
        command = isolated(kind, std::move(resolved->command), ends->start.isolated_in);
        sign_in = resolved->word;
    } else {
        // A ready command is used as given: it is neither resolved nor isolated, and `sign_in`
        // stays empty.
        auto const& ready = std::get<ReadyCommand>(ends->start.agent);
        kind = ready.kind;
        command = ready.command;
    }
    link::Words words{command.name, sign_in};
    link::SessionPlan plan{command, ends->start.folder, ends->start.resume, ends->start.offered, path, sign_in, ends->limits};
    switch (kind) {
    case AgentKind::ClaudeCode: co_await claude::run(plan, words, link, ends->commands, ends->stop); break;
    case AgentKind::Codex: co_await codex::run(plan, words, link, ends->commands, ends->stop); break;
    case AgentKind::Antigravity: co_await acp::run(plan, words, link, ends->commands, ends->stop); break;
    }
}

}

// Returns before anything has run. The cell is chosen here, so a `read_path_again` after this call
// does not affect this start.
PendingStart AgentHub::start(SessionStart start) const {
    auto executor = this->executor();
    auto [reply_sender, reply_receiver] = channel::make<link::StartReply>(executor);
    auto [command_sender, command_receiver] = channel::make<link::Command>(executor);
    auto [event_sender, event_receiver] = channel::make<AgentEvent>(executor);
    auto [stop_sender, stop_receiver] = channel::make<channel::Unit>(executor);
    auto ends = std::make_shared<SessionEnds>(SessionEnds{std::move(start), search_path(), std::move(reply_sender),
                                                          std::move(stop_receiver), std::move(command_receiver),
                                                          std::move(event_sender), m_state->options.limits});
    net::co_spawn(executor, session_task(std::move(ends)), net::detached);
    return PendingStart(std::move(reply_receiver), std::move(event_receiver), std::move(stop_sender), std::move(command_sender),
                        m_state);
}

PendingStart::PendingStart(channel::Receiver<link::StartReply> reply, Events events, channel::Sender<channel::Unit> stop,
                           channel::Sender<link::Command> commands, std::shared_ptr<void const> hub)
    : m_reply(std::move(reply)), m_events(std::move(events)), m_stop(std::move(stop)), m_commands(std::move(commands)),
      m_hub(std::move(hub)) {}

// Turns the reply into a session or an error; no reply at all counts as a failed start. On success
// it moves the channels and the hub reference out of this object, so it can succeed only once.
Result<Session, StartError> PendingStart::resolved(std::optional<link::StartReply> reply) {
    if (!reply)
        return tl::make_unexpected(StartError{StartKind::FailedToStart, "The agent couldn't start."});
    if (auto* error = std::get_if<StartError>(&*reply))
        return tl::make_unexpected(std::move(*error));
    // The adapter watches the stop signal only while it starts: dropping it ends nothing.
    m_stop.reset();
    auto info = std::make_shared<link::SessionInfo const>(std::get<link::SessionInfo>(std::move(*reply)));
    return Session{SessionHandle{std::move(info), std::move(m_commands), std::move(m_hub)}, std::move(m_events)};
}

// The coroutine uses `this`, so the PendingStart must stay alive and in place until the wait is
// over.
net::awaitable<Result<Session, StartError>> PendingStart::wait() {
    auto reply = co_await m_reply.receive();
    co_return resolved(std::move(reply));
}

// Tells three outcomes apart: Empty means the limit passed and the caller may ask again, a reply
// is resolved, and anything else means no reply will come. Not for the hub's thread, where
// blocking would hold up the very session that has to reply.
std::optional<Result<Session, StartError>> PendingStart::wait_for(std::chrono::milliseconds limit) {
    auto polled = m_reply.receive_for(limit);
    if (std::holds_alternative<channel::Empty>(polled))
        return std::nullopt;
    if (auto* reply = std::get_if<link::StartReply>(&polled))
        return resolved(std::move(*reply));
    return resolved(std::nullopt);
}

Task<std::vector<Detected>> AgentHub::detect() const {
    auto cell = search_path();
    auto limits = m_state->options.limits;
    return spawn_task<std::vector<Detected>>(executor(), m_state, [cell, limits]() -> net::awaitable<std::vector<Detected>> {
        // Captures nothing: its values are parameters, copied into the coroutine's frame, so the
        // body does not depend on how long a closure lives.
        return [](std::shared_ptr<PathCell> cell, launch::Limits limits) -> net::awaitable<std::vector<Detected>> {
            using namespace boost::asio::experimental::awaitable_operators;
            auto path = co_await resolved_search_path(cell);
            // The three detections run at the same time, and `&&` waits for all of them. Results
            // come in operand order, not in order of completion, which keeps the list's order
            // fixed.
            auto [claude, codex, agy] = co_await (launch::detect(AgentKind::ClaudeCode, *path, limits) &&
                                                  launch::detect(AgentKind::Codex, *path, limits) &&
                                                  launch::detect(AgentKind::Antigravity, *path, limits));
            co_return std::vector<Detected>{std::move(claude), std::move(codex), std::move(agy)};
        }(cell, limits);
    });
}

Task<std::vector<FoundTool>> AgentHub::find_tools(std::vector<std::string> names) const {
    auto cell = search_path();
    auto limits = m_state->options.limits;
    return spawn_task<std::vector<FoundTool>>(executor(), m_state, [cell, limits, names]() -> net::awaitable<std::vector<FoundTool>> {
        return [](std::shared_ptr<PathCell> cell, launch::Limits limits, std::vector<std::string> names)
                   -> net::awaitable<std::vector<FoundTool>> {
            auto path = co_await resolved_search_path(cell);
            auto executor = co_await net::this_coro::executor;
            // One lookup task per name, all running at once; awaited in the names' order.
            std::vector<channel::Receiver<std::optional<FoundTool>>> lookups;
            for (auto const& name : names) {
                auto [sender, receiver] = channel::make<std::optional<FoundTool>>(executor);
                net::co_spawn(
                    executor,
                    [](std::string name, std::shared_ptr<launch::SearchPath const> path, launch::Limits limits,
                       channel::Sender<std::optional<FoundTool>> out) -> net::awaitable<void> {
                        // Has its own copies of the name, path and limits, as it is spawned
                        // detached and shares no frame with the loop that started it.
                        out.send(co_await launch::find_tool(name, *path, limits));
                    }(name, path, limits, std::move(sender)),
                    net::detached);
                lookups.push_back(std::move(receiver));
            }
            std::vector<FoundTool> found;
            // The outer optional is empty when a lookup sent nothing, the inner one when the tool
            // was not found; both are skipped. For the names a, b, c with b not found, the result
            // is a, c. A name given twice is looked up and listed twice.
            for (auto& lookup : lookups)
                if (auto tool = co_await lookup.receive(); tool && *tool)
                    found.push_back(std::move(**tool));
            co_return found;
        }(cell, limits, names);
    });
}

}
