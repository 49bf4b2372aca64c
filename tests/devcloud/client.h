#pragma once
// A small HTTP/1.1 client for the service's tests: one request per connection, over a
// plain socket, so that the tests see exactly what the server sends.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace devcloud_test {

struct Answer {
    int status = 0;
    std::string head;
    std::string body;
};

struct Ask {
    Ask(std::string method, std::string path, std::optional<std::string> token = {},
        std::optional<std::string> body = {}, std::vector<std::pair<std::string, std::string>> headers = {},
        std::optional<std::string> host = {}, std::optional<std::uint64_t> length = {})
        : method(std::move(method)), path(std::move(path)), token(std::move(token)), body(std::move(body)),
          headers(std::move(headers)), host(std::move(host)), length(length) {}

    std::string method;
    std::string path;
    std::optional<std::string> token;
    std::optional<std::string> body;
    std::vector<std::pair<std::string, std::string>> headers;  // more fields
    std::optional<std::string> host;  // another Host value than the server's
    std::optional<std::uint64_t> length;  // another Content-Length than the body's
};

// A socket connected to the port on 127.0.0.1; -1 when none could be made.
inline int connected_to(std::uint16_t port) {
    int const fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

inline Answer ask(std::uint16_t port, Ask const& request) {
    Answer answer;
    int const fd = connected_to(port);
    if (fd < 0)
        return answer;
    std::string text = request.method + " " + request.path + " HTTP/1.1\r\n";
    text += "Host: " + request.host.value_or("127.0.0.1:" + std::to_string(port)) + "\r\nConnection: close\r\n";
    if (request.token)
        text += "Authorization: Bearer " + *request.token + "\r\n";
    for (auto const& [name, value] : request.headers)
        text += name + ": " + value + "\r\n";
    auto const body = request.body.value_or("");
    if (request.body || request.length)
        text += "Content-Length: " + std::to_string(request.length.value_or(body.size())) + "\r\n";
    text += "\r\n" + body;
    std::size_t sent = 0;
    while (sent < text.size()) {
        auto const n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;  // a server that refused early closes; its answer is still read
        sent += static_cast<std::size_t>(n);
    }
    std::string got;
    char buffer[65536];
    while (true) {
        auto const n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        got.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    auto const end = got.find("\r\n\r\n");
    if (got.size() < 12 || end == std::string::npos)
        return answer;
    answer.status = std::stoi(got.substr(9, 3));
    answer.head = got.substr(0, end);
    answer.body = got.substr(end + 4);
    return answer;
}

}
