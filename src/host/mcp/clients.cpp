/*
 * Makes the id and the token a newly allowed client gets and writes the settings that hold the
 * clients. The functions share no state: the caller passes the present clients to id_for, puts the
 * results into its settings and then saves them.
 */
#include "host/mcp/clients.h"

#include "core/ascii.h"
#include "core/atomic_file.h"
#include "core/hex.h"
#include "core/random_bytes.h"

#include <array>
#include <span>
#include <cstdint>

namespace zorv_host::mcp::clients {

zorv_core::Result<std::string> fresh_token() {
    std::array<std::uint8_t, 32> bytes{};
    // Without random bytes there is no token at all; the zeroed array never becomes one.
    if (auto filled = zorv_core::random_bytes::fill(std::as_writable_bytes(std::span(bytes))); !filled)
        return zorv_core::make_unexpected(std::move(filled).error().context("read the system's random source"));
    return "zorv_" + zorv_core::hex::lower(bytes);
}

std::string id_for(std::string_view name, std::vector<McpClient> const& clients) {
    constexpr std::size_t longest = 36;
    std::string id;
    for (char c : name) {
        bool const kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (kept) {
            if (id.size() < longest)
                id += zorv_core::ascii::lower(c);
        } else if (!id.empty() && id.back() != '-' && id.size() < longest) {
            // "My  Notes!" gives "my-", the second space adds nothing after a "-", and the "-" for
            // "!" is removed below, leaving "my-notes".
            id += '-';
        }
    }
    while (!id.empty() && id.back() == '-')
        id.pop_back();
    if (id.empty())
        id = "client";
    auto taken = [&](std::string const& candidate) {
        for (auto const& client : clients)
            if (client.id == candidate)
                return true;
        return false;
    };
    if (!taken(id))
        return id;
    // The number comes on top of the 36 bytes, so a full-length id grows to 38 with "-2". The loop
    // ends because the list of clients is finite.
    for (std::size_t n = 2;; ++n)
        if (auto candidate = id + "-" + std::to_string(n); !taken(candidate))
            return candidate;
}

zorv_core::Result<void> save(std::filesystem::path const& root, Settings const& settings) {
    auto text = zorv_core::json::pretty(zorv_core::mcp_settings::to_json(settings));
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return zorv_core::atomic_file::write(zorv_core::mcp_settings::file_in(root), text);
}

}
