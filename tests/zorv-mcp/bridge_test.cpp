/*
 * Checks the parts of a bridge that reads JSON lines, posts each one to a local port and writes
 * the answers out. Config finds the data root, the token and the port; relay picks a request's id
 * and decides which line, if any, an answer becomes; bridge::run ties these together over streams.
 * The loop tests pass a lambda in place of the real sender, so no network is involved. Only the
 * Poster test uses sockets, against a small server that answers one connection from its own
 * thread.
 */
#include "zorv-mcp/bridge.h"
#include "zorv-mcp/config.h"
#include "zorv-mcp/post.h"
#include "zorv-mcp/relay.h"

#include "core/json.h"
#include "fixtures/loopback_port.h"
#include "fixtures/temp_path.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace {

using namespace zorv_mcp;
namespace fs = std::filesystem;

// Clears what an earlier run may have left, so each test starts with an empty folder.
fs::path fresh_root(std::string const& name) {
    fs::path root = zorv_test::temp_path("mcp-" + name);
    fs::remove_all(root);
    fs::create_directories(root);
    return root;
}

// Replaces any earlier content. The temporary stream closes at the end of the statement, so the
// text is on disk when this returns.
void write_file(fs::path const& file, std::string const& text) { std::ofstream(file) << text; }

// Accepts surrounding spaces, one leading plus and leading zeros, and 0 itself. Values above 65535
// give nothing instead of wrapping: 65536 would otherwise become 0. The row of twenty nines
// doesn't fit even in 64 bits.
TEST(BridgeConfig, ReadsAFixedPortOnlyWhenItIsADecimalPort) {
    struct Case {
        char const* text;
        std::optional<std::uint16_t> port;
    };
    Case const cases[] = {
        {" 8123 ", 8123}, {"+8123", 8123}, {"0", 0}, {"65535", 65535}, {"65536", std::nullopt},
        {"81a", std::nullopt}, {"", std::nullopt}, {"-1", std::nullopt}, {"++1", std::nullopt}, {"000008123", 8123}, {"99999999999999999999", std::nullopt},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(config::port_number(c.text), c.port);
    }
}

// As the calls show, read takes the root itself, a data folder, a home folder, the token and the
// port, in that order; null means unset. An empty root counts as unset, and a relative data folder
// is passed over for the home folder.
TEST(BridgeConfig, FindsTheDataRootAndThePortAsTallowinDoes) {
    auto const unset = config::read({});
    EXPECT_FALSE(unset.root);
    EXPECT_EQ(unset.token, "");
    EXPECT_EQ(config::port_for(unset), 7311);
    EXPECT_EQ(config::read({nullptr, "/x", "/home/a"}).root, fs::path("/x/tallowin"));
    EXPECT_EQ(config::read({nullptr, "relative", "/home/a"}).root, fs::path("/home/a/.local/share/tallowin"));
    EXPECT_EQ(config::read({"", nullptr, "/home/a"}).root, fs::path("/home/a/.local/share/tallowin"));
    // The token is taken exactly as set.
    EXPECT_EQ(config::read({nullptr, nullptr, nullptr, " t "}).token, " t ");

    auto const root = fresh_root("port");
    // "banana" is no port, so no port is fixed and port_for turns to mcp.json in the root.
    auto const with_root = config::read({root.c_str(), nullptr, nullptr, nullptr, "banana"});
    EXPECT_FALSE(with_root.fixed_port);
    EXPECT_EQ(config::port_for(with_root), 7311);  // no mcp.json
    write_file(root / "mcp.json", R"({"port": 8200, "clients": []})");
    // The same with_root gives 7311, then 8200, then 7311 as the file changes, so port_for reads
    // mcp.json at each call and keeps nothing from before.
    EXPECT_EQ(config::port_for(with_root), 8200);
    // A client lacking a member makes the whole file unreadable.
    write_file(root / "mcp.json", R"({"port": 8200, "clients": [{"id": "a", "name": "A", "spaces": [], "writes": true, "allowed_at_ms": 1}]})");
    EXPECT_EQ(config::port_for(with_root), 7311);
    // A fixed port holds even while the file in that root can't be read.
    EXPECT_EQ(config::port_for(config::read({root.c_str(), nullptr, nullptr, nullptr, "9000"})), 9000);
}

