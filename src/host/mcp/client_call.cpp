/*
 * Answers one request of an outside client by passing each piece of work to the space it concerns
 * with the client's id attached, so the space can tell whose read, change or call it is. The
 * client's record is held from construction on, so the spaces it lists stay the same for the life
 * of the object, while the host's own list is asked for anew each time. Questions to the person go
 * through the shared approvals and block the calling thread until person_answered returns.
 */
#include "host/mcp/client_call.h"

#include <algorithm>

namespace zorv_host::mcp {

std::vector<std::shared_ptr<SpaceAccess>> reachable(HostAccess& host, clients::McpClient const& client) {
    std::vector<std::shared_ptr<SpaceAccess>> spaces;
    auto ids = host.spaces();
    if (!ids)
        return spaces;
    // Walking the host's ids gives the host's order and drops ids that only the client lists: with
    // a, b, c in the host and c, x, a in the client the result is a, c.
    for (auto const& id : *ids) {
        if (std::find(client.spaces.begin(), client.spaces.end(), id) == client.spaces.end())
            continue;
        if (auto space = host.open_space(id))
            spaces.push_back(std::move(*space));
    }
    return spaces;
}

ClientCall::ClientCall(std::shared_ptr<HostAccess> host, std::shared_ptr<Approvals> approvals, clients::McpClient client,
                       std::chrono::milliseconds approval_wait)
    : m_host(std::move(host)), m_approvals(std::move(approvals)), m_client(std::move(client)), m_approval_wait(approval_wait) {}

// The qualifier is needed: a plain reachable(...) would find this member, which takes no
// arguments.
std::vector<std::shared_ptr<SpaceAccess>> ClientCall::reachable() { return mcp::reachable(*m_host, m_client); }

Sentence ClientCall::unreached(std::string const& space_id) {
    return "This client doesn't reach a space " + space_id + " in tallowin: list_spaces lists those it does.";
}

std::string ClientCall::instructions() {
    return "tallowin keeps a person's apps and what they hold in spaces. Start with list_spaces, then call "
           "<space>__describe to see a space's apps, tables and functions before reading or changing anything. Reads "
           "are SQL selects checked like the apps' own queries. Every change is kept in the space's history with the "
           "intent you give it, and the person can undo it in tallowin.";
}

zorv_core::Result<void, Sentence> ClientCall::approved(SpaceAccess& space, std::string const& what) {
    return person_answered([&](AskedFirst asked, Reply reply) { m_approvals->ask(std::move(asked), std::move(reply)); },
                           AskedFirst{m_client.name, space.name(), what}, m_approval_wait);
}

zorv_core::Result<std::vector<zorv_core::json::Object>, Sentence> ClientCall::read(SpaceAccess& space, OneOffRead read) {
    // Set over whatever the caller filled in, so the read counts as this client's. The parameter
    // is a copy, so the caller's own value is untouched.
    read.client = m_client.id;
    return space.read_for_client(read);
}

zorv_core::Result<zorv_core::host::Commit, Sentence> ClientCall::write(SpaceAccess& space, zorv_core::host::Write const& write) {
    return space.write_on_behalf(write, ForClient{m_client.id});
}

zorv_core::Result<void, Sentence> ClientCall::check_write(SpaceAccess& space, zorv_core::host::Write const& write) {
    return space.check_write(write, ForClient{m_client.id});
}

zorv_core::Result<zorv_core::json::Value, Sentence> ClientCall::call(SpaceAccess& space, std::string const& app,
                                                                   std::string const& function,
                                                                   zorv_core::json::Array const& arguments) {
    return space.call_on_behalf(app, function, arguments, ForClient{m_client.id});
}

}
