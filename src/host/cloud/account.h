// account: the signed-in account's outside MCP clients and its picture, as operations of
// the host. All but account_picture block: run them on a worker thread.
#pragma once

#include "host/cloud/carrier.h"

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zorv_host {
class Host;
}

namespace zorv_host::cloud {

struct CloudMcpChange {
    std::string space;
    std::string space_name;
    std::uint64_t commit = 0;
    std::string intent;
    std::int64_t at_ms = 0;
    bool undone = false;
    bool undoable = false;
    bool operator==(CloudMcpChange const&) const = default;
};

struct CloudMcpClient {
    std::string id;
    std::string client_id;
    std::string name;
    std::string slug;
    std::vector<std::string> spaces;
    bool writes = false;
    bool allows_writes = false;
    bool token_writes = false;
    std::uint64_t version = 0;
    std::uint64_t created_at = 0;
    std::optional<std::uint64_t> last_used_at;
    std::vector<CloudMcpChange> changes;
    bool changes_unavailable = false;
    bool operator==(CloudMcpClient const&) const = default;
};

struct CloudMcpClientPatch {
    std::optional<std::vector<std::string>> spaces;
    std::optional<bool> writes;
    std::uint64_t version = 0;
};
zorv_core::json::Value to_json(CloudMcpClientPatch const& patch);
zorv_core::json::Read<CloudMcpClient> read_mcp_client(zorv_core::json::Value const& value);

Cloud<std::vector<CloudMcpClient>> cloud_mcp_clients(Host& host);
// ChangedElsewhere when the settings changed on another device since `version`.
Cloud<CloudMcpClient> update_cloud_mcp_client(Host& host, std::string const& client, CloudMcpClientPatch const& patch);
Cloud<void> revoke_cloud_mcp_client(Host& host, std::string const& client);
// Done (empty), or refused with the cloud's sentence.
Cloud<std::optional<std::string>> undo_cloud_mcp_change(Host& host, std::string const& space, std::uint64_t commit);

inline constexpr std::size_t picture_limit = 4 * 1024 * 1024;

namespace picture {
// <root>/account/picture-<32 hex digits of the SHA-256 of the address>
std::filesystem::path picture_at(std::filesystem::path const& root, std::string const& address);
// The picture's bytes; nothing for a failure, an error status, an empty body, or a body
// over the limit (a picture cut short is never kept).
std::optional<std::string> fetched(std::string const& address, Trust const& trust);
}

std::optional<std::filesystem::path> account_picture(Host const& host);
std::optional<std::filesystem::path> fetch_account_picture(Host& host);

}
