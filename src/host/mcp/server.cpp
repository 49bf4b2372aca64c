/*
 * Turns the saved settings into a running endpoint and answers the requests that reach it. A
 * change from the window goes through change_settings, which saves it, and then listen_as_chosen,
 * which brings the listener and the status into line with the settings. A request enters at
 * answer, which finds a client id from the token, then the client's record from the id, and hands
 * a copy of that record to the JSON-RPC layer. Tokens and records are held apart, and a request
 * needs both, so taking away either one shuts a client out.
 */
#include "host/mcp/server.h"

#include "host/mcp/client_call.h"
#include "host/mcp/gate.h"
#include "host/mcp/rpc.h"

#include "core/atomic_file.h"
#include "core/log.h"
#include "core/mcp_settings.h"
#include "core/white_space.h"

#include <algorithm>
#include <mutex>
#include <optional>

namespace zorv_host::mcp {

namespace json = zorv_core::json;
using clients::McpClient;
using clients::Settings;

// The state behind McpServer, shared by its methods and the requests the listener passes in. It
// has to be owned by a shared_ptr, since listen_as_chosen hands out a weak_from_this.
class Serving : public http::Answers, public std::enable_shared_from_this<Serving> {
public:
    // The first status takes its port from m_settings, not from the parameter already moved from.
    // That works only while m_settings is declared before m_status, because members are
    // initialised in the order of declaration.
    Serving(std::shared_ptr<HostAccess> host, std::shared_ptr<KeptTokens> kept, std::shared_ptr<Approvals> approvals,
            std::filesystem::path bridge, ServerOptions options, Settings settings)
        : bridge(std::move(bridge)),
          host(std::move(host)),
          kept(std::move(kept)),
          approvals(std::move(approvals)),
          options(options),
          m_settings(std::move(settings)),
          m_status(NoClient{m_settings.port}) {}

    http::Response answer(http::Request const& request) override;
    void listen_as_chosen();

    // Returns a copy, so callers can go through the clients without the lock while another change
    // replaces the settings.
    Settings settings() const {
        std::scoped_lock lock(m_settings_mutex);
        return m_settings;
    }
    // Changes the settings and saves them, under the settings lock, so that two changes
    // are written in the order they were made.
    template<class Change>
    zorv_core::Result<void> change_settings(Change&& change) {
        // The change takes effect only once the file holds it: a failed save leaves the
        // server with what the file says, as the next start will read it.
        std::scoped_lock lock(m_settings_mutex);
        // The change works on a copy, so a failed save has nothing to roll back.
        auto next = m_settings;
        change(next);
        auto saved = clients::save(host->root(), next);
        if (saved)
            m_settings = std::move(next);
        return saved;
    }
    void add_token(std::string id, std::string token) {
        std::scoped_lock lock(m_tokens_mutex);
        m_tokens.emplace_back(std::move(id), std::move(token));
    }
    void remove_tokens(std::string const& id) {
        std::scoped_lock lock(m_tokens_mutex);
        // Takes out every token held under the id, not just the first.
        std::erase_if(m_tokens, [&](auto const& entry) { return entry.first == id; });
    }
    McpStatus status() const {
        std::scoped_lock lock(m_status_mutex);
        return m_status;
    }

    // Held for the whole of one allow, so that two allowed at once never get the same id
    // (and one token in the keyring). Taken before any other lock of the serving state.
    std::mutex allowing;

