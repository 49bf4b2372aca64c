// Requests an outside program may send to the main endpoint: each is refused with its
// status, and none changes anything.
#include "host/mcp/chat.h"
#include "host/mcp/fakes.h"
#include "host/mcp/raw_client.h"
#include "host/mcp/server.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <thread>

namespace {

using namespace zorv_test::mcp;
using namespace std::chrono_literals;

// A running McpServer over fakes, with one client allowed into the space home. The fakes are
// shared with the server, so a test can look at them afterwards to see what got through. The
// client may write and isn't asked first, so an insert that passed the checks would land without
// an approval: an empty writes list then means that the request was stopped earlier.
struct Endpoint {
    std::shared_ptr<FakeHost> host;
    std::shared_ptr<FakeKept> kept = std::make_shared<FakeKept>();
    std::shared_ptr<FakeApprovals> approvals = std::make_shared<FakeApprovals>();
    std::shared_ptr<FakeSpace> home;
    // Optional because it can only be started in the constructor's body, once mcp.json is in
    // place.
    std::optional<McpServer> server;
    std::string token;

    // The limits are the read timeout and the number of connections held at once. The short
    // default timeout keeps tests quick; a test about waiting passes its own.
    explicit Endpoint(std::string const& name, http::Limits limits = http::Limits{500ms, 256})
        : host(std::make_shared<FakeHost>(fresh_folder(name))) {
        home = host->add("home", "Personal");
        // Port 0 lets the system pick a free port, so tests don't collide. The stream is a
        // temporary: it is flushed and closed at the end of this statement, before the server
        // starts.
        std::ofstream(host->root() / "mcp.json") << R"({"port": 0})";
        server.emplace(McpServer::start(host, kept, approvals, "tallowin-mcp", ServerOptions{limits, 1s}));
        auto allowed = server->allow("Claude Code", {"home"});
        token = allowed->token;
        (void)server->set_writes(allowed->client.id, true);
        (void)server->set_asks_first(allowed->client.id, false);
    }
    // Asks the server for the port it really got, since the configured one is 0.
    std::uint16_t port() const { return port_of(server->status()); }
};

// A complete, well-formed call that would add a row to notes. Cases wrap it in a faulty head, so a
// refusal comes from the head and not from the body.
std::string const insert = R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"home__insert_row",)"
                           R"("arguments":{"app":"notes","table":"notes","values":{"text":"x"},"intent":"Add x"}}})";

// Builds a request whose Content-Length matches the body, for example 2 for a body of {}.
// Content-Length follows the fields directly, so each field passed in must end with its own line
// break.
std::string with_head(std::string_view line, std::string_view fields, std::string_view body) {
    return std::string(line) + "\r\n" + std::string(fields) + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
}

