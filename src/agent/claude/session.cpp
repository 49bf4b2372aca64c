/*
 * Brings up Claude Code, hands it to a Conversation and shuts it down afterwards. run has
 * link::open_session carry out open, which checks the program, its version and its sign-in before
 * launched spawns it and waits for the answer to `initialize`. A Launch carries the process, the
 * wire and the session id from there to run, and a refused start travels back as a StartError. An
 * unanswered resume is not final: open then launches once more with a fresh id.
 */
#include "agent/claude/session.h"

#include "agent/claude/conversation.h"
#include "agent/session_start.h"
#include "agent/wire.h"
#include "core/random_bytes.h"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/this_coro.hpp>

#include <array>
#include <span>

namespace zorv_agent::claude {

namespace net = boost::asio;
namespace fs = std::filesystem;
using namespace boost::asio::experimental::awaitable_operators;
using hub::StartError;
using hub::StartKind;
using json::Json;
using zorv_core::Result;

std::optional<std::string> new_session_id() {
    std::array<unsigned char, 16> bytes{};
    if (!zorv_core::random_bytes::fill(std::as_writable_bytes(std::span(bytes))))
        return std::nullopt;
    // The high half of byte 6 becomes 4, the version, and the top two bits of byte 8 become 10,
    // the variant: a random 0xFF turns into 0x4F in byte 6 and into 0xBF in byte 8.
    bytes[6] = (bytes[6] & 0x0F) | 0x40;
    bytes[8] = (bytes[8] & 0x3F) | 0x80;
    static constexpr char hex[] = "0123456789abcdef";
    std::string id;
    // A hyphen goes before bytes 4, 6, 8 and 10, which groups the 32 digits as 8-4-4-4-12; with
    // the 4 hyphens that makes 36 characters.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            id += '-';
        id += hex[bytes[i] >> 4];
        id += hex[bytes[i] & 15];
    }
    return id;
}

Json servers(std::optional<hub::OfferedMcp> const& offered) {
    if (!offered)
        return Json::object();
    Json headers = Json::object();
    for (auto const& [name, value] : offered->headers)
        headers[name] = value;  // a later header of the same name keeps the earlier's place
    return Json{{offered->name, {{"type", "http"}, {"url", offered->address}, {"headers", std::move(headers)}}}};
}

// Builds the arguments the rest of the adapter depends on: stream JSON both ways for the wire,
// partial messages for the deltas that Stream reads, and permission questions over stdio for the
// asks of the Conversation.
std::vector<std::string> speaking(command::AgentCommand const&, std::string const& session, bool resumed,
                                  std::optional<std::string> const& server) {
    std::vector<std::string> args{"--output-format",
                                  "stream-json",
                                  "--verbose",
                                  "--input-format",
                                  "stream-json",
                                  "--permission-prompt-tool=stdio",
                                  "--include-partial-messages",
                                  "--setting-sources",
                                  "project",
                                  "--permission-mode",
                                  "auto",
                                  "--strict-mcp-config",
                                  "--await-initialize",
                                  "--disallowedTools",
                                  "AskUserQuestion",
                                  "--tools",
                                  "preset:default,Glob,Grep"};
    // The allowed name is the server's own with mcp__ before it, so an offer named notes gives
    // mcp__notes. It must match the key under which servers lists it, which holds because launched
    // takes both from plan.offered.
    if (server) {
        args.push_back("--allowedTools");
        args.push_back("mcp__" + *server);
    }
    args.push_back(resumed ? "--resume" : "--session-id");
    args.push_back(session);
    return args;
}

// Unknown covers no output, text that is not JSON, and a loggedIn that is absent or not a boolean.
// open refuses only on No, so a status that cannot be read does not block the start.
SignedIn signed_in_from(std::optional<std::string> const& output) {
    if (!output)
        return SignedIn::Unknown;
    auto value = json::parse(*output);
    if (!value)
        return SignedIn::Unknown;
    auto const* logged_in = json::member(*value, "loggedIn");
    if (!logged_in || !logged_in->is_boolean())
        return SignedIn::Unknown;
    return logged_in->get<bool>() ? SignedIn::Yes : SignedIn::No;
}