    // Set once in the constructor and const from then on, so these members are read without a
    // lock.
    std::filesystem::path const bridge;
    std::shared_ptr<HostAccess> const host;
    std::shared_ptr<KeptTokens> const kept;
    std::shared_ptr<Approvals> const approvals;
    ServerOptions const options;

private:
    mutable std::mutex m_settings_mutex;  // guards m_settings
    Settings m_settings;
    mutable std::mutex m_tokens_mutex;  // guards m_tokens
    std::vector<std::pair<std::string, std::string>> m_tokens;  // (client id, token)
    std::mutex m_listening_mutex;  // guards m_listening; taken before m_status_mutex
    std::unique_ptr<http::Listening> m_listening;
    mutable std::mutex m_status_mutex;  // guards m_status
    McpStatus m_status;
};

namespace {

// One text for a missing token, a token nobody holds and a token whose client is no longer in the
// settings.
constexpr char const* unknown_client =
    "tallowin doesn't know this client: allow it in tallowin's Settings › MCP and use the token it shows.";

Sentence text_of(zorv_core::Error const& error) { return error.to_string(); }

// Turns the error into a sentence for the window; success passes through unchanged.
zorv_core::Result<void, Sentence> saved(zorv_core::Result<void> result) {
    if (!result)
        return zorv_core::make_unexpected(text_of(result.error()));
    return {};
}

std::string command_line(std::uint16_t port, std::string const& token) {
    return "claude mcp add --transport http tallowin http://127.0.0.1:" + std::to_string(port) +
           "/mcp --header \"Authorization: Bearer " + token + "\"";
}

// Whether two paths name the same place, component by component once "." and ".." steps
// and trailing separators are taken out.
bool same_place(std::filesystem::path const& a, std::filesystem::path const& b) {
    auto parts = [](std::filesystem::path const& path) {
        std::vector<std::filesystem::path> kept;
        // A normalised path with a trailing separator ends in an empty component, so "/data/zorv/"
        // and "/data/zorv" compare equal only once empty ones are dropped. The work is on the text
        // alone: a symbolic link and its target count as different places.
        for (auto const& part : path.lexically_normal())
            if (!part.empty())
                kept.push_back(part);
        return kept;
    };
    return parts(a) == parts(b);
}

std::string server_entry(Serving const& serving, std::string const& token) {
    json::Object env;
    env.add("ZORV_MCP_TOKEN", token);
    auto const root = serving.host->root();
    // The bridge finds the port through the data root, so the entry names the root whenever it
    // isn't the default one, and also when the default can't be worked out.
    auto const fallback = serving.host->default_root();
    if (!fallback || !same_place(root, *fallback))
        env.add("ZORV_ROOT", root.string());
    auto const server = json::Object{}.add("command", serving.bridge.string()).add("env", std::move(env));
    auto text = json::pretty(json::Object{}.add("mcpServers", json::Object{}.add("tallowin", server)));
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

}

KeptTokens::~KeptTokens() = default;

std::uint16_t port_of(McpStatus const& status) {
    // Every state has a port member; a new state without one would not compile here.
    return std::visit([](auto const& state) { return state.port; }, status);
}

http::Response Serving::answer(http::Request const& request) {
    // These checks need no token, so a request they refuse never reaches the token comparison.
    if (auto refusal = refused_before_the_token(request))
        return std::move(*refusal);
    std::optional<std::string> holder;
    if (auto token = presented_token(request.header("authorization"))) {
        // Each lock ends with its own block, before the call below. That call can wait for a
        // person's approval, and a lock held so long would stall the settings window and other
        // requests.
        std::scoped_lock lock(m_tokens_mutex);
        holder = holder_of(*token, m_tokens);
    }
    std::optional<McpClient> client;
    if (holder) {
        std::scoped_lock lock(m_settings_mutex);
        for (auto const& candidate : m_settings.clients)
            if (!client && candidate.id == *holder)
                client = candidate;
    }
    // Also reached when the token is known but its client isn't in the settings, as in the moment
    // during allow between adding the token and saving the record.
    if (!client)
        return http::Response::words(401, unknown_client).with("WWW-Authenticate", "Bearer realm=\"tallowin\"");
    if (auto refusal = unsupported_version(request))
        return std::move(*refusal);
    ClientCall call(host, approvals, std::move(*client), options.approval_wait);
    return answered(call, request.body);
}

void Serving::listen_as_chosen() {
    std::uint16_t port = 0;
    std::size_t count = 0;
    {
        // Port and count are read under one lock so that they belong to the same settings, and the
        // lock is released before the listening lock is taken.
        std::scoped_lock lock(m_settings_mutex);
        port = m_settings.port;
        count = m_settings.clients.size();
    }
    std::scoped_lock lock(m_listening_mutex);
    std::optional<McpStatus> status;
    // The listener stays when a client is left and the port still fits: one bound to 4000 stays
    // for a setting of 4000 or 0 and is replaced for 5000. When it stays, status is left empty and
    // the stored one is kept.
    if (!(m_listening && count > 0 && (port == 0 || port == m_listening->port()))) {
        // Closed before the new one is opened, so the two never exist side by side. If the new
        // port can't be bound, nothing listens.
        m_listening.reset();
        status = NoClient{port};
        if (count > 0) {
            // The listener gets a weak pointer because this object owns the listener: a shared one
            // would form a cycle that keeps both alive.
            auto listened = http::listen(port, weak_from_this(), options.limits);
            if (listened) {
                m_listening = std::move(*listened);
                status = Answering{m_listening->port()};
            } else {
                status = PortTaken{port};
            }
        }
    }
    // The bridge reads the port from the data root: with a port chosen by the system, it
    // finds the one in force there, also when the listener stayed where it was. It is
    // written before the status tells anyone the port.
    if (port == 0 && m_listening) {
        // The file is written only when it doesn't already hold the bound port. A failed write is
        // logged and the endpoint goes on answering.
        auto const bound = m_listening->port();
        if (zorv_core::mcp_settings::read_port_in_force(host->root()) != bound)
            if (auto written = zorv_core::atomic_file::write(zorv_core::mcp_settings::port_in_force_file(host->root()),
                                                             std::to_string(bound));
                !written)
                zorv_core::log::failed("the MCP server's port in force was not written", written.error().to_string());
    }
    if (!status)
        return;
    std::scoped_lock status_lock(m_status_mutex);
    m_status = *status;
}

McpServer McpServer::start(std::shared_ptr<HostAccess> host, std::shared_ptr<KeptTokens> kept,
                           std::shared_ptr<Approvals> approvals, std::filesystem::path bridge, ServerOptions options) {
    auto settings = zorv_core::mcp_settings::load(host->root());
    // The settings are copied in, not moved, because the loop below still reads their clients.
    auto serving = std::make_shared<Serving>(std::move(host), std::move(kept), std::move(approvals), std::move(bridge),
                                             options, settings);
    for (auto const& client : settings.clients)
        if (auto token = serving->kept->read(client.id); token && *token)
            serving->add_token(client.id, std::move(**token));
    // Comes after the tokens are loaded, so that no early request is refused for a token not yet
    // read.
    serving->listen_as_chosen();
    return McpServer(std::move(serving));
}

McpStatus McpServer::status() const { return m_serving->status(); }
// The port chosen in the settings, which may be 0; the port in use is in status.
std::uint16_t McpServer::port() const { return m_serving->settings().port; }
std::vector<McpClient> McpServer::clients() const { return m_serving->settings().clients; }

zorv_core::Result<AllowedClient, Sentence> McpServer::allow(std::string const& name, std::vector<std::string> spaces) {
    auto const trimmed = std::string(zorv_core::white_space::trimmed(name));
    if (trimmed.empty())
        return zorv_core::make_unexpected(Sentence("A client needs a name, such as Claude Code."));
    std::scoped_lock allowing(m_serving->allowing);
    // Chosen against the current clients, which is why the allowing lock must already be held.
    auto const id = clients::id_for(trimmed, m_serving->settings().clients);
    auto token = clients::fresh_token();
    if (!token)
        return zorv_core::make_unexpected(text_of(token.error()));
    // The keyring comes before the settings: if it fails, no client has been listed and no token
    // is in memory.
    if (!m_serving->kept->keep(id, *token))
        return zorv_core::make_unexpected(
            Sentence("The system keyring didn't keep the client's token, so it wasn't allowed. Try again."));
    McpClient client{id, trimmed, std::move(spaces), false, true, m_serving->host->now_ms()};
    m_serving->add_token(id, *token);
    auto const save = m_serving->change_settings([&](Settings& settings) { settings.clients.push_back(client); });
    // Runs after a failed save too. The settings are then unchanged, so at most it tries a taken
    // port again.
    m_serving->listen_as_chosen();
    if (!save)
        return zorv_core::make_unexpected(text_of(save.error()));
    // Taken from the status, not the settings: with a setting of 0 and a listener bound to 51234,
    // the command must say 51234.
    auto const port = port_of(m_serving->status());
    AllowedClient allowed{client, *token, command_line(port, *token), server_entry(*m_serving, *token)};
    return allowed;
}

zorv_core::Result<void, Sentence> McpServer::revoke(std::string const& id) {
    // Requests with this token are refused from here on, whatever happens to the steps below.
    // Every step runs even if an earlier one failed; the errors are looked at last.
    m_serving->remove_tokens(id);
    auto const forgotten = m_serving->kept->forget(id);
    auto const save = m_serving->change_settings(
        [&](Settings& settings) { std::erase_if(settings.clients, [&](McpClient const& c) { return c.id == id; }); });
    m_serving->listen_as_chosen();
    if (!save)
        return zorv_core::make_unexpected(text_of(save.error()));
    // A token left in the keyring isn't loaded at the next start, since start reads tokens only
    // for clients in the settings.
    if (!forgotten)
        return zorv_core::make_unexpected(text_of(forgotten.error()));
    return {};
}

namespace {

// Shared path of the setters that change one client: find it, change it, save, listen. An id that
// matches no client changes nothing, yet the settings are still saved and the result is that of
// the save.
template<class Set>
zorv_core::Result<void, Sentence> set_on(Serving& serving, std::string const& id, Set&& set) {
    auto const save = serving.change_settings([&](Settings& settings) {
        auto found = std::find_if(settings.clients.begin(), settings.clients.end(), [&](McpClient const& c) { return c.id == id; });
        if (found != settings.clients.end())
            set(*found);
    });
    serving.listen_as_chosen();
    return saved(save);
}

}

zorv_core::Result<void, Sentence> McpServer::set_spaces(std::string const& id, std::vector<std::string> spaces) {
    // The list can be moved because set_on calls this at most once.
    return set_on(*m_serving, id, [&](McpClient& client) { client.spaces = std::move(spaces); });
}

zorv_core::Result<void, Sentence> McpServer::set_writes(std::string const& id, bool writes) {
    return set_on(*m_serving, id, [&](McpClient& client) { client.writes = writes; });
}

zorv_core::Result<void, Sentence> McpServer::set_asks_first(std::string const& id, bool asks_first) {
    return set_on(*m_serving, id, [&](McpClient& client) { client.asks_first = asks_first; });
}

zorv_core::Result<McpStatus, Sentence> McpServer::set_port(std::uint16_t port) {
    auto const save = m_serving->change_settings([&](Settings& settings) { settings.port = port; });
    m_serving->listen_as_chosen();
    if (!save)
        return zorv_core::make_unexpected(text_of(save.error()));
    // A port that can't be bound is not an error here: the setting is saved and the caller learns
    // of it from a PortTaken status.
    return m_serving->status();
}

zorv_core::Result<void, Sentence> McpServer::undo(std::string const& space, std::uint64_t change) {
    auto opened = m_serving->host->open_space(space);
    if (!opened)
        return zorv_core::make_unexpected(text_of(opened.error()));
    return (*opened)->try_undo_change(change);
}

std::vector<ClientChange> McpServer::changes(std::string const& client, std::size_t limit) const {
    auto const all = m_serving->settings().clients;
    auto const found = std::find_if(all.begin(), all.end(), [&](McpClient const& c) { return c.id == client; });
    if (found == all.end())
        return {};
    std::vector<ClientChange> changes;
    // Each space is asked for up to the full limit, since all of the newest changes may lie in one
    // space. With limit 2 and times 9, 7 in one and 8, 3 in another, the merged list 9, 8, 7, 3 is
    // cut to 9, 8.
    for (auto const& space : reachable(*m_serving->host, *found)) {
        auto some = space->changes_of_client(client, limit);
        changes.insert(changes.end(), some.begin(), some.end());
    }
    // Changes with the same time keep the order in which their spaces were visited.
    std::stable_sort(changes.begin(), changes.end(), [](ClientChange const& a, ClientChange const& b) { return a.at > b.at; });
    if (changes.size() > limit)
        changes.resize(limit);
    return changes;
}

}
