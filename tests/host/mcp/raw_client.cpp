/*
 * Talks to a server on the loopback address over a blocking TCP socket and cuts whole HTTP
 * responses out of the bytes that arrive. Received bytes gather in m_pending, which response() and
 * closed() both fill and only response() empties, so what comes early is kept for a later call.
 * parsed() splits a string that response() returned, and post() writes a request for send(). The
 * two counters read /proc and so need Linux.
 */
#include "host/mcp/raw_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace zorv_test::mcp {

RawClient::RawClient(std::uint16_t port) {
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(m_fd);
        // Marks the client as not connected; connected() and the destructor go by this value.
        m_fd = -1;
    }
}

RawClient::~RawClient() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool RawClient::send(std::string_view bytes) {
    while (!bytes.empty()) {
        // With MSG_NOSIGNAL, writing to a connection the server has closed returns an error;
        // SIGPIPE would end the test program.
        auto const sent = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        // The system may take only part of the bytes; the loop goes on with the rest.
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// Shuts only the sending half, so the server's answer can still be read.
void RawClient::finish() { ::shutdown(m_fd, SHUT_WR); }

namespace {

// The length of the first whole response in `bytes`, or 0.
std::size_t whole_response(std::string const& bytes) {
    auto const end = bytes.find("\r\n\r\n");
    if (end == std::string::npos)
        return 0;
    std::size_t length = 0;
    auto const at = bytes.find("Content-Length: ");
    // A match after the head belongs to the body and is ignored. The field name with its colon and
    // space is 16 characters, and stoul stops at the CR.
    if (at != std::string::npos && at < end)
        length = std::stoul(bytes.substr(at + 16));
    // With the blank line found at 60 and a length of 5, the response is whole at 60 + 4 + 5 = 69
    // bytes; what follows belongs to the next one.
    return bytes.size() >= end + 4 + length ? end + 4 + length : 0;
}

}

// Looks in m_pending before it checks the time, so a response already received is returned
// whatever the wait. The deadline is set once, so bytes that trickle in don't extend it.
std::optional<std::string> RawClient::response(std::chrono::milliseconds wait) {
    auto const deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (auto const length = whole_response(m_pending)) {
            auto out = m_pending.substr(0, length);
            m_pending.erase(0, length);
            return out;
        }
        auto const left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        pollfd ready{m_fd, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0)
            return std::nullopt;
        char bytes[65536];
        auto const got = ::recv(m_fd, bytes, sizeof bytes, 0);
        if (got <= 0)
            return std::nullopt;
        m_pending.append(bytes, static_cast<std::size_t>(got));
    }
}

bool RawClient::closed(std::chrono::milliseconds wait) {
    auto const deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        auto const left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd ready{m_fd, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0)
            return false;
        char bytes[4096];
        auto const got = ::recv(m_fd, bytes, sizeof bytes, 0);
        // A reset counts as closed too: a server that closes with unread input, as after refusing
        // a request early, can cause one in place of a plain end.
        if (got == 0 || (got < 0 && errno == ECONNRESET))
            return true;
        if (got < 0)
            return false;
        m_pending.append(bytes, static_cast<std::size_t>(got));
    }
}

// Names must match in case. The pointer leads into this Answer and is valid only as long as it
// lives.
std::string const* Answer::header(std::string_view name) const {
    for (auto const& [key, value] : headers)
        if (key == name)
            return &value;
    return nullptr;
}

Answer parsed(std::string const& response) {
    Answer answer;
    auto const end = response.find("\r\n\r\n");
    // The status follows the nine characters of "HTTP/1.1 ". The input must hold a whole head, as
    // what response() returns does.
    answer.status = std::stoi(response.substr(9, 3));
    auto line = response.find("\r\n") + 2;
    // The last field's line ends at `end`, so `line` then becomes end + 2 and the loop stops.
    while (line < end) {
        auto const next = response.find("\r\n", line);
        auto const colon = response.find(": ", line);
        answer.headers.emplace_back(response.substr(line, colon - line), response.substr(colon + 2, next - colon - 2));
        line = next + 2;
    }
    answer.body = response.substr(end + 4);
    return answer;
}

std::string post(std::string_view body, std::string_view token, std::string_view extra) {
    std::string request = "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n";
    if (!token.empty())
        request += "Authorization: Bearer " + std::string(token) + "\r\n";
    // Goes in as it is, so it must be whole lines that each end in CRLF.
    request += extra;
    request += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    request += body;
    return request;
}

std::size_t thread_count() {
    std::size_t count = 0;
    for ([[maybe_unused]] auto const& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

// The count includes the descriptor the iteration itself opens, so it is meant for comparing with
// another count.
std::size_t descriptor_count() {
    std::size_t count = 0;
    for ([[maybe_unused]] auto const& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

}
