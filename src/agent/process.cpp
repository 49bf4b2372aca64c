/*
 * Starts programs directly or under a guard, watches each through a pidfd, and makes sure it is
 * reaped. spawn builds the pipes, starts the program and hands the pid and pidfd to a Child;
 * collect feeds and drains the pipes before it asks for the status, and run drives collect on a
 * private io_context against a timer. The reaped flag in Child::Impl is the shared state that
 * matters: while it is false the process and group ids can't be reused, so group signals are
 * allowed, and once it is true they are withheld. Dropping an unreaped Child ends the process,
 * which is how cancellation and timeouts take effect.
 */
#include "agent/process.h"

#include "agent/guard.h"
#include "core/environment.h"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>

#include <array>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace zorv_agent::process {

using namespace boost::asio::experimental::awaitable_operators;
using zorv_core::Result;

namespace {

int pidfd_open(int pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }
// Signals through the handle rather than the number, so the signal can't land on another process
// that has been given the same id.
int pidfd_send_signal(int pidfd, int signal) { return static_cast<int>(::syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0)); }

// si_status holds the exit code or the signal number, depending on si_code. An exit with 3 gives
// code 3 and no signal; a SIGKILL gives no code and signal 9.
Status status_of(siginfo_t const& info) {
    if (info.si_code == CLD_EXITED)
        return Status{info.si_status, std::nullopt};
    return Status{std::nullopt, info.si_status};
}

// Closes both ends it holds unless released.
struct Pipe {
    int read = -1;
    int write = -1;
    ~Pipe() {
        if (read >= 0)
            ::close(read);
        if (write >= 0)
            ::close(write);
    }
    // Hands the descriptor to the caller, who must close it; the -1 left behind makes the
    // destructor pass over it.
    int release_read() { return std::exchange(read, -1); }
    int release_write() { return std::exchange(write, -1); }
};

std::error_code make_pipe(Pipe& pipe) {
    int fds[2];
    // Close-on-exec keeps both ends out of unrelated children. A stray copy of a write end would
    // keep the reader from ever seeing the end of the stream.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return std::error_code(errno, std::generic_category());
    pipe.read = fds[0];
    pipe.write = fds[1];
    return {};
}

// Ties the release of the spawn actions to scope, so the early returns in spawn need no cleanup of
// their own.
struct FileActions {
    posix_spawn_file_actions_t actions;
    FileActions() { posix_spawn_file_actions_init(&actions); }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
};

struct Attributes {
    posix_spawnattr_t attr;
    Attributes() { posix_spawnattr_init(&attr); }
    ~Attributes() { posix_spawnattr_destroy(&attr); }
};

}

struct Child::Impl {
    Impl(net::any_io_executor executor, int pid, int pidfd, bool guarded) : pid(pid), watch(executor, pidfd), guarded(guarded) {}

    int pid;
    net::posix::stream_descriptor watch;  // the pidfd: readable once the child has exited
    bool guarded;
    // Set by reap alone. It tells the other methods that the pid no longer belongs to this child.
    bool reaped = false;

    int pidfd() { return watch.native_handle(); }

    // Collects the exit status and frees the pid. No value means the child still runs or waitid
    // failed, and reaped then stays false. With `wait` the pidfd should already be readable,
    // because the descriptor is non-blocking.
    std::optional<Status> reap(bool wait) {
        siginfo_t info{};
        if (::waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(pidfd()), &info, WEXITED | (wait ? 0 : WNOHANG)) != 0)
            return std::nullopt;
        // With WNOHANG, waitid also succeeds when nothing has exited; the zeroed si_pid is what
        // shows that case.
        if (info.si_pid == 0)
            return std::nullopt;  // still running
        reaped = true;
        return status_of(info);
    }

    ~Impl() {
        if (reaped)
            return;
        if (guarded) {
            // A guard killed outright would leave the agent's tree to init: it is asked to end
            // the tree and exits when it has.
            pidfd_send_signal(pidfd(), guard::end_now);
        } else {
            ::kill(-pid, SIGKILL);  // the child is not reaped yet, so the group id is still its own
            pidfd_send_signal(pidfd(), SIGKILL);
        }
        if (reap(false))
            return;
        // The descriptor leaves Asio here because the thread outlives this object; from now on the
        // thread owns it and closes it.
        int fd = watch.release();
        std::thread([fd, guarded = guarded] {
            // Asio made the pidfd non-blocking, and waitid on such a pidfd does not wait.
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            if (guarded) {
                pollfd ready{fd, POLLIN, 0};
                // poll gives 0 only on timeout, so SIGKILL goes to a guard that is still there
                // after 5000 ms. The waitid below then collects it either way.
                if (::poll(&ready, 1, 5000) == 0)
                    pidfd_send_signal(fd, SIGKILL);  // a guard that hangs is not waited for forever
            }
            siginfo_t info{};
            ::waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(fd), &info, WEXITED);
            ::close(fd);
        }).detach();
    }
};

