// raw_client: a plain TCP client for the MCP server's tests, which must send what no
// well-behaved HTTP client would.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_test::mcp {

class RawClient {
public:
    explicit RawClient(std::uint16_t port);
    RawClient(RawClient const&) = delete;
    RawClient& operator=(RawClient const&) = delete;
    ~RawClient();

    bool connected() const { return m_fd >= 0; }
    bool send(std::string_view bytes);
    // Ends what this side sends; the server sees the end of its input.
    void finish();
    // One whole response (head and Content-Length bytes of body), or nothing when the
    // connection closed or nothing came within `wait`.
    std::optional<std::string> response(std::chrono::milliseconds wait = std::chrono::seconds(10));
    // Whether the server closed the connection (end of input) within `wait`.
    bool closed(std::chrono::milliseconds wait = std::chrono::seconds(10));

private:
    int m_fd = -1;
    std::string m_pending;
};

// The parts of a response the tests look at.
struct Answer {
    int status = 0;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string const* header(std::string_view name) const;
};
Answer parsed(std::string const& response);

// A POST to /mcp as a well-behaved client writes it.
std::string post(std::string_view body, std::string_view token = {}, std::string_view extra = {});

// The number of this process's threads and open descriptors.
std::size_t thread_count();
std::size_t descriptor_count();

}
