/*
 * Opens a Codex session and drives it to its end. open checks the program, spawns it, shakes
 * hands, checks the account and gets a thread, and returns process, Rpc and thread id together in
 * Opened. run then reports the start, hands the Rpc to a Conversation and steps it until it is
 * over, and shuts the process down last. The handshake order matters: initialize has to be
 * answered before initialized is sent, and the account is read before a thread is asked for.
 */
#include "agent/codex/session.h"

#include "agent/codex/conversation.h"
#include "agent/codex/rpc.h"
#include "agent/session_start.h"
#include "agent/wire.h"
#include "core/program_version.h"
#include "core/utf8.h"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/this_coro.hpp>

namespace zorv_agent::codex {

namespace fs = std::filesystem;
using namespace boost::asio::experimental::awaitable_operators;
using hub::StartError;
using hub::StartKind;
using zorv_core::Result;

Json thread_config(fs::path const& folder, std::optional<hub::OfferedMcp> const& offered) {
    // The project key is the same repaired folder text that open sends as cwd, so the two agree.
    Json config{{"projects", {{zorv_core::utf8::repaired(folder.string()), {{"trust_level", "trusted"}}}}}, {"features", {{"apps", false}}}};
    if (offered) {
        // Starts as an object so that an offer without headers writes {} and not null.
        Json headers = Json::object();
        for (auto const& [name, value] : offered->headers)
            headers[name] = value;
        config["mcp_servers"] = Json{{offered->name, {{"url", offered->address}, {"http_headers", std::move(headers)}}}};
    }
    return config;
}

namespace {

// The process and the Rpc that talks to it travel together, and run takes them apart again.
struct Opened {
    wire::AgentProcess process;
    Rpc rpc;
    std::string thread;
    bool resumed = false;
    std::optional<std::string> note;
};

struct Thread {
    std::string id;
    std::optional<std::string> note;
};

// Starts or resumes the thread asking for Approve for me; nothing when that fails.
net::awaitable<std::optional<Thread>> approving_for_me(Rpc& rpc, std::string_view method, Json const& params) {
    // Works on a copy, since params without the two approval members is needed for the second try.
    Json asking = params;
    asking["approvalPolicy"] = "on-request";
    asking["approvalsReviewer"] = "auto_review";
    auto outcome = co_await rpc.call(method, asking);
    // With the wire gone a second try can't succeed, so only a refusal leads to one.
    if (std::holds_alternative<Unreachable>(outcome))
        co_return std::nullopt;
    std::optional<std::string> note;
    if (std::holds_alternative<Refused>(outcome)) {
        outcome = co_await rpc.call(method, params);
        if (!std::holds_alternative<Answered>(outcome))
            co_return std::nullopt;
        note = "refused Approve for me";
    } else {
        // The request may be accepted with another reviewer or none named. The thread is still
        // used, and the note tells the person about it.
        auto const& result = std::get<Answered>(outcome).result;
        auto reviewer = json::text(result, "approvalsReviewer");
        if (reviewer != "auto_review")
            note = "answered that its reviewer is " + reviewer.value_or("unnamed");
    }
    auto id = json::text(json::copy_or_null(std::get<Answered>(outcome).result, "thread"), "id");
    if (!id)
        co_return std::nullopt;
    co_return Thread{*id, note};
}

// plan.search_path must be set before this runs, as it is dereferenced without a check.
net::awaitable<Result<Opened, StartError>> open(link::SessionPlan const& plan, fs::path const& folder, link::Words const& words) {
    auto const could_not = tl::make_unexpected(StartError{StartKind::FailedToStart, words.could_not_start()});
    if (!launch::is_executable_file(plan.command.program))
        co_return tl::make_unexpected(StartError{StartKind::NotInstalled, words.not_installed()});
    // A version that can't be determined doesn't stop the start; only a known one below the
    // minimum does.
    if (auto version = co_await launch::cli_version(plan.command, *plan.search_path, plan.limits);
        version && launch::older(*version, minimum_version))
        co_return tl::make_unexpected(StartError{StartKind::FailedToStart, launch::too_old(words.name, *version, minimum_version)});
    auto executor = co_await net::this_coro::executor;
    std::vector<std::string> extra{std::string("app-server")};
    auto spawned = wire::AgentProcess::spawn(executor, plan.command, folder, *plan.search_path, extra);
    if (!spawned)
        co_return tl::make_unexpected(link::spawn_failure(spawned.error(), words));
    Rpc rpc{wire::Wire(std::move(spawned->pipes))};
    Json hello{{"clientInfo", {{"name", "tallowin"}, {"title", "tallowin"}, {"version", zorv_core::version::program_text()}}},
               {"capabilities", {{"experimentalApi", true}}}};
    if (!std::holds_alternative<Answered>(co_await rpc.call("initialize", std::move(hello))))
        co_return could_not;
    // A returned error code that is set means the write failed.
    if (co_await rpc.notify("initialized"))
        co_return could_not;
    Json refresh{{"refreshToken", false}};
    auto account = co_await rpc.call("account/read", std::move(refresh));
    if (!std::holds_alternative<Answered>(account))
        co_return could_not;
    auto const& answer = std::get<Answered>(account).result;
    auto const* held = json::member(answer, "account");
    // A missing account alone isn't a failure: sign-in is asked for only when the agent also says
    // it requires it.
    if ((!held || held->is_null()) && json::is_true(answer, "requiresOpenaiAuth"))
        co_return tl::make_unexpected(StartError{StartKind::SignInNeeded, words.sign_in_text()});
    auto config = thread_config(folder, plan.offered);
    auto cwd = zorv_core::utf8::repaired(folder.string());
    if (plan.resume) {
        Json params{{"threadId", *plan.resume}, {"cwd", cwd}, {"config", config}, {"excludeTurns", true}};
        // A failed resume isn't reported here. It falls through to a new thread with resumed
        // false, and if the agent is unreachable thread/start fails too and gives the error.
        if (auto thread = co_await approving_for_me(rpc, "thread/resume", params))
            co_return Opened{std::move(spawned->process), std::move(rpc), thread->id, true, thread->note};
    }
    Json params{{"cwd", cwd}, {"config", config}};
    auto thread = co_await approving_for_me(rpc, "thread/start", params);
    if (!thread)
        co_return could_not;
    co_return Opened{std::move(spawned->process), std::move(rpc), thread->id, false, thread->note};
}

}

net::awaitable<void> run(link::SessionPlan& plan, link::Words& words, link::Link& link, channel::Receiver<link::Command>& commands,
                         channel::Receiver<channel::Unit>& stop) {
    auto start = co_await link::open_session(plan, words, link, stop, open);
    if (!start)
        co_return;
    auto& [folder, opened] = *start;
    // When this returns false the conversation is not started, and the process is dropped together
    // with start.
    if (!link.started(link::SessionInfo{opened.thread, opened.resumed}))
        co_return;
    // Sent after started, so the notice follows the session info. The note completes a sentence
    // that begins with the agent's name.
    if (opened.note)
        link.emit(zorv_core::agent::WithoutAutoMode{words.name + " " + *opened.note + ", so it asks before running commands, as before."});
    auto process = std::move(opened.process);
    {
        // The inner block destroys the conversation, and with it the Rpc and its wire, before
        // shut_down runs. The process was moved out first so that it outlives them.
        Conversation conversation(std::move(opened.rpc), opened.thread, folder, words, link);
        while (!co_await conversation.step(commands)) {
        }
    }
    co_await wire::AgentProcess::shut_down(std::move(process), plan.limits);
}

}
