/*
 * Carries questions and change notices from the MCP server's threads to the chat loop, and the
 * person's answers back. Hands queues under its lock and wakes the loop, which drains the queue
 * with take(); Server then keeps each shown question under an id until answered() or
 * refuse_waiting() settles it. Replies are called outside the lock.
 */
#include "app/chat_loop/steps.h"

#include "core/white_space.h"

namespace zorv_mac::chat_loop {

using zorv_host::mcp::Reply;

Hands::Hands(std::function<void()> wake) : m_wake(std::move(wake)) {}

void Hands::ask(zorv_host::mcp::AskedFirst asked, Reply reply) {
    auto answer = std::make_shared<Reply>(std::move(reply));
    {
        std::lock_guard lock(m_mutex);
        if (!m_closed) {
            m_queue.push_back(heard::Ask{std::move(asked), answer});
            // Clearing the local pointer marks the question as queued; if it is still set below,
            // the channel was closed and the question is refused there.
            answer.reset();
        }
    }
    if (answer) {
        // Nobody is left to ask: the change is not allowed.
        (*answer)(false);
        return;
    }
    if (m_wake)
        m_wake();
}

void Hands::changed(zorv_host::mcp::ChatChange change) {
    {
        std::lock_guard lock(m_mutex);
        if (m_closed)
            return;
        m_queue.push_back(
            heard::Changed{change.app, std::string(zorv_core::white_space::trimmed(change.intent)), change.change});
    }
    if (m_wake)
        m_wake();
}

std::optional<Heard> Hands::take() {
    std::lock_guard lock(m_mutex);
    if (m_queue.empty())
        return std::nullopt;
    auto next = std::move(m_queue.front());
    m_queue.pop_front();
    return next;
}

void Hands::close() {
    std::deque<Heard> left;
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        // Swapped out so that the refusals run without the lock; change notices left in the queue
        // are just dropped.
        left.swap(m_queue);
    }
    for (auto& item : left)
        if (auto* ask = std::get_if<heard::Ask>(&item))
            (*ask->answer)(false);
}

Server::Server(std::function<void()> wake) : m_hands(std::make_shared<Hands>(std::move(wake))) {}

Server::~Server() {
    // Shown questions are refused first, then the queued ones; sessions may still share the Hands
    // afterwards, and find it closed.
    refuse_waiting();
    m_hands->close();
}

std::uint64_t Server::waiting_for(std::shared_ptr<Reply> answer) {
    auto id = ++m_last_id;
    m_waiting[id] = std::move(answer);
    return id;
}

bool Server::answered(std::uint64_t id, std::string_view option) {
    auto found = m_waiting.find(id);
    if (found == m_waiting.end())
        return false;
    // Taken out of the map before the call, so a second answer to the same id finds nothing and
    // returns false.
    auto answer = std::move(found->second);
    m_waiting.erase(found);
    (*answer)(option == "allow" || option == "allow-for-conversation");
    return true;
}

void Server::refuse_waiting() {
    auto waiting = std::move(m_waiting);
    m_waiting.clear();
    for (auto& [id, answer] : waiting)
        (*answer)(false);
}

std::string question_text(std::string_view what) {
    // "Delete it?." becomes "Delete it?", and an empty text becomes "?".
    while (!what.empty() && (what.back() == '?' || what.back() == '.'))
        what.remove_suffix(1);
    return std::string(what) + "?";
}

zorv_agent::hub::OfferedMcp offered(std::string const& address, std::string const& token, std::uint16_t port,
                                    std::filesystem::path const& bridge) {
    zorv_agent::hub::OfferedMcp mcp;
    mcp.name = "tallowin";
    mcp.address = address;
    mcp.headers = {{"Authorization", "Bearer " + token}};
    mcp.bridge = bridge;
    mcp.bridge_env = {{"ZORV_MCP_TOKEN", token}, {"ZORV_MCP_PORT", std::to_string(port)}};
    return mcp;
}

}
