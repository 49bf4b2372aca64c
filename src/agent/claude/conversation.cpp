/*
 * Drives one session as a loop of single steps: each takes one agent line or one command, handles
 * it and says whether the session is over. Lines that concern neither control nor the end of a
 * turn go through the Stream, whose events are passed to the link. The running and interrupting
 * flags, the prompt queue and the map of open asks decide what a line or command may do. A failed
 * write comes back as true and must travel up as such, since that ends the session.
 */
#include "agent/claude/conversation.h"

#include "core/overloaded.h"

#include <boost/asio/experimental/awaitable_operators.hpp>

namespace zorv_agent::claude {

using namespace boost::asio::experimental::awaitable_operators;
using namespace zorv_core::agent;

// Gives an empty array when the prompt yields neither pictures nor texts; on_command drops such a
// prompt instead of starting a turn with it.
Json content(hub::Prompt const& prompt, std::filesystem::path const& folder) {
    Json blocks = Json::array();
    for (auto const& picture : link::picture_data(prompt.pictures))
        blocks.push_back(Json{{"type", "image"}, {"source", {{"type", "base64"}, {"media_type", picture.media_type}, {"data", picture.data}}}});
    for (auto const& text : link::prompt_texts(prompt, folder))
        blocks.push_back(Json{{"type", "text"}, {"text", text}});
    return blocks;
}

// Members are built in the order they are declared, m_stream before m_folder, so the stream is
// given the folder before it is moved from. The link is kept by reference and must outlive the
// conversation.
Conversation::Conversation(wire::Wire wire, std::string session, std::filesystem::path folder, link::Words words, link::Link& link)
    : m_wire(std::move(wire)), m_session(std::move(session)), m_stream(folder), m_folder(std::move(folder)), m_words(std::move(words)),
      m_link(link) {}

net::awaitable<bool> Conversation::step(channel::Receiver<link::Command>& commands) {
    for (;;) {
        if (auto polled = m_wire.poll()) {
            if (auto* line = std::get_if<Json>(&*polled))
                co_return co_await on_line(*line);
            m_link.stop_report(m_words);
            co_return true;
        }
        if (auto command = link::next_command(commands))
            co_return co_await on_command(std::move(*command));
        // Whichever wait ends first cancels the other. Its result is not used: the loop polls both
        // sources again, the line first.
        co_await (m_wire.fill() || commands.wait());
    }
}

// True means failure, which has then already been reported to the link, so callers only pass it
// on.
net::awaitable<bool> Conversation::send(Json const& value) {
    if (auto failed = co_await m_wire.send(value)) {
        m_link.stop_report(m_words);
        co_return true;
    }
    co_return false;
}

net::awaitable<bool> Conversation::on_line(Json const& line) {
    auto type = json::text(line, "type");
    if (type == "result")
        co_return co_await on_result(line);
    if (type == "system" && json::text(line, "subtype") == "status" && json::text(line, "permissionMode") == "default")
        co_return co_await without_auto_mode("default");
    if (type == "control_request")
        co_return co_await on_request(line);
    if (type == "control_cancel_request") {
        auto id = json::copy_or_null(line, "request_id");
        // Open asks are keyed by our own number, so the agent's id has to be searched for. Nothing
        // is written back; a later Answer with that number finds no entry and is ignored.
        std::erase_if(m_asks, [&](auto const& entry) { return entry.second.request_id == id; });
        co_return false;
    }
    for (auto& event : m_stream.line(line))
        m_link.emit(std::move(event));
    co_return false;
}

net::awaitable<bool> Conversation::on_request(Json const& line) {
    auto request_id = json::copy_or_null(line, "request_id");
    auto request = json::copy_or_null(line, "request");
    if (json::text(request, "subtype") != "can_use_tool") {
        Json refusal{{"type", "control_response"},
                     {"response", {{"subtype", "error"}, {"request_id", request_id}, {"error", "tallowin doesn't answer this request."}}}};
        co_return co_await send(refusal);
    }
    auto ask = Ask::of(request_id, request, m_folder);
    // An ask that arrives between a Cancel and the turn's result is answered at once, or it would
    // stay open in a turn that is being ended.
    if (m_interrupting || !m_running)
        co_return co_await respond(request_id, ask.withdrawn());
    auto tool = m_stream.described(json::text_or_empty(request, "tool_name"), json::copy_or_null(request, "input"));
    auto number = ++m_ask_counter;
    m_link.emit(Permission{number, tool.title, tool.kind, tool.paths, command_asked(tool.kind, request), ask.options});
    m_asks.emplace(number, std::move(ask));
    co_return false;
}

net::awaitable<bool> Conversation::on_result(Json const& line) {
    if (!m_running)
        co_return false;
    if (co_await withdraw_asks())
        co_return true;
    // The flags are cleared before begin can run, so a queued prompt starts a turn that can itself
    // be interrupted. The old interrupting value goes to ending, which needs it to tell a
    // cancelled turn from a failed one.
    m_running = false;
    bool const interrupting = std::exchange(m_interrupting, false);
    m_link.emit(link::event_of(ending(line, interrupting), m_words));
    // One result starts one queued prompt: with B and C waiting behind A, the result of A begins
    // B, and C waits for the result of B.
    if (!m_queued.empty()) {
        auto next = std::move(m_queued.front());
        m_queued.pop_front();
        co_return co_await begin(std::move(next));
    }
    co_return false;
}

net::awaitable<bool> Conversation::on_command(link::Command command) {
    if (auto* prompt = std::get_if<link::PromptCommand>(&command)) {
        auto blocks = content(prompt->prompt, m_folder);
        if (blocks.empty())
            co_return false;
        if (m_running) {
            m_queued.push_back(std::move(blocks));
            co_return false;
        }
        co_return co_await begin(std::move(blocks));
    }
    if (std::holds_alternative<link::Cancel>(command)) {
        // Only prompts queued before the Cancel are dropped; one that arrives while the interrupt
        // is under way is queued and begins at the result.
        m_queued.clear();
        if (co_await withdraw_asks())
            co_return true;
        if (m_running && !m_interrupting) {
            m_interrupting = true;
            co_return co_await interrupt();
        }
        co_return false;
    }
    if (auto* answer = std::get_if<link::Answer>(&command)) {
        auto found = m_asks.find(answer->request);
        if (found == m_asks.end())
            co_return false;
        auto ask = std::move(found->second);
        m_asks.erase(found);
        co_return co_await respond(ask.request_id, ask.answer(answer->option));
    }
    // Stop, or every handle gone.
    if (!co_await withdraw_asks() && m_running)
        co_await interrupt();
    co_return true;
}

net::awaitable<bool> Conversation::begin(Json blocks) {
    m_running = true;
    Json message{{"type", "user"},
                 {"message", {{"role", "user"}, {"content", std::move(blocks)}}},
                 {"parent_tool_use_id", nullptr},
                 {"session_id", m_session}};
    co_return co_await send(message);
}

net::awaitable<bool> Conversation::respond(Json const& request_id, Json answer) {
    Json response{{"type", "control_response"},
                  {"response", {{"subtype", "success"}, {"request_id", request_id}, {"response", std::move(answer)}}}};
    co_return co_await send(response);
}

net::awaitable<bool> Conversation::interrupt() {
    auto number = ++m_interrupt_counter;
    Json request{{"type", "control_request"},
                 {"request_id", "interrupt-" + std::to_string(number)},
                 {"request", {{"subtype", "interrupt"}}}};
    co_return co_await send(request);
}

net::awaitable<bool> Conversation::withdraw_asks() {
    // The map is emptied before the first write, and a failed write leaves the remaining asks
    // unanswered, since the session is then over.
    auto waiting = std::exchange(m_asks, {});
    for (auto const& [number, ask] : waiting)
        if (co_await respond(ask.request_id, ask.withdrawn()))
            co_return true;
    co_return false;
}

net::awaitable<bool> Conversation::without_auto_mode(std::string const& mode) {
    auto number = ++m_accept_edits_counter;
    Json request{{"type", "control_request"},
                 {"request_id", "accept-edits-" + std::to_string(number)},
                 {"request", {{"subtype", "set_permission_mode"}, {"mode", "acceptEdits"}}}};
    bool failed = co_await send(request);
    // Only the first switch tells the person; later ones repeat the request silently under the ids
    // accept-edits-2, accept-edits-3 and so on.
    if (number == 1)
        m_link.emit(WithoutAutoMode{m_words.name + " reported its permission mode as " + mode +
                                    ", so it asks before running commands, as before."});
    co_return failed;
}

}
