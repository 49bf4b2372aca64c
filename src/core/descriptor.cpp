/*
 * Passes a descriptor from owner to owner, leaving -1 behind so that one owner closes it, and
 * sends whole buffers over a socket.
 */
#include "core/descriptor.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace zorv_core {

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
    // Without this check a self-move would close the descriptor it is meant to keep.
    if (this != &other) {
        close();
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

void Descriptor::close() {
    // The field becomes -1 in the same step, so a second close or the destructor does nothing.
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
}

bool send_all(int socket, std::string_view bytes) {
    while (!bytes.empty()) {
        auto const sent = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

}
