/*
 * Runs whole sessions through the hub against a fake Codex process and compares both the events
 * and the lines it received on stdin. FAKE_ variables choose how the fake behaves, for example
 * refusing a resume or answering with another reviewer. A session test waits for the event it
 * depends on before it sends the next answer, and reads the record after stop, when the events
 * have closed.
 */
#include "agent/codex/session.h"

#include "core/program_version.h"
#include "hub_fixture.h"
#include "print.h"

#include <gtest/gtest.h>

namespace {

using namespace zorv_test;
using namespace zorv_core::agent;
namespace link = zorv_agent::link;

TEST(CodexSession, RunsATurnWithOneApprovalByteForByte) {
    auto hub = make_hub();
    auto log = fresh_log("codex-turn");
    auto folder = fresh_folder("codex-turn-folder");
    auto started = hub.start(fake_start(AgentKind::Codex, folder, log)).wait_for(10s);
    // The first check is for the wait, which can run out after 10 seconds, the second for the
    // start itself. Both must hold before the double dereference below.
    ASSERT_TRUE(started && *started);
    auto session = std::move(**started);
    EXPECT_EQ(*session.handle.info, (link::SessionInfo{"thread-1", false}));

    session.handle.send(link::PromptCommand{{"hi", {}, {}}});
    auto asked = events_until(session.events, is<Permission>);
    // events_until includes the event it waits for, so the Permission is the last entry. The tool
    // call comes before it, already Running, with the same title.
    std::vector<AgentEvent> const expected_ask{
        MessageChunk{"Hel"},
        MessageChunk{"lo"},
        ToolCall{"c1", "List .", ToolKind::Read, ToolStatus::Running, {}},
        Permission{1, "List .", ToolKind::Read, {}, ShellCommand{"ls -la", "look around"},
                   {{"allow_once", "Yes, proceed", PermissionKind::AllowOnce},
                    {"allow_for_session", "Yes, and don't ask again for this command in this session", PermissionKind::AllowAlways},
                    {"decline", "No, continue without running it", PermissionKind::RejectOnce},
                    {"cancel", "No, and tell Codex what to do differently", PermissionKind::RejectOnce}}},
    };
    EXPECT_EQ(asked, expected_ask);
    // The 1 is the number from the Permission event. Codex's own id for the request is 101, which
    // is the one in the answer written to stdin, where allow_once has become "accept".
    session.handle.send(link::Answer{1, "allow_once"});
    auto rest = events_until(session.events, is<TurnEnded>);
    // The tool is known by now, so its end is an update that sets the status alone.
    std::vector<AgentEvent> const expected_rest{
        ToolUpdate{"c1", std::nullopt, std::nullopt, ToolStatus::Done, std::nullopt},
        MessageChunk{" there"},
        TurnEnded{StopReason::EndTurn},
    };
    EXPECT_EQ(rest, expected_rest);
    session.handle.stop();
    EXPECT_TRUE(closes(session.events));

    auto const f = folder.string();
    // The texts are compared whole, so the order of keys counts as well. Requests count up from 1
    // to 4, while "x-1" and 101 repeat ids that the fake chose. The refusal of "x-1" stands before
    // "initialized": a request from Codex is answered even during the handshake. The folder is
    // pasted in as it is, so its path must hold nothing that JSON would escape.
    std::vector<std::string> const expected_stdin{
        R"({"id":1,"method":"initialize","params":{"clientInfo":{"name":"tallowin","title":"tallowin","version":")" +
            zorv_core::version::program_text() + R"("},"capabilities":{"experimentalApi":true}}})",
        R"({"id":"x-1","error":{"code":-32601,"message":"tallowin doesn't answer this request."}})",
        R"({"method":"initialized"})",
        R"({"id":2,"method":"account/read","params":{"refreshToken":false}})",
        R"({"id":3,"method":"thread/start","params":{"cwd":")" + f + R"(","config":{"projects":{")" + f +
            R"(":{"trust_level":"trusted"}},"features":{"apps":false}},"approvalPolicy":"on-request","approvalsReviewer":"auto_review"}})",
        R"({"id":4,"method":"turn/start","params":{"threadId":"thread-1","input":[{"type":"text","text":"hi","text_elements":[]}],"approvalPolicy":"on-request","sandboxPolicy":{"type":"workspaceWrite","writableRoots":[],"networkAccess":false,"excludeTmpdirEnvVar":false,"excludeSlashTmp":false},"summary":"auto"}})",
        R"({"id":101,"result":{"decision":"accept"}})",
    };
    EXPECT_EQ(lines_of(log + ".stdin"), expected_stdin);
    EXPECT_EQ(lines_of(log + ".argv"), std::vector<std::string>{R"(["app-server"])"});
}

