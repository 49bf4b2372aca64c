/*
 * Starts fake agents as real processes through the hub and checks a session from both sides: the
 * events it gives, and the lines the agent logged from its standard input. A start sends
 * initialize, then a request that opens or continues a session, then a mode switch where one is
 * needed; prompts follow. FAKE_ variables in the agent's environment change what it offers or
 * refuses. The logs are read only after the session has ended, when no more lines can come.
 */
#include "agent/acp/session.h"

#include "core/program_version.h"
#include "hub_fixture.h"
#include "print.h"

#include <gtest/gtest.h>

namespace {

using namespace zorv_test;
using namespace zorv_core::agent;
namespace link = zorv_agent::link;

// Offers the server in both forms, an address with headers and a command with its environment. The
// session/new expected below carries only the command form, which shows that the choice was made
// for this agent.
zorv_agent::hub::OfferedMcp offered() {
    return {"tallowin", "http://127.0.0.1:7311/mcp", {{"Authorization", "Bearer t0k"}}, "/usr/bin/zorv-mcp",
            {{"ZORV_MCP_TOKEN", "t0k"}, {"ZORV_MCP_PORT", "7311"}}};
}

// Whole lines are compared, so the order of keys and the spacing count as well: a change in how a
// message is built has to be made in the expected text too.
TEST(AcpSession, RunsATurnWithOnePermissionByteForByte) {
    auto hub = make_hub();
    auto log = fresh_log("acp-turn");
    auto folder = fresh_folder("acp-turn-folder");
    auto start = fake_start(AgentKind::Antigravity, folder, log);
    start.offered = offered();
    auto started = hub.start(start).wait_for(10s);
    ASSERT_TRUE(started && *started);
    // The outer value says that the start settled in time, the inner one that it succeeded; both
    // were checked above, so the double dereference is valid.
    auto session = std::move(**started);
    EXPECT_EQ(*session.handle.info, (link::SessionInfo{"sess-1", false}));

    session.handle.send(link::PromptCommand{{"hi", {}, {}}});
    auto asked = events_until(session.events, is<Permission>);
    std::vector<AgentEvent> const expected_ask{
        MessageChunk{"Hel"},
        MessageChunk{"lo"},
        ToolCall{"t1", "Run ls", ToolKind::Execute, ToolStatus::Pending, {}},
        Permission{1, "Run ls", ToolKind::Execute, {}, ShellCommand{"ls", "list"},
                   {{"yes", "Allow", PermissionKind::AllowOnce}, {"no", "Reject", PermissionKind::RejectOnce}}},
    };
    EXPECT_EQ(asked, expected_ask);
    // The agent's own request id, "perm-1", doesn't reach the app: the event numbers the
    // permission 1, the answer names that number, and the reply written to the agent carries
    // "perm-1" again.
    session.handle.send(link::Answer{1, "yes"});
    auto rest = events_until(session.events, is<TurnEnded>);
    std::vector<AgentEvent> const expected_rest{ToolUpdate{"t1", std::nullopt, std::nullopt, ToolStatus::Done, std::nullopt},
                                                TurnEnded{StopReason::EndTurn}};
    EXPECT_EQ(rest, expected_rest);
    session.handle.stop();
    EXPECT_TRUE(closes(session.events));

    auto const f = folder.string();
    // The client's own requests are numbered 0 to 3 in the order they are sent. Id 77 belongs to a
    // request of the agent's for a method the client doesn't have: it is refused on the wire and
    // shows up in neither list of events.
    std::vector<std::string> const expected_stdin{
        R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":1,"clientCapabilities":{"fs":{"readTextFile":false,"writeTextFile":false},"terminal":false,"session":{"notices":{}},"auth":{"terminal":false}},"clientInfo":{"name":"tallowin","version":")" +
            zorv_core::version::program_text() + R"("}}})",
        R"({"jsonrpc":"2.0","id":1,"method":"session/new","params":{"cwd":")" + f +
            R"(","mcpServers":[{"name":"tallowin","command":"/usr/bin/zorv-mcp","args":[],"env":[{"name":"ZORV_MCP_TOKEN","value":"t0k"},{"name":"ZORV_MCP_PORT","value":"7311"}]}]}})",
        R"({"jsonrpc":"2.0","id":2,"method":"session/set_mode","params":{"sessionId":"sess-1","modeId":"auto"}})",
        R"({"jsonrpc":"2.0","id":3,"method":"session/prompt","params":{"sessionId":"sess-1","prompt":[{"type":"text","text":"hi"}]}})",
        R"({"jsonrpc":"2.0","id":77,"error":{"code":-32601,"message":"Method not found"}})",
        R"({"jsonrpc":"2.0","id":"perm-1","result":{"outcome":{"outcome":"selected","optionId":"yes"}}})",
    };
    EXPECT_EQ(lines_of(log + ".stdin"), expected_stdin);
    EXPECT_EQ(lines_of(log + ".argv"), std::vector<std::string>{"[]"});  // the command as it is
}