TEST(McpAttackSurface, RefusesBadRequestsOverRawSocketsAndChangesNothing) {
    Endpoint endpoint("attack");
    auto const& token = endpoint.token;
    auto const bearer = "Authorization: Bearer " + token + "\r\n";
    struct Case {
        std::string what;
        std::string bytes;
        int status;
    };
    // Most cases spoil one point of a request that is otherwise in order, so the status shows
    // which check refused it: a foreign Host gives 403 even with the right token. The preflight
    // carries no token and still gets 405 rather than 401, so the method is judged before the
    // token. The oversized body only announces 4194305 bytes, one more than 4 MiB (4 * 1024 * 1024
    // = 4194304), and sends far fewer, so the 413 rests on the announced length.
    std::vector<Case> const cases = {
        {"wrong path", with_head("POST /mcp/ HTTP/1.1", "Host: 127.0.0.1\r\n" + bearer, insert), 404},
        {"path with a dot step", with_head("POST /./mcp HTTP/1.1", "Host: 127.0.0.1\r\n" + bearer, insert), 404},
        {"absolute target", with_head("POST http://127.0.0.1/mcp HTTP/1.1", "Host: 127.0.0.1\r\n" + bearer, insert), 404},
        {"no Host", with_head("POST /mcp HTTP/1.1", bearer, insert), 403},
        {"Host of another name", with_head("POST /mcp HTTP/1.1", "Host: attacker.example\r\n" + bearer, insert), 403},
        {"rebinding Host", with_head("POST /mcp HTTP/1.1", "Host: 127.0.0.1.attacker.example:7311\r\n" + bearer, insert), 403},
        {"rebinding Host, localhost prefix", with_head("POST /mcp HTTP/1.1", "Host: localhost.attacker.example\r\n" + bearer, insert), 403},
        {"Origin of a web page", with_head("POST /mcp HTTP/1.1", "Host: 127.0.0.1\r\nOrigin: https://attacker.example\r\n" + bearer, insert), 403},
        {"Origin null", with_head("POST /mcp HTTP/1.1", "Host: 127.0.0.1\r\nOrigin: null\r\n" + bearer, insert), 403},
        {"GET", with_head("GET /mcp HTTP/1.1", "Host: 127.0.0.1\r\n" + bearer, insert), 405},
        {"OPTIONS preflight", with_head("OPTIONS /mcp HTTP/1.1", "Host: 127.0.0.1\r\nOrigin: http://localhost\r\n", ""), 405},
        {"no token", with_head("POST /mcp HTTP/1.1", "Host: 127.0.0.1\r\n", insert), 401},
        {"wrong token", with_head("POST /mcp HTTP/1.1", "Host: 127.0.0.1\r\nAuthorization: Bearer zorv_" + std::string(64, '0') + "\r\n", insert), 401},
        {"token as Basic", with_head("POST /mcp HTTP/1.1", "Host: 127.0.0.1\r\nAuthorization: Basic " + token + "\r\n", insert), 401},
        {"token in the query", with_head("POST /mcp?token=" + token + " HTTP/1.1", "Host: 127.0.0.1\r\n", insert), 401},
        {"second Authorization", with_head("POST /mcp HTTP/1.1", "Host: 127.0.0.1\r\nAuthorization: Bearer x\r\n" + bearer, insert), 401},
        {"oversized head", with_head("POST /mcp HTTP/1.1", "Host: 127.0.0.1\r\n" + bearer + "X-Pad: " + std::string(40000, 'p') + "\r\n", insert), 431},
        {"oversized body", "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\n" + bearer + "Content-Length: 4194305\r\n\r\n" + insert, 413},
        {"chunked body", "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\n" + bearer + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", 411},
        {"smuggling: two lengths", "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\n" + bearer + "Content-Length: 2\r\nTransfer-Encoding: identity\r\n\r\n{}", 411},
        {"malformed JSON", post("{\"jsonrpc\":", token), 400},
        {"a body that is no JSON-RPC message", post("[1,2,3]", token), 202},
        {"a batch of notifications only", post(R"([{"method":"tools/call","params":{"name":"home__insert_row"}}])", token), 202},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // A new connection for each case, so nothing left over from a refused request can affect
        // the next. The ASSERTs end the whole test when no answer comes, while a wrong status lets
        // the other cases run.
        RawClient client(endpoint.port());
        ASSERT_TRUE(client.send(c.bytes));
        auto const response = client.response();
        ASSERT_TRUE(response);
        EXPECT_EQ(parsed(*response).status, c.status);
    }
    // Looked at once after all cases, so a request that slipped through in any of them shows here.
    // This matters most for the two answered with 202: the batch names insert_row but carries no
    // id, which makes it a notification, and it must not be carried out.
    EXPECT_TRUE(endpoint.home->writes.empty());
    EXPECT_TRUE(endpoint.home->reads.empty());
    EXPECT_TRUE(endpoint.approvals->asked.empty());
    EXPECT_TRUE(endpoint.home->rows.empty());
}

TEST(McpAttackSurface, AnswersUnknownMethodsAndBatchAbuseWithoutChangingAnything) {
    Endpoint endpoint("batch");
    struct Case {
        std::string body;
        std::string answer_part;
    };
    // A batch answers every request in it, one after another; nested batches are no requests.
    std::string many = "[";
    // Builds one batch of 2000 pings with ids 0 to 1999 and a comma before each but the first.
    // Finding the answer for id 1999 shows that the batch was worked through to its last request.
    for (int i = 0; i < 2000; ++i)
        many += std::string(i ? "," : "") + R"({"jsonrpc":"2.0","id":)" + std::to_string(i) + R"(,"method":"ping"})";
    many += "]";
    // The brackets balance, so this is valid JSON; the parse error expected for it comes from the
    // depth of 200.
    std::string deep = std::string(200, '[') + std::string(200, ']');
    // The codes are those of JSON-RPC: -32601 for an unknown method, -32602 for params of the
    // wrong shape (text where an object belongs) and -32700 for a body that can't be parsed.
    std::vector<Case> const cases = {
        {R"({"jsonrpc":"2.0","id":1,"method":"resources/list"})", R"("code":-32601)"},
        {R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":"home__insert_row"})", R"("code":-32602)"},
        {R"([[{"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"home__remove_row"}}]])", ""},
        {deep, R"("code":-32700)"},
        {many, R"("id":1999,"result":{})"},
        {R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"home__insert_row","arguments":{"app":"notes","table":"notes","values":{},"intent":""}}})",
         "intent is missing"},
    };
    for (auto const& c : cases) {
        // Cut to 80 characters because one of the bodies holds 2000 pings.
        SCOPED_TRACE(c.body.substr(0, 80));
        RawClient client(endpoint.port());
        ASSERT_TRUE(client.send(post(c.body, endpoint.token)));
        auto const response = client.response();
        ASSERT_TRUE(response);
        EXPECT_NE(parsed(*response).body.find(c.answer_part), std::string::npos);
    }
    EXPECT_TRUE(endpoint.home->writes.empty());
}

