/*
 * Opens chat conversations on a ChatMcp over fake spaces and calls it as an agent would, with
 * JSON-RPC posted to a local port. ChatMcp::open gives a ChatAccess with the port and a token, and
 * that token decides which space a call reaches and whose name its changes carry. Questions and
 * news of changes come back through the FakeSteps given to open. A session lasts as long as its
 * ChatAccess, so each test keeps that object while it calls.
 */
#include "host/mcp/chat.h"
#include "host/mcp/fakes.h"
#include "host/mcp/raw_client.h"

#include <gtest/gtest.h>

namespace {

using namespace zorv_test::mcp;
using namespace std::chrono_literals;
using zorv_core::agent::AgentKind;

// Plays the conversation: it answers each question at once with allows, and keeps what it was
// asked and told for the test to compare. The mutex is there because the calls may come from
// another thread than the test's.
class FakeSteps : public ChatSteps {
public:
    void ask(AskedFirst question, Reply reply) override {
        std::scoped_lock lock(mutex);
        asked.push_back(std::move(question));
        // The reply runs with the mutex still held, so it must not lead back into ask or changed
        // on the same thread.
        reply(allows);
    }
    void changed(ChatChange change) override {
        std::scoped_lock lock(mutex);
        changes.push_back(std::move(change));
    }
    std::mutex mutex;
    bool allows = true;
    std::vector<AskedFirst> asked;
    std::vector<ChatChange> changes;
};

// Members are made in this order and destroyed in reverse, so host and the two spaces exist before
// chat is built on them and chat goes first. The folder is emptied for each Chat, so two must not
// be in use at once. The constructor makes team a cloud space before a conversation can open in
// it.
struct Chat {
    std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>(fresh_folder("chat"));
    std::shared_ptr<FakeSpace> home = host->add("home", "Personal");
    std::shared_ptr<FakeSpace> team = host->add("team", "Team");
    ChatMcp chat{host, http::Limits{2s, 256}, 2s};
    Chat() { team->cloud = true; }
};

// Makes a new connection for each call and puts method and params into the body as they stand, so
// params must already be JSON. A status other than 200 comes back as an object with status and
// body, so a failed comparison shows what the server said.
json::Value call(std::uint16_t port, std::string const& token, std::string_view method, std::string_view params = "{}") {
    RawClient client(port);
    EXPECT_TRUE(client.send(post(std::string(R"({"jsonrpc":"2.0","id":1,"method":")") + std::string(method) +
                                     R"(","params":)" + std::string(params) + "}",
                                 token)));
    auto response = client.response();
    EXPECT_TRUE(response);
    auto const answer = parsed(*response);
    if (answer.status != 200)
        return json::Object{}.add("status", answer.status).add("body", answer.body);
    return parse(answer.body);
}

std::vector<std::string> tool_names(json::Value const& listed) {
    std::vector<std::string> names;
    for (auto const& tool : *listed.object()->find("result")->object()->find("tools")->array())
        names.push_back(*tool.object()->find("name")->string());
    return names;
}

// Gives one text for both outcomes. A JSON-RPC error gets the prefix "error: ", so a test can tell
// it from the text a tool returned.
std::string tool_text(json::Value const& called) {
    auto const* result = called.object()->find("result");
    if (!result)
        return "error: " + *called.object()->find("error")->object()->find("message")->string();
    return *result->object()->find("content")->array()->front().object()->find("text")->string();
}

TEST(ChatListener, GivesEachConversationATokenOfItsOwnOnOnePort) {
    Chat chat;
    auto steps = std::make_shared<FakeSteps>();
    auto home = chat.chat.open("home", AgentKind::ClaudeCode, steps);
    auto team = chat.chat.open("team", AgentKind::Codex, steps);
    ASSERT_TRUE(home && team);
    // Both conversations share one listener, so the token is all that tells them apart.
    EXPECT_EQ(home->port(), team->port());
    EXPECT_NE(home->token(), team->token());
    EXPECT_EQ(home->address(), "http://127.0.0.1:" + std::to_string(home->port()) + "/mcp");
    EXPECT_EQ(tool_names(call(home->port(), home->token(), "tools/list")),
              (std::vector<std::string>{"home__describe", "home__read", "home__insert_row", "home__update_row",
                                        "home__remove_row", "home__notes__add", "home__notes__count"}));
    // A cloud space adds make_private, first.
    EXPECT_EQ(tool_names(call(team->port(), team->token(), "tools/list")).front(), "team__make_private");
    // The host has a space team, but this token belongs to home, so the call is turned away by the
    // tool's prefix.
    EXPECT_EQ(tool_text(call(home->port(), home->token(), "tools/call", R"({"name":"team__describe"})")),
              "error: This conversation reaches only the space it is in, whose tools begin with home__.");
    EXPECT_EQ(tool_text(call(home->port(), home->token(), "tools/call", R"({"name":"list_spaces"})")),
              "error: tallowin has no tool list_spaces: tools/list lists those it has.");
    auto const instructions = call(home->port(), home->token(), "initialize");
    EXPECT_TRUE(instructions.object()->find("result")->object()->find("instructions")->string()->starts_with(
        "tallowin gives you the space this conversation is in."));
}

