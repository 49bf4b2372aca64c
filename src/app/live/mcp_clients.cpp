// MCP: the approvals and kept tokens of the local server, starting and keeping it, its
// clients allowed, revoked and changed, and the MCP clients of the cloud.
#include "agent/channel_asio.h"
#include "app/live/controller.h"

#include "app/live/pool_asio.h"
#include "app/live/state.h"
#include "app/log.h"

#include "core/data_root.h"
#include "host/mcp/hosted.h"

#include <algorithm>
#include <cstdlib>
#include <type_traits>

namespace zorv_mac::live {

namespace fs = std::filesystem;
namespace json = zorv_core::json;
using zorv_core::Error;
using zorv_core::Result;

// ---- approvals and tokens -------------------------------------------------------------------

mcp::Asking mcp::Asking::make(Pool const& wakes) {
    // The sender is copied into the Sheets that starting_mcp makes and by asking_sender, while the
    // one receiver waits in the state until take_asking moves it out.
    auto [sender, receiver] = zorv_agent::channel::make<AskedOfThePerson>(executor_of(wakes));
    return {std::move(sender), std::move(receiver)};
}

// Request and reply are moved into one message, so whoever takes it from the channel also holds
// the only means of answering the server.
void mcp::Sheets::ask(zorv_host::mcp::AskedFirst asked, zorv_host::mcp::Reply reply) {
    // When the window's end is gone the request is dropped here, and with it the reply,
    // which the server reads as no answer at once.
    m_sender.send(AskedOfThePerson{std::move(asked), std::move(reply)});
}

// The data root is part of the name, so the same client id under two roots has two separate
// entries: client "c1" with root "/data/a" becomes "c1 for /data/a". Keeping, reading and
// forgetting all build the name here; with another format, tokens kept earlier would no longer be
// found.
std::string mcp::KeychainTokens::account(std::string const& client) const { return client + " for " + m_root.string(); }

Result<void> mcp::KeychainTokens::keep(std::string const& client, std::string const& token) {
    return m_secrets->keep(account(client), token);
}

Result<std::optional<std::string>> mcp::KeychainTokens::read(std::string const& client) {
    return m_secrets->read(account(client));
}

Result<void> mcp::KeychainTokens::forget(std::string const& client) { return m_secrets->forget(account(client)); }

// For a single taker: the receiver is moved out of the shared state, so a second call gets only
// what the move left behind.
zorv_agent::channel::Receiver<AskedOfThePerson> Live::take_asking() { return std::move(m_state->asking.receiver); }

zorv_agent::channel::Sender<AskedOfThePerson> Live::asking_sender() const { return m_state->asking.sender; }

// Turns true in keep_mcp_server, not when starting_mcp is called or its task ends.
bool Live::mcp_started() const { return m_state->mcp_server != nullptr; }

void Live::forget_mcp_setup() { m_state->mcp_setup.reset(); }

// ---- MCP ------------------------------------------------------------------------------------

Task<zorv_host::mcp::McpServer> Live::starting_mcp() {
    // The environment is read here on the calling thread, before the job is spawned. This root is
    // worked out apart from root(), under which the tokens are filed.
    auto default_root = zorv_core::data_root::chosen({nullptr, std::getenv("XDG_DATA_HOME"), std::getenv("HOME")});
    auto tokens = std::make_shared<mcp::KeychainTokens>(root(), m_state->mac.mcp_secrets);
    auto sheets = std::make_shared<mcp::Sheets>(m_state->asking.sender);
    zorv_host::mcp::ServerOptions options;
    options.approval_wait = m_state->approval_wait;
    // The job captures what it needs instead of this, so it never reaches back into the Live
    // object. The finished server is only handed to the caller; until keep_mcp_server receives it,
    // the other methods behave as if there were none.
    return spawn(m_state->pool, [host = m_state->host, default_root, tokens, sheets, bridge = m_state->mac.bridge, options] {
        return zorv_host::mcp::McpServer::start(zorv_host::mcp::hosted(host, default_root), tokens, sheets, bridge, options);
    });
}

// Held by shared_ptr because the jobs on the pool copy the pointer: a server replaced here lives
// on until the last job using it has ended.
void Live::keep_mcp_server(zorv_host::mcp::McpServer server) {
    m_state->mcp_server = std::make_shared<zorv_host::mcp::McpServer>(std::move(server));
}

void Live::set_mcp_port(std::uint16_t port) {
    if (!m_state->mcp_server)
        return;
    // The caller hears nothing of a failure, which goes to the log alone. mcp() asks the server
    // for its port on each call, so the window follows what the server holds.
    if (auto kept = m_state->mcp_server->set_port(port); !kept)
        log::failed("the MCP server's port wasn't kept", kept.error());
}

void Live::keep_mcp_setup(zorv_host::mcp::AllowedClient const& allowed) {
    // One setup is kept at a time, and allowing another client replaces it. It holds the token in
    // memory until forget_mcp_setup or the client's revoke clears it; the id at the end is what
    // revoke_mcp_client compares.
    m_state->mcp_setup = mcp_model::Setup{allowed.client.name, allowed.command, allowed.entry, allowed.token, allowed.client.id};
}

Task<Result<zorv_host::mcp::AllowedClient, std::string>> Live::allow_mcp_client(std::string const& name,
                                                                                std::vector<std::string> spaces) {
    using Answer = Result<zorv_host::mcp::AllowedClient, std::string>;
    // ready gives a task that already has its answer, so the caller handles this case and the
    // spawned one in the same way.
    if (!m_state->mcp_server)
        return ready<Answer>(tl::unexpected(std::string("tallowin is still getting its MCP server ready. Try again in a moment.")));
    return spawn(m_state->pool, [server = m_state->mcp_server, name, spaces = std::move(spaces)]() -> Answer { return server->allow(name, spaces); });
}

// Comes back empty when there is nothing to report and with the error's text when the server's
// revoke fails. The setup is dropped first, on the calling thread, whether or not the revoke then
// succeeds.
Task<std::optional<std::string>> Live::revoke_mcp_client(std::string const& id) {
    // The way to connect a client whose access goes is no longer worth showing.
    if (m_state->mcp_setup && m_state->mcp_setup->client == id)
        m_state->mcp_setup.reset();
    if (!m_state->mcp_server)
        return ready<std::optional<std::string>>(std::nullopt);
    return spawn(m_state->pool, [server = m_state->mcp_server, id]() -> std::optional<std::string> {
        auto revoked = server->revoke(id);
        if (revoked)
            return std::nullopt;
        log::failed("an MCP client's token wasn't removed from the system keyring", revoked.error());
        return revoked.error();
    });
}

Task<Result<void, std::string>> Live::undo_mcp_change(std::string const& space, std::int64_t commit) {
    if (!m_state->mcp_server)
        return ready<Result<void, std::string>>({});
    // Checked before the cast below, since the rows carry commits as signed numbers and the server
    // takes unsigned ones: -1 would turn into 18446744073709551615.
    if (commit < 0)
        return ready<Result<void, std::string>>(tl::unexpected(std::string("That change isn't in the space's history.")));
    return spawn(m_state->pool, [server = m_state->mcp_server, space, commit]() -> Result<void, std::string> {
        return server->undo(space, static_cast<std::uint64_t>(commit));
    });
}

// An empty result means the list was kept, or that there is no server or no such client; text
// comes back only when keeping the list failed. Unlike allowing and revoking, this runs on the
// calling thread.
std::optional<std::string> Live::reach_with_mcp_client(std::string const& client, std::string const& space, bool reach) {
    if (!m_state->mcp_server)
        return std::nullopt;
    auto clients = m_state->mcp_server->clients();
    auto found = std::find_if(clients.begin(), clients.end(), [&](auto const& c) { return c.id == client; });
    if (found == clients.end())
        return std::nullopt;
    auto spaces = found->spaces;
    // set_spaces takes the whole list, so the current one is copied and changed. Removing the
    // space before adding it keeps it from being listed twice: with a and b, reaching a gives b,
    // a, and no longer reaching it gives b.
    spaces.erase(std::remove(spaces.begin(), spaces.end(), space), spaces.end());
    if (reach)
        spaces.push_back(space);
    auto kept = m_state->mcp_server->set_spaces(client, spaces);
    if (kept)
        return std::nullopt;
    log::failed("the spaces an MCP client reaches weren't kept", kept.error());
    return kept.error();
}

// The client isn't looked up first, as reach_with_mcp_client does; the id goes straight to the
// server, and an error it gives becomes the returned text.
std::optional<std::string> Live::let_mcp_client_write(std::string const& client, bool writes) {
    if (!m_state->mcp_server)
        return std::nullopt;
    auto kept = m_state->mcp_server->set_writes(client, writes);
    if (kept)
        return std::nullopt;
    log::failed("what an MCP client may do wasn't kept", kept.error());
    return kept.error();
}

std::optional<std::string> Live::let_mcp_client_ask_first(std::string const& client, bool asks_first) {
    if (!m_state->mcp_server)
        return std::nullopt;
    auto kept = m_state->mcp_server->set_asks_first(client, asks_first);
    if (kept)
        return std::nullopt;
    log::failed("whether an MCP client asks first wasn't kept", kept.error());
    return kept.error();
}

Task<Result<void, std::string>> Live::let_chat_read_data(std::string const& space_id, bool allowed) {
    return spawn(m_state->pool, [host = m_state->host, client = m_state->cloud, space_id, allowed]() -> Result<void, std::string> {
        // The lookup, the check for a link and the cloud's call all end in one Answer, so a single
        // path below handles every failure. The precise reason goes to the log, while the person
        // gets the same sentence each time.
        auto space = host->space(space_id);
        // A space on this computer is always read by the chat's agent.
        auto done = !space            ? cloud::Answer<void>(tl::unexpected(problem_of(space.error())))
                    : !space->link() ? cloud::Answer<void>(tl::unexpected(cloud::failed("only a space in tallowin cloud keeps whether the chat's agent reads its data")))
                                     : client->let_chat_read_data(*space, allowed);
        if (done)
            return {};
        log::failed("Chat's agent reading a space's data wasn't changed", error_of(done.error()));
        return tl::unexpected(std::string("tallowin cloud didn't hear this, so nothing changed. Try again once the space is reached."));
    });
}

// Spaces and clients come from two calls, one after the other, and a failure of either ends the
// whole fetch with its error, so the caller never gets a half-filled page.
Task<cloud::Answer<Live::CloudMcp>> Live::fetch_cloud_mcp() {
    return spawn(m_state->pool, [client = m_state->cloud]() -> cloud::Answer<CloudMcp> {
        CloudMcp out;
        auto spaces = client->spaces();
        if (!spaces)
            return tl::unexpected(spaces.error());
        for (auto const& space : *spaces)
            out.spaces.push_back({space.id, space.name});
        auto clients = client->mcp_clients();
        if (!clients)
            return tl::unexpected(clients.error());
        for (auto const& mcp_client : *clients)
            out.clients.push_back(mcp_model::cloud_client_row(mcp_client));
        return out;
    });
}

// Answers with the whole updated row, not just success, because CloudMcpSync::finish_update takes
// the version for the next waiting edit from such a row.
Task<cloud::Answer<mcp_model::CloudClientRow>> Live::update_cloud_mcp_client(std::string const& id, cloud::McpClientPatch const& patch) {
    return spawn(m_state->pool, [client = m_state->cloud, id, patch]() -> cloud::Answer<mcp_model::CloudClientRow> {
        auto updated = client->update_mcp_client(id, patch);
        if (!updated)
            return tl::unexpected(updated.error());
        return mcp_model::cloud_client_row(*updated);
    });
}

Task<cloud::Answer<void>> Live::revoke_cloud_mcp_client(std::string const& id) {
    return spawn(m_state->pool, [client = m_state->cloud, id] { return client->revoke_mcp_client(id); });
}

Task<Result<void, std::string>> Live::undo_cloud_mcp_change(std::string const& space, std::int64_t commit) {
    return spawn(m_state->pool, [client = m_state->cloud, space, commit]() -> Result<void, std::string> {
        auto undone = client->undo_mcp_change(space, commit);
        if (!undone) {
            // Only a refusal or a failure is logged; the other kinds reach the person through the
            // returned text alone.
            auto kind = undone.error().kind;
            if (kind == cloud::Problem::Kind::Refused || kind == cloud::Problem::Kind::Failed)
                log::failed("a remote MCP change wasn't undone", undone.error().text);
            return tl::unexpected(cloud::trouble(undone.error()));
        }
        // There are two layers to unwrap: the outer one says whether the call went through, and
        // the optional inside holds text when it did but the change wasn't undone. Only an empty
        // optional counts as success.
        if (*undone)
            return tl::unexpected(**undone);
        return {};
    });
}

// Empty until the server is kept, so callers must cope with an id that has no name here.
std::map<std::string, std::string> Live::mcp_client_names() const {
    std::map<std::string, std::string> names;
    if (m_state->mcp_server)
        for (auto const& client : m_state->mcp_server->clients())
            names.emplace(client.id, client.name);
    return names;
}

mcp_model::McpModel Live::mcp() {
    using mcp_model::ServerState;
    auto address = cloud_address();
    bool signed_in = m_state->cloud->account().has_value();
    // Until the server has read mcp.json on the pool, the window reads nothing of it: a
    // large file would hold the first frame back.
    if (!m_state->mcp_server)
        return mcp_model::McpModel::starting(std::nullopt, address, signed_in);
    mcp_model::McpModel model;
    auto status = m_state->mcp_server->status();
    // The last branch takes every status that isn't one of the two named above it. A new kind of
    // status would compile and show as PortTaken, so give it a branch of its own.
    model.state = std::visit(
        [](auto const& s) {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, zorv_host::mcp::NoClient>)
                return ServerState::WaitingForClient;
            else if constexpr (std::is_same_v<S, zorv_host::mcp::Answering>)
                return ServerState::Answering;
            else
                return ServerState::PortTaken;
        },
        status);
    // The address uses the port carried by the status, while model.port further down comes from
    // the server's port().
    model.address = mcp_model::local_address(zorv_host::mcp::port_of(status));
    // Spaces keep the order of space_order, and an id the host can't give a space for is skipped.
    // This must run before the clients are read, since their changes look up space names in
    // model.spaces.
    if (auto order = space_order())
        for (auto const& id : *order)
            if (auto space = m_state->host->space(id))
                model.spaces.push_back({id, space_file::space_file(*space).name});
    for (auto const& client : m_state->mcp_server->clients()) {
        mcp_model::ClientRow row;
        row.id = client.id;
        row.name = client.name;
        row.spaces = client.spaces;
        // The row's time is unsigned, so a negative one becomes 0 instead of wrapping round to a
        // huge value.
        row.allowed_at_ms = client.allowed_at_ms < 0 ? 0 : static_cast<std::uint64_t>(client.allowed_at_ms);
        row.writes = client.writes;
        row.asks_first = client.asks_first;
        for (auto const& change : m_state->mcp_server->changes(client.id, 5)) {
            // A change in a space that isn't listed is still shown, under the space's id in place
            // of its name.
            auto choice = std::find_if(model.spaces.begin(), model.spaces.end(), [&](auto const& c) { return c.id == change.space; });
            row.changes.push_back({change.space, choice == model.spaces.end() ? change.space : choice->name, change.intent,
                                   static_cast<std::int64_t>(change.id), change.at < 0 ? 0 : static_cast<std::uint64_t>(change.at),
                                   change.undone, change.undoable});
        }
        model.clients.push_back(std::move(row));
    }
    model.port = m_state->mcp_server->port();
    model.setup = m_state->mcp_setup;
    // Fills in only the endpoint, the command and the sign-in state. The cloud's spaces and
    // clients stay empty here, as they need the calls fetch_cloud_mcp makes on the pool.
    model.cloud = mcp_model::CloudMcpModel::for_address(address, signed_in);
    return model;
}

}