// A key given twice anywhere in a request refuses the whole request: what the person is
// asked to allow is then what would land, whichever of the two a reader would take.
TEST(McpAttackSurface, RefusesARequestThatGivesAKeyTwiceAtAnyDepth) {
    Endpoint endpoint("twice");
    struct Case {
        std::string body;
        std::string message;
    };
    // Hides the insert of the enclosing namespace. It stops inside params, so each case that uses
    // it adds its own arguments and the closing braces.
    std::string const insert = R"({"jsonrpc":"2.0","id":4,"method":"tools/call","params":{"name":"home__insert_row",)";
    // The column is that of the closing quote of the repeated key. In the first case the text up
    // to the comma after 11 takes 25 characters, so the second "id" with its quotes fills columns
    // 26 to 29. Any change to a body before that point moves the number.
    std::vector<Case> const cases = {
        {R"({"jsonrpc":"2.0","id":11,"id":12,"method":"ping"})", "duplicate field `id` at line 1 column 29"},
        {R"({"jsonrpc":"2.0","id":1,"method":"ping","method":"tools/list"})", "duplicate field `method` at line 1 column 48"},
        {R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"home__read","name":"home__insert_row"}})",
         "duplicate field `name` at line 1 column 82"},
        {insert + R"("arguments":{"app":"notes","table":"notes","intent":"Add",)"
                  R"("values":{"shop":"first-shop","shop":"second-shop","amount":4}}}})",
         "duplicate field `shop` at line 1 column 176"},
        {R"([{"jsonrpc":"2.0","id":1,"method":"ping"},{"jsonrpc":"2.0","id":2,"method":"ping","params":{"a":{"b":1,"b":2}}}])",
         "duplicate field `b` at line 1 column 106"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.body);
        RawClient client(endpoint.port());
        ASSERT_TRUE(client.send(post(c.body, endpoint.token)));
        auto const response = client.response();
        ASSERT_TRUE(response);
        auto const answer = parsed(*response);
        EXPECT_EQ(answer.status, 400);
        // The id is null even where the request carried one, because the body is refused before
        // any message in it is dealt with. The batch case gets this single error too, and no
        // answer for its first ping, which is in order by itself.
        EXPECT_EQ(answer.body, R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":")" + c.message + R"("}})");
    }
    EXPECT_TRUE(endpoint.approvals->asked.empty());
    EXPECT_TRUE(endpoint.home->writes.empty());
    EXPECT_TRUE(endpoint.home->reads.empty());
}

