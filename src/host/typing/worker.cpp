#include "host/typing/worker.h"

#include "agent/process.h"
#include "core/descriptor.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <vector>
#include <unistd.h>

namespace zorv_host::typing {

using zorv_core::Error;
namespace process = zorv_agent::process;
namespace net = boost::asio;

zorv_core::Result<Checker> Checker::this_executable() {
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return tl::make_unexpected(Error::from(ec).context("finding tallowin's own executable to run the type check in"));
    return Checker{std::move(path)};
}

namespace {

// What the pipe threads hand back. Shared with them, so that threads still blocked on a
// killed worker's pipes end by themselves after the call returned.
struct Pipes {
    std::mutex mutex;  // guards everything below
    std::condition_variable changed;
    enum class Answer { Waiting, Bytes, ReadError, Lost } answer = Answer::Waiting;
    std::string bytes;
    int read_error = 0;
    bool errors_done = false;
    std::string errors;
};

void write_all(int fd, std::string const& bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        auto n = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;  // the worker may have ended already; its own failure says why
        at += static_cast<std::size_t>(n);
    }
}

// Reads to the end. False when the text would pass `most` bytes; `error` holds a read
// error's errno.
bool read_all(int fd, std::string& into, std::size_t most, int& error) {
    char chunk[16384];
    for (;;) {
        auto n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = errno;
            return true;
        }
        if (n == 0)
            return true;
        if (into.size() + static_cast<std::size_t>(n) > most)
            return false;
        into.append(chunk, static_cast<std::size_t>(n));
    }
}

std::string status_text(process::Status const& status) {
    if (status.code)
        return fmt::format("exit status: {}", *status.code);
    if (status.signal) {
        char const* name = ::sigabbrev_np(*status.signal);
        return name ? fmt::format("signal: {} (SIG{})", *status.signal, name) : fmt::format("signal: {}", *status.signal);
    }
    return "unknown status";
}

std::string trimmed(std::string const& text) {
    auto const space = " \t\n\r\f\v";
    auto first = text.find_first_not_of(space);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

bool start_thread(auto&& work) {
    try {
        std::thread(std::forward<decltype(work)>(work)).detach();
        return true;
    } catch (std::system_error const&) {
        return false;
    }
}

std::vector<std::string> worker_environment() {
    auto env = process::own_environment();
    std::erase_if(env, [](std::string const& entry) {
        return entry.starts_with("ZORV_CHECK_WORKER=") || entry.starts_with("ZORV_CHECK_PARENT=");
    });
    env.emplace_back("ZORV_CHECK_WORKER=1");
    env.emplace_back("ZORV_CHECK_PARENT=" + std::to_string(::getpid()));  // the worker ends with this process
    return env;
}

// Starts the writer and the two readers. False when the system refused a thread; those
// started end by themselves once the worker, killed with its Child, closes its pipes.
bool start_pipe_threads(process::Spawned& spawned, std::shared_ptr<std::string const> encoded,
                        std::shared_ptr<Pipes> const& pipes, std::size_t answer_bytes) {
    auto input = std::make_shared<zorv_core::Descriptor>(spawned.input->release());
    auto output = std::make_shared<zorv_core::Descriptor>(spawned.output->release());
    auto errors = std::make_shared<zorv_core::Descriptor>(spawned.errors->release());
    bool started = start_thread([input = std::move(input), encoded]() mutable {
        // A worker gone before reading all of it must not end this process: the write
        // fails with EPIPE instead, and the signal left pending dies with the thread.
        sigset_t pipe_signal;
        sigemptyset(&pipe_signal);
        sigaddset(&pipe_signal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
        write_all(input->get(), *encoded);
        input.reset();  // the worker sees the end of its input
    });
    started = started && start_thread([errors, pipes] {
        std::string text;
        int ignored = 0;
        (void)read_all(errors->get(), text, std::size_t(1) << 20, ignored);  // a longer text is cut
        std::scoped_lock lock(pipes->mutex);
        pipes->errors = std::move(text);
        pipes->errors_done = true;
        pipes->changed.notify_all();
    });
    return started && start_thread([output, pipes, answer_bytes] {
        std::string bytes;
        int error = 0;
        bool whole = read_all(output->get(), bytes, answer_bytes, error);
        std::scoped_lock lock(pipes->mutex);
        if (!whole)
            pipes->answer = Pipes::Answer::Lost;
        else if (error)
            pipes->answer = Pipes::Answer::ReadError, pipes->read_error = error;
        else
            pipes->answer = Pipes::Answer::Bytes, pipes->bytes = std::move(bytes);
        pipes->changed.notify_all();
    });
}

// A worker process with its pipes, and the context its exit is watched on.
struct Started {
    std::unique_ptr<net::io_context> io = std::make_unique<net::io_context>();
    std::optional<process::Spawned> spawned;
};

zorv_core::Result<Started, std::error_code> start_worker(std::filesystem::path const& executable) {
    Started started;
    process::Spec spec{executable, {}, worker_environment(), std::nullopt,
                       process::Stream::Pipe, process::Stream::Pipe, process::Stream::Pipe};
    auto spawned = process::spawn(started.io->get_executor(), spec);
    if (!spawned)
        return tl::make_unexpected(spawned.error());
    started.spawned.emplace(std::move(*spawned));
    return started;
}

bool has_exited(process::Child& child) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(child.id()), &info, WEXITED | WNOWAIT | WNOHANG) != 0)
        return true;
    return info.si_pid != 0;
}