TEST(BridgeRelay, WritesWhatEachAnswerCallsFor) {
    using relay::Posted;
    // The id is pasted in as JSON text, so a string id must bring its own quotes. The message
    // isn't escaped and must not need it.
    auto const error_line = [](std::string id, std::string_view message) {
        return R"({"jsonrpc":"2.0","id":)" + id + R"(,"error":{"code":-32000,"message":")" + std::string(message) + R"("}})";
    };
    zorv_core::json::Value const seven = 7;
    struct Case {
        char const* what;
        std::optional<zorv_core::json::Value> id;
        std::optional<Posted> posted;
        std::optional<std::string> line;
    };
    // An empty id marks a notification, which gets no error line; an empty posted means nobody
    // answered. A whole 200 body passes through untouched, even for a notification, and 202 writes
    // nothing. The 401 row ignores the body's "nope" for a fixed message, while 403 uses the
    // body's own words. A 200 that broke off becomes an error, so half a JSON line is never
    // written.
    Case const cases[] = {
        {"nothing listens", seven, std::nullopt, error_line("7", relay::not_answering)},
        {"nothing listens, notification", std::nullopt, std::nullopt, std::nullopt},
        {"200 as received", seven, Posted{200, R"({"x": 1})", true}, R"({"x": 1})"},
        {"200 for a notification", std::nullopt, Posted{200, "[1]", true}, "[1]"},
        {"202", seven, Posted{202, "", true}, std::nullopt},
        {"401", zorv_core::json::Value("a1"), Posted{401, R"({"error":"nope"})", true}, error_line(R"("a1")", relay::unknown_client)},
        {"403 with words", zorv_core::json::Value(nullptr), Posted{403, R"({"error":"web pages"})", true}, error_line("null", "web pages")},
        {"500 without words", seven, Posted{500, "oops", true}, error_line("7", relay::not_answering)},
        {"200 broken off", seven, Posted{200, R"({"jsonrpc":"2.0","id":7,"res)", false}, error_line("7", relay::not_answering)},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(relay::output_for(c.id, c.posted), c.line);
    }
}

// A null id is still an id and comes back as a JSON null, distinct from the empty optional.
// Without a method the object is a response, and a batch array has no single id.
TEST(BridgeRelay, TakesTheIdOfRequestsOnly) {
    EXPECT_EQ(relay::request_id(R"({"method":"ping","id":null})"), zorv_core::json::Value(nullptr));
    EXPECT_EQ(relay::request_id(R"({"method":"ping","id":"a1"})"), zorv_core::json::Value("a1"));
    EXPECT_FALSE(relay::request_id(R"({"method":"notifications/initialized"})"));
    EXPECT_FALSE(relay::request_id(R"({"id":1,"result":{}})"));
    EXPECT_FALSE(relay::request_id(R"([{"method":"ping","id":1}])"));
    EXPECT_FALSE(relay::request_id("not json"));
}

TEST(BridgeLoop, ForwardsEachLineUnchangedInOrderAndSkipsBlankOnes) {
    std::vector<std::string> sent;
    // The first line ends in CRLF and must be sent without the carriage return. The lines of
    // spaces and of nothing are skipped.
    std::istringstream in("{\"method\":\"ping\",\"id\":1}\r\n   \n\nnot json\n{\"method\":\"ping\",\"id\":2}\n");
    std::ostringstream out;
    config::Config fixed;
    // A fixed port means the loop needs no mcp.json.
    fixed.fixed_port = 4242;
    bridge::run(fixed, in, out, [&](std::uint16_t port, std::string_view line) -> std::optional<relay::Posted> {
        EXPECT_EQ(port, 4242);
        sent.emplace_back(line);
        // A line that isn't JSON is still forwarded. It has no id, so its 400 answer writes
        // nothing, which is why "answer 2" is missing from the output.
        if (line == "not json")
            return relay::Posted{400, R"({"jsonrpc":"2.0","id":null,"error":{}})", true};
        return relay::Posted{200, "answer " + std::to_string(sent.size()), true};
    });
    EXPECT_EQ(sent, (std::vector<std::string>{"{\"method\":\"ping\",\"id\":1}", "not json", "{\"method\":\"ping\",\"id\":2}"}));
    EXPECT_EQ(out.str(), "answer 1\nanswer 3\n");
}

TEST(BridgeLoop, StopsAtALineThatIsNotUtf8) {
    std::istringstream in("{\"method\":\"ping\",\"id\":1}\n\xff\xfe\n{\"method\":\"ping\",\"id\":2}\n");
    std::ostringstream out;
    int sends = 0;
    bridge::run({}, in, out, [&](std::uint16_t, std::string_view) -> std::optional<relay::Posted> {
        ++sends;
        return relay::Posted{200, "ok", true};
    });
    // The valid third line is never sent: the loop ends at the bad bytes and doesn't just skip
    // them.
    EXPECT_EQ(sends, 1);
    EXPECT_EQ(out.str(), "ok\n");
}

// A server of one connection that answers with `answer` and closes.
class OneShotServer {
public:
    // Listens before the thread starts, so a client can connect as soon as the constructor
    // returns; the backlog holds it until accept runs. The thread takes its own copy of the
    // answer.
    explicit OneShotServer(std::string answer) {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        port = zorv_test::bind_to_loopback(m_fd);
        ::listen(m_fd, 1);
        m_thread = std::thread([this, answer = std::move(answer)] {
            int const client = ::accept(m_fd, nullptr, nullptr);
            std::string request;
            char bytes[4096];
            // Reads up to the blank line that ends the headers. Body bytes are kept only if they
            // arrive along with them.
            while (request.find("\r\n\r\n") == std::string::npos) {
                auto const got = ::recv(client, bytes, sizeof bytes, 0);
                // Zero means the client closed and a negative value means an error; both end the
                // reading with what has come so far.
                if (got <= 0)
                    break;
                request.append(bytes, static_cast<std::size_t>(got));
            }
            // Stored before the answer goes out, so a test that holds the answer finds the request
            // already here.
            received = request;
            (void)::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
            ::close(client);
        });
    }
    // Waits for the thread, which blocks in accept until someone connects, so each server needs
    // one connection in its lifetime. The listening socket is closed only after that, since the
    // thread uses it.
    ~OneShotServer() {
        m_thread.join();
        ::close(m_fd);
    }
    std::uint16_t port = 0;
    std::string received;

private:
    int m_fd = -1;
    std::thread m_thread;
};

TEST(BridgePost, SendsTheTokenAndTellsAnAnswerThatBrokeOff) {
    post::Poster poster;
    ASSERT_TRUE(poster.ready());
    {
        // Promises 100 bytes but closes after 28. The status line did arrive, so the poster
        // reports 200 with whole set to false.
        OneShotServer server("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"jsonrpc\":\"2.0\",\"id\":1,\"res");
        auto posted = poster.send(server.port, "zorv_abc", R"({"method":"ping","id":1})");
        ASSERT_TRUE(posted);
        EXPECT_EQ(posted->status, 200);
        EXPECT_FALSE(posted->whole);
        auto const request = server.received;
        EXPECT_NE(request.find("POST /mcp HTTP/1.1\r\n"), std::string::npos);
        EXPECT_NE(request.find("Authorization: Bearer zorv_abc\r\n"), std::string::npos);
        EXPECT_NE(request.find("Accept: application/json, text/event-stream\r\n"), std::string::npos);
    }
    {
        // The length matches the two bytes sent, so this answer is whole. The same poster is used
        // again after a broken answer.
        OneShotServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}");
        auto posted = poster.send(server.port, "", "x");
        ASSERT_TRUE(posted);
        EXPECT_TRUE(posted->whole);
        EXPECT_EQ(posted->body, "{}");
        // An empty token still sends the header, with nothing after "Bearer ".
        EXPECT_NE(server.received.find("Authorization: Bearer \r\n"), std::string::npos);
    }
}

}