TEST(McpAttackSurface, TokensOfOneEndpointAreStrangersToTheOther) {
    Endpoint endpoint("cross");
    // Both endpoints serve the same host, so a refusal below comes from the token and not from a
    // space that one of them lacks.
    ChatMcp chat(endpoint.host, http::Limits{500ms, 256}, 1s);
    // Opening a session needs a ChatSteps. This one declines whatever it is asked and ignores
    // changes; the pings below need neither.
    class Quiet : public ChatSteps {
        void ask(AskedFirst, Reply reply) override { reply(false); }
        void changed(ChatChange) override {}
    };
    auto access = chat.open("home", zorv_core::agent::AgentKind::ClaudeCode, std::make_shared<Quiet>());
    ASSERT_TRUE(access);
    auto const status_and_body = [](std::uint16_t port, std::string const& token) {
        RawClient client(port);
        EXPECT_TRUE(client.send(post(R"({"jsonrpc":"2.0","id":1,"method":"ping"})", token)));
        auto const answer = parsed(client.response().value_or("HTTP/1.1 000 \r\n\r\n"));
        return std::make_pair(answer.status, answer.body);
    };
    EXPECT_EQ(status_and_body(access->port(), endpoint.token),
              std::make_pair(401, std::string(R"({"error":"This Chat session with tallowin has ended: tallowin gives each session a token of its own."})")));
    EXPECT_EQ(status_and_body(endpoint.port(), access->token()),
              std::make_pair(401, std::string(R"({"error":"tallowin doesn't know this client: allow it in tallowin's Settings › MCP and use the token it shows."})")));
    // The counterpart to the refusals: the session's token works at its own endpoint, so the 401
    // above wasn't caused by a bad token.
    EXPECT_EQ(status_and_body(access->port(), access->token()).first, 200);
}

