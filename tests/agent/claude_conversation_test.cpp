/*
 * Drives one conversation from both sides without a process: commands go in as the app would send
 * them, and JSON lines go in as the agent would say them. The peer collects the lines written to
 * the agent and the events meant for the app, and the tests compare both, mostly by order. The
 * rules under test are that one turn runs at a time, that a prompt waits for the result of the
 * turn before it, and that an ask left open is withdrawn when its turn ends.
 */
#include "agent/claude/conversation.h"

#include "peer.h"

#include <gtest/gtest.h>

namespace {

using namespace zorv_test;
using namespace zorv_core::agent;
namespace link = zorv_agent::link;
using zorv_agent::claude::Conversation;

link::Words words() { return {"Claude Code", "claude"}; }

link::PromptCommand prompt(std::string text) { return {{std::move(text), {}, {}}}; }

Json result() { return Json{{"type", "result"}, {"subtype", "success"}}; }

// The id is a Json value, not a string, because the tests also use a number and an object as ids
// and expect them back unchanged.
Json can_use_tool(Json id) {
    return Json{{"type", "control_request"},
                {"request_id", std::move(id)},
                {"request", {{"subtype", "can_use_tool"}, {"tool_name", "Bash"}, {"input", {{"command", "ls"}}}, {"tool_use_id", "tu"}}}};
}

// Shortens each written line to one word or two, so that a whole exchange can be compared as a
// list. A prompt becomes its text, a request from the conversation becomes its own id, and a reply
// becomes its outcome with the id it answers. Reply ids are dumped as JSON, so the string q1 shows
// with its quotes while the number 7 shows bare.
std::vector<std::string> kinds(std::vector<Json> const& lines) {
    std::vector<std::string> out;
    for (auto const& line : lines) {
        auto type = line.value("type", "");
        // The order of the branches matters: a withdrawn ask is also a success reply, so its
        // interrupt key is looked for before the subtype is used. An error reply may have no inner
        // response, hence the check for that first.
        if (type == "user")
            out.push_back("user:" + line["message"]["content"][0].value("text", ""));
        else if (type == "control_request")
            out.push_back(line["request_id"].get<std::string>());
        else if (line["response"].contains("response") && line["response"]["response"].contains("interrupt"))
            out.push_back("withdrawn:" + line["response"]["request_id"].dump());
        else
            out.push_back(line["response"]["subtype"].get<std::string>() + ":" + line["response"]["request_id"].dump());
    }
    return out;
}

// The peer is declared first because the conversation is built from its wire and link; members are
// built in this order and destroyed in reverse, so the conversation goes before what it refers to.
struct Session {
    Peer peer;
    Conversation conversation{peer.wire(), "sid", "/w", words(), *peer.link};
    Session() { peer.run(conversation); }
};

TEST(ClaudeConversation, QueuedPromptsBeginOneAfterEachResult) {
    Session s;
    s.peer.say(result());  // a result while idle shows nothing
    s.peer.send(prompt("one"));
    s.peer.send(prompt("two"));
    s.peer.send(prompt("three"));
    s.peer.send(link::PromptCommand{{"  ", {}, {{"/nonexistent.png", "image/png"}}}});  // empty: dropped
    // Reading the written lines also takes them: each later check lists just what was written
    // since the one before. Prompts two and three are still queued here.
    EXPECT_EQ(kinds(s.peer.written()), std::vector<std::string>{"user:one"});
    s.peer.say(result());
    EXPECT_EQ(kinds(s.peer.written()), std::vector<std::string>{"user:two"});
    s.peer.say(result());
    EXPECT_EQ(kinds(s.peer.written()), std::vector<std::string>{"user:three"});
    s.peer.say(result());
    EXPECT_TRUE(s.peer.written().empty());
    // Four results were said but three turns ended, as the first came while idle.
    EXPECT_EQ(s.peer.events(), (std::vector<AgentEvent>(3, TurnEnded{StopReason::EndTurn})));
}

TEST(ClaudeConversation, CancelWithdrawsAsksDropsTheQueueAndInterruptsOnce) {
    Session s;
    s.peer.send(prompt("one"));
    s.peer.say(can_use_tool("q1"));
    s.peer.send(prompt("queued"));
    s.peer.send(link::Cancel{});
    s.peer.send(link::Cancel{});
    s.peer.send(prompt("after cancel"));
    s.peer.say(can_use_tool("q2"));  // while interrupting: withdrawn at once, never shown
    // The open ask is withdrawn before the interrupt goes out, the second cancel adds nothing, and
    // neither the queued prompt nor the one sent after the cancel has been written yet.
    EXPECT_EQ(kinds(s.peer.written()), (std::vector<std::string>{"user:one", "withdrawn:\"q1\"", "interrupt-1", "withdrawn:\"q2\""}));
    // The same error result comes twice with different outcomes. The first answers the interrupt,
    // so the turn counts as canceled and the held prompt begins; the second ends a turn nobody
    // canceled.
    s.peer.say(Json{{"type", "result"}, {"subtype", "error_during_execution"}, {"is_error", true}});
    EXPECT_EQ(kinds(s.peer.written()), std::vector<std::string>{"user:after cancel"});
    s.peer.say(Json{{"type", "result"}, {"subtype", "error_during_execution"}, {"is_error", true}});
    auto events = s.peer.events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<Permission>(events[0]));
    EXPECT_EQ(events[1], AgentEvent(TurnEnded{StopReason::Canceled}));
    // The next turn was not canceled: its failure is reported as one.
    EXPECT_EQ(events[2], AgentEvent(Failed{"Claude Code couldn't finish that request."}));
}