Child::Child(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
// The special members are defaulted here because unique_ptr needs the complete Impl to destroy it.
// A moved-from Child holds no Impl, so the other methods must not be called on it.
Child::Child(Child&&) noexcept = default;
Child& Child::operator=(Child&&) noexcept = default;
Child::~Child() = default;

// Ownership of pidfd passes to the Child, which closes it. The pid must lead its own process
// group, since signals are sent to -pid.
Child Child::adopt(net::any_io_executor executor, int pid, int pidfd, bool guarded) {
    return Child(std::make_unique<Impl>(std::move(executor), pid, pidfd, guarded));
}

int Child::id() const { return m_impl->pid; }

net::awaitable<bool> Child::exited(std::chrono::milliseconds limit) {
    if (m_impl->reaped)
        co_return true;
    net::steady_timer timer(co_await net::this_coro::executor, limit);
    boost::system::error_code ec;
    // Whichever wait ends first cancels the other. A watch error goes into ec instead of being
    // thrown, and has_exited then decides the answer.
    auto winner = co_await (m_impl->watch.async_wait(net::posix::descriptor_base::wait_read,
                                                     net::redirect_error(net::use_awaitable, ec)) ||
                            timer.async_wait(net::use_awaitable));
    if (winner.index() != 0)
        co_return false;
    co_return has_exited();
}

bool Child::has_exited() const {
    if (m_impl->reaped)
        return true;
    // WNOWAIT leaves the child unreaped, so its id (and its group's) cannot be taken by
    // another process before the group is killed.
    siginfo_t info{};
    if (::waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(m_impl->pidfd()), &info, WEXITED | WNOWAIT | WNOHANG) != 0)
        return true;  // a failed watch counts as exited: there is nothing more to wait for
    return info.si_pid != 0;
}

// Once this has reaped the child, a further call finds nothing to collect and gives a Status with
// neither code nor signal.
net::awaitable<Status> Child::finished() {
    if (!m_impl->reaped) {
        boost::system::error_code ec;
        co_await m_impl->watch.async_wait(net::posix::descriptor_base::wait_read, net::redirect_error(net::use_awaitable, ec));
    }
    if (auto status = m_impl->reap(true))
        co_return *status;
    co_return Status{};
}

void Child::signal_group(int signal) {
    // The pid test matters because kill(-0) would signal the caller's own process group.
    if (m_impl->reaped || m_impl->pid <= 0)
        return;
    // A guard can't act on SIGKILL, so it gets the signal that asks it to end the tree. Other
    // signals pass unchanged.
    if (m_impl->guarded && signal == SIGKILL)
        signal = guard::end_now;
    ::kill(-m_impl->pid, signal);
}

std::vector<std::string> own_environment() { return zorv_core::environment::entries(); }

