/*
 * Drives a listening HTTP server over loopback with hand-written bytes and checks the status, body
 * and connection handling of what comes back. Most tests build a Served, which listens on a port
 * the system picks with an Echo behind it, and talk to it through a RawClient, so they can send
 * heads an HTTP library would not write. A 200 answer carries what the server read as JSON, so
 * comparing the body checks the parsing itself. The tests of head_of, reason and decimal call
 * those functions directly and need no connection.
 */
#include "host/mcp/http.h"
#include "host/mcp/http/head.h"
#include "host/mcp/raw_client.h"

#include "core/json.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace zorv_host::mcp;
using namespace std::chrono_literals;
using zorv_test::mcp::RawClient;
using zorv_test::mcp::parsed;

// Answers every request with what it read: method, target, body and the first header.
class Echo : public http::Answers {
public:
    http::Response answer(http::Request const& request) override {
        zorv_core::json::Object seen;
        seen.add("method", request.method).add("path", request.path).add("body", request.body);
        // Found by a lower-case name although a test sends "X-Echo", so the match doesn't depend
        // on case. Without the field the member is left out, which keeps the other tests' expected
        // bodies to three members.
        if (auto const* host = request.header("x-echo"))
            seen.add("x-echo", *host);
        // Members are written in the order they were added; the tests compare whole body strings
        // and rely on that order.
        return http::Response::json(200, seen);
    }
};

// A running server and its endpoint. `echo` stays reachable so that a test can drop it while the
// server runs, and `listening` so that a test can stop the listener early. Declared last,
// `listening` is destroyed first, while the endpoint still exists.
struct Served {
    std::shared_ptr<Echo> echo = std::make_shared<Echo>();
    std::unique_ptr<http::Listening> listening;
    explicit Served(std::chrono::milliseconds timeout = 5s) {
        // Port 0 lets the system choose a free port, so tests running side by side don't collide;
        // port() gives the one chosen.
        auto listened = http::listen(0, echo, http::Limits{timeout, 256});
        EXPECT_TRUE(listened) << listened.error().to_string();
        listening = std::move(*listened);
    }
    std::uint16_t port() const { return listening->port(); }
};

// `extra` holds whole header lines, each with its own CRLF, because the CRLF added after it is the
// blank line that ends the head.
std::string get(std::string_view extra = {}, std::string_view version = "HTTP/1.1") {
    return "GET /x " + std::string(version) + "\r\nHost: 127.0.0.1\r\n" + std::string(extra) + "\r\n";
}

// Sends `bytes` on a connection of its own and gives the status, or 0 when no whole response came,
// which matches no expected status. `closed` is written only after a response; otherwise it keeps
// the caller's value.
int status_of(std::uint16_t port, std::string const& bytes, bool* closed = nullptr) {
    RawClient client(port);
    EXPECT_TRUE(client.send(bytes));
    auto response = client.response();
    if (!response)
        return 0;
    if (closed)
        *closed = client.closed(2s);
    return parsed(*response).status;
}

TEST(HttpServer, AnswersPipelinedRequestsInOrder) {
    Served served;
    RawClient client(served.port());
    // Both requests go out in one send, so the server may read the second along with the first and
    // must keep those bytes for the next round.
    ASSERT_TRUE(client.send(zorv_test::mcp::post("one") + zorv_test::mcp::post("two")));
    auto first = client.response();
    auto second = client.response();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(parsed(*first).body, R"({"method":"POST","path":"/mcp","body":"one"})");
    EXPECT_EQ(parsed(*second).body, R"({"method":"POST","path":"/mcp","body":"two"})");
}

TEST(HttpServer, SkipsBlankLinesBeforeARequestAndTakesBareLineFeeds) {
    Served served;
    RawClient client(served.port());
    // A CRLF and a lone LF come first, then a request whose lines end in LF alone. The value of
    // X-Echo has two spaces before it and a space and a tab after it.
    ASSERT_TRUE(client.send("\r\n\nPOST /a?b=1 HTTP/1.1\nHost: x\nX-Echo:  \xff tail \t\nContent-Length: 2\n\nhi"));
    auto response = client.response();
    ASSERT_TRUE(response);
    auto answer = parsed(*response);
    EXPECT_EQ(answer.status, 200);
    // The value is trimmed and its invalid byte made U+FFFD.
    EXPECT_EQ(answer.body, "{\"method\":\"POST\",\"path\":\"/a?b=1\",\"body\":\"hi\",\"x-echo\":\"\xef\xbf\xbd tail\"}");
    // HTTP/1.1 without a Connection field means the connection is kept.
    EXPECT_EQ(*answer.header("Connection"), "keep-alive");
    EXPECT_EQ(*answer.header("Content-Type"), "application/json");
}

