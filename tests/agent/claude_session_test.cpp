#include "agent/claude/session.h"

#include "hub_fixture.h"
#include "print.h"

#include <gtest/gtest.h>

namespace {

using namespace zorv_test;
using namespace zorv_core::agent;
namespace link = zorv_agent::link;

// Follows one turn through its whole path: start, prompt, ask, answer, end of turn, stop. The
// events and the lines the agent received are both compared in full, so an extra event or line
// fails the test as well as a missing one.
TEST(ClaudeSession, RunsATurnWithOneQuestionByteForByte) {
    auto hub = make_hub();
    auto log = fresh_log("claude-turn");
    auto start = fake_start(AgentKind::ClaudeCode, fresh_folder("claude-turn-folder"), log);
    // The offered server must show up in two places below: its address and headers in the
    // initialize request, and its name in the arguments as the allowed tool mcp__tallowin.
    start.offered = zorv_agent::hub::OfferedMcp{"tallowin", "http://127.0.0.1:7311/mcp", {{"Authorization", "Bearer t0k"}}, "/bin/true", {}};
    auto started = hub.start(start).wait_for(10s);
    // Two layers are checked: the outer one is empty when the wait runs out, and the inner one
    // holds an error when the start was refused.
    ASSERT_TRUE(started && *started);
    auto session = std::move(**started);
    auto id = session.handle.info->session;
    // A UUID in text form is 32 hex digits and 4 hyphens, 36 characters.
    EXPECT_EQ(id.size(), 36u);
    EXPECT_FALSE(session.handle.info->resumed);

    session.handle.send(link::PromptCommand{{"hi", {}, {}}});
    auto asked = events_until(session.events, is<Permission>);
    // The ask comes last because collecting stops at the first event that matches and includes it.
    // The agent sent the command as " ls -la " with blanks around it; the person sees it trimmed.
    // The request suggested no updates, so just Yes and No are offered.
    std::vector<AgentEvent> const expected_ask{
        MessageChunk{"Hel"},
        MessageChunk{"lo"},
        ToolCall{"tool-1", "Terminal", ToolKind::Execute, ToolStatus::Pending, {}},
        Permission{1, "ls -la", ToolKind::Execute, {}, ShellCommand{"ls -la", "List files"},
                   {{"allow-once", "Yes", PermissionKind::AllowOnce}, {"reject", "No", PermissionKind::RejectOnce}}},
    };
    EXPECT_EQ(asked, expected_ask);

    session.handle.send(link::Answer{1, "allow-once"});
    auto rest = events_until(session.events, is<TurnEnded>);
    // The tool call was announced under the general title "Terminal"; the first update gives it
    // the command as its title, and the second carries nothing but the new status.
    std::vector<AgentEvent> const expected_rest{
        MessageChunk{" there"},
        ToolUpdate{"tool-1", "ls -la", std::nullopt, ToolStatus::Running, std::nullopt},
        ToolUpdate{"tool-1", std::nullopt, std::nullopt, ToolStatus::Done, std::nullopt},
        TurnEnded{StopReason::EndTurn},
    };
    EXPECT_EQ(rest, expected_rest);
    // The turn has already ended, so stopping sends no interrupt: the input log below has three
    // lines and no more.
    session.handle.stop();
    EXPECT_TRUE(closes(session.events));

    auto stdin_lines = lines_of(log + ".stdin");
    // The reply must repeat the agent's request id, here an object, and the input exactly as it
    // came, blanks included. Trimming is for display and must not change the command that runs.
    std::vector<std::string> const expected_stdin{
        R"({"type":"control_request","request_id":"initialize","request":{"subtype":"initialize","hooks":null,"mcpServers":{"tallowin":{"type":"http","url":"http://127.0.0.1:7311/mcp","headers":{"Authorization":"Bearer t0k"}}}}})",
        R"({"type":"user","message":{"role":"user","content":[{"type":"text","text":"hi"}]},"parent_tool_use_id":null,"session_id":")" + id + R"("})",
        R"({"type":"control_response","response":{"subtype":"success","request_id":{"n":1,"tag":"ask"},"response":{"behavior":"allow","updatedInput":{"command":" ls -la ","description":"List files"},"toolUseID":"tool-1","decisionClassification":"user_temporary"}}})",
    };
    EXPECT_EQ(stdin_lines, expected_stdin);
    auto argv = lines_of(log + ".argv");
    ASSERT_EQ(argv.size(), 1u);
    // The session id comes last and is the same one the handle reports, which ties the running
    // program to the session the app knows.
    EXPECT_EQ(argv[0], R"(["--output-format", "stream-json", "--verbose", "--input-format", "stream-json", "--permission-prompt-tool=stdio", )"
                       R"("--include-partial-messages", "--setting-sources", "project", "--permission-mode", "auto", "--strict-mcp-config", )"
                       R"("--await-initialize", "--disallowedTools", "AskUserQuestion", "--tools", "preset:default,Glob,Grep", )"
                       R"("--allowedTools", "mcp__tallowin", "--session-id", ")" + id + R"("])");
}

// When the kept session can't be resumed, the start still succeeds: the program is run a second
// time with a new session id, and the info says the session was not resumed. The caller learns of
// the change from the info, not from an error.
TEST(ClaudeSession, KeptSessionResumesOrFallsBackToANewOne) {
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "cannot resume" : "resumes");
        auto hub = make_hub();
        auto log = fresh_log("claude-resume");
        auto start = fake_start(AgentKind::ClaudeCode, fresh_folder("claude-resume-folder"), log, {{"FAKE_RESUME", fails ? "fail" : ""}});
        start.resume = "kept-1";
        auto started = hub.start(start).wait_for(10s);
        ASSERT_TRUE(started && *started);
        auto const& info = *(*started)->handle.info;
        EXPECT_EQ(info.resumed, !fails);
        auto argv = lines_of(log + ".argv");
        // The fake logs one line of arguments for each run, so two lines mean a failed resume
        // followed by a fresh start.
        ASSERT_EQ(argv.size(), fails ? 2u : 1u);
        EXPECT_TRUE(argv[0].ends_with(R"("--resume", "kept-1"])"));
        if (fails) {
            EXPECT_NE(info.session, "kept-1");
            EXPECT_TRUE(argv[1].ends_with(R"("--session-id", ")" + info.session + R"("])"));
            // No server was offered in this test, so the argument that allows its tools must be
            // left out.
            EXPECT_EQ(argv[1].find("--allowedTools"), std::string::npos);
        } else {
            EXPECT_EQ(info.session, "kept-1");
        }
    }
}

