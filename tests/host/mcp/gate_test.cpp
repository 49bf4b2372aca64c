/*
 * Checks the rules that decide whether an HTTP request may go on to the MCP server, with no socket
 * or running server: each case builds a request or a string by hand and calls one function of the
 * gate. The first test covers path, Host, Origin and method, which are settled before a token is
 * looked at. The others cover the loopback names a Host may carry, how a token is taken out of a
 * bearer header, and which entry a token belongs to. The tests share no state, so they can run in
 * any order.
 */
#include "host/mcp/gate.h"

#include <gtest/gtest.h>

namespace {

using namespace zorv_host::mcp;

// Headers keep the order given, which the case with two Host headers relies on; the body stays
// empty.
http::Request request(std::string method, std::string path, std::vector<http::Header> headers) {
    return http::Request{std::move(method), std::move(path), std::move(headers), {}};
}

TEST(Gate, RefusesWithTheStatusWordsAndHeaderOfTheFirstCheckThatFails) {
    struct Case {
        http::Request request;
        int status;  // 0: passes
        std::string words;
    };
    std::string const not_found = R"({"error":"tallowin answers MCP at /mcp."})";
    std::string const not_here = R"({"error":"tallowin answers only requests addressed to 127.0.0.1."})";
    std::string const web = R"({"error":"tallowin doesn't answer web pages."})";
    std::string const post_only = R"({"error":"tallowin takes each MCP message as a POST and sends nothing unasked."})";
    Case const cases[] = {
        {request("POST", "/mcp", {{"Host", "127.0.0.1:7311"}}), 0, ""},
        {request("POST", "/mcp?x=1", {{"host", "localhost"}}), 0, ""},
        {request("POST", "/mcp/", {{"Host", "127.0.0.1"}}), 404, not_found},
        {request("POST", "/MCP", {{"Host", "127.0.0.1"}}), 404, not_found},
        {request("POST", "/", {{"Host", "127.0.0.1"}}), 404, not_found},
        {request("GET", "/mcp", {}), 403, not_here},  // no Host, before the method
        {request("POST", "/mcp", {{"Host", "evil.example"}}), 403, not_here},
        // DNS rebinding: names that resolve to this computer but are not its names.
        {request("POST", "/mcp", {{"Host", "127.0.0.1.nip.io:7311"}}), 403, not_here},
        {request("POST", "/mcp", {{"Host", "localhost.evil.example"}}), 403, not_here},
        {request("POST", "/mcp", {{"Host", "127.0.0.2"}}), 403, not_here},
        {request("POST", "/mcp", {{"Host", "::1"}}), 403, not_here},
        // Only the first Host counts.
        {request("POST", "/mcp", {{"Host", "evil.example"}, {"Host", "127.0.0.1"}}), 403, not_here},
        {request("POST", "/mcp", {{"Host", "[::1]:7311"}, {"Origin", "http://localhost:5173"}}), 0, ""},
        {request("POST", "/mcp", {{"Host", "127.0.0.1"}, {"Origin", "https://127.0.0.1"}}), 0, ""},
        {request("POST", "/mcp", {{"Host", "127.0.0.1"}, {"Origin", "null"}}), 403, web},
        {request("POST", "/mcp", {{"Host", "127.0.0.1"}, {"Origin", "file://"}}), 403, web},
        {request("POST", "/mcp", {{"Host", "127.0.0.1"}, {"Origin", "http://192.168.1.5:8080"}}), 403, web},
        {request("POST", "/mcp", {{"Host", "127.0.0.1"}, {"Origin", "HTTP://localhost"}}), 403, web},
        {request("POST", "/mcp", {{"Host", "127.0.0.1"}, {"Origin", "http://"}}), 403, web},
        {request("GET", "/mcp", {{"Host", "127.0.0.1"}}), 405, post_only},
        {request("post", "/mcp", {{"Host", "127.0.0.1"}}), 405, post_only},
    };
    for (auto const& c : cases) {
        // Names the case by its last header, which is the Origin where there is one. The GET
        // without headers needs the empty check, since back() on an empty vector is undefined.
        SCOPED_TRACE(c.request.method + " " + c.request.path + " " +
                     (c.request.headers.empty() ? "" : c.request.headers.back().second));
        auto refusal = refused_before_the_token(c.request);
        if (c.status == 0) {
            EXPECT_FALSE(refusal);
            continue;
        }
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->status, c.status);
        EXPECT_EQ(refusal->body, c.words);
        // Only the 405 carries a header, the Allow that HTTP requires with that status; 404 and
        // 403 answers must carry none.
        if (c.status == 405)
            EXPECT_EQ(refusal->headers, (std::vector<http::Header>{{"Allow", "POST"}}));
        else
            EXPECT_TRUE(refusal->headers.empty());
    }
}

TEST(Gate, NamesThisComputerOnlyByItsLoopbackNames) {
    for (auto yes : {"127.0.0.1:7311", "LOCALHOST", "[::1]:7311", "localhost", " 127.0.0.1 ", "[::1]", "[::1"})
        EXPECT_TRUE(on_this_computer(yes)) << yes;
    for (auto no : {"::1", "127.0.0.2", "", "[::2]:1", "localhost.", "127.0.0.1:7311:1", "0.0.0.0"})
        EXPECT_FALSE(on_this_computer(no)) << no;
}

// The scheme matches in either case and must be followed by a space, not a tab. Blanks around the
// token go, but those inside stay: "Bearer a b" gives "a b".
TEST(Gate, ReadsBearerCredentials) {
    struct Case {
        char const* header;
        std::optional<std::string> token;
    };
    Case const cases[] = {
        {"Bearer zorv_1", "zorv_1"},
        {"bearer zorv_1", "zorv_1"},
        {"  BEARER   zorv_1  ", "zorv_1"},
        {"Bearer ", std::nullopt},  // trimmed to "Bearer": no space, no token
        {"Bearer", std::nullopt},
        {"Bearer\tzorv_1", std::nullopt},
        {"Basic zorv_1", std::nullopt},
        {"Bearerx zorv_1", std::nullopt},
        {"Bearer a b", "a b"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.header);
        // The function takes a pointer to a string, so the header needs a named object; null gives
        // no token.
        std::string const header = c.header;
        EXPECT_EQ(presented_token(&header), c.token);
    }
    EXPECT_FALSE(presented_token(nullptr));
}

// Entries a and c hold the same token and the later one, c, wins. A token one character shorter or
// longer than b's finds nobody, so a shared prefix is not enough.
TEST(Gate, MatchesTokensWholeAndTakesTheLastHolder) {
    std::vector<std::pair<std::string, std::string>> const entries = {
        {"a", "zorv_aaaa"}, {"b", "zorv_bbbb"}, {"c", "zorv_aaaa"}};
    EXPECT_EQ(holder_of("zorv_aaaa", entries), "c");
    EXPECT_EQ(holder_of("zorv_bbbb", entries), "b");
    EXPECT_FALSE(holder_of("zorv_bbb", entries));
    EXPECT_FALSE(holder_of("zorv_bbbbb", entries));
    EXPECT_FALSE(holder_of("", entries));
    EXPECT_FALSE(same_token("abc", "abd"));
    EXPECT_TRUE(same_token("", ""));
}

}
