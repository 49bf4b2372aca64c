/*
 * Answers the in-app agent's MCP requests over one loopback listener shared by the open sessions.
 * ChatMcp::open makes a token, registers a session and returns a ChatAccess whose destruction ends
 * it; the first session starts the listener and removing the last stops it. A request finds its
 * session by token and is answered through a ChatCall made for that request alone. Committed
 * changes are told to the session's ChatSteps, which also receives the approval questions.
 */
#include "host/mcp/chat.h"

#include "host/mcp/clients.h"
#include "host/mcp/gate.h"
#include "host/mcp/rpc.h"

#include "core/white_space.h"

#include <mutex>
#include <vector>

namespace zorv_host::mcp {

// Requests read these fields without a lock, so they must not change once add() has stored the
// session. A request holds its own shared_ptr, so a session removed meanwhile lives until that
// request is done.
struct ChatSession {
    std::string token;
    std::string space;
    std::shared_ptr<ChatSteps> steps;
    zorv_core::agent::AgentKind agent;
};

class ChatServing : public http::Answers, public std::enable_shared_from_this<ChatServing> {
public:
    ChatServing(std::shared_ptr<HostAccess> host, http::Limits limits, std::chrono::milliseconds approval_wait)
        : host(std::move(host)), limits(limits), approval_wait(approval_wait) {}

    http::Response answer(http::Request const& request) override;
    zorv_core::Result<std::uint16_t> add(std::shared_ptr<ChatSession> session);
    void remove(ChatSession const* session);

    std::shared_ptr<HostAccess> const host;
    http::Limits const limits;
    std::chrono::milliseconds const approval_wait;

private:
    std::mutex m_listening_mutex;  // guards m_listening; taken before m_sessions_mutex
    std::unique_ptr<http::Listening> m_listening;
    std::mutex m_sessions_mutex;  // guards m_sessions
    std::vector<std::shared_ptr<ChatSession>> m_sessions;  // in the order they were opened
};

namespace {

namespace json = zorv_core::json;

// The Caller of a chat request.
class ChatCall : public Caller {
public:
    ChatCall(ChatServing const& serving, std::shared_ptr<ChatSession> session)
        : m_serving(serving), m_session(std::move(session)) {}

    std::vector<std::shared_ptr<SpaceAccess>> reachable() override {
        auto space = opened();
        if (!space || !space->chat_reads_data())
            return {};
        return {space};
    }
    bool lists_spaces() override { return false; }
    bool writes() override { return true; }
    bool asks_first() override { return true; }
    Sentence unreached(std::string const& space_id) override {
        if (space_id != m_session->space)
            return "This conversation reaches only the space it is in, whose tools begin with " + m_session->space + "__.";
        // The session's own space gets here when reachable() left it out, as it does when
        // chat_reads_data() is false.
        return "An owner or admin of this space turned off Chat's agent reading its data, because what you read goes "
               "to your provider, so tallowin gives you no tools for its rows. Build from the apps' files, and if the "
               "person asks about their data, tell them an owner or admin can let Chat's agent read it from the "
               "space's menu.";
    }
    std::string instructions() override {
        return "tallowin gives you the space this conversation is in. Call <space>__describe to see its apps, their "
               "tables and the functions they offer, then read rows with <space>__read to answer the person's "
               "questions about what they keep, or to shape an app around their real data. Each change you make asks "
               "the person first in Chat and is kept in the space's history, where they can undo it.";
    }
    // Blocks the thread serving the request until the person answers, the Reply is dropped or
    // approval_wait passes. `steps` can be captured by reference because person_answered runs the
    // lambda before it starts to wait.
    zorv_core::Result<void, Sentence> approved(SpaceAccess& space, std::string const& what) override {
        auto const& steps = m_session->steps;
        return person_answered([&](AskedFirst asked, Reply reply) { steps->ask(std::move(asked), std::move(reply)); },
                               AskedFirst{"Chat", space.name(), what}, m_serving.approval_wait);
    }
    zorv_core::Result<std::vector<json::Object>, Sentence> read(SpaceAccess& space, OneOffRead read) override {
        return space.read_for_client(read);
    }
    zorv_core::Result<zorv_core::host::Commit, Sentence> write(SpaceAccess& space, zorv_core::host::Write const& write) override {
        auto const app = write.app;
        auto const intent = std::string(zorv_core::white_space::trimmed(write.intent));
        // A failed write returns here, so ChatSteps hears only of changes that were made, and of
        // those only the ones with a commit id.
        auto commit = ZORV_TRY(space.write_on_behalf(write, agent()));
        if (commit.id)
            m_session->steps->changed(ChatChange{app, intent, *commit.id});
        return commit;
    }
    zorv_core::Result<void, Sentence> check_write(SpaceAccess& space, zorv_core::host::Write const& write) override {
        return space.check_write(write, agent());
    }
    zorv_core::Result<json::Value, Sentence> call(SpaceAccess& space, std::string const& app, std::string const& function,
                                                 json::Array const& arguments) override {
        // For app `notes` and agent kind `k` this is "app:notes asked by agent:k". The comparison
        // below relies on the space recording the function's commits under this same text.
        auto const author = "app:" + app + " asked by " + author_of(agent());
        auto const before = space.newest_commit_by(author);
        auto value = ZORV_TRY(space.call_on_behalf(app, function, arguments, agent()));
        auto const after = space.newest_commit_by(author);
        // A function may change nothing, so the newest commit is compared across the call: none
        // before and A after, or A before and B after, is told; A on both sides is not.
        if (after && (!before || before->id != after->id))
            m_session->steps->changed(ChatChange{app, after->intent, after->id});
        return value;
    }
    // Unlike reachable(), this doesn't look at chat_reads_data(), so an agent kept from the rows
    // can still get the space for an app it is building.
    std::shared_ptr<SpaceAccess> makes_apps_private_in() override {
        auto space = opened();
        return space && space->lives_in_cloud() ? space : nullptr;
    }

private:
    OnBehalf agent() const { return ForAgent{std::string(zorv_core::agent::id(m_session->agent))}; }
    std::shared_ptr<SpaceAccess> opened() {
        // The outer optional says whether opening was tried, the inner pointer whether it worked.
        // A failure is kept as null and not tried again within the request.
        if (!m_opened) {
            auto space = m_serving.host->open_space(m_session->space);
            m_opened = space ? *space : nullptr;
        }
        return *m_opened;
    }

