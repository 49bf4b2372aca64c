// client_call: the Caller of an allowed outside client, made for one request with a copy
// of the client's record as it was when the request arrived.
#pragma once

#include "host/mcp/caller.h"
#include "host/mcp/clients.h"

#include <chrono>
#include <memory>

namespace zorv_host::mcp {

// The open spaces of the client's list that have a folder in the data root, in the host's
// order; a space that fails to open is left out.
std::vector<std::shared_ptr<SpaceAccess>> reachable(HostAccess& host, clients::McpClient const& client);

class ClientCall : public Caller {
public:
    ClientCall(std::shared_ptr<HostAccess> host, std::shared_ptr<Approvals> approvals, clients::McpClient client,
               std::chrono::milliseconds approval_wait = approval_limit);

    std::vector<std::shared_ptr<SpaceAccess>> reachable() override;
    bool writes() override { return m_client.writes; }
    bool asks_first() override { return m_client.asks_first; }
    Sentence unreached(std::string const& space_id) override;
    std::string instructions() override;
    zorv_core::Result<void, Sentence> approved(SpaceAccess& space, std::string const& what) override;
    zorv_core::Result<std::vector<zorv_core::json::Object>, Sentence> read(SpaceAccess& space, OneOffRead read) override;
    zorv_core::Result<zorv_core::host::Commit, Sentence> write(SpaceAccess& space, zorv_core::host::Write const& write) override;
    zorv_core::Result<void, Sentence> check_write(SpaceAccess& space, zorv_core::host::Write const& write) override;
    zorv_core::Result<zorv_core::json::Value, Sentence> call(SpaceAccess& space, std::string const& app,
                                                           std::string const& function,
                                                           zorv_core::json::Array const& arguments) override;

private:
    std::shared_ptr<HostAccess> m_host;
    std::shared_ptr<Approvals> m_approvals;
    clients::McpClient m_client;
    std::chrono::milliseconds m_approval_wait;
};

}