// What the agent declares decides how "kept-1" is taken up: resume comes before load, and with
// neither a new session is opened. A refused resume goes straight to session/new, even though that
// agent declares load as well.
TEST(AcpSession, ContinuesAKeptSessionOrOpensANewOne) {
    struct Case {
        char const* name;
        std::vector<std::pair<std::string, std::string>> env;
        char const* method;  // the session request that continued or opened the session
        link::SessionInfo info;
    };
    Case const cases[] = {
        {"neither declared", {}, "session/new", {"sess-1", false}},
        {"both declared", {{"FAKE_RESUME", "yes"}, {"FAKE_LOAD", "yes"}}, "session/resume", {"kept-1", true}},
        {"load, replay dropped", {{"FAKE_LOAD", "yes"}}, "session/load", {"kept-1", true}},
        {"resume refused", {{"FAKE_RESUME", "fail"}, {"FAKE_LOAD", "yes"}}, "session/new", {"sess-1", false}},
    };
    auto hub = make_hub();
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto log = fresh_log("acp-kept");
        auto env = c.env;
        // With "auto" already current no mode request follows, so the session request is the last
        // line in the log. The check of lines.back() below rests on this.
        env.emplace_back("FAKE_MODES", R"({"currentModeId": "auto"})");
        auto start = fake_start(AgentKind::Antigravity, fresh_folder("acp-kept-folder"), log, env);
        start.resume = "kept-1";
        auto started = hub.start(start).wait_for(10s);
        ASSERT_TRUE(started && *started);
        auto session = std::move(**started);
        EXPECT_EQ(*session.handle.info, c.info);
        // The session is stopped first because the next call's predicate is never true: it takes
        // whatever still comes until the events end.
        session.handle.stop();
        // The replay of a loaded session, and a current "auto" mode, say nothing.
        EXPECT_TRUE(events_until(session.events, [](AgentEvent const&) { return false; }).empty());
        auto lines = lines_of(log + ".stdin");
        ASSERT_GE(lines.size(), 2u);
        EXPECT_NE(lines.back().find(std::string(R"("method":")") + c.method + "\""), std::string::npos) << lines.back();
        // Counts over the whole log, so an attempt to load between the refused resume and
        // session/new would be noticed.
        EXPECT_EQ(lines_holding(lines, "session/load"), std::string(c.method) == "session/load" ? 1 : 0);
    }
}

// "auto" is tried first, then a mode that accepts edits, whose id may be spelled "acceptEdits" or
// "accept-edits" and is sent back as the agent spelled it. The note tells an agent that never
// offered Auto from one that refused it; in the refused case the log therefore holds two mode
// requests.
TEST(AcpSession, MovesIntoAutoModeOrSaysWhy) {
    struct Case {
        char const* name;
        std::vector<std::pair<std::string, std::string>> env;
        std::vector<std::string> modes_set;
        std::optional<std::string> note;
    };
    Case const cases[] = {
        {"auto offered", {}, {"auto"}, std::nullopt},
        {"accept edits only", {{"FAKE_MODES", R"({"currentModeId": "default", "availableModes": [{"id": "default"}, {"id": "acceptEdits"}]})"}},
         {"acceptEdits"}, "Antigravity offers no Auto mode, so it asks before running commands, as before."},
        {"auto refused",
         {{"FAKE_SET_MODE", "refuse-auto"},
          {"FAKE_MODES", R"({"currentModeId": "default", "availableModes": [{"id": "auto"}, {"id": "accept-edits"}]})"}},
         {"auto", "accept-edits"}, "Antigravity refused its Auto mode, so it asks before running commands, as before."},
        {"no modes", {{"FAKE_MODES", "null"}}, {}, "Antigravity offers no Auto mode, so it asks before running commands, as before."},
    };
    auto hub = make_hub();
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto log = fresh_log("acp-mode");
        auto started = hub.start(fake_start(AgentKind::Antigravity, fresh_folder("acp-mode-folder"), log, c.env)).wait_for(10s);
        ASSERT_TRUE(started && *started);
        auto session = std::move(**started);
        // No prompt is sent, so the events can hold only what the start had to say.
        session.handle.stop();
        auto events = events_until(session.events, [](AgentEvent const&) { return false; });
        if (c.note)
            EXPECT_EQ(events, std::vector<AgentEvent>{WithoutAutoMode{*c.note}});
        else
            EXPECT_TRUE(events.empty());
        std::vector<std::string> set;
        for (auto const& line : lines_of(log + ".stdin"))
            if (auto at = line.find(R"("modeId":")"); at != std::string::npos)
                set.push_back(line.substr(at + 10, line.find('"', at + 10) - at - 10));
        EXPECT_EQ(set, c.modes_set);
    }
}

