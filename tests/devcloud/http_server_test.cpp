// The local cloud's HTTP server on its own, with short limits: how many large bodies arrive
// at once, and which connection goes when it is full.
#include "client.h"
#include "devcloud/http.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace devcloud_test {
namespace {

using zorv_devcloud::http::Request;
using zorv_devcloud::http::Response;

int connected(std::uint16_t port) {
    int const fd = connected_to(port);
    EXPECT_GE(fd, 0);
    timeval const patience{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    return fd;
}

void send_text(int fd, std::string const& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        auto const n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        ASSERT_GT(n, 0);
        sent += static_cast<std::size_t>(n);
    }
}

// The status of the next answer; 0 when the connection ends (or 10 s pass) without one.
int status_of(int fd) {
    char buffer[4096];
    auto const n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n < 12)
        return 0;
    return std::stoi(std::string(buffer + 9, 3));
}

class HttpServer : public ::testing::Test {
protected:
    void SetUp() override {
        zorv_devcloud::http::Setup setup;
        setup.max_body = 64 * 1024 * 1024;
        setup.handler = [](Request const& request) { return Response::text(200, std::to_string(request.body.size())); };
        setup.large_body_wait = std::chrono::milliseconds(300);
        setup.large_bodies = 1;
        setup.max_connections = 3;
        server = zorv_devcloud::http::Server::listen(std::move(setup)).value();
    }
    std::string head(std::size_t length) const {
        return "PUT /x HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server->port()) +
               "\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n";
    }
    std::unique_ptr<zorv_devcloud::http::Server> server;
};

TEST_F(HttpServer, ALargeBodyWaitsForTheOneArrivingAndSmallOnesDoNot) {
    // 40 MiB are more than the sockets' buffers hold (32 MiB and 4 MiB at most): once they
    // are sent, the server is reading the body.
    std::size_t const large = 48 * 1024 * 1024, early = 40 * 1024 * 1024;
    int const first = connected(server->port());
    send_text(first, head(large) + std::string(early, 'x'));
    int const second = connected(server->port());
    send_text(second, head(large));
    EXPECT_EQ(status_of(second), 503) << "no turn came while the first body arrived";
    int const small = connected(server->port());
    send_text(small, head(5) + "small");
    EXPECT_EQ(status_of(small), 200);
    send_text(first, std::string(large - early, 'x'));
    EXPECT_EQ(status_of(first), 200);
    for (int fd : {first, second, small})
        ::close(fd);
}

TEST_F(HttpServer, AFullServerLetsGoOfTheConnectionThatWaitedLongest) {
    int const oldest = connected(server->port());
    send_text(oldest, "GET /x HTTP/1.1\r\n");  // half a head still waits
    int const busy = connected(server->port());
    send_text(busy, head(10) + "half");  // a body under way is not let go
    int const newer = connected(server->port());
    int const newest = connected(server->port());
    send_text(newest, head(0));
    EXPECT_EQ(status_of(newest), 200);
    EXPECT_EQ(status_of(oldest), 0) << "closed without an answer";
    send_text(busy, "-whole");
    EXPECT_EQ(status_of(busy), 200);
    send_text(newer, head(0));
    EXPECT_EQ(status_of(newer), 200);
    for (int fd : {oldest, busy, newer, newest})
        ::close(fd);
}

}
}
