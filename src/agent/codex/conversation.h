// conversation: a started Codex session. Prompts become `turn/start` requests on the
// session's thread; notifications become events (through Items); approval requests are
// put to the person and answered with the chosen decision, or at once with their fallback
// while canceling or when no turn runs; prompts that arrive during a turn wait; Cancel
// writes one `turn/interrupt` per turn, as soon as the turn's id is known.
//
// Turn states: idle -> running with a pending `turn/start` -> running with a turn id
// (or idle again after an error answer) -> canceling -> interrupted -> idle on
// `turn/completed`, when the next queued prompt begins.
#pragma once

#include "agent/channel_asio.h"
#include "agent/codex/asks.h"
#include "agent/codex/items.h"
#include "agent/codex/rpc.h"
#include "agent/link.h"

#include <boost/asio/awaitable.hpp>

#include <deque>
#include <map>

namespace zorv_agent::codex {

// A prompt as Codex takes it: local images, then texts.
Json input(hub::Prompt const& prompt, std::filesystem::path const& folder);

struct Turn {
    std::optional<std::uint64_t> pending;
    std::deque<Json> queued;
    std::optional<std::string> turn_id;
    std::map<std::uint64_t, Ask> asks;
    std::uint64_t ask_counter = 0;
    bool running = false;
    bool canceling = false;
    bool interrupted = false;

    // Back to idle; the queue and the counter stay.
    void reset();
};

class Conversation {
public:
    Conversation(Rpc rpc, std::string thread, std::filesystem::path folder, link::Words words, link::Link& link);

    // True when the session is over. The agent's message is taken first when both wait.
    net::awaitable<bool> step(channel::Receiver<link::Command>& commands);

private:
    net::awaitable<bool> on_message(Json const& message);
    net::awaitable<bool> on_request(std::string const& method, Json const& id, Json const& params);
    net::awaitable<bool> on_notification(std::string const& method, Json const& params);
    net::awaitable<bool> on_turn_completed(Json const& turn);
    net::awaitable<bool> on_response(Json const& message);
    net::awaitable<bool> on_command(link::Command const& command);
    net::awaitable<bool> begin(Json input);
    net::awaitable<bool> respond(Json const& id, Json result);
    net::awaitable<bool> interrupt_if_canceling();
    net::awaitable<bool> next_queued();
    net::awaitable<bool> withdraw_asks();
    bool sent(std::error_code const& failed);

    Turn m_turn;
    Rpc m_rpc;
    std::string m_thread;
    Items m_items;
    std::filesystem::path m_folder;
    link::Words m_words;
    link::Link& m_link;
};

}
