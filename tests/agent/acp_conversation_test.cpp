/*
 * Drives a Conversation from both ends through a Peer, which sends the app's commands and speaks
 * the agent's messages, then compares the lines written to the agent and the events given to the
 * app. Every test builds its own Session, so request ids start again at 0 and a scripted answer
 * has to name the id of the prompt it ends.
 */
#include "agent/acp/conversation.h"

#include "peer.h"

#include <gtest/gtest.h>

namespace {

using namespace zorv_test;
using namespace zorv_core::agent;
namespace link = zorv_agent::link;
namespace acp = zorv_agent::acp;

link::PromptCommand prompt(std::string text) { return {{std::move(text), {}, {}}}; }

// The order of the members matters: the client is built on the peer's wire, and the conversation
// on the client and the peer's link. The conversation runs only once all three exist.
struct Session {
    Peer peer;
    acp::Client client{peer.wire()};
    acp::Conversation conversation{client, "s1", "/w", link::Words{"Antigravity", "agy"}, *peer.link, false};
    Session() { peer.run(conversation); }
};

// Leaves out the version and the session id to keep the expected lines short. The loop takes
// copies, so the messages passed in stay whole.
std::vector<std::string> lines(std::vector<Json> const& written) {
    std::vector<std::string> out;
    for (auto line : written) {
        line.erase("jsonrpc");
        if (line.contains("params"))
            line["params"].erase("sessionId");
        out.push_back(line.dump());
    }
    return out;
}

// Carries no title, so the event asks the general "Allow this step?".
Json permission(Json id) {
    return Json{{"jsonrpc", "2.0"}, {"id", std::move(id)}, {"method", "session/request_permission"},
                {"params", {{"sessionId", "s1"}, {"toolCall", {{"toolCallId", "t"}}}, {"options", Json::array()}}}};
}
Json answer(Json id, Json result) { return Json{{"jsonrpc", "2.0"}, {"id", std::move(id)}, {"result", std::move(result)}}; }
Json failure(Json id, int code) { return Json{{"jsonrpc", "2.0"}, {"id", std::move(id)}, {"error", {{"code", code}, {"message", "x"}}}}; }

// "one" goes out as id 0 and "two" waits for its answer before going out as id 1. "three" and
// "four" are still queued behind it when the cancel comes, so no request with id 2 is ever
// written.
TEST(AcpConversation, QueuedPromptsWaitForTheAnswerAndCancelDropsThem) {
    Session s;
    s.peer.send(prompt("one"));
    s.peer.send(prompt("two"));
    s.peer.say(answer(0, {{"stopReason", "max_turn_requests"}}));
    s.peer.send(prompt("three"));
    s.peer.send(prompt("four"));
    s.peer.say(permission("p1"));
    // The first cancel answers the open p1 as cancelled before it writes session/cancel; the
    // second adds no line.
    s.peer.send(link::Cancel{});
    s.peer.send(link::Cancel{});
    s.peer.say(permission("p2"));  // after the cancel: cancelled at once, not shown
    s.peer.say(failure(1, -32603));  // a canceled turn that fails ends as canceled
    s.peer.send(link::Answer{1, "yes"});  // withdrawn already
    EXPECT_EQ(lines(s.peer.written()),
              (std::vector<std::string>{R"({"id":0,"method":"session/prompt","params":{"prompt":[{"type":"text","text":"one"}]}})",
                                        R"({"id":1,"method":"session/prompt","params":{"prompt":[{"type":"text","text":"two"}]}})",
                                        R"({"id":"p1","result":{"outcome":{"outcome":"cancelled"}}})",
                                        R"({"method":"session/cancel","params":{}})",
                                        R"({"id":"p2","result":{"outcome":{"outcome":"cancelled"}}})"}));
    auto events = s.peer.events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0], AgentEvent(TurnEnded{StopReason::Other}));
    EXPECT_EQ(std::get<Permission>(events[1]).title, "Allow this step?");
    EXPECT_EQ(events[2], AgentEvent(TurnEnded{StopReason::Canceled}));
}

TEST(AcpConversation, MessagesOfAnotherSessionAreNotShown) {
    Session s;
    s.peer.send(prompt("one"));
    s.peer.say(Json::parse(R"({"jsonrpc": "2.0", "method": "session/update", "params": {"sessionId": "other",
                              "update": {"sessionUpdate": "agent_message_chunk", "content": {"type": "text", "text": "x"}}}})"));
    // A notification of another session can be passed over in silence, but a request needs a reply
    // or the agent would go on waiting for it, so this one is refused with an error.
    auto foreign = permission("p9");
    foreign["params"]["sessionId"] = "other";
    s.peer.say(foreign);
    EXPECT_TRUE(s.peer.events().empty());
    auto written = lines(s.peer.written());
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[1], R"({"id":"p9","error":{"code":-32601,"message":"Method not found"}})");
}

// The code chooses the text: -32000 asks the user to sign in, -32603 gives the general failure.
// Neither ends the conversation, so "two" can still be sent, as id 1.
TEST(AcpConversation, TurnFailuresSayWhatTheyMean) {
    Session s;
    s.peer.send(prompt("one"));
    s.peer.say(failure(0, -32000));
    s.peer.send(prompt("two"));
    s.peer.say(failure(1, -32603));
    s.peer.send(link::Cancel{});  // no turn runs: nothing is written
    EXPECT_EQ(s.peer.written().size(), 2u);
    EXPECT_EQ(s.peer.events(), (std::vector<AgentEvent>{Failed{"Antigravity needs you to sign in. Open Terminal, run agy, and follow the steps."},
                                                        Failed{"Antigravity couldn't finish that request."}}));
    EXPECT_FALSE(s.peer.over());
}

// Only the running turn reports a failure. "two" was never written, and it gets no event of its
// own.
TEST(AcpConversation, TheAgentGoingDuringATurnIsSaidOnceAndTheQueueIsLeft) {
    Session s;
    s.peer.send(prompt("one"));
    s.peer.send(prompt("two"));
    s.peer.end_output();
    EXPECT_TRUE(s.peer.over());
    EXPECT_EQ(s.peer.written().size(), 1u);
    EXPECT_EQ(s.peer.events(), std::vector<AgentEvent>{Failed{"Antigravity stopped unexpectedly."}});
}

}
