/*
 * Turns mcp.json into settings and works out the port a client should connect to. Loading goes
 * from file size to whole text to JSON value to record, and a failure at any of these steps falls
 * back to default settings. A settings port of 0 sends port_in on to the separate port-in-force
 * file, whose text goes through port_number.
 */
#include "core/mcp_settings.h"

#include "core/json/record.h"
#include "core/mcp_settings_records.h"
#include "core/white_space.h"
#include "core/whole_file.h"

#include <fstream>

namespace zorv_core::mcp_settings {

namespace {

// mcp.json holds a handful of clients; anything far larger is not ours.
constexpr std::uintmax_t max_file_bytes = 4 * 1024 * 1024;

}

std::filesystem::path file_in(std::filesystem::path const& root) { return root / "mcp.json"; }

std::optional<Settings> read(std::string_view text) {
    auto value = json::parse(text);
    if (!value)
        return std::nullopt;
    auto settings = json::read_record<Settings>(*value);
    if (!settings)
        return std::nullopt;
    return std::move(*settings);
}

Settings load(std::filesystem::path const& root) {
    auto const file = file_in(root);
    std::error_code ec;
    auto const size = std::filesystem::file_size(file, ec);
    // The size is checked before the text is read, so a file found too large is not brought into
    // memory. A missing file sets ec and ends here as well.
    if (ec || size > max_file_bytes)
        return {};
    auto const text = whole_file::read(file);
    if (!text)
        return {};
    return read(*text).value_or(Settings{});
}

std::filesystem::path port_in_force_file(std::filesystem::path const& root) { return root / "mcp-port"; }

std::optional<std::uint16_t> port_number(std::string_view text) {
    text = white_space::trimmed(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
        // Checking after each digit keeps value from overflowing: it is at most 65535 before the
        // next digit, so at most 655359 after it.
        if (value > 65535)
            return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

std::optional<std::uint16_t> read_port_in_force(std::filesystem::path const& root) {
    std::ifstream in(port_in_force_file(root), std::ios::binary);
    char text[16] = {};
    in.read(text, sizeof text - 1);
    auto const port = port_number(std::string_view(text, static_cast<std::size_t>(in.gcount())));
    // A missing file yields zero bytes and so no port. A recorded 0 counts as none, which lets
    // port_in fall back to default_port.
    return port == 0 ? std::nullopt : port;
}

std::uint16_t port_in(std::filesystem::path const& root) {
    auto const port = load(root).port;
    if (port != 0)
        return port;
    return read_port_in_force(root).value_or(default_port);
}

json::Value to_json(Settings const& settings) { return json::write_record(settings); }

}
