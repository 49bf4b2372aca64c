// post: the bridge's one HTTP client, made once and used for every message: a POST of the
// line to http://127.0.0.1:<port>/mcp with the client's Bearer token, at most 600 s.
#pragma once

#include "zorv-mcp/relay.h"

#include "core/result.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zorv_mcp::post {

class Poster {
public:
    Poster();
    Poster(Poster const&) = delete;
    Poster& operator=(Poster const&) = delete;
    ~Poster();

    bool ready() const { return m_handle != nullptr; }
    // The answer, or nothing when the request could not be sent or no answer came.
    std::optional<relay::Posted> send(std::uint16_t port, std::string const& token, std::string_view body);

private:
    void* m_handle = nullptr;  // a CURL easy handle
};

}
