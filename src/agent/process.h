// process: child processes, the one facility for every program tallowin starts (coding
// agents, their version and sign-in questions, tools, the login shell, the type-check
// worker).
//
// A child is started with posix_spawn in a process group of its own (its group id is its
// process id), with the descriptors asked for as O_CLOEXEC pipes or the null device, all
// signal dispositions reset and an empty signal mask. Its exit is watched through a pidfd
// on the caller's Asio executor: there is no SIGCHLD handler and no waitpid(-1).
//
// Exit and reaping are kept apart, so that a process group is never signalled after its
// leader was reaped (the id could belong to a new process by then):
// - `exited()` waits until the child has exited, leaving it unreaped (a zombie keeps its id);
// - `~Child` sends SIGKILL to the group (unless the child was reaped) and to the child
//   through its pidfd, then reaps it: at once when it is gone, else on a small thread of
//   its own that waits for that one pidfd, so no zombie is left behind.
#pragma once

#include "core/result.h"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace zorv_agent::process {

namespace net = boost::asio;  // <boost/asio/...>

enum class Stream { Null, Pipe };

struct Spec {
    std::filesystem::path program;  // run as given: no lookup on PATH
    std::vector<std::string> args;  // after argv[0], which is the program
    std::vector<std::string> env;   // the child's whole environment, "NAME=value"
    std::optional<std::filesystem::path> folder;
    Stream input = Stream::Pipe;
    Stream output = Stream::Pipe;
    Stream errors = Stream::Null;
    // The guard program it runs under (agent/guard.h, normally `guard::program()`), which
    // ends every process the child starts, in any session, when the child exits, when the
    // Child is dropped, or when tallowin dies. The Child is then the guard: it exits once the
    // child's whole tree is gone, SIGTERM to its group reaches the child's group, and SIGKILL
    // to its group ends the whole tree. None: the child is started directly.
    std::optional<std::filesystem::path> guard{};
};

// How a reaped child ended: its exit code, or the signal that ended it.
struct Status {
    std::optional<int> code;
    std::optional<int> signal;
    bool operator==(Status const&) const = default;
};

class Child {
public:
    Child(Child&&) noexcept;
    Child& operator=(Child&&) noexcept;
    ~Child();

    int id() const;
    // Waits at most `limit` for the child to exit, without reaping it; true when it exited.
    net::awaitable<bool> exited(std::chrono::milliseconds limit);
    // Whether it has exited by now, without waiting or reaping.
    bool has_exited() const;
    // Waits for the exit without limit, then reaps; the status.
    net::awaitable<Status> finished();
    // Signals the whole group; nothing once the child was reaped.
    void signal_group(int signal);

    // Takes charge of a spawned child and its pidfd.
    static Child adopt(net::any_io_executor executor, int pid, int pidfd, bool guarded = false);

private:
    struct Impl;
    explicit Child(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

struct Spawned {
    Child child;
    std::optional<net::posix::stream_descriptor> input;   // the child's standard input, writable
    std::optional<net::posix::stream_descriptor> output;  // its standard output
    std::optional<net::posix::stream_descriptor> errors;  // its standard error
};

// The spawn's own error unchanged: ENOENT means the program does not exist. A guard program
// that could not run gives its exec's errno in `guard::category()`.
zorv_core::Result<Spawned, std::error_code> spawn(net::any_io_executor executor, Spec const& spec);

// What a finished program printed.
struct Output {
    Status status;
    std::string out;
    std::string err;
};

// Runs the child to its end, collecting both outputs. Its standard input is the null
// device, or a pipe that is given `input` and then closed. Dropping the awaitable before
// it ends kills the child.
net::awaitable<zorv_core::Result<Output, std::error_code>> collect(net::any_io_executor executor, Spec spec,
                                                                   std::optional<std::string> input = std::nullopt);

// The same for callers outside any executor (such as the type-check worker's caller): runs
// on an io_context of its own, and kills the child when `limit` passes first, giving
// ETIMEDOUT.
zorv_core::Result<Output, std::error_code> run(Spec spec, std::optional<std::string> input, std::chrono::milliseconds limit);

// tallowin's own environment as "NAME=value" texts.
std::vector<std::string> own_environment();

}
