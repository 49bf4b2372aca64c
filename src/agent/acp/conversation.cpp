/*
 * Runs one session as a series of steps, each handling a single agent message or command and
 * telling whether the session is over. A step takes messages queued during the start first, then
 * what the wire has buffered, then commands, and sleeps only when all three are empty. One prompt
 * runs at a time; its request id marks the running turn, and later prompts wait until its answer
 * arrives. Permission requests are kept under numbers of our own until the person answers or they
 * are cancelled.
 */
#include "agent/acp/conversation.h"

#include "core/white_space.h"

#include <boost/asio/experimental/awaitable_operators.hpp>

namespace zorv_agent::acp {

using namespace boost::asio::experimental::awaitable_operators;
using namespace zorv_core::agent;

Json content(hub::Prompt const& prompt, std::filesystem::path const& folder, bool pictures) {
    Json blocks = Json::array();
    if (pictures)
        for (auto const& picture : link::picture_data(prompt.pictures))
            blocks.push_back(Json{{"type", "image"}, {"data", picture.data}, {"mimeType", picture.media_type}});
    // Trimming only decides whether there is text; the text itself goes out untrimmed. A blank
    // prompt without files or pictures gives an empty array, which on_command takes as nothing to
    // send.
    if (!zorv_core::white_space::trimmed(prompt.text).empty())
        blocks.push_back(Json{{"type", "text"}, {"text", prompt.text}});
    for (auto const& file : prompt.files) {
        auto path = folder / file;
        blocks.push_back(Json{{"type", "resource_link"}, {"name", link::shown_name(path)}, {"uri", link::file_uri(path)}});
    }
    return blocks;
}

Conversation::Conversation(Client& client, std::string session, std::filesystem::path folder, link::Words words, link::Link& link,
                           bool pictures)
    : m_client(client), m_session(std::move(session)), m_folder(std::move(folder)), m_words(std::move(words)), m_link(link),
      m_pictures(pictures) {}

// Turns a write's result into the answer step gives: true, with the stop reported, when the write
// failed.
bool Conversation::written(std::error_code const& failed) {
    if (!failed)
        return false;
    m_link.stop_report(m_words);
    return true;
}

net::awaitable<bool> Conversation::step(channel::Receiver<link::Command>& commands) {
    for (;;) {
        // These arrived before anything still on the wire, so taking them first keeps the agent's
        // order.
        if (!m_client.queued().empty()) {
            auto message = std::move(m_client.queued().front());
            m_client.queued().pop_front();
            co_return co_await on_message(message);
        }
        if (auto polled = co_await m_client.poll()) {
            if (auto* message = std::get_if<SessionMessage>(&*polled))
                co_return co_await on_message(*message);
            if (auto* answer = std::get_if<Answer>(&*polled)) {
                // Only the running prompt's id ends a turn.
                if (m_prompt && answer->id == *m_prompt)
                    co_return co_await on_turn_end(answer->outcome);
                continue;  // the late answer of a request of the start
            }
            m_link.stop_report(m_words);
            co_return true;
        }
        if (auto command = link::next_command(commands))
            co_return co_await on_command(std::move(*command));
        // Whichever side wakes first cancels the other's wait. The loop then asks both again, so
        // it does not matter which one it was.
        co_await (m_client.wire().fill() || commands.wait());
    }
}

net::awaitable<bool> Conversation::on_message(SessionMessage const& message) {
    // The connection carries one session: what names another is not ours to show.
    if (auto other = json::text(message.params, "sessionId"); other && *other != m_session) {
        if (message.id)
            co_return written(co_await m_client.refuse(*message.id));
        co_return false;
    }
    if (message.method == "session/update") {
        if (auto event = m_updates.event(json::copy_or_null(message.params, "update")))
            m_link.emit(std::move(*event));
        co_return false;
    }
    if (!message.id)
        co_return false;
    // The waiting asks were already cancelled when the Cancel came, so one that arrives afterwards
    // is answered the same way without being shown to the person.
    if (m_canceling) {
        Json cancelled{{"outcome", {{"outcome", "cancelled"}}}};
        co_return written(co_await m_client.respond(*message.id, std::move(cancelled)));
    }
    // Our numbers start at 1 and stand in for the agent's id, which is kept as JSON so the
    // response can carry it back unchanged.
    auto number = ++m_ask_counter;
    auto tool_call = json::copy_or_null(message.params, "toolCall");
    auto [kind, paths] = m_updates.permission_tool(tool_call);
    std::optional<ShellCommand> command;
    // A command is shown only for a tool of the Execute kind that sent its raw input.
    if (auto const* raw = json::member(tool_call, "rawInput"); raw && kind == ToolKind::Execute)
        command = link::shell_command(json::text(*raw, "command"), {json::text(*raw, "description")});
    m_link.emit(Permission{number, m_updates.permission_title(tool_call), kind, paths, command,
                           permission_options(json::copy_or_null(message.params, "options"))});
    m_asks.emplace(number, *message.id);
    co_return false;
}

net::awaitable<bool> Conversation::prompt(Json blocks) {
    Json params{{"sessionId", m_session}, {"prompt", std::move(blocks)}};
    auto sent = co_await m_client.request("session/prompt", std::move(params));
    if (auto* failed = std::get_if<std::error_code>(&sent))
        co_return written(*failed);
    // Set only after the write succeeded, so a failed prompt never counts as a running turn.
    m_prompt = std::get<std::uint64_t>(sent);
    co_return false;
}

net::awaitable<bool> Conversation::cancel_turn() {
    Json params{{"sessionId", m_session}};
    co_return written(co_await m_client.notify("session/cancel", std::move(params)));
}

net::awaitable<void> Conversation::reject_permissions() {
    // The map is emptied before the first wait, so an ask is answered cancelled once, and a later
    // answer from the person finds nothing.
    auto waiting = std::exchange(m_asks, {});
    for (auto const& [number, id] : waiting) {
        Json cancelled{{"outcome", {{"outcome", "cancelled"}}}};
        co_await m_client.respond(id, std::move(cancelled));  // a failed write is ignored here
    }
}

net::awaitable<bool> Conversation::on_command(link::Command const& command) {
    if (auto const* given = std::get_if<link::PromptCommand>(&command)) {
        auto blocks = content(given->prompt, m_folder, m_pictures);
        if (blocks.empty())
            co_return false;
        // The blocks are built already, so a waiting prompt keeps the pictures read when it was
        // given.
        if (m_prompt) {
            m_queued.push_back(std::move(blocks));
            co_return false;
        }
        co_return co_await prompt(std::move(blocks));
    }
    if (std::holds_alternative<link::Cancel>(command)) {
        // Waiting prompts go too; otherwise the end of the cancelled turn would start the next
        // one.
        m_queued.clear();
        co_await reject_permissions();
        // A second Cancel during the same turn writes nothing more. The turn stays open until the
        // agent answers the prompt.
        if (m_prompt && !m_canceling) {
            m_canceling = true;
            co_return co_await cancel_turn();
        }
        co_return false;
    }
    if (auto const* answer = std::get_if<link::Answer>(&command)) {
        auto found = m_asks.find(answer->request);
        // The ask may have been settled by a Cancel or the turn's end before the person's choice
        // got here.
        if (found == m_asks.end())
            co_return false;
        auto id = std::move(found->second);
        m_asks.erase(found);
        Json selected{{"outcome", {{"outcome", "selected"}, {"optionId", answer->option}}}};
        co_return written(co_await m_client.respond(id, std::move(selected)));
    }
    // The remaining command ends the session. Write results are not looked at, since the step
    // returns true either way.
    co_await reject_permissions();
    if (m_prompt)
        co_await cancel_turn();
    co_return true;
}

net::awaitable<bool> Conversation::on_turn_end(Outcome const& outcome) {
    co_await reject_permissions();
    // Both marks are cleared before a queued prompt starts; a leftover canceling mark would cancel
    // that prompt's permission requests unseen.
    bool const was_canceling = std::exchange(m_canceling, false);
    m_prompt.reset();
    if (auto const* answered = std::get_if<Answered>(&outcome)) {
        auto reason = json::text_or_empty(answered->result, "stopReason");
        // A missing or unknown reason becomes Other, so the turn still ends.
        StopReason mapped = reason == "end_turn"    ? StopReason::EndTurn
                            : reason == "max_tokens" ? StopReason::MaxTokens
                            : reason == "refusal"    ? StopReason::Refusal
                            : reason == "cancelled"  ? StopReason::Canceled
                                                     : StopReason::Other;
        m_link.emit(TurnEnded{mapped});
    } else if (std::holds_alternative<Ended>(outcome)) {
        m_link.stop_report(m_words);
        co_return true;
    } else if (was_canceling) {
        // An error in answer to a cancelled prompt is shown as the cancel the person asked for,
        // not as a failure.
        m_link.emit(TurnEnded{StopReason::Canceled});
    } else if (std::get<ErrorAnswer>(outcome).code == -32000) {
        m_link.emit(Failed{m_words.sign_in_text()});
    } else {
        m_link.emit(Failed{m_words.name + " couldn't finish that request."});
    }
    // Also reached after a failed turn. One prompt is started per turn's end, oldest first: with
    // two waiting, the second stays queued until the first is answered.
    if (m_queued.empty())
        co_return false;
    auto next = std::move(m_queued.front());
    m_queued.pop_front();
    co_return co_await prompt(std::move(next));
}

}
