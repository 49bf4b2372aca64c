/*
 * Takes a session from launching the agent's process to shutting it down. The handshake
 * initializes the agent, continues a kept session or opens a new one, and tries to put it in Auto
 * mode, all through Client::call, while a stop signal can abandon it. Only then is the link told
 * that the session started, and a Conversation takes over the same client, with any messages
 * queued meanwhile. Failures before that point become refusals.
 */
#include "agent/acp/session.h"

#include "agent/acp/client.h"
#include "agent/acp/conversation.h"
#include "agent/acp/probe.h"
#include "agent/wire.h"
#include "core/utf8.h"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/this_coro.hpp>

#include <algorithm>

namespace zorv_agent::acp {

namespace fs = std::filesystem;
using namespace boost::asio::experimental::awaitable_operators;
using hub::StartError;
using hub::StartKind;
using json::Json;

// Describes the offered server in the form the agent can take: by address with headers when it
// marks http true, else as a bridge command to launch with its environment. Without an offer the
// list is an empty array, so the field is still sent.
Json servers_taken(std::optional<hub::OfferedMcp> const& offered, Json const& capabilities) {
    Json list = Json::array();
    if (!offered)
        return list;
    auto pairs = [](std::vector<std::pair<std::string, std::string>> const& given) {
        Json out = Json::array();
        for (auto const& [name, value] : given)
            out.push_back(Json{{"name", name}, {"value", value}});
        return out;
    };
    if (json::is_true(capabilities, "http"))
        list.push_back(Json{{"type", "http"}, {"name", offered->name}, {"url", offered->address}, {"headers", pairs(offered->headers)}});
    else
        list.push_back(Json{{"name", offered->name},
                            {"command", offered->bridge.string()},
                            {"args", Json::array()},
                            {"env", pairs(offered->bridge_env)}});
    return list;
}

namespace {

// The note, when set, is the reason Auto mode is off, worded to follow the agent's name.
struct Opened {
    std::string session;
    std::optional<std::string> note;
    bool resumed = false;
    bool pictures = false;
};

// Only a result counts as switched; an error answer or a closed connection gives false.
net::awaitable<bool> switched(Client& client, std::string const& session, std::string const& mode) {
    Json params{{"sessionId", session}, {"modeId", mode}};
    co_return std::holds_alternative<Answered>(co_await client.call("session/set_mode", std::move(params)));
}

// Gives nothing when the session ends up in Auto mode, otherwise the reason it did not. An agent
// already in auto is sent no request.
net::awaitable<std::optional<std::string>> own_mode(Client& client, std::string const& session, Json const& modes) {
    if (!modes.is_object())
        co_return "offers no Auto mode";
    auto current = json::text_or_empty(modes, "currentModeId");
    if (current == "auto")
        co_return std::nullopt;
    auto offers = [&](std::string_view id) {
        auto const* available = json::member(modes, "availableModes");
        if (!available || !available->is_array())
            return false;
        return std::any_of(available->begin(), available->end(), [&](Json const& mode) { return json::text(mode, "id") == id; });
    };
    // Kept for the last line, which tells a refused mode from one that was never offered.
    bool const has_auto = offers("auto");
    if (has_auto && co_await switched(client, session, "auto"))
        co_return std::nullopt;
    // Two spellings of the same fallback. The first one offered is used and the search ends there,
    // even if the switch fails; the note is returned in either case, since this is not Auto mode.
    for (auto const* fallback : {"acceptEdits", "accept-edits"}) {
        if (!offers(fallback))
            continue;
        if (current != fallback)
            co_await switched(client, session, fallback);
        break;
    }
    co_return has_auto ? "refused its Auto mode" : "offers no Auto mode";
}

// The start after `initialize`: a kept session continued when the agent can, else a new one.
net::awaitable<std::variant<Opened, Outcome>> open(Client& client, fs::path const& folder, std::optional<std::string> const& kept,
                                                    std::optional<hub::OfferedMcp> const& offered, Json const& hello) {
    auto const capabilities = json::copy_or_null(hello, "agentCapabilities");
    auto const servers = servers_taken(offered, json::copy_or_null(capabilities, "mcpCapabilities"));
    // A path may hold any bytes, but JSON text has to be valid UTF-8.
    auto const cwd = zorv_core::utf8::repaired(folder.string());
    bool const pictures = [&] {
        auto const* image = json::at(capabilities, {"promptCapabilities", "image"});
        return image && image->is_boolean() && image->get<bool>();
    }();
    // Being present is enough for resume, whose value is not read, while loadSession has to be
    // true. An agent offering both is only asked to resume.
    auto const* resumes = json::at(capabilities, {"sessionCapabilities", "resume"});
    if (kept && resumes) {
        Json params{{"sessionId", *kept}, {"cwd", cwd}, {"mcpServers", servers}};
        auto outcome = co_await client.call("session/resume", std::move(params));
        // A failed resume is not the end: control falls through to session/new, and the session is
        // then marked as not resumed.
        if (auto* answered = std::get_if<Answered>(&outcome)) {
            auto note = co_await own_mode(client, *kept, json::copy_or_null(answered->result, "modes"));
            co_return Opened{*kept, note, true, pictures};
        }
    } else if (kept && json::is_true(capabilities, "loadSession")) {
        Json params{{"sessionId", *kept}, {"cwd", cwd}, {"mcpServers", servers}};
        auto outcome = co_await client.call("session/load", std::move(params));
        if (auto* answered = std::get_if<Answered>(&outcome)) {
            // Done before own_mode, whose calls may queue new messages that are not part of the
            // replay.
            client.drain();  // the agent's replay of the earlier conversation
            auto note = co_await own_mode(client, *kept, json::copy_or_null(answered->result, "modes"));
            co_return Opened{*kept, note, true, pictures};
        }
    }
    Json params{{"cwd", cwd}, {"mcpServers", servers}};
    auto outcome = co_await client.call("session/new", std::move(params));
    auto* answered = std::get_if<Answered>(&outcome);
    if (!answered)
        co_return outcome;
    auto session = json::text(answered->result, "sessionId");
    // Without a code this cannot be taken for the sign-in error, so it ends as a plain failure to
    // start.
    if (!session)
        co_return Outcome{ErrorAnswer{std::nullopt, nullptr}};
    // g++ 12 mishandles a co_await inside a braced initialiser: the note is taken first.
    auto note = co_await own_mode(client, *session, json::copy_or_null(answered->result, "modes"));
    co_return Opened{*session, note, false, pictures};
}

// Kept whole so that a select against the stop signal does not flatten it.
struct Handshake {
    std::variant<Opened, Outcome> result;
};

net::awaitable<Handshake> handshake(Client& client, link::SessionPlan const& plan, fs::path const& folder) {
    auto hello = co_await client.call("initialize", initialize());
    auto* answered = std::get_if<Answered>(&hello);
    // A failed initialize is passed on as it is, so its error code can still lead to the sign-in
    // text.
    if (!answered)
        co_return Handshake{hello};
    auto opened = co_await open(client, folder, plan.resume, plan.offered, answered->result);
    co_return Handshake{std::move(opened)};
}

// What a failure of the session means to the person.
void connection_lost(link::Link& link, link::Words const& words, Outcome const& failure) {
    // Before the link has replied, only the sign-in error is turned into a refusal here; other
    // failures are left to the caller's general one. After a reply, a stop is reported only for a
    // session that had started.
    if (!link.has_replied()) {
        if (auto const* error = std::get_if<ErrorAnswer>(&failure); error && error->code == -32000)
            link.refuse({StartKind::SignInNeeded, words.sign_in_text()});
        return;
    }
    if (link.was_started())
        link.stop_report(words);
}

}

// The order matters: folder, process, handshake, started, conversation, shutdown. An early return
// drops the client and the process with the coroutine's locals.
net::awaitable<void> run(link::SessionPlan& plan, link::Words& words, link::Link& link, channel::Receiver<link::Command>& commands,
                         channel::Receiver<channel::Unit>& stop) {
    auto folder = plan.existing_folder();
    if (!folder) {
        link.refuse({StartKind::FailedToStart, link::no_folder});
        co_return;
    }
    auto executor = co_await net::this_coro::executor;
    auto spawned = wire::AgentProcess::spawn(executor, plan.command, *folder, *plan.search_path);
    if (!spawned) {
        link.refuse(link::spawn_failure(spawned.error(), words));
        co_return;
    }
    // The pipes move into the client, while the process itself stays in spawned for the shutdown
    // at the end.
    Client client{wire::Wire(std::move(spawned->pipes))};
    // The first to finish cancels the other; index 1 means the stop signal won.
    auto raced = co_await (handshake(client, plan, *folder) || channel::fired(stop));
    if (raced.index() == 1)
        co_return;  // abandoned: dropping the process kills it
    auto started = std::move(std::get<0>(raced).result);
    if (auto* failure = std::get_if<Outcome>(&started)) {
        // Called first so that a sign-in refusal goes out ahead of the general one.
        connection_lost(link, words, *failure);
        link.refuse({StartKind::FailedToStart, words.could_not_start()});
        co_return;
    }
    auto& opened = std::get<Opened>(started);
    if (!link.started(link::SessionInfo{opened.session, opened.resumed}))
        co_return;
    // Emitted after the start is announced. The note completes the sentence: the name, then
    // "offers no Auto mode", then the rest.
    if (opened.note)
        link.emit(zorv_core::agent::WithoutAutoMode{words.name + " " + *opened.note + ", so it asks before running commands, as before."});
    {
        Conversation conversation(client, opened.session, *folder, words, link, opened.pictures);
        // The stop signal is not watched here; the loop ends through a command, a failed write or
        // the end of the agent's output.
        while (!co_await conversation.step(commands)) {
        }
    }
    // Closing the input tells the agent that nothing more will come, before the shutdown starts
    // under the plan's limits.
    client.wire().close_input();
    co_await wire::AgentProcess::shut_down(std::move(spawned->process), plan.limits);
}

}
