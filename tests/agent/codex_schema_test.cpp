/*
 * Checks that the messages sent to Codex fit the JSON schema that the Codex program itself prints.
 * A session against a fake Codex records its stdin, answers built directly from Ask are appended
 * to that record, and a Python script compares the whole with the schema. The test is skipped when
 * the program or its schema is not there.
 */
#include "agent/codex/asks.h"

#include "hub_fixture.h"
#include "fixtures/command_output.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using namespace zorv_test;
using namespace zorv_core::agent;
namespace fs = std::filesystem;
namespace link = zorv_agent::link;
using zorv_agent::json::Json;

// The messages of a session: the handshake with an offered server, a turn with an
// approval, and a canceled turn.
std::string session_messages() {
    auto hub = make_hub();
    auto log = fresh_log("codex-schema");
    auto start = start_in(fresh_folder("codex-schema-folder"), fake("Codex", "fake_codex.py", log), AgentKind::Codex);
    start.offered = zorv_agent::hub::OfferedMcp{"tallowin", "http://127.0.0.1:7311/mcp", {{"Authorization", "Bearer t"}}, "/bin/true", {}};
    auto started = hub.start(start).wait_for(10s);
    EXPECT_TRUE(started && *started);
    auto session = std::move(**started);
    session.handle.send(link::PromptCommand{{"hi", {"notes.md"}, {{"/w/picture.png", "image/png"}}}});
    // The answer names ask 1, which exists only once the Permission event has arrived.
    events_until(session.events, is<Permission>);
    session.handle.send(link::Answer{1, "allow_for_session"});
    events_until(session.events, is<TurnEnded>);
    session.handle.send(link::PromptCommand{{"wait", {}, {}}});
    session.handle.cancel();
    events_until(session.events, is<TurnEnded>);
    // The caller appends to this record, so the session is stopped and its events have closed
    // before the path is handed out.
    session.handle.stop();
    closes(session.events);
    return log + ".stdin";
}

TEST(CodexSchema, OurMessagesValidateAgainstTheAppServerSchema) {
    fs::path codex = fs::path(ZORV_NPM_DIR) / "@openai__codex@0.177.3-linux-x64/vendor/x86_64-unknown-linux-musl/bin/codex";
    if (!fs::exists(codex))
        // The package is about 400 MB unpacked, too much to fetch for every checkout.
        GTEST_SKIP() << "no Codex program in the npm folder: unpack @openai/codex 0.177.3-linux-x64 there to run "
                        "this check";
    // An empty home for both variables keeps the person's own Codex settings out of the run.
    auto home = fresh_folder("codex-schema-home");
    auto schema = fs::path(temp_path("codex-schema-out"));
    // A schema left by an earlier run would satisfy the check for ClientRequest.json even if this
    // run printed nothing.
    fs::remove_all(schema);
    zorv_test::command_output("HOME='" + home.string() + "' CODEX_HOME='" + home.string() + "' '" + codex.string() +
               "' app-server generate-json-schema --experimental --out '" + schema.string() + "' 2>/dev/null");
    if (!fs::exists(schema / "ClientRequest.json"))
        GTEST_SKIP() << "the pinned Codex program printed no schema";

    auto messages = session_messages();
    // Every decision each kind of approval can send, and its fallback.
    std::pair<char const*, Json> const requests[] = {
        {"item/commandExecution/requestApproval",
         {{"networkApprovalContext", Json::object()}, {"proposedNetworkPolicyAmendments", {{{"host", "example.com"}, {"action", "allow"}}}}}},
        {"item/commandExecution/requestApproval", {{"proposedExecpolicyAmendment", {"npm", "test"}}}},
        {"item/fileChange/requestApproval", Json::object()},
        {"item/permissions/requestApproval", {{"permissions", {{"network", {{"enabled", true}}}}}}},
        {"mcpServer/elicitation/request", {{"_meta", {{"codex_approval_kind", "mcp_tool_call"}, {"persist", {"session", "always"}}}}}},
    };
    {
        // Opened for appending, since truncating would lose the session's messages. The enclosing
        // block closes the file, and so flushes it, before the script reads it.
        std::ofstream out(messages, std::ios::app);
        for (auto const& [method, params] : requests) {
            auto ask = zorv_agent::codex::Ask::of(method, 1, params);
            ASSERT_TRUE(ask);
            auto decisions = ask->decisions;
            decisions.push_back(ask->fallback);
            // An answer's JSON does not tell which request it belongs to, so the method is written
            // beside it.
            for (auto const& decision : decisions)
                out << Json{{"answering", method}, {"result", decision}}.dump() << "\n";
        }
    }
    auto failures = zorv_test::command_output(std::string(ZORV_PYTHON3) + " '" + zorv_fixtures::folder() + "/agent/validate_codex.py' '" + schema.string() +
                               "' '" + messages + "'");
    // Parsing without exceptions turns output that is not JSON, such as a Python traceback, into a
    // value unequal to the empty array. The test then fails and prints the raw output.
    EXPECT_EQ(Json::parse(failures, nullptr, false), Json::array()) << failures;
    fs::remove_all(schema);
    fs::remove_all(home);
}

}