namespace {

// Standard input, output and error as pipes or the null device, and the working folder.
std::error_code plumb(Spec const& spec, std::array<Pipe, 3>& pipes, FileActions& files) {
    std::array<Stream, 3> const streams{spec.input, spec.output, spec.errors};
    for (int fd = 0; fd < 3; ++fd) {
        if (streams[fd] == Stream::Null) {
            posix_spawn_file_actions_addopen(&files.actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
            continue;
        }
        if (auto ec = make_pipe(pipes[fd]))
            return ec;
        // The child reads from descriptor 0 and writes to 1 and 2, so it gets the read end of the
        // first pipe and the write ends of the others. The duplicate made by dup2 isn't
        // close-on-exec and so survives the exec.
        posix_spawn_file_actions_adddup2(&files.actions, fd == 0 ? pipes[fd].read : pipes[fd].write, fd);
    }
    if (spec.folder)
        posix_spawn_file_actions_addchdir_np(&files.actions, spec.folder->c_str());
    return {};
}

// A group of its own, every signal at its default and none blocked (tallowin ignores
// SIGPIPE and its agent thread blocks it; a child must not inherit either).
void detach(Attributes& attributes) {
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    // posix_spawn ignores the three settings below unless their flags are set here. Group 0 means
    // a new group whose id is the child's pid, which signal_group and ~Impl rely on.
    posix_spawnattr_setflags(&attributes.attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    posix_spawnattr_setpgroup(&attributes.attr, 0);
    posix_spawnattr_setsigdefault(&attributes.attr, &all);
    posix_spawnattr_setsigmask(&attributes.attr, &none);
}


// The guard's plan: the child's ends of the pipes, or the null device; `opened` lists the
// descriptors opened for it, closed once the guard has them.
struct GuardedPlan : guard::Plan {
    std::vector<int> opened;
};

Result<GuardedPlan, std::error_code> guarded_plan(Spec const& spec, std::array<Pipe, 3> const& pipes) {
    GuardedPlan plan;
    plan.guard = spec.guard->string();
    plan.program = spec.program.string();
    plan.argv.push_back(plan.program);
    plan.argv.insert(plan.argv.end(), spec.args.begin(), spec.args.end());
    plan.env = spec.env;
    if (spec.folder)
        plan.folder = spec.folder->string();
    std::array<Stream, 3> const streams{spec.input, spec.output, spec.errors};
    std::array<int, 3> ends{};
    for (int fd = 0; fd < 3; ++fd) {
        if (streams[fd] == Stream::Pipe) {
            // Pipe ends are only lent to the plan: the Pipe objects still close them, so they stay
            // out of `opened`, where they would be closed twice.
            ends[fd] = fd == 0 ? pipes[fd].read : pipes[fd].write;
            continue;
        }
        ends[fd] = ::open("/dev/null", (fd == 0 ? O_RDONLY : O_WRONLY) | O_CLOEXEC);
        if (ends[fd] < 0) {
            auto ec = std::error_code(errno, std::generic_category());
            // Closes the null devices opened in earlier rounds, since the plan that lists them is
            // never returned.
            for (int opened : plan.opened)
                ::close(opened);
            return tl::make_unexpected(ec);
        }
        plan.opened.push_back(ends[fd]);
    }
    plan.input = ends[0];
    plan.output = ends[1];
    plan.errors = ends[2];
    return plan;
}

}

// The file actions, attributes, argv and envp serve the direct start; the guarded start uses the
// same pipes but describes the rest in its plan.
Result<Spawned, std::error_code> spawn(net::any_io_executor executor, Spec const& spec) {
    std::array<Pipe, 3> pipes;
    FileActions files;
    if (auto ec = plumb(spec, pipes, files))
        return tl::make_unexpected(ec);
    Attributes attributes;
    detach(attributes);

    std::vector<std::string> words;
    words.push_back(spec.program.string());
    words.insert(words.end(), spec.args.begin(), spec.args.end());
    std::vector<char*> argv;
    // Pointers are taken only after `words` is complete, because growing the vector would move the
    // strings and leave them dangling. Program "/bin/ls" with "-l" gives "/bin/ls", "-l" and the
    // closing null.
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = spec.env;
    std::vector<char*> envp;
    for (auto& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    if (spec.guard) {
        auto plan = guarded_plan(spec, pipes);
        if (!plan)
            return tl::make_unexpected(plan.error());
        auto started = guard::start(*plan);
        // Closed before the result is checked, so a failed start doesn't leak them.
        for (int fd : plan->opened)
            ::close(fd);
        if (!started)
            return tl::make_unexpected(started.error());
        pid = *started;
    } else {
        // posix_spawn returns the error number itself, so errno isn't consulted.
        int failed = posix_spawn(&pid, spec.program.c_str(), &files.actions, &attributes.attr, argv.data(), envp.data());
        if (failed != 0)
            return tl::make_unexpected(std::error_code(failed, std::generic_category()));
    }

    // The child can't have been reaped yet, so its pid still names it even if it has already
    // exited.
    int pidfd = pidfd_open(pid);
    // Without a pidfd no Child could watch or reap the process, so it is killed and waited for
    // here before the error is returned.
    if (pidfd < 0) {
        auto ec = std::error_code(errno, std::generic_category());
        ::kill(-pid, SIGKILL);
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return tl::make_unexpected(ec);
    }
    ::fcntl(pidfd, F_SETFD, FD_CLOEXEC);

    // From here the Child answers for the process. Our pipe ends move into the descriptors below,
    // and the child's ends close when `pipes` goes out of scope; an output write end kept open
    // here would hold back end of file.
    Spawned spawned{Child::adopt(executor, pid, pidfd, spec.guard.has_value()), std::nullopt, std::nullopt, std::nullopt};
    if (spec.input == Stream::Pipe)
        spawned.input.emplace(executor, pipes[0].release_write());
    if (spec.output == Stream::Pipe)
        spawned.output.emplace(executor, pipes[1].release_read());
    if (spec.errors == Stream::Pipe)
        spawned.errors.emplace(executor, pipes[2].release_read());
    return spawned;
}

namespace {

net::awaitable<std::string> read_all(net::posix::stream_descriptor& from) {
    std::string all;
    std::array<char, 8192> chunk;
    for (;;) {
        boost::system::error_code ec;
        auto n = co_await from.async_read_some(net::buffer(chunk), net::redirect_error(net::use_awaitable, ec));
        // The bytes are kept before the error is looked at. End of file arrives as an error too,
        // so any error ends the loop and returns what was read so far.
        all.append(chunk.data(), n);
        if (ec)
            co_return all;
    }
}

}

namespace {

// Both arguments are taken by value, because this coroutine runs detached and must own the text
// and the descriptor until the write ends. A child that stops reading early causes an error that
// is ignored.
net::awaitable<void> give(net::posix::stream_descriptor input, std::string text) {
    boost::system::error_code ec;
    co_await net::async_write(input, net::buffer(text), net::redirect_error(net::use_awaitable, ec));
    // Closing the pipe (dropping the descriptor) tells the child the input is over.
}

}

net::awaitable<Result<Output, std::error_code>> collect(net::any_io_executor executor, Spec spec, std::optional<std::string> input) {
    // Standard error is collected unless the caller sends it to the null device.
    spec.input = input ? Stream::Pipe : Stream::Null;
    spec.output = Stream::Pipe;
    auto spawned = spawn(executor, spec);
    if (!spawned)
        co_return tl::make_unexpected(spawned.error());
    // The writer runs beside the readers: a child that fills its output pipe before reading all
    // its input would otherwise block, and so would we.
    if (input)
        net::co_spawn(executor, give(std::move(*spawned->input), std::move(*input)), net::detached);
    Output output;
    if (spawned->errors) {
        // Both streams are drained together, since a child stuck on a full error pipe would never
        // finish its output.
        auto [out, err] = co_await (read_all(*spawned->output) && read_all(*spawned->errors));
        output.out = std::move(out);
        output.err = std::move(err);
    } else {
        output.out = co_await read_all(*spawned->output);
    }
    // Asked for only after the outputs have ended, so a child can't be left blocked on a full pipe
    // while its exit is awaited.
    output.status = co_await spawned->child.finished();
    co_return output;
}

Result<Output, std::error_code> run(Spec spec, std::optional<std::string> input, std::chrono::milliseconds limit) {
    net::io_context io;
    std::optional<Result<Output, std::error_code>> result;
    // The lambda captures nothing and takes its values as parameters, which live in the
    // coroutine's frame; captures would die with the temporary lambda. The reference to `result`
    // holds because io.run() returns before this function does.
    net::co_spawn(
        io,
        [](net::any_io_executor executor, Spec spec, std::optional<std::string> input, std::chrono::milliseconds limit,
           std::optional<Result<Output, std::error_code>>& result) -> net::awaitable<void> {
            net::steady_timer timer(executor, limit);
            // When the timer wins, collect is cancelled and its frame destroyed, and the Child in
            // it ends the process.
            auto winner = co_await (collect(executor, std::move(spec), std::move(input)) || timer.async_wait(net::use_awaitable));
            if (winner.index() == 0)
                result = std::move(std::get<0>(winner));
            else
                result = tl::make_unexpected(std::make_error_code(std::errc::timed_out));
        }(io.get_executor(), std::move(spec), std::move(input), limit, result),
        net::detached);
    io.run();
    // Still empty when the coroutine ended without storing anything; the caller gets the timeout
    // error then as well.
    if (!result)
        return tl::make_unexpected(std::make_error_code(std::errc::timed_out));
    return std::move(*result);
}

}
