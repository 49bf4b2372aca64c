/*
 * Answers HTTP requests on a loopback port with whatever the test's handler returns. One thread
 * accepts connections and starts another for each of them, which reads requests in turn, asks the
 * handler, records the request and answers on the same connection. The handler can therefore run
 * on several threads at once, and what it touches must allow for that. Stopping goes in steps: no
 * new connections, then waking the blocked readers, then joining, then closing.
 */
#include "canned.h"

#include "fixtures/loopback_port.h"

#include <chrono>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>

namespace cloud_test {

namespace {

std::string lowered(std::string text) {
    // tolower is undefined for negative values, which a plain char can hold, so each one goes
    // through unsigned char.
    for (auto& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// One send may take only part of the bytes, so it repeats from where the last one stopped.
// MSG_NOSIGNAL makes a client that has gone an error here instead of a signal that would end the
// test process.
bool send_all(int socket, std::string const& bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        auto const n = ::send(socket, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        at += static_cast<std::size_t>(n);
    }
    return true;
}

}

CannedServer::CannedServer(std::function<Canned(Heard const&)> handler) : m_handler(std::move(handler)) {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // The port is known before the constructor returns, so address() can be used at once.
    m_port = zorv_test::bind_to_loopback(m_listener);
    ::listen(m_listener, 64);
    m_accepting = std::thread([this] {
        while (!m_stopping) {
            int const socket = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (socket < 0)
                return;
            std::scoped_lock lock(m_mutex);
            m_open.push_back(socket);
            m_serving.emplace_back([this, socket] { serve(socket); });
        }
    });
}

CannedServer::~CannedServer() {
    // The flag is set before the shutdown that wakes accept4. Once the accepting thread is joined,
    // no more sockets or serving threads are added.
    m_stopping = true;
    ::shutdown(m_listener, SHUT_RDWR);
    ::close(m_listener);
    m_accepting.join();
    std::vector<std::thread> serving;
    {
        std::scoped_lock lock(m_mutex);
        for (int socket : m_open)
            ::shutdown(socket, SHUT_RDWR);
        // The threads are taken out under the lock but joined without it, because serve() needs
        // the same mutex to record a request and the join could otherwise wait forever.
        serving.swap(m_serving);
    }
    for (auto& thread : serving)
        thread.join();
    // Closed only after the joins, so that no thread is still reading from a descriptor whose
    // number could be given out again.
    for (int socket : m_open)
        ::close(socket);
}

std::vector<Heard> CannedServer::heard() const {
    std::scoped_lock lock(m_mutex);
    return m_heard;
}

void CannedServer::serve(int socket) {
    std::string buffer;
    char chunk[65536];
    while (!m_stopping) {
        // Bytes that came with the previous request stay in the buffer, so the next head may
        // already be there in full.
        auto end = buffer.find("\r\n\r\n");
        while (end == std::string::npos) {
            auto const n = ::recv(socket, chunk, sizeof chunk, 0);
            if (n <= 0)
                return;
            buffer.append(chunk, static_cast<std::size_t>(n));
            end = buffer.find("\r\n\r\n");
        }
        Heard heard;
        auto const head = buffer.substr(0, end);
        buffer.erase(0, end + 4);
        auto line_end = head.find("\r\n");
        auto const first = head.substr(0, line_end);
        auto const space1 = first.find(' ');
        auto const space2 = first.find(' ', space1 + 1);
        heard.method = first.substr(0, space1);
        // In "GET /hop/3 HTTP/1.1" the blanks are at 3 and 10, so the target is the 10 - 3 - 1 = 6
        // characters from 4 on, "/hop/3".
        heard.target = first.substr(space1 + 1, space2 - space1 - 1);
        while (line_end != std::string::npos) {
            auto const next = head.find("\r\n", line_end + 2);
            auto const line = head.substr(line_end + 2, next == std::string::npos ? std::string::npos : next - line_end - 2);
            auto const colon = line.find(':');
            if (colon != std::string::npos) {
                auto value = line.substr(colon + 1);
                while (!value.empty() && value.front() == ' ')
                    value.erase(0, 1);
                heard.headers[lowered(line.substr(0, colon))] = value;
            }
            line_end = next;
        }
        // Without a Content-Length the body counts as empty.
        std::size_t length = 0;
        if (auto found = heard.headers.find("content-length"); found != heard.headers.end())
            length = std::stoul(found->second);
        while (buffer.size() < length) {
            auto const n = ::recv(socket, chunk, sizeof chunk, 0);
            if (n <= 0)
                return;
            buffer.append(chunk, static_cast<std::size_t>(n));
        }
        heard.body = buffer.substr(0, length);
        buffer.erase(0, length);
        auto const canned = m_handler(heard);
        {
            // Recorded before the answer goes out, so a client that has its answer will find the
            // request in heard().
            std::scoped_lock lock(m_mutex);
            m_heard.push_back(heard);
        }
        if (canned.stall) {
            // Reads and discards until the client hangs up or the destructor shuts the socket
            // down.
            while (::recv(socket, chunk, sizeof chunk, 0) > 0) {
            }
            return;
        }
        std::string answer = "HTTP/1.1 " + std::to_string(canned.status) + " Canned\r\n";
        for (auto const& [name, value] : canned.headers)
            answer += name + ": " + value + "\r\n";
        answer += "Content-Length: " + std::to_string(canned.body.size()) + "\r\n\r\n";
        if (canned.first_piece == 0 || canned.first_piece >= canned.body.size()) {
            answer += canned.body;
            if (!send_all(socket, answer))
                return;
            continue;
        }
        // The body in two sends apart, so that the client reads its first piece alone.
        if (!send_all(socket, answer + canned.body.substr(0, canned.first_piece)))
            return;
        // Called without the mutex, so it may wait for the client or call heard().
        if (canned.between)
            canned.between();
        if (!send_all(socket, canned.body.substr(canned.first_piece)))
            return;
    }
}

}