TEST(McpAttackSurface, ServesEightClientsOfAThousandCallsEachWithoutLosingOrLeakingAny) {
    Endpoint endpoint("load");
    // Taken once the endpoint is running, so the server's own threads and descriptors are part of
    // the baseline.
    auto const threads_before = thread_count();
    auto const descriptors_before = descriptor_count();
    constexpr int clients = 8;
    constexpr int calls = 1000;
    // Sized before the threads start. Each thread appends only to the list at its own index, so no
    // lock is needed and the outer vector never moves.
    std::vector<std::vector<std::string>> answers(clients);
    {
        std::vector<std::thread> running;
        // The index is captured by value because the loop goes on changing it. The rest is
        // captured by reference, which holds because the threads are joined before the block ends.
        for (int c = 0; c < clients; ++c)
            running.emplace_back([&, c] {
                RawClient client(endpoint.port());
                for (int i = 0; i < calls; ++i) {
                    // Ids don't overlap between clients: call 7 of client 3 has id 3007, and the
                    // last call of client 7 has 7999.
                    auto const id = std::to_string(c * calls + i);
                    std::string body = R"({"jsonrpc":"2.0","id":)" + id +
                                       R"(,"method":"tools/call","params":{"name":"home__read","arguments":{"app":"notes","sql":"select 1"}}})";
                    // A failure just ends this client's run. Its list stays short, and the size
                    // check in the main thread reports it.
                    if (!client.send(post(body, endpoint.token)))
                        return;
                    auto response = client.response();
                    if (!response)
                        return;
                    answers[c].push_back(parsed(*response).body);
                }
            });
        for (auto& thread : running)
            thread.join();
    }
    std::set<std::string> ids;
    for (int c = 0; c < clients; ++c) {
        ASSERT_EQ(answers[c].size(), static_cast<std::size_t>(calls));
        for (int i = 0; i < calls; ++i) {
            auto const& answer = answers[c][i];
            auto const id = std::to_string(c * calls + i);
            // Each client sends its calls one by one over a single connection, so answer i must
            // carry the id of call i. The comma after the id keeps 1 from matching 10.
            EXPECT_TRUE(answer.starts_with(R"({"jsonrpc":"2.0","id":)" + id + ",")) << answer;
            ids.insert(id);
        }
    }
    EXPECT_EQ(ids.size(), static_cast<std::size_t>(clients * calls));
    // The space must have seen 8 * 1000 = 8000 reads: a call lost or carried out twice would
    // change the number.
    EXPECT_EQ(endpoint.home->reads.size(), static_cast<std::size_t>(clients * calls));
    // The connection threads end with their connections.
    auto const deadline = std::chrono::steady_clock::now() + 5s;
    // The server may notice the closed connections a little later, so this waits up to 5 seconds
    // for the counts to fall back; the checks below then decide.
    while ((thread_count() > threads_before || descriptor_count() > descriptors_before) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(thread_count(), threads_before);
    EXPECT_EQ(descriptor_count(), descriptors_before);
}

TEST(McpAttackSurface, ClosesConnectionsBeyondItsLimitAtOnce) {
    auto host = std::make_shared<FakeHost>(fresh_folder("crowd"));
    class Nothing : public http::Answers {
        http::Response answer(http::Request const&) override { return http::Response::bare(202); }
    };
    auto answers = std::make_shared<Nothing>();
    // Four connections at most, so that the fifth is the first one too many.
    auto listening = http::listen(0, answers, http::Limits{2s, 4});
    ASSERT_TRUE(listening);
    auto const threads_before = thread_count();
    std::vector<std::unique_ptr<RawClient>> crowd;
    for (int i = 0; i < 4; ++i) {
        crowd.push_back(std::make_unique<RawClient>((*listening)->port()));
        ASSERT_TRUE(crowd.back()->send("GET"));  // a head begun and left open
    }
    // Each accepted connection takes its seat, then gets a thread of its own.
    auto const deadline = std::chrono::steady_clock::now() + 10s;
    // A client's connect can succeed before the server has accepted it, so the thread count is
    // used as the sign that all four seats are taken. Without the wait the fifth client might
    // still find a free one.
    while (thread_count() < threads_before + 4 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(thread_count(), threads_before + 4) << "the four were not all accepted";
    RawClient fifth((*listening)->port());
    // One second is less than the read timeout of two, so a connection closed in this time was
    // turned away and did not merely time out.
    EXPECT_TRUE(fifth.closed(1s));
    crowd.clear();
}

// Silent sockets fill every seat and more, and would keep them for the read timeout of a
// minute: the ones waiting longest give way, and a client that speaks is answered.
TEST(McpAttackSurface, SilentSocketsGiveWayToAClientThatSpeaks) {
    Endpoint endpoint("silent", http::Limits{60s, 256});
    std::vector<std::unique_ptr<RawClient>> silent;
    // 300 sockets against 256 seats: 44 more than fit, before the client that speaks even
    // connects.
    for (int i = 0; i < 300; ++i) {
        silent.push_back(std::make_unique<RawClient>(endpoint.port()));
        ASSERT_TRUE(silent.back()->connected());
    }
    RawClient client(endpoint.port());
    ASSERT_TRUE(client.send(post(R"({"jsonrpc":"2.0","id":1,"method":"ping"})", endpoint.token)));
    // The wait of 20 seconds stays well below the read timeout of 60, so an answer can't be owed
    // to silent sockets timing out.
    auto response = client.response(20s);
    ASSERT_TRUE(response) << "the client got no answer";
    EXPECT_EQ(parsed(*response).status, 200);
    // The oldest gave way: the first silent socket was closed.
    EXPECT_TRUE(silent.front()->closed(5s));
    silent.clear();
}

}
