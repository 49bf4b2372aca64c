/*
 * Starts an agent as a child process with piped input and output, ends it in stages, and trades
 * JSON lines with it. `spawn` parts the result into a process handle and the two pipes; a Wire
 * built from the pipes owns both descriptors from then on. Each handle also enters its child in a
 * list kept per execution context, which `end_agents` walks at quit. On the reading side `fill`
 * only adds bytes, `poll` only cuts lines out of them, and `next` alternates the two.
 */
#include "agent/wire.h"

#include "agent/guard.h"
#include "core/utf8.h"

#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>

#include <array>
#include <csignal>
#include <mutex>
#include <vector>

namespace zorv_agent::wire {

zorv_core::Result<AgentProcess::Started, std::error_code> AgentProcess::spawn(net::any_io_executor executor,
                                                                              command::AgentCommand const& command,
                                                                              std::filesystem::path const& folder,
                                                                              launch::SearchPath const& path,
                                                                              std::vector<std::string> const& extra) {
    auto spec = launch::spec_of(command, extra, path);
    spec.folder = folder;
    spec.input = process::Stream::Pipe;
    spec.output = process::Stream::Pipe;
    spec.errors = process::Stream::Null;
    spec.guard = process::guard::program();  // the agent's commands run in sessions of their own
    auto spawned = process::spawn(executor, spec);
    if (!spawned)
        return tl::make_unexpected(spawned.error());
    // Both streams are optional, so they are checked before the dereferences below.
    if (!spawned->input || !spawned->output)
        return tl::make_unexpected(std::make_error_code(std::errc::broken_pipe));
    // The pipes travel apart from the child, so the agent's input can be closed while the process
    // handle still waits for the exit.
    return Started{AgentProcess(std::move(spawned->child), executor),
                   Pipes{std::move(*spawned->input), std::move(*spawned->output)}};
}

namespace {

// The agent processes started on one execution context, held weakly: an agent is running
// while its session holds it.
struct Running final : net::execution_context::service {
    // Asio finds a service by this id, which gives one list per execution context.
    static inline net::execution_context::id id;
    explicit Running(net::execution_context& context) : net::execution_context::service(context) {}
    void shutdown() override {}

    std::mutex mutex;
    std::vector<std::weak_ptr<process::Child>> children;