// The workers kept ready: for each executable asked for, at most one process that has
// loaded the checker and waits for its request. A ready worker is killed and reaped when
// the program ends; were the program killed instead, the worker reads the end of its
// input as a request that does not read and ends too.
class ReadyWorkers {
public:
    void keep_ready(std::filesystem::path const& executable) {
        std::scoped_lock lock(m_mutex);
        if (std::find(m_asked.begin(), m_asked.end(), executable) == m_asked.end())
            m_asked.push_back(executable);
        refill(executable);
    }

    // While held, asks are kept and no worker starts; the release starts one for each.
    void hold() {
        std::scoped_lock lock(m_mutex);
        m_held = true;
    }
    void release() {
        std::scoped_lock lock(m_mutex);
        m_held = false;
        for (auto const& executable : m_asked)
            refill(executable);
    }

    // The ready worker of `executable`; nothing when none was asked for or the one kept
    // has ended. The next one starts once the check that took it is done (replace()):
    // loading the checker is seconds of work, which would slow that very check down.
    std::optional<Started> take(std::filesystem::path const& executable) {
        std::scoped_lock lock(m_mutex);
        std::optional<Started> taken;
        for (auto it = m_ready.begin(); it != m_ready.end(); ++it) {
            if (it->first != executable)
                continue;
            if (!has_exited(it->second.spawned->child))
                taken = std::move(it->second);
            m_ready.erase(it);
            break;
        }
        return taken;
    }

    // Starts a ready worker of `executable` again when one was asked for and none waits, on
    // a thread of its own: the check that took the last one returns without waiting for
    // the start (a process of the program's size takes milliseconds to spawn).
    void replace(std::filesystem::path const& executable) {
        std::scoped_lock lock(m_starting);
        if (m_starter.joinable())
            m_starter.join();  // the last start, long done
        try {
            m_starter = std::thread([this, executable] {
                std::scoped_lock lock(m_mutex);
                refill(executable);
            });
        } catch (std::system_error const&) {
            std::scoped_lock lock(m_mutex);
            refill(executable);
        }
    }

    ~ReadyWorkers() {
        {
            std::scoped_lock lock(m_starting);
            if (m_starter.joinable())
                m_starter.join();
        }
        std::scoped_lock lock(m_mutex);
        m_ready.clear();
    }

private:
    void refill(std::filesystem::path const& executable) {
        if (m_held || std::find(m_asked.begin(), m_asked.end(), executable) == m_asked.end())
            return;
        for (auto const& [path, started] : m_ready)
            if (path == executable)
                return;
        if (auto started = start_worker(executable))
            m_ready.emplace_back(executable, std::move(*started));
    }

