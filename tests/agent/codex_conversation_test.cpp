/*
 * Plays both partners of a Conversation through a Peer: send passes in the commands of the app,
 * say passes in JSON lines as Codex would write them. The tests then compare the lines written to
 * Codex and the events given to the app. What counts is the order in which commands and lines
 * cross: cancels before the turn id is known, prompts queued behind a running turn, approvals that
 * outlive their use.
 */
#include "agent/codex/conversation.h"

#include "peer.h"

#include <gtest/gtest.h>

namespace {

using namespace zorv_test;
using namespace zorv_core::agent;
namespace link = zorv_agent::link;
namespace codex = zorv_agent::codex;

link::PromptCommand prompt(std::string text) { return {{std::move(text), {}, {}}}; }

// The conversation is built from peer.wire() and *peer.link, so peer must stay declared before it.
// run comes last, once both exist.
struct Session {
    Peer peer;
    codex::Conversation conversation{codex::Rpc(peer.wire()), "th", "/w", link::Words{"Codex", "codex"}, *peer.link};
    Session() { peer.run(conversation); }
};

// Shortens a line to "method:id", "refused:id:code" or "answer:id:result". Ids are dumped as JSON,
// so the text "10" and the number 10 stay distinct. Each line must hold an id, because reading an
// absent key of a const Json is not allowed.
std::vector<std::string> methods(std::vector<Json> const& lines) {
    std::vector<std::string> out;
    for (auto const& line : lines)
        if (line.contains("method"))
            out.push_back(line["method"].get<std::string>() + ":" + line["id"].dump());
        else if (line.contains("error"))
            out.push_back("refused:" + line["id"].dump() + ":" + line["error"]["code"].dump());
        else
            out.push_back("answer:" + line["id"].dump() + ":" + line["result"].dump());
    return out;
}

Json approval(Json id) {
    return Json{{"id", std::move(id)}, {"method", "item/fileChange/requestApproval"}, {"params", {{"threadId", "th"}}}};
}
Json completed(char const* status = "completed") {
    return Json{{"method", "turn/completed"}, {"params", {{"threadId", "th"}, {"turn", {{"id", "t1"}, {"status", status}}}}}};
}

TEST(CodexConversation, CancelBeforeTheTurnIdIsKnownInterruptsOnceItIs) {
    Session s;
    s.peer.send(prompt("go"));
    s.peer.send(prompt("queued"));
    // So far only turn/start has been written and no turn id has come back, so there is nothing an
    // interrupt could name. The queued prompt is dropped by the cancel: no second turn/start
    // follows.
    s.peer.send(link::Cancel{});
    s.peer.send(link::Cancel{});
    EXPECT_EQ(methods(s.peer.written()), std::vector<std::string>{"turn/start:1"});
    s.peer.say(approval("during-cancel"));  // answered at once with its fallback
    s.peer.say(Json{{"method", "turn/started"}, {"params", {{"threadId", "th"}, {"turn", {{"id", "t1"}}}}}});
    // The turn id arrives a second time, after turn/started already gave it, and still a single
    // interrupt goes out.
    s.peer.say(Json{{"id", 1}, {"result", {{"turn", {{"id", "t1"}}}}}});
    s.peer.say(Json{{"id", 2}, {"result", Json::object()}});  // the interrupt's answer is ignored
    s.peer.say(completed("interrupted"));
    // written returns the lines since its last call, so turn/start:1 does not appear again.
    EXPECT_EQ(methods(s.peer.written()),
              (std::vector<std::string>{R"(answer:"during-cancel":{"decision":"cancel"})", "turn/interrupt:2"}));
    EXPECT_EQ(s.peer.events(), std::vector<AgentEvent>{TurnEnded{StopReason::Canceled}});
}

TEST(CodexConversation, AsksCountAcrossTurnsAndResolvedOnesAreForgotten) {
    Session s;
    s.peer.say(approval("idle"));  // no turn runs
    s.peer.send(prompt("one"));
    // The app sees its own numbers, not Codex's ids: 10 becomes ask 1 and "resolved" becomes ask
    // 2. Answers refer to these numbers.
    s.peer.say(approval(10));
    s.peer.say(approval("resolved"));
    s.peer.say(Json{{"method", "serverRequest/resolved"}, {"params", {{"threadId", "th"}, {"requestId", "resolved"}}}});
    s.peer.send(link::Answer{2, "allow_once"});  // resolved by Codex: nothing
    s.peer.send(link::Answer{1, "no-such-option"});  // the fallback
    s.peer.say(Json{{"method", "item/agentMessage/delta"}, {"params", {{"threadId", "elsewhere"}, {"itemId", "m"}, {"delta", "x"}}}});
    s.peer.say(completed());
    s.peer.say(completed());  // no turn runs: nothing
    s.peer.send(prompt("two"));
    s.peer.say(approval(11));
    EXPECT_EQ(methods(s.peer.written()), (std::vector<std::string>{R"(answer:"idle":{"decision":"cancel"})", "turn/start:1",
                                                                   R"(answer:10:{"decision":"cancel"})", "turn/start:2"}));
    auto events = s.peer.events();
    std::vector<std::uint64_t> numbers;
    for (auto const& event : events)
        if (auto const* asked = std::get_if<Permission>(&event))
            numbers.push_back(asked->request);
    // The approval in the second turn is number 3, so a late answer to ask 1 or 2 can't hit it.
    // The "idle" one was answered directly and used up no number.
    EXPECT_EQ(numbers, (std::vector<std::uint64_t>{1, 2, 3}));
    EXPECT_EQ(std::count(events.begin(), events.end(), AgentEvent(TurnEnded{StopReason::EndTurn})), 1);
}

TEST(CodexConversation, ARefusedTurnStartFailsTheTurnAndTheNextBegins) {
    Session s;
    s.peer.send(prompt("one"));
    s.peer.send(prompt("two"));
    // The error ends the first turn as failed, and the queued prompt goes out at once as request
    // 2.
    s.peer.say(Json{{"id", 1}, {"error", {{"code", -32600}, {"message", "no"}}}});
    // A request that the conversation does not handle is refused with -32601, the JSON-RPC code
    // for an unknown method, so Codex is not left waiting.
    s.peer.say(Json{{"id", "x"}, {"method", "item/tool/requestUserInput"}, {"params", Json::object()}});
    EXPECT_EQ(methods(s.peer.written()), (std::vector<std::string>{"turn/start:1", "turn/start:2", R"(refused:"x":-32601)"}));
    EXPECT_EQ(s.peer.events(), std::vector<AgentEvent>{Failed{"Codex couldn't finish that request."}});
}

TEST(CodexConversation, OutputEndingIsSaidOnce) {
    Session s;
    s.peer.send(prompt("one"));
    // The output ends in the middle of a turn. That gives one Failed event, not one for the turn
    // and another for the session.
    s.peer.end_output();
    EXPECT_TRUE(s.peer.over());
    EXPECT_EQ(s.peer.events(), std::vector<AgentEvent>{Failed{"Codex stopped unexpectedly."}});
}

}