    ChatServing const& m_serving;
    std::shared_ptr<ChatSession> m_session;
    std::optional<std::shared_ptr<SpaceAccess>> m_opened;  // opened once per request
};

}

ChatSteps::~ChatSteps() = default;

http::Response ChatServing::answer(http::Request const& request) {
    if (auto refusal = refused_before_the_token(request))
        return std::move(*refusal);
    std::shared_ptr<ChatSession> session;
    if (auto token = presented_token(request.header("authorization"))) {
        // The session is copied out so that the lock ends with this block: the call below may wait
        // on the person for as long as approval_wait, and would otherwise hold up other requests,
        // add() and remove().
        std::scoped_lock lock(m_sessions_mutex);
        for (auto const& open : m_sessions)
            if (same_token(*token, open->token))
                session = open;
    }
    if (!session)
        return http::Response::words(401, "This Chat session with tallowin has ended: tallowin gives each session a token of its own.")
            .with("WWW-Authenticate", "Bearer realm=\"tallowin\"");
    if (auto refusal = unsupported_version(request))
        return std::move(*refusal);
    ChatCall call(*this, std::move(session));
    return answered(call, request.body);
}

zorv_core::Result<std::uint16_t> ChatServing::add(std::shared_ptr<ChatSession> session) {
    // Held to the end, so that remove() can't stop the listener between the check and the
    // push_back and leave the new session with a dead port.
    std::scoped_lock lock(m_listening_mutex);
    if (!m_listening) {
        // Port 0 lets the system pick a free port. The listener gets a weak pointer because
        // ChatServing owns it and a shared one could keep both alive; this needs ChatServing to be
        // held by a shared_ptr, as ChatMcp does.
        auto listened = http::listen(0, weak_from_this(), limits);
        if (!listened)
            return zorv_core::make_unexpected(std::move(listened).error().context("listen for Chat's sessions on 127.0.0.1"));
        m_listening = std::move(*listened);
    }
    {
        std::scoped_lock sessions(m_sessions_mutex);
        m_sessions.push_back(std::move(session));
    }
    return m_listening->port();
}

void ChatServing::remove(ChatSession const* session) {
    // Declared before the lock and so destroyed after it: the listener is torn down once
    // m_listening_mutex is free again.
    std::unique_ptr<http::Listening> stopped;
    std::scoped_lock lock(m_listening_mutex);
    {
        std::scoped_lock sessions(m_sessions_mutex);
        std::erase_if(m_sessions, [&](auto const& open) { return open.get() == session; });
        // The remaining sessions were given this port, so the listener must stay. After the last
        // one goes, a later add() listens anew, perhaps on another port.
        if (!m_sessions.empty())
            return;
    }
    stopped = std::move(m_listening);
}

ChatAccess::ChatAccess(std::shared_ptr<ChatServing> serving, std::shared_ptr<ChatSession> session, std::uint16_t port)
    : m_serving(std::move(serving)), m_session(std::move(session)), m_port(port) {}

ChatAccess::~ChatAccess() {
    if (m_serving && m_session)
        m_serving->remove(m_session.get());
}

ChatAccess& ChatAccess::operator=(ChatAccess&& other) noexcept {
    if (this == &other)
        return *this;
    // Ends the session held so far. If both come from the same ChatServing, the other's session is
    // still registered, so the listener and its port survive.
    if (m_serving && m_session)
        m_serving->remove(m_session.get());
    m_serving = std::move(other.m_serving);
    m_session = std::move(other.m_session);
    m_port = other.m_port;
    return *this;
}

std::string ChatAccess::address() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/mcp"; }
std::string const& ChatAccess::token() const { return m_session->token; }

ChatMcp::ChatMcp(std::shared_ptr<HostAccess> host, http::Limits limits, std::chrono::milliseconds approval_wait)
    : m_serving(std::make_shared<ChatServing>(std::move(host), limits, approval_wait)) {}

zorv_core::Result<ChatAccess> ChatMcp::open(std::string const& space, zorv_core::agent::AgentKind agent,
                                            std::shared_ptr<ChatSteps> steps) {
    auto token = ZORV_TRY(clients::fresh_token());
    auto session = std::make_shared<ChatSession>(ChatSession{std::move(token), space, std::move(steps), agent});
    // The last step that can fail, so a failed open leaves no session registered.
    auto const port = ZORV_TRY(m_serving->add(session));
    return ChatAccess(m_serving, std::move(session), port);
}

}