TEST(ClaudeSession, RefusesToStartWithTheReasonForThePerson) {
    // Version parts compare as numbers. 2.1.330 is one short of the 2.1.331 needed, and 2.1.4 is
    // older still, though as text "4" would sort after "331". The version is judged before the
    // sign-in, so an agent that is both too old and signed out is reported as too old. An
    // unreadable version or a sign-in state that is neither true nor false does not block the
    // start, which is why the last case expects no error.
    std::vector<StartCase> const cases = {
        {"too old", {{"FAKE_VERSION", "2.1.330 (Claude Code)"}},
         StartError{StartKind::FailedToStart, "Claude Code 2.1.330 is too old for tallowin. Update it to 2.1.331 or newer, then try again."}},
        {"signed out", {{"FAKE_AUTH", R"({"loggedIn": false})"}}, StartError{StartKind::SignInNeeded, "Claude Code needs you to sign in."}},
        {"too old and signed out", {{"FAKE_VERSION", "2.1.4"}, {"FAKE_AUTH", R"({"loggedIn": false})"}},
         StartError{StartKind::FailedToStart, "Claude Code 2.1.4 is too old for tallowin. Update it to 2.1.331 or newer, then try again."}},
        {"initialize refused", {{"FAKE_INIT", "error"}}, StartError{StartKind::FailedToStart, "Claude Code couldn't start."}},
        {"no version, sign-in unknown", {{"FAKE_VERSION", "unknown"}, {"FAKE_AUTH", R"({"loggedIn": "maybe"})"}}, std::nullopt},
    };
    auto hub = make_hub();
    expect_starts(hub, AgentKind::ClaudeCode, "claude-refuse", cases);
    // A program that doesn't exist has its own kind of refusal, so that the person is told to
    // install it and not that it failed.
    auto missing = start_in(fresh_folder("claude-refuse-folder"), zorv_agent::command::AgentCommand("Claude Code", "/nonexistent/claude"),
                            AgentKind::ClaudeCode);
    auto refused = hub.start(missing).wait_for(10s);
    ASSERT_TRUE(refused && !*refused);
    EXPECT_EQ(refused->error(), (StartError{StartKind::NotInstalled, "Claude Code isn't installed. Install it and sign in to use it here."}));
    // Here the program exists but the folder doesn't, and the message has to blame the folder.
    auto no_folder = fake_start(AgentKind::ClaudeCode, "/nonexistent/folder", fresh_log("claude-refuse"));
    refused = hub.start(no_folder).wait_for(10s);
    ASSERT_TRUE(refused && !*refused);
    EXPECT_EQ(refused->error().message, "The folder for this conversation can't be found.");
}

