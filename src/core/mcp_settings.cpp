#include "core/mcp_settings.h"

#include "core/json/read.h"
#include "core/white_space.h"

#include <fstream>
#include <sstream>

namespace zorv_core::mcp_settings {

namespace {

// mcp.json holds a handful of clients; anything far larger is not ours.
constexpr std::uintmax_t max_file_bytes = 4 * 1024 * 1024;

// Whether an object names a member twice, known to the reader or not.
bool repeats_a_member(json::Value const& value) {
    auto const* object = value.object();
    if (!object)
        return false;
    for (std::size_t i = 0; i < object->members.size(); ++i)
        for (std::size_t j = i + 1; j < object->members.size(); ++j)
            if (object->members[i].key == object->members[j].key)
                return true;
    return false;
}

json::Read<McpClient> read_client(json::Value const& value) {
    if (repeats_a_member(value))
        return make_unexpected(json::custom(value, "a member given twice"));
    auto fields = ZORV_TRY(json::Fields::of(value, "struct McpClient"));
    McpClient client;
    client.id = ZORV_TRY(fields.required("id", json::read_string));
    client.name = ZORV_TRY(fields.required("name", json::read_string));
    client.spaces = ZORV_TRY(fields.required("spaces", json::read_strings));
    client.writes = ZORV_TRY(fields.required("writes", json::read_bool));
    client.asks_first = ZORV_TRY(fields.required("asks_first", json::read_bool));
    client.allowed_at_ms = ZORV_TRY(fields.required("allowed_at_ms", json::read_i64));
    return client;
}

json::Read<Settings> read_settings(json::Value const& value) {
    if (repeats_a_member(value))
        return make_unexpected(json::custom(value, "a member given twice"));
    auto fields = ZORV_TRY(json::Fields::of(value, "struct Settings"));
    Settings settings;
    settings.port = ZORV_TRY(fields.or_default("port", json::read_u16, default_port));
    settings.clients = ZORV_TRY(fields.or_default(
        "clients", [](json::Value const& v) { return json::read_array(v, read_client); }, std::vector<McpClient>{}));
    return settings;
}

}

std::filesystem::path file_in(std::filesystem::path const& root) { return root / "mcp.json"; }

std::optional<Settings> read(std::string_view text) {
    auto value = json::parse(text);
    if (!value)
        return std::nullopt;
    auto settings = read_settings(*value);
    if (!settings)
        return std::nullopt;
    return std::move(*settings);
}

Settings load(std::filesystem::path const& root) {
    auto const file = file_in(root);
    std::error_code ec;
    auto const size = std::filesystem::file_size(file, ec);
    if (ec || size > max_file_bytes)
        return {};
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return {};
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof())
        return {};
    return read(text.str()).value_or(Settings{});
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
    return port == 0 ? std::nullopt : port;
}

std::uint16_t port_in(std::filesystem::path const& root) {
    auto const port = load(root).port;
    if (port != 0)
        return port;
    return read_port_in_force(root).value_or(default_port);
}

json::Value to_json(Settings const& settings) {
    json::Array clients;
    for (auto const& client : settings.clients) {
        json::Object entry;
        entry.add("id", client.id)
            .add("name", client.name)
            .add("spaces", json::strings(client.spaces))
            .add("writes", client.writes)
            .add("asks_first", client.asks_first)
            .add("allowed_at_ms", client.allowed_at_ms);
        clients.push_back(std::move(entry));
    }
    return json::Object{}.add("port", settings.port).add("clients", std::move(clients));
}

}
