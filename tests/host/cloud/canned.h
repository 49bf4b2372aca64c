// canned: a loopback HTTP/1.1 server for the carrier's tests that answers each request
// with what the test's handler gives, and keeps every request it heard. An answer marked
// `stall` never comes: the connection stays silent until the server stops.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace cloud_test {

struct Heard {
    std::string method;
    std::string target;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

struct Canned {
    Canned(int status_ = 200, std::string body_ = {}, std::vector<std::pair<std::string, std::string>> headers_ = {},
           bool stall_ = false)
        : status(status_), body(std::move(body_)), headers(std::move(headers_)), stall(stall_) {}
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    bool stall = false;
    // When set, the body's first bytes up to here go out alone, the rest once `between`
    // has returned (it waits for what the client did with the first piece).
    std::size_t first_piece = 0;
    std::function<void()> between;
};

class CannedServer {
public:
    explicit CannedServer(std::function<Canned(Heard const&)> handler);
    ~CannedServer();
    CannedServer(CannedServer const&) = delete;
    CannedServer& operator=(CannedServer const&) = delete;

    std::uint16_t port() const { return m_port; }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    std::vector<Heard> heard() const;

private:
    void serve(int socket);

    std::function<Canned(Heard const&)> m_handler;
    int m_listener = -1;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_accepting;
    mutable std::mutex m_mutex;  // guards the two below
    std::vector<Heard> m_heard;
    std::vector<int> m_open;
    std::vector<std::thread> m_serving;
};

}