TEST(HttpServer, ReadsAHeadOfExactlyTheLimitAndRefusesOneByteMore) {
    Served served;
    // Pads a head to exactly `size` bytes, closing blank line included. The fixed parts take 33 +
    // 4 bytes, so a size of 100 gets 63 letters; a size below 37 would wrap the subtraction.
    auto head_of_size = [](std::size_t size) {
        std::string start = "GET /x HTTP/1.1\r\nHost: x\r\nX-Pad: ";
        std::string end = "\r\n\r\n";
        return start + std::string(size - start.size() - end.size(), 'a') + end;
    };
    EXPECT_EQ(status_of(served.port(), head_of_size(http::max_head_bytes)), 200);
    bool closed = false;
    EXPECT_EQ(status_of(served.port(), head_of_size(http::max_head_bytes + 1), &closed), 431);
    EXPECT_TRUE(closed);
    // A line that never ends is refused as soon as it passes the limit.
    EXPECT_EQ(status_of(served.port(), "GET /x HTTP/1.1\r\nX: " + std::string(40000, 'a')), 431);
}

TEST(HttpServer, FramesBodiesByContentLength) {
    Served served;
    struct Case {
        std::string length;
        int status;
    };
    // Only "+12" is accepted, and it matches the 12 body bytes sent. 4194305 is 4 MiB plus one and
    // is refused on the number alone, since that many bytes never arrive.
    Case const cases[] = {
        {"+12", 200}, {"4194305", 413}, {"-1", 400}, {"1x", 400}, {"", 400},
        {"+", 400},   {"18446744073709551616", 400},  // one past 64 bits
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.length);
        auto body = std::string(12, 'b');
        EXPECT_EQ(status_of(served.port(), "POST /mcp HTTP/1.1\r\nContent-Length: " + c.length + "\r\n\r\n" + body), c.status);
    }
    // Exactly 4 MiB is read whole.
    RawClient client(served.port());
    ASSERT_TRUE(client.send("POST /mcp HTTP/1.1\r\nContent-Length: 4194304\r\n\r\n" + std::string(4194304, 'z')));
    auto response = client.response();
    ASSERT_TRUE(response);
    EXPECT_EQ(parsed(*response).status, 200);
    // The echoed JSON is as long as the one for an empty body plus the body itself, as the letter
    // z needs no escaping.
    EXPECT_EQ(parsed(*response).body.size(), 4194304 + std::string(R"({"method":"POST","path":"/mcp","body":""})").size());
}

TEST(HttpServer, RefusesTransferCodingsAndReadsAPostWithoutALengthAsEmpty) {
    Served served;
    bool closed = false;
    // The transfer coding is refused even though a valid Content-Length stands beside it. The
    // connection has to close, or the unread "hi" would be taken for the start of the next
    // request.
    EXPECT_EQ(status_of(served.port(), "POST /mcp HTTP/1.1\r\nContent-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\nhi", &closed), 411);
    EXPECT_TRUE(closed);
    RawClient client(served.port());
    // The client keeps its side open, so an answer shows that the server took the body as empty
    // and did not wait for more.
    ASSERT_TRUE(client.send("POST /mcp HTTP/1.1\r\nHost: x\r\n\r\n"));
    auto response = client.response();
    ASSERT_TRUE(response);
    EXPECT_EQ(parsed(*response).body, R"({"method":"POST","path":"/mcp","body":""})");
}