// The wait itself succeeds and the start inside it fails, so started holds a value and *started
// holds the error.
TEST(AcpSession, SignInNeededWhenTheAgentAsksForAuthentication) {
    auto hub = make_hub();
    auto started = hub.start(fake_start(AgentKind::Antigravity, fresh_folder("acp-auth-folder"), fresh_log("acp-auth"), {{"FAKE_NEW", "auth"}})).wait_for(10s);
    ASSERT_TRUE(started && !*started);
    EXPECT_EQ(started->error(), (StartError{StartKind::SignInNeeded, "Antigravity needs you to sign in."}));
}

// "queued" waits behind "wait" and is dropped by the cancel, so the agent reads two prompts in
// all, "wait" and "exit". Two cancels in a row still write a single session/cancel.
TEST(AcpSession, CancelAndAnAgentThatGoes) {
    auto hub = make_hub();
    auto log = fresh_log("acp-cancel");
    auto started = hub.start(fake_start(AgentKind::Antigravity, fresh_folder("acp-cancel-folder"), log)).wait_for(10s);
    ASSERT_TRUE(started && *started);
    auto session = std::move(**started);
    session.handle.send(link::PromptCommand{{"wait", {}, {}}});
    session.handle.send(link::PromptCommand{{"queued", {}, {}}});
    // Waiting for the second chunk makes sure the agent is in the middle of its turn, so the
    // cancel meets a running prompt.
    events_until(session.events, [](AgentEvent const& e) { return e == AgentEvent(MessageChunk{"lo"}); });
    session.handle.cancel();
    session.handle.cancel();
    expect_turn_ended(session.events, StopReason::Canceled);
    // The agent goes away during this turn, which gives one Failed and then the end of the events.
    session.handle.send(link::PromptCommand{{"exit", {}, {}}});
    auto last = events_until(session.events, [](AgentEvent const&) { return false; });
    EXPECT_EQ(last, std::vector<AgentEvent>{Failed{"Antigravity stopped unexpectedly."}});
    auto lines = lines_of(log + ".stdin");
    EXPECT_EQ(lines_holding(lines, "session/cancel"), 1);
    EXPECT_EQ(lines_holding(lines, "session/prompt"), 2);
}

// The start must still be pending when it is dropped, so the agent never answers initialize. It
// writes its process id before anything else, and exec keeps that id for cat, so the id in the
// file stays that of the process to look for.
TEST(AcpSession, DroppingAPendingStartKillsTheAgent) {
    auto hub = make_hub();
    auto log = fresh_log("acp-drop");
    // An agent that reads the initialize request and never answers.
    auto never = zorv_test::script("acp-never.sh", "#!/bin/sh\necho $$ > \"$FAKE_LOG.pid\"\nIFS= read -r line\n"
                                                   "printf '%s\\n' \"$line\" > \"$FAKE_LOG.stdin\"\nexec /bin/cat > /dev/null\n");
    zorv_agent::command::AgentCommand command("Antigravity", never);
    command.with_env("FAKE_LOG", log);
    std::optional<zorv_agent::hub::PendingStart> pending =
        hub.start(start_in(fresh_folder("acp-drop-folder"), command, AgentKind::Antigravity));
    expect_dropping_kills_the_agent(pending, log);
}

}