namespace {

struct Launch {
    wire::AgentProcess process;
    wire::Wire wire;
    std::string session;
    bool resumed = false;
    std::optional<std::string> mode;
};

// A failed spawn, or no successful answer to `initialize`.
struct NoAnswer {};
using Launched = std::variant<Launch, StartError, NoAnswer>;

// Starts the program once and returns a Launch only after a successful answer to `initialize`.
// plan.search_path must hold a value, since it is dereferenced here.
net::awaitable<Launched> launched(link::SessionPlan const& plan, fs::path const& folder, std::string const& session, bool resumed,
                                  link::Words const& words) {
    auto executor = co_await net::this_coro::executor;
    std::optional<std::string> server;
    if (plan.offered)
        server = plan.offered->name;
    auto spawned = wire::AgentProcess::spawn(executor, plan.command, folder, *plan.search_path,
                                             speaking(plan.command, session, resumed, server));
    if (!spawned)
        co_return link::spawn_failure(spawned.error(), words);
    wire::Wire wire(std::move(spawned->pipes));
    Json initialize{{"type", "control_request"},
                    {"request_id", "initialize"},
                    {"request", {{"subtype", "initialize"}, {"hooks", nullptr}, {"mcpServers", servers(plan.offered)}}}};
    if (co_await wire.send(initialize))
        co_return NoAnswer{};  // dropping the process kills it
    for (;;) {
        auto line = co_await wire.next();
        if (!line)
            co_return NoAnswer{};
        // Lines that come before the answer are read and dropped; only a control_response with our
        // own request id ends the wait.
        if (json::text(*line, "type") != "control_response" || json::text(json::copy_or_null(*line, "response"), "request_id") != "initialize")
            continue;
        // The check above found a request_id inside this member, so it exists and the lookup adds
        // nothing to the line.
        auto const& response = (*line)["response"];
        if (json::text(response, "subtype") != "success")
            co_return NoAnswer{};
        std::optional<std::string> mode;
        if (auto const* inner = json::member(response, "response"))
            mode = json::text(*inner, "current_permission_mode");
        co_return Launch{std::move(spawned->process), std::move(wire), session, resumed, mode};
    }
}

net::awaitable<std::optional<std::string>> auth_status(link::SessionPlan const& plan) {
    std::vector<std::string> extra{std::string("auth"), std::string("status"), std::string("--json")};
    auto output = co_await launch::answer(plan.command, std::move(extra), plan.limits.version, *plan.search_path);
    if (!output)
        co_return std::nullopt;
    co_return output->out;
}

net::awaitable<Result<Launch, StartError>> open(link::SessionPlan const& plan, fs::path const& folder, link::Words const& words) {
    if (!launch::is_executable_file(plan.command.program))
        co_return tl::make_unexpected(StartError{StartKind::NotInstalled, words.not_installed()});
    // Both questions run at once, so the wait is that of the slower one. An empty answer is no
    // error to &&, so neither cuts the other short.
    auto [version, status] = co_await (launch::cli_version(plan.command, *plan.search_path,
                                                           plan.limits) &&
                                       auth_status(plan));
    // A version that could not be found out is let through; only a known older one is refused.
    if (version && launch::older(*version, minimum_version))
        co_return tl::make_unexpected(StartError{StartKind::FailedToStart, launch::too_old(words.name, *version, minimum_version)});
    if (signed_in_from(status) == SignedIn::No)
        co_return tl::make_unexpected(StartError{StartKind::SignInNeeded, words.sign_in_text()});
    if (plan.resume) {
        auto resumed = co_await launched(plan, folder, *plan.resume, true, words);
        if (auto* launch = std::get_if<Launch>(&resumed))
            co_return std::move(*launch);
        if (auto* error = std::get_if<StartError>(&resumed))
            co_return tl::make_unexpected(std::move(*error));
        // A kept session Claude Code cannot resume is given up without a word.
    }
    auto id = new_session_id();
    if (!id)
        co_return tl::make_unexpected(StartError{StartKind::FailedToStart, words.could_not_start()});
    auto fresh = co_await launched(plan, folder, *id, false, words);
    if (auto* launch = std::get_if<Launch>(&fresh))
        co_return std::move(*launch);
    if (auto* error = std::get_if<StartError>(&fresh))
        co_return tl::make_unexpected(std::move(*error));
    co_return tl::make_unexpected(StartError{StartKind::FailedToStart, words.could_not_start()});
}

}

net::awaitable<void> run(link::SessionPlan& plan, link::Words& words, link::Link& link, channel::Receiver<link::Command>& commands,
                         channel::Receiver<channel::Unit>& stop) {
    auto start = co_await link::open_session(plan, words, link, stop, open);
    if (!start)
        co_return;
    auto& [folder, opened] = *start;
    if (!link.started(link::SessionInfo{opened.session, opened.resumed}))
        co_return;  // nobody waits any more: dropping the process kills it
    // The process is moved out first so that it outlives the inner scope, whose end destroys the
    // conversation, and with it the wire, before the shutdown begins.
    auto process = std::move(opened.process);
    {
        Conversation conversation(std::move(opened.wire), opened.session, folder, words, link);
        bool over = false;
        // A session that started in another mode than auto is switched before the first step; if
        // that write fails, the session is over and the loop is skipped.
        if (opened.mode && *opened.mode != "auto")
            over = co_await conversation.without_auto_mode(*opened.mode);
        while (!over)
            over = co_await conversation.step(commands);
    }
    co_await wire::AgentProcess::shut_down(std::move(process), plan.limits);
}

}