TEST(HttpServer, KeepsConnectionsAsTheVersionAndConnectionFieldSay) {
    Served served;
    struct Case {
        std::string request;
        bool keeps;
    };
    // Field values match whatever their case: "Keep-Alive" keeps an HTTP/1.0 connection and
    // "CLOSE" ends an HTTP/1.1 one.
    Case const cases[] = {
        {get({}, "HTTP/1.0"), false},
        {get("Connection: Keep-Alive\r\n", "HTTP/1.0"), true},
        {get(), true},
        {get("Connection: CLOSE\r\n"), false},
        {get("Connection: keep-alive, close\r\n"), true},  // no whole match: the version decides
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.request);
        RawClient client(served.port());
        ASSERT_TRUE(client.send(c.request));
        auto response = client.response();
        ASSERT_TRUE(response);
        EXPECT_EQ(*parsed(*response).header("Connection"), c.keeps ? "keep-alive" : "close");
        // A kept connection uses up the whole wait, so that wait is short, and 200 ms also stays
        // well under the server's own 5 s limit, which would end an idle connection.
        EXPECT_EQ(client.closed(c.keeps ? 200ms : 5s), !c.keeps);
    }
}

TEST(HttpServer, AnswersAHeadCutOffBy400AndOneLeftHangingBy408) {
    Served served(300ms);
    {
        RawClient client(served.port());
        ASSERT_TRUE(client.send("POST /mcp HTTP/1.1\r\nHo"));
        // Ends the input in the middle of a field name. The server then knows the head can't be
        // completed and answers 400 at once, where the next block, with its side left open, gets
        // 408.
        client.finish();
        auto response = client.response();
        ASSERT_TRUE(response);
        EXPECT_EQ(parsed(*response).status, 400);
    }
    {
        RawClient client(served.port());
        ASSERT_TRUE(client.send("POST /mcp HTTP/1.1\r\nHo"));
        auto response = client.response();
        ASSERT_TRUE(response);
        EXPECT_EQ(parsed(*response).status, 408);
        EXPECT_TRUE(client.closed());
    }
    {
        // A body shorter than its length, then the end of input.
        RawClient client(served.port());
        ASSERT_TRUE(client.send("POST /mcp HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc"));
        client.finish();
        auto response = client.response();
        ASSERT_TRUE(response);
        EXPECT_EQ(parsed(*response).status, 400);
    }
    {
        // An idle connection ends quietly when its wait runs out.
        RawClient client(served.port());
        EXPECT_TRUE(client.closed());
        // closed() keeps the bytes it reads on the way, so an answer written before the close
        // would still turn up here.
        EXPECT_FALSE(client.response(10ms));
    }
}

TEST(HttpServer, DropsAClientThatTricklesItsHeadWithinTheWholeRequestsTime) {
    // The head has 28 + 200 bytes and each is followed by a wait of 20 ms, over 4.5 s in all. A
    // server that restarted its 400 ms with each byte would still be reading at the 3 s bound
    // checked below.
    Served served(400ms);
    RawClient client(served.port());
    auto const started = std::chrono::steady_clock::now();
    std::string const head = "POST /mcp HTTP/1.1\r\nX-Slow: " + std::string(200, 's');
    std::optional<std::string> response;
    // Each byte comes well within the single read's wait, but the head never ends.
    for (char c : head) {
        if (!client.send(std::string_view(&c, 1)))
            break;
        // Paces the loop as well as looking for the answer.
        if ((response = client.response(20ms)))
            break;
    }
    // A failed send means the server has closed, but its answer may still be waiting to be read.
    if (!response)
        response = client.response(2s);
    ASSERT_TRUE(response);
    EXPECT_EQ(parsed(*response).status, 408);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
}

TEST(HttpServer, RefusesHostileHeadsWith400) {
    Served served;
    // The two entries with NUL bytes give their length, 27 and 15, because a plain literal would
    // be cut at the first NUL.
    std::string const hostile[] = {
        "GET /x\r\n\r\n",                                       // no version
        "GET  /x HTTP/1.1\r\n\r\n",                             // two spaces
        "GET /x HTTP/2.0\r\n\r\n",                              // not HTTP/1.x
        "GET /x HTTP/1.1 \r\n\r\n",                             // trailing space
        "G(T /x HTTP/1.1\r\n\r\n",                              // method not a token
        "GET /x HTTP/1.1\r\nNo colon\r\n\r\n",                  // field without a colon
        "GET /x HTTP/1.1\r\nHost : x\r\n\r\n",                  // space before the colon
        "GET /x HTTP/1.1\r\nHost: x\r\n folded\r\n\r\n",        // a folded line
        "GET /x HTTP/1.1\r\nX: a\rb\r\n\r\n",                   // a lone carriage return
        std::string("GET /x HTTP/1.1\r\nX: a\0b\r\n\r\n", 27),  // a NUL byte in a value
        "GET /x HTTP/1.1\r\n: empty name\r\n\r\n",
        std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n\r\n", 15),  // a TLS hello
    };
    for (auto const& head : hostile) {
        SCOPED_TRACE(head);
        bool closed = false;
        EXPECT_EQ(status_of(served.port(), head, &closed), 400);
        EXPECT_TRUE(closed);
    }
    // Builds a head with `count` fields of different names. Sixty-five of them take only about 600
    // bytes, and a head that is too large gets 431, so the 400 below comes from the number of
    // fields.
    auto fields = [](int count) {
        std::string head = "GET /x HTTP/1.1\r\n";
        for (int i = 0; i < count; ++i)
            head += "X-" + std::to_string(i) + ": v\r\n";
        return head + "\r\n";
    };
    EXPECT_EQ(status_of(served.port(), fields(64)), 200);
    EXPECT_EQ(status_of(served.port(), fields(65)), 400);
}

