// conversation: a started Agent Client Protocol session. Prompts become `session/prompt`
// requests; `session/update` notifications become events (through Updates); permission
// requests are put to the person and answered with the chosen option; prompts that arrive
// during a turn wait; Cancel writes `session/cancel` once per turn.
//
// Per turn: idle -> running (`session/prompt` written) -> canceling (optional) -> idle when
// the prompt's answer arrives, and at once running again when a prompt was queued. Every
// ask still waiting at a Cancel, a Stop or a turn's end is answered cancelled.
#pragma once

#include "agent/acp/client.h"
#include "agent/acp/updates.h"
#include "agent/channel_asio.h"
#include "agent/link.h"

#include <boost/asio/awaitable.hpp>

#include <deque>
#include <map>

namespace zorv_agent::acp {

// A prompt as the agent takes it: pictures (when it takes them), the text, resource links.
Json content(hub::Prompt const& prompt, std::filesystem::path const& folder, bool pictures);

class Conversation {
public:
    Conversation(Client& client, std::string session, std::filesystem::path folder, link::Words words, link::Link& link, bool pictures);

    // True when the session is over.
    net::awaitable<bool> step(channel::Receiver<link::Command>& commands);

private:
    net::awaitable<bool> on_message(SessionMessage const& message);
    net::awaitable<bool> on_command(link::Command const& command);
    net::awaitable<bool> on_turn_end(Outcome const& outcome);
    net::awaitable<bool> prompt(Json blocks);
    net::awaitable<bool> cancel_turn();
    net::awaitable<void> reject_permissions();
    bool written(std::error_code const& failed);

    Client& m_client;
    std::string m_session;
    std::filesystem::path m_folder;
    link::Words m_words;
    link::Link& m_link;
    bool m_pictures = false;

    std::deque<Json> m_queued;
    std::map<std::uint64_t, Json> m_asks;  // ask number to the request's id
    Updates m_updates;
    std::uint64_t m_ask_counter = 0;
    std::optional<std::uint64_t> m_prompt;  // the running `session/prompt`
    bool m_canceling = false;
};

}
