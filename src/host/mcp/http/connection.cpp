#include "host/mcp/http/connection.h"

#include "host/mcp/http/head.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>

namespace zorv_host::mcp::http {

namespace {

constexpr std::size_t read_size = 8192;

bool ends_head(std::string const& head) {
    return head.ends_with("\r\n\r\n") || head.ends_with("\n\n");
}

}

Connection::Connection(int socket, std::chrono::milliseconds read_timeout, Waiting waiting)
    : m_socket(socket), m_read_timeout(read_timeout), m_waiting(std::move(waiting)) {}

std::chrono::steady_clock::time_point Connection::next_deadline() const {
    auto const single = std::chrono::steady_clock::now() + m_read_timeout;
    return m_request_started && m_request_deadline < single ? m_request_deadline : single;
}

Connection::Fill Connection::fill(std::chrono::steady_clock::time_point deadline) {
    if (m_start == m_buffer.size()) {
        m_buffer.clear();
        m_start = 0;
    }
    for (;;) {
        auto const left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return Fill::TimedOut;
        pollfd ready{m_socket, POLLIN, 0};
        int const polled = ::poll(&ready, 1, static_cast<int>(std::min<std::int64_t>(left.count(), 60'000)));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled < 0)
            return Fill::Failed;
        if (polled == 0)
            continue;  // the loop head decides whether the deadline passed
        char bytes[read_size];
        auto const got = ::recv(m_socket, bytes, sizeof bytes, 0);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got < 0)
            return Fill::Failed;
        if (got == 0)
            return Fill::Ended;
        if (!m_request_started) {
            m_request_started = true;
            m_request_deadline = std::chrono::steady_clock::now() + m_read_timeout;
            tell_waiting(false);
        }
        m_buffer.append(bytes, static_cast<std::size_t>(got));
        return Fill::Got;
    }
}

Reading Connection::read_request() {
    m_request_started = m_start < m_buffer.size();
    if (m_request_started)
        m_request_deadline = std::chrono::steady_clock::now() + m_read_timeout;
    else
        tell_waiting(true);
    std::string head;
    for (;;) {
        auto const newline = m_buffer.find('\n', m_start);
        if (newline == std::string::npos) {
            head.append(m_buffer, m_start);
            m_start = m_buffer.size();
            if (head.size() > max_head_bytes)
                return Refused{431};
            switch (fill(next_deadline())) {
            case Fill::Got:
                continue;
            case Fill::TimedOut:
            case Fill::Failed:
                if (head.empty())
                    return Quiet{};
                return Refused{408};
            case Fill::Ended:
                if (head.empty())
                    return Quiet{};
                return Refused{400};
            }
        }
        head.append(m_buffer, m_start, newline + 1 - m_start);
        m_start = newline + 1;
        if (head.size() > max_head_bytes)
            return Refused{431};
        if (head == "\n" || head == "\r\n") {
            head.clear();
            continue;
        }
        if (ends_head(head))
            break;
    }
    auto parsed = parse_head(head);
    if (!parsed)
        return Refused{400};
    auto const framing = framing_of(*parsed);
    if (auto const* status = std::get_if<std::uint16_t>(&framing))
        return Refused{*status};
    auto const& framed = std::get<Framing>(framing);
    auto body = read_body(framed.length);
    if (auto const* refused = std::get_if<Refused>(&body))
        return *refused;
    Served served;
    served.request.method = std::move(parsed->method);
    served.request.path = std::move(parsed->target);
    served.request.headers = std::move(parsed->fields);
    served.request.body = std::move(std::get<std::string>(body));
    served.keep_alive = framed.keep_alive;
    return served;
}

std::variant<std::string, Refused> Connection::read_body(std::uint64_t length) {
    // The body grows as its bytes come, so that a length alone holds no memory.
    std::string body;
    auto const buffered = std::min<std::size_t>(length, m_buffer.size() - m_start);
    body.append(m_buffer, m_start, buffered);
    m_start += buffered;
    while (body.size() < length) {
        if (fill(next_deadline()) != Fill::Got)
            return Refused{400};
        auto const take = std::min<std::size_t>(length - body.size(), m_buffer.size() - m_start);
        body.append(m_buffer, m_start, take);
        m_start += take;
    }
    return body;
}

}