TEST(HttpServer, WritesAResponseWithoutABodyWithLengthZeroAndNoType) {
    EXPECT_EQ(http::head_of(http::Response::bare(202), true), "HTTP/1.1 202 Accepted\r\nContent-Length: 0\r\nConnection: keep-alive\r\n\r\n");
    // words() wraps its text as {"error":"no"}, which is the 14 bytes of the Content-Length.
    // Fields added by with() follow the standard ones.
    auto const refused = http::Response::words(405, "no").with("Allow", "POST");
    EXPECT_EQ(http::head_of(refused, false),
              "HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 14\r\nConnection: close\r\n"
              "Content-Type: application/json\r\nAllow: POST\r\n\r\n");
    EXPECT_EQ(*refused.body, R"({"error":"no"})");
    // A status without a phrase of its own still gets a word, so the status line stays complete.
    EXPECT_EQ(http::reason(418), "Error");
    EXPECT_EQ(http::reason(413), "Content Too Large");
}

TEST(HttpServer, AfterTheListenerIsDroppedRefusesNewConnectionsAndAnswers503OnOpenOnes) {
    Served served;
    // Taken now, because served.port() reads through `listening`, which is null after the reset.
    auto const port = served.port();
    RawClient open(port);
    ASSERT_TRUE(open.send(get()));
    // The first exchange proves the server has accepted this connection; one still queued on the
    // listening socket would be lost with it.
    ASSERT_TRUE(open.response());
    served.listening.reset();
    RawClient late(port);
    EXPECT_FALSE(late.connected());
    ASSERT_TRUE(open.send(get()));
    auto response = open.response();
    ASSERT_TRUE(response);
    EXPECT_EQ(parsed(*response).status, 503);
    EXPECT_TRUE(parsed(*response).body.empty());
    EXPECT_TRUE(open.closed());
}

TEST(HttpServer, AnswersWith503WhenTheEndpointIsGone) {
    Served served;
    RawClient client(served.port());
    // Dropping the test's pointer is enough to end the endpoint, so the server must not keep it
    // alive; the connection itself was opened before that.
    served.echo.reset();
    ASSERT_TRUE(client.send(get()));
    auto response = client.response();
    ASSERT_TRUE(response);
    EXPECT_EQ(parsed(*response).status, 503);
}

TEST(HttpServer, FailsToBindAPortAnotherProgramHolds) {
    Served served;
    // Counted once the first server runs, so the comparison shows that the failed listen left no
    // thread behind.
    auto const threads = zorv_test::mcp::thread_count();
    auto second = http::listen(served.port(), served.echo);
    ASSERT_FALSE(second);
    EXPECT_NE(second.error().to_string().find("bind 127.0.0.1:"), std::string::npos);
    EXPECT_EQ(zorv_test::mcp::thread_count(), threads);
}

TEST(HttpHead, ReadsDecimalsAsTheContentLengthRuleSays) {
    EXPECT_EQ(http::decimal("+12"), 12u);
    // The largest 64-bit value is read; one more, the last text in the list below, is refused and
    // does not wrap to 0.
    EXPECT_EQ(http::decimal("18446744073709551615"), UINT64_MAX);
    for (auto bad : {"", "+", "-", "-1", "1x", "++1", " 1", "18446744073709551616"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(http::decimal(bad));
    }
}

}