    void add(std::shared_ptr<process::Child> const& child) {
        std::scoped_lock lock(mutex);
        // Sweeping on each add keeps the list from growing with every agent ever started.
        std::erase_if(children, [](auto const& held) { return held.expired(); });
        children.push_back(child);
    }
    // The children still held that have not exited, kept only as long as the caller holds
    // the list (never across a wait, or a session could not let go of its agent).
    std::vector<std::shared_ptr<process::Child>> running() {
        std::scoped_lock lock(mutex);
        std::vector<std::shared_ptr<process::Child>> found;
        for (auto const& held : children)
            if (auto child = held.lock(); child && !child->has_exited())
                found.push_back(std::move(child));
        return found;
    }
};

// The service is made on first use. Agents started on another context are in another list, so
// `end_agents` has to run on the context the agents were spawned on.
Running& running_on(net::any_io_executor const& executor) {
    return net::use_service<Running>(net::query(executor, net::execution::context));
}

}

AgentProcess::AgentProcess(process::Child child, net::any_io_executor const& executor)
    : m_child(std::make_shared<process::Child>(std::move(child))) {
    running_on(executor).add(m_child);
}

void AgentProcess::terminate() {
    if (m_terminated || m_child->has_exited())
        return;
    m_terminated = true;
    m_child->signal_group(SIGTERM);
}

net::awaitable<void> AgentProcess::shut_down(AgentProcess&& given, launch::Limits limits) {
    // Moved into this coroutine's frame, the process outlives both waits and is dropped when the
    // frame ends.
    AgentProcess process = std::move(given);
    // Its input is closed, which ends most agents; one still running is asked to end.
    if (!co_await process.m_child->exited(limits.input_wait)) {
        process.terminate();
        co_await process.m_child->exited(limits.term_wait);
    }
    // Dropping the process sends SIGKILL to the group, whether the agent exited or not.
}

net::awaitable<void> end_agents(std::chrono::milliseconds limit) {
    auto executor = co_await net::this_coro::executor;
    auto& running = running_on(executor);
    for (auto const& child : running.running())
        child->signal_group(SIGTERM);
    // The deadline is fixed once, so the polling below can't stretch it by more than a tick: with
    // a limit of 50 ms the checks fall near 0, 20, 40 and 60 ms, and the last one ends the loop.
    auto const until = std::chrono::steady_clock::now() + limit;
    net::steady_timer timer(executor);
    // The list made here is a temporary that is gone before the wait in the body, so no child is
    // held across it.
    while (std::chrono::steady_clock::now() < until && !running.running().empty()) {
        timer.expires_after(std::chrono::milliseconds(20));
        boost::system::error_code ec;
        co_await timer.async_wait(net::redirect_error(net::use_awaitable, ec));
    }
    // Asked for afresh, so children that exited or were let go during the wait get no signal.
    for (auto const& child : running.running())
        child->signal_group(SIGKILL);
}

Wire::Wire(Pipes pipes) : m_input(std::move(pipes.input)), m_output(std::move(pipes.output)) {}

net::awaitable<std::error_code> Wire::send(Json const& value) {
    std::string line;
    line.reserve(128);
    line += json::compact(value);
    line += '\n';
    // This is the answer after `close_input`, too.
    if (!m_input.is_open())
        co_return std::make_error_code(std::errc::broken_pipe);
    boost::system::error_code ec;
    // `line` lives in the frame until the whole of it is written. One send must finish before the
    // next starts, or their bytes could mix.
    co_await net::async_write(m_input, net::buffer(line), net::redirect_error(net::use_awaitable, ec));
    // Under the generic category the errno value compares equal to `std::errc` constants.
    if (ec)
        co_return std::error_code(ec.value(), std::generic_category());
    co_return std::error_code{};
}

std::optional<std::variant<Json, Ended>> Wire::poll() {
    for (;;) {
        if (m_ended)
            return Ended{};
        // With `{"a":1}`, a line feed and `{"b"` buffered, the feed is at 7: the first 7 bytes
        // become the line and 8 are erased. The next call finds no feed in the 4 bytes left and
        // sets `m_scanned` to 4, so the search after the next fill starts there.
        auto feed = m_buffer.find('\n', m_scanned);
        std::string line;
        if (feed == std::string::npos) {
            m_scanned = m_buffer.size();
            if (!m_eof)
                return std::nullopt;
            // Set before the last line is handed out, so the call after it answers Ended.
            m_ended = true;
            if (m_buffer.empty())
                return Ended{};
            line = std::move(m_buffer);  // the last line, without a line feed
            m_buffer.clear();
        } else {
            line = m_buffer.substr(0, feed);
            m_buffer.erase(0, feed + 1);
        }
        // The front of the buffer has changed, so the old count no longer holds.
        m_scanned = 0;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!zorv_core::utf8::is_valid(line)) {
            // The end is final: later calls answer Ended even if complete lines are still
            // buffered.
            m_ended = true;
            return Ended{};
        }
        if (auto value = json::parse(line))
            return std::move(*value);
    }
}

net::awaitable<void> Wire::fill() {
    if (m_eof)
        co_return;
    std::array<char, 8192> chunk;
    boost::system::error_code ec;
    auto n = co_await m_output.async_read_some(net::buffer(chunk), net::redirect_error(net::use_awaitable, ec));
    m_buffer.append(chunk.data(), n);
    // A cancelled read is not the end of the output, so a later `fill` can go on reading.
    if (ec && ec != net::error::operation_aborted)
        m_eof = true;
}

net::awaitable<std::optional<Json>> Wire::next() {
    for (;;) {
        auto polled = poll();
        if (polled) {
            if (auto* value = std::get_if<Json>(&*polled))
                co_return std::move(*value);
            co_return std::nullopt;
        }
        // Reached only while `m_eof` is unset, since `poll` has an answer for everything after it;
        // the loop therefore can't spin at the end.
        co_await fill();
    }
}

void Wire::close_input() {
    boost::system::error_code ec;
    m_input.close(ec);
}

}
