// mcp_model: what the MCP settings page draws: the local server with its allowed clients
// and their recent changes (McpModel), the cloud's MCP endpoint with the account's remote
// clients (CloudMcpModel), and the window's queue of edits to remote clients, one at a time
// per client (CloudMcpSync). Plain values, used on the UI thread.
#pragma once

#include "app/live/cloud.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zorv_mac::live::mcp_model {

struct SpaceChoice {
    std::string id, name;
    bool operator==(SpaceChoice const&) const = default;
};

struct ChangeRow {
    std::string space, space_name, intent;
    std::int64_t commit = 0;
    std::uint64_t at_ms = 0;
    bool undone = false;
    bool undoable = false;
    bool operator==(ChangeRow const&) const = default;
};

struct ClientRow {
    std::string id, name;
    std::vector<std::string> spaces;
    std::vector<ChangeRow> changes;  // newest first, at most 5
    std::uint64_t allowed_at_ms = 0;
    bool writes = false;
    bool asks_first = true;
    bool operator==(ClientRow const&) const = default;
};

struct CloudClientRow {
    std::string id, name, slug;
    std::vector<std::string> spaces;
    bool writes = false;
    bool allows_writes = false;
    bool token_writes = false;
    std::uint64_t version = 0;
    std::uint64_t created_at = 0;
    std::optional<std::uint64_t> last_used_at;
    std::vector<ChangeRow> changes;
    bool changes_unavailable = false;
    bool pending = false;
    bool operator==(CloudClientRow const&) const = default;
};

struct Setup {
    std::string name, command, json, token;
    std::string client;  // the allowed client's id
    bool operator==(Setup const&) const = default;
};

struct CloudMcpModel {
    std::string endpoint;
    std::string command;
    std::vector<SpaceChoice> spaces;
    std::vector<CloudClientRow> clients;
    std::optional<std::string> trouble;
    bool signed_in = false;

    static CloudMcpModel for_address(std::string const& address, bool signed_in);
    std::string reaches(CloudClientRow const& row) const;
    bool operator==(CloudMcpModel const&) const = default;
};

enum class ServerState { Starting, WaitingForClient, Answering, PortTaken };

struct McpModel {
    std::string address;
    std::vector<SpaceChoice> spaces;
    std::vector<ClientRow> clients;
    std::optional<Setup> setup;
    std::optional<std::string> port_problem;
    CloudMcpModel cloud;
    std::uint16_t port = 0;
    ServerState state = ServerState::Starting;

    // While the server starts; without a port (the settings not read yet) no address shows.
    static McpModel starting(std::optional<std::uint16_t> port, std::string const& cloud_address, bool signed_in);
    std::string reaches(ClientRow const& row) const;
    bool operator==(McpModel const&) const = default;
};

std::string local_address(std::uint16_t port);
CloudClientRow cloud_client_row(cloud::McpClient const& client);

struct ClientPatch {
    std::optional<std::vector<std::string>> spaces;
    std::optional<bool> writes;
    bool operator==(ClientPatch const&) const = default;
};
struct Revoke {
    bool operator==(Revoke const&) const = default;
};
using ClientOp = std::variant<ClientPatch, Revoke>;

struct PendingClientOp {
    ClientOp sent;
    std::optional<ClientOp> waiting;
};

// What to send now: an update with the row's version, or a revoke.
struct UpdateRequest {
    ClientPatch patch;
    std::uint64_t version = 0;
    bool operator==(UpdateRequest const&) const = default;
};
using ClientRequest = std::variant<UpdateRequest, Revoke>;

namespace next {
struct Send {
    ClientRequest request;
    bool operator==(Send const&) const = default;
};
struct Nothing {
    bool operator==(Nothing const&) const = default;
};
struct Reload {
    bool operator==(Reload const&) const = default;
};
}
using Next = std::variant<next::Send, next::Nothing, next::Reload>;

struct CloudMcpSync {
    std::vector<CloudClientRow> rows;
    std::map<std::string, PendingClientOp> pending;
    std::uint64_t finished = 0;

    std::optional<ClientRequest> enqueue(std::string const& id, ClientOp op);
    Next finish_update(std::string const& id, std::optional<CloudClientRow> row);
    void finish_revoke(std::string const& id);
    bool finish_load(std::uint64_t finished_at_start, std::vector<CloudClientRow> loaded);
    std::optional<std::vector<std::string>> desired_spaces(std::string const& id) const;
    std::vector<CloudClientRow> displayed() const;
};

}
