// descriptor: an open file descriptor that closes when dropped, so that no early return
// leaks one.
#pragma once

#include <string_view>
#include <utility>

namespace zorv_core {

class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(Descriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept;
    ~Descriptor() { close(); }

    // -1 when it holds none (a failed open, or after close()).
    int get() const { return m_fd; }
    // Closes it before it is dropped, as a pipe's write end must be for the reader to see
    // the end.
    void close();

private:
    int m_fd = -1;
};

// Sends every byte on a connected socket, going on after short sends and EINTR, never
// raising SIGPIPE; false once the peer is gone or sending fails.
bool send_all(int socket, std::string_view bytes);

}