TEST(CodexSession, ResumeFallsBackAndSaysWhenApproveForMeIsRefused) {
    auto hub = make_hub();
    auto log = fresh_log("codex-resume");
    // With these two settings the resume fails and requests that ask for Approve for me are
    // refused, so the start has to step back twice: without the reviewer, then with a new thread.
    auto start = fake_start(AgentKind::Codex, fresh_folder("codex-resume-folder"), log, {{"FAKE_RESUME", "fail"}, {"FAKE_REVIEWER", "refuse"}});
    start.resume = "kept-thread";
    auto started = hub.start(start).wait_for(10s);
    ASSERT_TRUE(started && *started);
    auto session = std::move(**started);
    EXPECT_EQ(*session.handle.info, (link::SessionInfo{"thread-1", false}));
    auto note = events_until(session.events, is<WithoutAutoMode>);
    // A size of 1 shows that no other event came before the note.
    ASSERT_EQ(note.size(), 1u);
    EXPECT_EQ(note[0], AgentEvent(WithoutAutoMode{"Codex refused Approve for me, so it asks before running commands, as before."}));
    session.handle.stop();
    EXPECT_TRUE(closes(session.events));
    // The eight lines are initialize, the refusal of the fake's own request, initialized,
    // account/read, then two tries of thread/resume with ids 3 and 4 and two of thread/start with
    // ids 5 and 6.
    auto lines = lines_of(log + ".stdin");
    // Each request refused with Approve for me is asked again without it, under a new id.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_TRUE(lines[4].starts_with(R"({"id":3,"method":"thread/resume","params":{"threadId":"kept-thread",)"));
    // The closing braces in the searched text pin the approval settings to the end of the params.
    EXPECT_NE(lines[4].find(R"("excludeTurns":true,"approvalPolicy":"on-request","approvalsReviewer":"auto_review"}})"), std::string::npos);
    EXPECT_TRUE(lines[5].starts_with(R"({"id":4,"method":"thread/resume",)"));
    // The word "approval" is part of both approvalPolicy and approvalsReviewer, so one search
    // shows that the second try leaves out both.
    EXPECT_EQ(lines[5].find("approval"), std::string::npos);
    EXPECT_TRUE(lines[6].starts_with(R"({"id":5,"method":"thread/start",)"));
    EXPECT_TRUE(lines[7].starts_with(R"({"id":6,"method":"thread/start",)"));
    EXPECT_EQ(lines[7].find("approval"), std::string::npos);
}

TEST(CodexSession, RefusesToStartWithTheReasonForThePerson) {
    // 0.171.9 is just below the oldest accepted version, 0.172.0. A null account stops the start
    // only if Codex also says that it requires one; nullopt in the last case stands for a start
    // that succeeds.
    std::vector<StartCase> const cases = {
        {"too old", {{"FAKE_VERSION", "codex-cli 0.171.9"}},
         StartError{StartKind::FailedToStart, "Codex 0.171.9 is too old for tallowin. Update it to 0.172.0 or newer, then try again."}},
        {"signed out", {{"FAKE_ACCOUNT", R"({"account": null, "requiresOpenaiAuth": true})"}},
         StartError{StartKind::SignInNeeded, "Codex needs you to sign in."}},
        {"no account needed", {{"FAKE_ACCOUNT", R"({"account": null, "requiresOpenaiAuth": false})"}}, std::nullopt},
    };
    auto hub = make_hub();
    expect_starts(hub, AgentKind::Codex, "codex-refuse", cases);
}

TEST(CodexSession, CancelWritesOneInterruptAndTheTurnEndsCanceled) {
    auto hub = make_hub();
    auto log = fresh_log("codex-cancel");
    // Here the fake accepts the request but names "user" as its reviewer. That is no refusal: the
    // thread is kept and a note tells the person.
    auto started = hub.start(fake_start(AgentKind::Codex, fresh_folder("codex-cancel-folder"), log, {{"FAKE_REVIEWER", "user"}})).wait_for(10s);
    ASSERT_TRUE(started && *started);
    auto session = std::move(**started);
    EXPECT_EQ(events_until(session.events, is<WithoutAutoMode>).back(),
              AgentEvent(WithoutAutoMode{"Codex answered that its reviewer is user, so it asks before running commands, as before."}));
    session.handle.send(link::PromptCommand{{"wait", {}, {}}});
    // This prompt waits behind the running turn and the cancel drops it, which is why a single
    // turn/start is expected below.
    session.handle.send(link::PromptCommand{{"queued, then dropped", {}, {}}});
    session.handle.cancel();
    session.handle.cancel();
    expect_turn_ended(session.events, StopReason::Canceled);
    session.handle.stop();
    EXPECT_TRUE(closes(session.events));
    auto lines = lines_of(log + ".stdin");
    // The second cancel finds the turn already being canceled and writes nothing more.
    EXPECT_EQ(lines_holding(lines, "turn/interrupt"), 1);
    EXPECT_EQ(lines_holding(lines, "turn/start"), 1);
    // Id 5 follows initialize, account/read, thread/start and turn/start. A retried thread/start
    // would move it, so the number also shows that the reviewer "user" caused no second try.
    EXPECT_NE(std::find(lines.begin(), lines.end(), R"({"id":5,"method":"turn/interrupt","params":{"threadId":"thread-1","turnId":"turn-1"}})"),
              lines.end());
}

}