TEST(ChatListener, RefusesEndedSessionsAndStopsWithTheLast) {
    Chat chat;
    auto steps = std::make_shared<FakeSteps>();
    auto opened_first = chat.chat.open("home", AgentKind::ClaudeCode, steps);
    auto opened_second = chat.chat.open("home", AgentKind::ClaudeCode, steps);
    ASSERT_TRUE(opened_first && opened_second);
    // Optionals let the test end a session at a chosen moment, by assigning over it or by reset.
    std::optional<ChatAccess> first(std::move(*opened_first));
    std::optional<ChatAccess> second(std::move(*opened_second));
    auto const port = first->port();
    auto const token = first->token();
    // This connection stays open while its session ends, which shows that the token is checked on
    // each request and not just when a client connects.
    RawClient open(port);
    ASSERT_TRUE(open.send(post(R"({"jsonrpc":"2.0","id":1,"method":"ping"})", token)));
    ASSERT_EQ(parsed(*open.response()).status, 200);
    *first = std::move(*second);  // the first session ends; the second lives on in its place
    // Same connection and same token as the ping that got 200, but now the session behind the
    // token is gone.
    ASSERT_TRUE(open.send(post(R"({"jsonrpc":"2.0","id":1,"method":"ping"})", token)));
    auto const ended = parsed(*open.response());
    EXPECT_EQ(ended.status, 401);
    EXPECT_EQ(ended.body, R"({"error":"This Chat session with tallowin has ended: tallowin gives each session a token of its own."})");
    EXPECT_EQ(*ended.header("WWW-Authenticate"), "Bearer realm=\"tallowin\"");
    // The second session is still alive, so the port still takes connections.
    EXPECT_TRUE(RawClient(port).connected());
    first.reset();
    // The last session has ended. The check comes right after reset, so the listener must have
    // stopped by the time reset returns.
    EXPECT_FALSE(RawClient(port).connected());
    // Opening again after the stop starts a new listener, whose port may differ, so the call uses
    // later->port().
    auto later = chat.chat.open("home", AgentKind::ClaudeCode, steps);
    ASSERT_TRUE(later);
    EXPECT_EQ(call(later->port(), later->token(), "ping"), parse(R"({"jsonrpc":"2.0","id":1,"result":{}})"));
}

TEST(ChatListener, AsksInTheChatAndTellsTheConversationOfEachChange) {
    Chat chat;
    auto steps = std::make_shared<FakeSteps>();
    auto access = chat.chat.open("home", AgentKind::Codex, steps);
    ASSERT_TRUE(access);
    // The intent has spaces at both ends. The question and the change below both expect it
    // trimmed, as Add x.
    auto const insert = R"({"name":"home__insert_row","arguments":{"app":"notes","table":"notes","values":{"text":"x"},"intent":" Add x "}})";
    EXPECT_EQ(tool_text(call(access->port(), access->token(), "tools/call", insert)), R"({"commit":1,"rowsChanged":1})");
    EXPECT_EQ(steps->asked.back(), (AskedFirst{"Chat", "Personal", R"(Add a row to notes in Notes: Add x, with {"text":"x"})"}));
    EXPECT_EQ(steps->changes, (std::vector<ChatChange>{{"notes", "Add x", 1}}));
    // The author comes from the AgentKind given to open, not from anything in the request.
    EXPECT_EQ(chat.home->writes.back().second, "agent:codex");
    // A function that writes nothing tells nothing.
    EXPECT_EQ(tool_text(call(access->port(), access->token(), "tools/call", R"({"name":"home__notes__count"})")), R"({"returned":1})");
    // count returned 1 for the row just inserted, and the list of changes still holds only that
    // insert.
    EXPECT_EQ(steps->changes.size(), 1u);
    EXPECT_EQ(chat.home->calls.back().second, "app:notes asked by agent:codex");
    steps->allows = false;
    EXPECT_EQ(tool_text(call(access->port(), access->token(), "tools/call", insert)), refused_by_person);
    // FakeSpace records a write before it checks it, so a count still at 1 shows that the refusal
    // came before the space was reached.
    EXPECT_EQ(chat.home->writes.size(), 1u);
    // The read is made for no client.
    (void)call(access->port(), access->token(), "tools/call", R"({"name":"home__read","arguments":{"app":"notes","sql":"select 1"}})");
    EXPECT_FALSE(chat.home->reads.back().client);
}

TEST(ChatListener, GivesNoDataToolsWhereTheAgentMayNotReadTheData) {
    Chat chat;
    // Set before open, so the conversation starts with reading turned off.
    chat.team->chat_reads = false;
    auto steps = std::make_shared<FakeSteps>();
    auto access = chat.chat.open("team", AgentKind::ClaudeCode, steps);
    ASSERT_TRUE(access);
    // make_private stays, since it doesn't give the agent the space's data.
    EXPECT_EQ(tool_names(call(access->port(), access->token(), "tools/list")), std::vector<std::string>{"team__make_private"});
    // Calling the hidden tool gives the reason it is off instead of saying that there is no such
    // tool.
    EXPECT_TRUE(tool_text(call(access->port(), access->token(), "tools/call", R"({"name":"team__read"})"))
                    .starts_with("error: An owner or admin of this space turned off Chat's agent reading its data"));
}

}
