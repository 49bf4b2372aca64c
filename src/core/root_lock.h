// root_lock: one program per data root. A program that keeps data under a root (tallowin,
// later the MCP bridge where it writes) takes the root's lock before it opens anything
// there, and holds it for as long as it runs; a second program on the same root is
// refused and never reaches the SQLite files or the port.
//
// The lock is an exclusive flock(2) on the file zorv.lock in the root, through a
// descriptor opened with O_CLOEXEC, so that child processes (coding agents, the
// type-check worker) never inherit it. The kernel drops it when the process ends, even
// when it is killed: a lock left behind by a crash never blocks the next start. The file
// itself stays and is never written.
#pragma once

#include "core/result.h"

#include <filesystem>
#include <utility>
#include <variant>

namespace zorv_core::root_lock {

// Another process holds the root.
struct InUse {};
using Refusal = std::variant<InUse, Error>;

class Lock;
// Takes the lock of `root`, making the root folder when it is missing. Never waits: a
// root held elsewhere is refused at once with InUse.
Result<Lock, Refusal> take(std::filesystem::path const& root);

// Held while it lives; moving it moves the hold.
class Lock {
public:
    Lock(Lock&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Lock& operator=(Lock&& other) noexcept;
    Lock(Lock const&) = delete;
    Lock& operator=(Lock const&) = delete;
    ~Lock();

private:
    friend Result<Lock, Refusal> take(std::filesystem::path const& root);
    explicit Lock(int fd) : m_fd(fd) {}
    int m_fd = -1;
};

}