// Numbers are given to asks as they are shown, so the idle one takes none: {"n":1} is 1, 2.5 is 2
// and "dropped" is 3. An answer finds its ask by that number, and the reply carries the agent's
// own id.
TEST(ClaudeConversation, AsksAreNumberedAnsweredOnceAndWithdrawnAtTheEnd) {
    Session s;
    s.peer.say(can_use_tool("idle"));  // no turn runs: withdrawn at once
    s.peer.send(prompt("go"));
    s.peer.say(can_use_tool(Json{{"n", 1}}));
    s.peer.say(can_use_tool(2.5));
    s.peer.say(can_use_tool("dropped"));
    s.peer.say(Json{{"type", "control_cancel_request"}, {"request_id", "dropped"}});
    s.peer.say(Json{{"type", "control_request"}, {"request_id", 7}, {"request", {{"subtype", "hook_callback"}}}});
    s.peer.send(link::Answer{1, "allow-once"});
    s.peer.send(link::Answer{1, "allow-once"});
    s.peer.send(link::Answer{3, "allow-once"});  // Claude Code dropped it
    s.peer.say(result());
    s.peer.send(link::Answer{2, "allow-once"});  // withdrawn with the result
    // The second answer to ask 1, the answer to the dropped ask 3 and the late answer to ask 2
    // write nothing. The unsupported hook request still gets an error reply, so the agent isn't
    // left waiting for one.
    EXPECT_EQ(kinds(s.peer.written()), (std::vector<std::string>{"withdrawn:\"idle\"", "user:go", "error:7", "success:{\"n\":1}",
                                                                 "withdrawn:2.5"}));
    auto events = s.peer.events();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(std::get<Permission>(events[0]).request, 1u);
    EXPECT_EQ(std::get<Permission>(events[1]).request, 2u);
    EXPECT_EQ(std::get<Permission>(events[2]).request, 3u);
}

// Each report of the default mode sends a new request with the next number, but the person is told
// just once. A report of acceptEdits calls for no request.
TEST(ClaudeConversation, PermissionModeDefaultAsksToAcceptEditsAndSaysSoOnce) {
    Session s;
    auto status = Json{{"type", "system"}, {"subtype", "status"}, {"permissionMode", "default"}};
    s.peer.say(status);
    s.peer.say(status);
    s.peer.say(Json{{"type", "system"}, {"subtype", "status"}, {"permissionMode", "acceptEdits"}});
    EXPECT_EQ(kinds(s.peer.written()), (std::vector<std::string>{"accept-edits-1", "accept-edits-2"}));
    EXPECT_EQ(s.peer.events(), std::vector<AgentEvent>{WithoutAutoMode{
                                   "Claude Code reported its permission mode as default, so it asks before running commands, as before."}});
}

TEST(ClaudeConversation, OutputEndingMidTurnIsSaidOnce) {
    Session s;
    s.peer.send(prompt("go"));
    s.peer.end_output();
    EXPECT_TRUE(s.peer.over());
    EXPECT_EQ(s.peer.events(), std::vector<AgentEvent>{Failed{"Claude Code stopped unexpectedly."}});
}

// Closing the commands withdraws the open ask and interrupts the turn, and the conversation is
// over without waiting for a result.
TEST(ClaudeConversation, ClosingTheCommandsEndsTheTurnLikeStop) {
    Session s;
    s.peer.send(prompt("go"));
    s.peer.say(can_use_tool("q"));
    s.peer.close_commands();
    EXPECT_TRUE(s.peer.over());
    EXPECT_EQ(kinds(s.peer.written()), (std::vector<std::string>{"user:go", "withdrawn:\"q\"", "interrupt-1"}));
}

}
