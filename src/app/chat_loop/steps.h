// steps: how the chat MCP server reaches the conversation of its session. The server's
// threads hand a question (may the agent change this?) or the news of a data change to
// the Hands, which only queue it as a Heard message; the loop's Server shows the questions
// and keeps them waiting for the person's answer under ids of its own, counted from
// 2^32 + 1 so that they never meet the agent session's request ids.
#pragma once

#include "agent/hub/start.h"
#include "host/mcp/chat.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace zorv_mac::chat_loop {

namespace heard {
struct Ask {
    zorv_host::mcp::AskedFirst question;
    std::shared_ptr<zorv_host::mcp::Reply> answer;  // called at most once
};
struct Changed {
    std::string app;
    std::string intent;  // trimmed
    std::uint64_t commit = 0;
};
}
using Heard = std::variant<heard::Ask, heard::Changed>;

// The sending side of the unbounded Heard channel, shared by the loop's server and every
// chat MCP session opened for its agent.
class Hands final : public zorv_host::mcp::ChatSteps {
public:
    // `wake` is called (on the server's thread, never under the lock) after each message.
    explicit Hands(std::function<void()> wake = {});
    void ask(zorv_host::mcp::AskedFirst asked, zorv_host::mcp::Reply reply) override;
    void changed(zorv_host::mcp::ChatChange change) override;

    // The loop's side: the next message, without waiting; and the close when the loop
    // goes, after which questions are refused at once and changes dropped.
    std::optional<Heard> take();
    void close();

private:
    std::mutex m_mutex;
    std::deque<Heard> m_queue;
    bool m_closed = false;
    std::function<void()> m_wake;
};

inline constexpr std::uint64_t first_question_id = 4'294'967'297ull;

// The questions of the chat MCP server that wait for the person.
class Server {
public:
    explicit Server(std::function<void()> wake = {});
    ~Server();
    Server(Server const&) = delete;
    Server& operator=(Server const&) = delete;

    std::shared_ptr<Hands> const& hands() const { return m_hands; }
    // Keeps the answer of a question shown to the person; gives its id.
    std::uint64_t waiting_for(std::shared_ptr<zorv_host::mcp::Reply> answer);
    // Whether the id was a waiting question; the change is allowed for "allow" and
    // "allow-for-conversation".
    bool answered(std::uint64_t id, std::string_view option);
    void refuse_waiting();
    bool has_waiting() const { return !m_waiting.empty(); }

private:
    std::shared_ptr<Hands> m_hands;
    std::map<std::uint64_t, std::shared_ptr<zorv_host::mcp::Reply>> m_waiting;
    std::uint64_t m_last_id = first_question_id - 1;
};

// The question as the person reads it: without its closing "?" and "." marks, then "?".
std::string question_text(std::string_view what);

// The chat MCP server as it is offered to the agent.
zorv_agent::hub::OfferedMcp offered(std::string const& address, std::string const& token, std::uint16_t port,
                                    std::filesystem::path const& bridge);

}
