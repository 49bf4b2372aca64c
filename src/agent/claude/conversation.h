// conversation: a started Claude Code session. Prompts become stream JSON user messages;
// output lines go to the stream reader; `can_use_tool` requests become permission events
// whose answers go back; prompts that arrive during a turn wait in a queue; Cancel writes
// one `interrupt` request per turn; a turn ends with Claude Code's `result` line.
//
// Turn states: idle -> running (a user message written) -> running while interrupting
// (Cancel) -> idle (the `result`; at once running again when a prompt was queued). Asks
// exist only while running and not interrupting; `result`, Cancel and Stop withdraw them.
// The session is over after Stop, the command channel closing, the end of the agent's
// output, or any failed write.
#pragma once

#include "agent/channel_asio.h"
#include "agent/claude/asks.h"
#include "agent/claude/stream.h"
#include "agent/link.h"
#include "agent/wire.h"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <deque>
#include <map>

namespace zorv_agent::claude {

namespace net = boost::asio;  // <boost/asio/...>
using json::Json;

// A prompt as Claude Code takes it: image blocks, then text blocks.
Json content(hub::Prompt const& prompt, std::filesystem::path const& folder);

class Conversation {
public:
    Conversation(wire::Wire wire, std::string session, std::filesystem::path folder, link::Words words, link::Link& link);

    // Waits for the agent's next line or the next command (the line first when both are
    // there) and handles it; true when the session is over.
    net::awaitable<bool> step(channel::Receiver<link::Command>& commands);
    // Asks Claude Code to accept edits when it did not start in its auto mode; true when
    // the write failed.
    net::awaitable<bool> without_auto_mode(std::string const& mode);

private:
    net::awaitable<bool> on_line(Json const& line);
    net::awaitable<bool> on_request(Json const& line);
    net::awaitable<bool> on_result(Json const& line);
    net::awaitable<bool> on_command(link::Command command);
    net::awaitable<bool> begin(Json content);
    net::awaitable<bool> respond(Json const& request_id, Json answer);
    net::awaitable<bool> interrupt();
    net::awaitable<bool> withdraw_asks();
    net::awaitable<bool> send(Json const& value);

    wire::Wire m_wire;
    std::string m_session;
    Stream m_stream;
    std::filesystem::path m_folder;
    std::deque<Json> m_queued;
    std::map<std::uint64_t, Ask> m_asks;
    std::uint64_t m_ask_counter = 0;
    std::uint64_t m_interrupt_counter = 0;
    std::uint64_t m_accept_edits_counter = 0;
    bool m_running = false;
    bool m_interrupting = false;
    link::Words m_words;
    link::Link& m_link;
};

}
