/*
 * Runs one Codex thread, one turn at a time, between the wire to Codex and the commands of the
 * link. Each call of `step` handles one message or one command, and the handlers pass a bool back
 * up to it: true means the conversation is over. They share m_turn, which holds the running turn,
 * its open asks and the prompts waiting behind it. A prompt starts a turn or is queued; when the
 * turn completes or its start is refused, the state is reset and the next prompt begins.
 */
#include "agent/codex/conversation.h"

#include <boost/asio/experimental/awaitable_operators.hpp>

namespace zorv_agent::codex {

using namespace boost::asio::experimental::awaitable_operators;
using namespace zorv_core::agent;

Json input(hub::Prompt const& prompt, std::filesystem::path const& folder) {
    Json items = Json::array();
    for (auto const& picture : prompt.pictures)
        items.push_back(Json{{"type", "localImage"}, {"path", picture.path.string()}});
    for (auto const& text : link::prompt_texts(prompt, folder))
        items.push_back(Json{{"type", "text"}, {"text", text}, {"text_elements", Json::array()}});
    return items;
}

// The ask counter and the queue are left alone. Queued prompts must outlive the turn, and since
// numbers go on rising, a late answer to ask 3 cannot hit an ask of the next turn, which gets 4.
void Turn::reset() {
    pending.reset();
    running = false;
    canceling = false;
    interrupted = false;
    turn_id.reset();
    asks.clear();
}

// Members are initialised in the order they are declared, so m_items must stay declared before
// m_folder, which moves `folder` away.
Conversation::Conversation(Rpc rpc, std::string thread, std::filesystem::path folder, link::Words words, link::Link& link)
    : m_rpc(std::move(rpc)), m_thread(std::move(thread)), m_items(folder), m_folder(std::move(folder)), m_words(std::move(words)),
      m_link(link) {}

net::awaitable<bool> Conversation::step(channel::Receiver<link::Command>& commands) {
    for (;;) {
        if (auto polled = m_rpc.wire().poll()) {
            if (auto* message = std::get_if<Json>(&*polled))
                co_return co_await on_message(*message);
            m_link.stop_report(m_words);
            co_return true;
        }
        if (auto command = link::next_command(commands))
            co_return co_await on_command(std::move(*command));
        // Whichever side is ready first ends the wait; the loop then polls both again, the wire
        // before the commands.
        co_await (m_rpc.wire().fill() || commands.wait());
    }
}

// Despite its name, true means the write failed and the stop has been reported.
bool Conversation::sent(std::error_code const& failed) {
    if (!failed)
        return false;
    m_link.stop_report(m_words);
    return true;
}

net::awaitable<bool> Conversation::respond(Json const& id, Json result) { co_return sent(co_await m_rpc.respond(id, std::move(result))); }

net::awaitable<bool> Conversation::on_message(Json const& message) {
    auto method = json::text(message, "method");
    auto const* id = json::member(message, "id");
    auto params = json::copy_or_null(message, "params");
    if (method && id)
        co_return co_await on_request(*method, *id, params);
    if (method)
        co_return co_await on_notification(*method, params);
    if (id)
        co_return co_await on_response(message);
    co_return false;
}

net::awaitable<bool> Conversation::on_request(std::string const& method, Json const& id, Json const& params) {
    auto ask = Ask::of(method, id, params);
    if (!ask)
        co_return sent(co_await m_rpc.refuse(id));
    // Nobody can usefully choose here, but Codex still needs a reply, so the fallback goes out at
    // once.
    if (ask->options.empty() || m_turn.canceling || !m_turn.running)
        co_return co_await respond(id, ask->fallback);
    auto about = m_items.asked_about(method, params);
    auto number = ++m_turn.ask_counter;
    std::optional<ShellCommand> command;
    if (method == "item/commandExecution/requestApproval")
        command = link::shell_command(json::text(params, "command"), {json::text(params, "reason")});
    // Built before the next line moves `ask` away, because it needs the options.
    m_link.emit(Permission{number, about.title, about.kind, about.paths, command, ask->options});
    m_turn.asks.emplace(number, std::move(*ask));
    co_return false;
}

net::awaitable<bool> Conversation::on_notification(std::string const& method, Json const& params) {
    if (auto thread = json::text(params, "threadId"); thread && *thread != m_thread)
        co_return false;
    if (method == "turn/started") {
        m_turn.turn_id = json::text(json::copy_or_null(params, "turn"), "id");
        co_return co_await interrupt_if_canceling();
    }
    if (method == "turn/completed")
        co_return co_await on_turn_completed(json::copy_or_null(params, "turn"));
    if (method == "serverRequest/resolved") {
        auto resolved = json::copy_or_null(params, "requestId");
        // Codex no longer waits for these, so they are dropped without a reply; a later answer
        // finds no ask and is ignored.
        std::erase_if(m_turn.asks, [&](auto const& entry) { return entry.second.request_id == resolved; });
        co_return false;
    }
    for (auto& event : m_items.notification(method, params))
        m_link.emit(std::move(event));
    co_return false;
}

net::awaitable<bool> Conversation::on_turn_completed(Json const& turn) {
    if (!m_turn.running)
        co_return false;
    // Open asks get their replies before the reset, which would otherwise discard them. The reset
    // in turn comes before next_queued, or it would wipe out the state of the turn just begun.
    if (co_await withdraw_asks())
        co_return true;
    auto ended = ending(turn);
    m_turn.reset();
    m_link.emit(link::event_of(ended, m_words));
    co_return co_await next_queued();
}

net::awaitable<bool> Conversation::on_response(Json const& message) {
    auto id = json::unsigned_at(message, "id");
    if (!id || !m_turn.pending || *id != *m_turn.pending)
        co_return false;  // the answer to turn/interrupt, or to nothing of ours
    m_turn.pending.reset();
    if (json::member(message, "error")) {
        m_turn.reset();
        m_link.emit(Failed{m_words.name + " couldn't finish that request."});
        co_return co_await next_queued();
    }
    // The id may come from here or from turn/started, whichever arrives first; one already known
    // is kept.
    if (!m_turn.turn_id)
        m_turn.turn_id = json::text(json::copy_or_null(json::copy_or_null(message, "result"), "turn"), "id");
    co_return co_await interrupt_if_canceling();
}

net::awaitable<bool> Conversation::on_command(link::Command const& command) {
    if (auto const* prompt = std::get_if<link::PromptCommand>(&command)) {
        auto items = input(prompt->prompt, m_folder);
        if (items.empty())
            co_return false;
        if (m_turn.running) {
            m_turn.queued.push_back(std::move(items));
            co_return false;
        }
        co_return co_await begin(std::move(items));
    }
    if (std::holds_alternative<link::Cancel>(command)) {
        // Without this, the end of the canceled turn would start the next queued prompt.
        m_turn.queued.clear();
        if (co_await withdraw_asks())
            co_return true;
        // Set only for a running turn: `begin` does not clear the flag, so a cancel while idle
        // would interrupt the next turn.
        if (m_turn.running)
            m_turn.canceling = true;
        co_return co_await interrupt_if_canceling();
    }
    if (auto const* answer = std::get_if<link::Answer>(&command)) {
        auto found = m_turn.asks.find(answer->request);
        if (found == m_turn.asks.end())
            co_return false;
        auto ask = std::move(found->second);
        m_turn.asks.erase(found);
        co_return co_await respond(ask.request_id, ask.answer(answer->option));
    }
    // The remaining command ends the conversation. A failure in these last writes changes nothing,
    // as the result is true either way.
    if (!co_await withdraw_asks() && m_turn.running) {
        m_turn.canceling = true;
        co_await interrupt_if_canceling();
    }
    co_return true;
}

net::awaitable<bool> Conversation::begin(Json items) {
    m_items.turn_began();
    Json params{{"threadId", m_thread},
                {"input", std::move(items)},
                {"approvalPolicy", "on-request"},
                {"sandboxPolicy",
                 {{"type", "workspaceWrite"}, {"writableRoots", Json::array()}, {"networkAccess", false}, {"excludeTmpdirEnvVar", false},
                  {"excludeSlashTmp", false}}},
                {"summary", "auto"}};
    auto sent_id = co_await m_rpc.request("turn/start", std::move(params));
    if (auto* failed = std::get_if<std::error_code>(&sent_id))
        co_return sent(*failed);
    // Set only once the request is sent. `pending` lets on_response tell the reply to this request
    // from others.
    m_turn.running = true;
    m_turn.pending = std::get<std::uint64_t>(sent_id);
    co_return false;
}

net::awaitable<bool> Conversation::interrupt_if_canceling() {
    // Called from each place that can complete the conditions. If a cancel comes before the turn
    // id is known, nothing is sent; turn/started or the response then brings the id and sends it,
    // and `interrupted` stops a second request.
    if (!m_turn.canceling || m_turn.interrupted || !m_turn.turn_id)
        co_return false;
    m_turn.interrupted = true;
    Json params{{"threadId", m_thread}, {"turnId", *m_turn.turn_id}};
    auto sent_id = co_await m_rpc.request("turn/interrupt", std::move(params));
    if (auto* failed = std::get_if<std::error_code>(&sent_id))
        co_return sent(*failed);
    co_return false;
}

net::awaitable<bool> Conversation::next_queued() {
    if (m_turn.queued.empty())
        co_return false;
    auto next = std::move(m_turn.queued.front());
    m_turn.queued.pop_front();
    co_return co_await begin(std::move(next));
}

net::awaitable<bool> Conversation::withdraw_asks() {
    // The map is emptied before the first wait, so no ask can be answered twice. After a failed
    // write the rest are dropped, since the conversation is over.
    auto waiting = std::exchange(m_turn.asks, {});
    for (auto const& [number, ask] : waiting)
        if (co_await respond(ask.request_id, ask.fallback))
            co_return true;
    co_return false;
}

}
