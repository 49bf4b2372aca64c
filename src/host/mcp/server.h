// server: the MCP server for outside clients. The live layer starts it once; the window's
// MCP settings work through its methods, which save mcp.json after every change.
//
// The endpoint listens on 127.0.0.1 only while at least one client is allowed, on the port
// the settings name. Its states (McpStatus), moved by listen_as_chosen after every change:
//   NoClient(port)   no client allowed, not listening; the settings' port
//   Answering(port)  listening; the port bound (differs from the settings only when they say 0)
//   PortTaken(port)  the settings' port could not be bound; tried again at the next change
//
// Requests: the gate, then the Bearer token compared in constant time with every allowed
// client's, then JSON-RPC on behalf of a copy of that client's record. Tokens are kept in
// the system keyring through KeptTokens, never in mcp.json, and never logged.
//
// Locks of the serving state: allowing, settings, tokens, listening, status. Allowing is
// held through one whole allow, before the others; the settings and token locks are never
// held together nor with the listening lock; the status lock is taken only while the
// listening lock is held.
#pragma once

#include "host/mcp/caller.h"
#include "host/mcp/clients.h"
#include "host/mcp/http.h"
#include "host/mcp/space_access.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zorv_host::mcp {

// Keeps client tokens outside mcp.json; the live layer implements it over the keyring.
class KeptTokens {
public:
    virtual ~KeptTokens();
    virtual zorv_core::Result<void> keep(std::string const& client, std::string const& token) = 0;
    // The token, or nothing when none is kept.
    virtual zorv_core::Result<std::optional<std::string>> read(std::string const& client) = 0;
    virtual zorv_core::Result<void> forget(std::string const& client) = 0;
};

struct NoClient {
    std::uint16_t port = 0;
    bool operator==(NoClient const&) const = default;
};
struct Answering {
    std::uint16_t port = 0;
    bool operator==(Answering const&) const = default;
};
struct PortTaken {
    std::uint16_t port = 0;
    bool operator==(PortTaken const&) const = default;
};
using McpStatus = std::variant<NoClient, Answering, PortTaken>;

std::uint16_t port_of(McpStatus const& status);

struct AllowedClient {
    clients::McpClient client;
    std::string token;
    std::string command;  // adds the endpoint to Claude Code
    std::string entry;    // the bridge as an MCP server, for clients that start one
};

struct ServerOptions {
    http::Limits limits;
    std::chrono::milliseconds approval_wait = approval_limit;
};

class Serving;

class McpServer {
public:
    // Reads mcp.json and the kept tokens and listens as chosen. A client whose token can't
    // be read stays listed and is refused until it is allowed again.
    static McpServer start(std::shared_ptr<HostAccess> host, std::shared_ptr<KeptTokens> kept,
                           std::shared_ptr<Approvals> approvals, std::filesystem::path bridge,
                           ServerOptions options = {});

    McpStatus status() const;
    std::uint16_t port() const;
    std::vector<clients::McpClient> clients() const;

    zorv_core::Result<AllowedClient, Sentence> allow(std::string const& name, std::vector<std::string> spaces);
    // Forgets the token before anything else can fail, so that a client whose removal could
    // not be saved is still refused after a restart.
    zorv_core::Result<void, Sentence> revoke(std::string const& id);
    zorv_core::Result<void, Sentence> set_spaces(std::string const& id, std::vector<std::string> spaces);
    zorv_core::Result<void, Sentence> set_writes(std::string const& id, bool writes);
    zorv_core::Result<void, Sentence> set_asks_first(std::string const& id, bool asks_first);
    zorv_core::Result<McpStatus, Sentence> set_port(std::uint16_t port);

    // Takes back a change a client made.
    zorv_core::Result<void, Sentence> undo(std::string const& space, std::uint64_t change);
    // The changes that client made over the spaces it reaches, newest first, at most `limit`.
    std::vector<ClientChange> changes(std::string const& client, std::size_t limit) const;

private:
    explicit McpServer(std::shared_ptr<Serving> serving) : m_serving(std::move(serving)) {}
    std::shared_ptr<Serving> m_serving;
};

}