    std::mutex m_mutex;  // guards both lists and the hold
    bool m_held = false;
    std::vector<std::filesystem::path> m_asked;
    std::vector<std::pair<std::filesystem::path, Started>> m_ready;
    std::mutex m_starting;  // guards the thread below; taken before m_mutex, never inside it
    std::thread m_starter;
};

ReadyWorkers& ready_workers() {
    static ReadyWorkers workers;
    return workers;
}

Error stopped() { return Error::failed("the type check ran longer than 60 s and was stopped"); }

// The answer's bytes once the reader has them, or why there are none.
zorv_core::Result<std::string> answer_of(Pipes& pipes, std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(pipes.mutex);
    pipes.changed.wait_until(lock, deadline, [&] { return pipes.answer != Pipes::Answer::Waiting; });
    switch (pipes.answer) {
        case Pipes::Answer::Waiting: return tl::make_unexpected(stopped());
        case Pipes::Answer::Lost: return tl::make_unexpected(Error::failed("the type check worker's answer was lost"));
        case Pipes::Answer::ReadError:
            return tl::make_unexpected(Error::from_errno(pipes.read_error).context("reading the type check worker's answer"));
        case Pipes::Answer::Bytes: break;
    }
    return std::move(pipes.bytes);
}

Error failed_worker(process::Status const& status, Pipes& pipes, std::chrono::steady_clock::time_point deadline) {
    std::string text;
    {
        std::unique_lock lock(pipes.mutex);
        pipes.changed.wait_until(lock, deadline, [&] { return pipes.errors_done; });
        text = trimmed(pipes.errors);
    }
    auto what = fmt::format("the type check worker failed ({})", status_text(status));
    return Error::failed(text.empty() ? what : what + ": " + text);
}

}

void keep_worker_ready(Checker const& checker) { ready_workers().keep_ready(checker.executable); }
void hold_ready_workers() { ready_workers().hold(); }
void start_held_workers() { ready_workers().release(); }

zorv_core::Result<std::vector<zorv_check::Diagnostic>> type_check(Checker const& checker, Request const& request,
                                                                  WorkerLimits limits) {
    auto const deadline = std::chrono::steady_clock::now() + limits.time;
    auto encoded = std::make_shared<std::string>();
    encoded->reserve(128);
    *encoded = encode_request(request);

    auto ready = ready_workers().take(checker.executable);
    // However the check ends, a worker is made ready for the next one.
    struct Replace {
        std::filesystem::path const& executable;
        ~Replace() { ready_workers().replace(executable); }
    } const replace{checker.executable};
    if (!ready) {
        auto started = start_worker(checker.executable);
        if (!started)
            return tl::make_unexpected(
                Error::from(started.error()).context("starting the type check worker " + checker.executable.string()));
        ready = std::move(*started);
    }
    auto& io = *ready->io;
    auto& spawned = ready->spawned;
    process::Child child = std::move(spawned->child);  // killed and reaped when it goes
    if (!spawned->input || !spawned->output || !spawned->errors)
        return tl::make_unexpected(Error::failed("the type check worker started without its pipes"));
    auto pipes = std::make_shared<Pipes>();
    if (!start_pipe_threads(*spawned, std::move(encoded), pipes, limits.answer_bytes))
        return tl::make_unexpected(Error::failed("the type check worker's pipe threads could not start"));
    auto bytes = ZORV_TRY(answer_of(*pipes, deadline));

    // The answer is in; the worker should be ending. One that lingers past the limit is
    // stopped like one that never answered.
    auto finished = net::co_spawn(io, child.finished(), net::use_future);
    io.run_until(deadline);
    if (finished.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return tl::make_unexpected(stopped());
    auto status = finished.get();
    if (status.code != 0)
        return tl::make_unexpected(failed_worker(status, *pipes, deadline));
    auto response = decode_response(bytes);
    if (!response)
        return tl::make_unexpected(std::move(response.error()).context("reading the type check worker's answer"));
    return std::move(response->diagnostics);
}

}
