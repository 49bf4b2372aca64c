// chat: the MCP listener of the in-app chat agent. The agent of a space's conversation is
// given that space's data as tools on a second loopback listener, apart from the main
// endpoint and from mcp.json: it starts on a port the system chooses with the first
// session and stops when the last one ends. Each session has a token of its own, valid
// exactly while the session is open, so an agent reaches only its own conversation's
// space, and only while the conversation runs. Every change it makes is put to the person
// in the chat first, and the conversation hears of each change made.
//
// States: no session and no listener; n sessions on one listener and port. Opening the
// first session starts a listener; ending the last stops it; a later first session gets
// a new listener, as a rule on another port.
//
// Locks: listening, then sessions, when both are held; answering takes only the sessions
// lock, and releases it before the request is answered.
#pragma once

#include "host/mcp/caller.h"
#include "host/mcp/http.h"
#include "host/mcp/space_access.h"

#include "core/agent.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace zorv_host::mcp {

// A change the agent made, as the conversation hears of it.
struct ChatChange {
    std::string app;
    std::string intent;
    std::uint64_t change = 0;
    bool operator==(ChatChange const&) const = default;
};

// How the listener reaches the conversation; the chat loop implements it. Both calls come
// on the listener's connection threads and must only hand their message on.
class ChatSteps {
public:
    virtual ~ChatSteps();
    // Puts the question to the person in the chat and returns at once.
    virtual void ask(AskedFirst asked, Reply reply) = 0;
    virtual void changed(ChatChange change) = 0;
};

struct ChatSession;
class ChatServing;

// One open session as the chat loop holds it; dropping it ends the session.
class ChatAccess {
public:
    ChatAccess(std::shared_ptr<ChatServing> serving, std::shared_ptr<ChatSession> session, std::uint16_t port);
    ChatAccess(ChatAccess&&) noexcept = default;
    // Ends this session before taking the other's.
    ChatAccess& operator=(ChatAccess&& other) noexcept;
    ~ChatAccess();

    // "http://127.0.0.1:<port>/mcp".
    std::string address() const;
    std::string const& token() const;
    std::uint16_t port() const { return m_port; }

private:
    std::shared_ptr<ChatServing> m_serving;
    std::shared_ptr<ChatSession> m_session;
    std::uint16_t m_port = 0;
};

class ChatMcp {
public:
    explicit ChatMcp(std::shared_ptr<HostAccess> host, http::Limits limits = {},
                     std::chrono::milliseconds approval_wait = approval_limit);

    zorv_core::Result<ChatAccess> open(std::string const& space, zorv_core::agent::AgentKind agent,
                                       std::shared_ptr<ChatSteps> steps);

private:
    std::shared_ptr<ChatServing> m_serving;
};

}
