/*
 * Takes and holds the root's lock through one file descriptor, where -1 means that nothing is
 * held.
 */
#include "core/root_lock.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace zorv_core::root_lock {

Lock& Lock::operator=(Lock&& other) noexcept {
    if (this != &other) {
        // Assigning over a held lock lets go of that one first.
        if (m_fd >= 0)
            ::close(m_fd);
        // The source is left with -1, so its destructor does not close the descriptor that moved
        // here.
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

// Closing the last descriptor of the open file releases the flock.
Lock::~Lock() {
    if (m_fd >= 0)
        ::close(m_fd);
}

Result<Lock, Refusal> take(std::filesystem::path const& root) {
    std::error_code ec;
    std::filesystem::create_directories(root, ec);
    if (ec)
        return make_unexpected(Refusal(Error::from(ec).context("make " + root.string())));
    auto const file = root / "zorv.lock";
    // O_NOFOLLOW makes the open fail when zorv.lock is a symbolic link.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return make_unexpected(Refusal(Error::from_errno(errno).context("open " + file.string())));
    // From here the Lock owns the descriptor, so every refusal below closes it.
    Lock lock(fd);
    int taken;
    while ((taken = ::flock(fd, LOCK_EX | LOCK_NB)) < 0 && errno == EINTR) {
    }
    if (taken == 0)
        return lock;
    if (errno == EWOULDBLOCK)
        return make_unexpected(Refusal(InUse{}));
    return make_unexpected(Refusal(Error::from_errno(errno).context("lock " + file.string())));
}

}