TEST(ClaudeSession, CancelInterruptsOnceAndTheTurnEndsCanceled) {
    auto hub = make_hub();
    auto log = fresh_log("claude-cancel");
    auto started = hub.start(fake_start(AgentKind::ClaudeCode, fresh_folder("claude-cancel-folder"), log, {{"FAKE_MODE", "default"}})).wait_for(10s);
    ASSERT_TRUE(started && *started);
    auto session = std::move(**started);
    // The fake reports the default mode at once, so this notice is the first event, before any
    // prompt. Waiting for it also means the mode report has been handled before the turn begins.
    auto first = events_until(session.events, is<WithoutAutoMode>);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(std::get<WithoutAutoMode>(first[0]).message,
              "Claude Code reported its permission mode as default, so it asks before running commands, as before.");
    session.handle.send(link::PromptCommand{{"wait", {}, {}}});
    // Waits for the last piece of text before the pause, so the turn is surely running when the
    // cancel is sent. A cancel sent earlier might find no turn to interrupt.
    events_until(session.events, [](AgentEvent const& e) { return e == AgentEvent(MessageChunk{"lo"}); });
    session.handle.cancel();
    expect_turn_ended(session.events, StopReason::Canceled);
    session.handle.stop();
    EXPECT_TRUE(closes(session.events));
    auto stdin_lines = lines_of(log + ".stdin");
    // The four lines are the initialize request, the mode request, the prompt and one interrupt.
    // Stopping after the canceled turn adds no second interrupt.
    ASSERT_EQ(stdin_lines.size(), 4u);
    EXPECT_EQ(stdin_lines[1], R"({"type":"control_request","request_id":"accept-edits-1","request":{"subtype":"set_permission_mode","mode":"acceptEdits"}})");
    EXPECT_EQ(stdin_lines[3], R"({"type":"control_request","request_id":"interrupt-1","request":{"subtype":"interrupt"}})");
}

TEST(ClaudeSession, DroppingAPendingStartKillsTheAgent) {
    auto hub = make_hub();
    auto log = fresh_log("claude-drop");
    // The fake never answers the initialize request, so the start stays pending until it is
    // dropped. It sits in an optional so that it can be ended while the test goes on.
    std::optional<zorv_agent::hub::PendingStart> pending =
        hub.start(fake_start(AgentKind::ClaudeCode, fresh_folder("claude-drop-folder"), log, {{"FAKE_INIT", "never"}}));
    expect_dropping_kills_the_agent(pending, log);
}

// The kind found through its override, with its configuration kept apart and the person's
// sign-in command named.
TEST(ClaudeSession, AKindIsResolvedIsolatedAndNamesItsSignInCommand) {
    auto log = fresh_log("claude-kind");
    auto root = fresh_folder("claude-kind-root");
    ::setenv("ZORV_CLAUDE", (zorv_fixtures::folder() + "/agent/fake_claude.py").c_str(), 1);
    ::setenv("FAKE_LOG", log.c_str(), 1);
    ::setenv("CLAUDECODE", "1", 1);  // tallowin run from inside Claude Code: not passed on
    ::unsetenv("CLAUDE_CONFIG_DIR");
    auto hub = make_hub();
    // No command is given, just the kind of agent, so the program has to be found through the
    // ZORV_CLAUDE variable set above.
    SessionStart start;
    start.folder = fresh_folder("claude-kind-folder");
    start.agent = AgentKind::ClaudeCode;
    // The agent gets its own folder below this one, which the check on CLAUDE_CONFIG_DIR shows as
    // agents/claude under the root.
    start.isolated_in = root / "agents";
    auto started = hub.start(start).wait_for(10s);
    ASSERT_TRUE(started && *started);
    (*started)->handle.stop();
    EXPECT_TRUE(closes((*started)->events));
    auto env = zorv_agent::json::Json::parse(read_file(log + ".env"));
    EXPECT_EQ(env["CLAUDE_CONFIG_DIR"], (root / "agents/claude").string());
    EXPECT_EQ(env["CLAUDE_SECURESTORAGE_CONFIG_DIR"], "");
    // A variable the agent didn't receive has no key in the logged object, and reading a missing
    // key gives null.
    EXPECT_TRUE(env["CLAUDECODE"].is_null());

    ::setenv("FAKE_AUTH", R"({"loggedIn": false})", 1);
    // The same start is used again; the one change is the signed-out state now in the environment.
    auto refused = hub.start(start).wait_for(10s);
    ::unsetenv("FAKE_AUTH");
    ::unsetenv("ZORV_CLAUDE");
    ::unsetenv("FAKE_LOG");
    ::unsetenv("CLAUDECODE");
    // A failed ASSERT returns from the test at once. The variables belong to the whole process, so
    // they are cleared before this line and not after it.
    ASSERT_TRUE(refused && !*refused);
    // Starting by kind adds the steps for signing in. The signed-out case in the table above,
    // started with the fake's own setup, gets the shorter message without them.
    EXPECT_EQ(refused->error(),
              (StartError{StartKind::SignInNeeded, "Claude Code needs you to sign in. Open Terminal, run claude, and follow the steps."}));
}

TEST(ClaudeSession, SessionIdsAreVersionFourUuids) {
    auto id = zorv_agent::claude::new_session_id();
    ASSERT_TRUE(id);
    // Python parses the id and writes it out again. Its parser also takes capitals, braces and
    // missing hyphens, so comparing the result with the id is what demands the usual lowercase
    // form with hyphens.
    auto check = std::string(ZORV_PYTHON3) + " -c \"import uuid,sys; sys.exit(0 if uuid.UUID('" + *id + "').version == 4 and str(uuid.UUID('" +
                 *id + "')) == '" + *id + "' else 1)\"";
    EXPECT_EQ(std::system(check.c_str()), 0) << *id;
}

}
