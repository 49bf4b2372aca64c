/*
 * Hands JSON-RPC bodies straight to answered() with a FakeCaller behind it, without a socket, and
 * compares the status and the exact body text. One table covers requests, batches, notifications
 * and errors; the other covers how initialize settles the protocol version.
 */
#include "host/mcp/fakes.h"
#include "host/mcp/rpc.h"

#include <gtest/gtest.h>

namespace {

using namespace zorv_test::mcp;

struct Case {
    char const* body;
    int status;
    char const* answer;  // the body written back; empty for none
};

TEST(JsonRpc, AnswersRequestsBatchesAndNotificationsAsTheTransportSays) {
    FakeCaller caller;
    // A message with an id is a request and gets its id back unchanged, be it text, an object or
    // null. Without an id it is a notification, answered 202 with no body. A batch gives an array
    // of the requests' answers only, or 202 if it held none. Text that isn't JSON gets 400, while
    // an unknown method or tool is an error inside a 200.
    Case const cases[] = {
        {"[]", 202, ""},
        {R"([{"jsonrpc":"2.0","method":"notifications/initialized"},{"method":"x"}])", 202, ""},
        {R"([{"method":"notifications/initialized"},{"jsonrpc":"2.0","id":3,"method":"ping"}])", 200,
         R"([{"jsonrpc":"2.0","id":3,"result":{}}])"},
        {R"({"jsonrpc":"2.0","method":"ping"})", 202, ""},
        {R"({"jsonrpc":"2.0","id":null,"method":"ping"})", 200, R"({"jsonrpc":"2.0","id":null,"result":{}})"},
        {R"({"id":"a-1","method":"ping"})", 200, R"({"jsonrpc":"2.0","id":"a-1","result":{}})"},
        {R"({"id":{"deep":[1]},"method":"ping"})", 200, R"({"jsonrpc":"2.0","id":{"deep":[1]},"result":{}})"},
        {R"({"id":1,"method":7})", 202, ""},
        {R"({"id":1,"result":{}})", 202, ""},  // a client's answer
        {"7", 202, ""},
        {"{", 400, R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"tallowin takes one JSON-RPC message as JSON."}})"},
        {"", 400, R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"tallowin takes one JSON-RPC message as JSON."}})"},
        {R"({"id":9,"method":"resources/list"})", 200,
         R"({"jsonrpc":"2.0","id":9,"error":{"code":-32601,"message":"tallowin answers initialize, ping, tools/list and tools/call, not resources/list."}})"},
        {R"({"id":9,"method":"PING"})", 200,
         R"({"jsonrpc":"2.0","id":9,"error":{"code":-32601,"message":"tallowin answers initialize, ping, tools/list and tools/call, not PING."}})"},
        {R"({"id":2,"method":"tools/call","params":{"name":"nothing"}})", 200,
         R"({"jsonrpc":"2.0","id":2,"error":{"code":-32602,"message":"tallowin has no tool nothing: tools/list lists those it has."}})"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.body);
        auto const response = zorv_host::mcp::answered(caller, c.body);
        EXPECT_EQ(response.status, c.status);
        // A missing body compares as empty text, which is how the table writes "none".
        EXPECT_EQ(response.body.value_or(""), c.answer);
        EXPECT_TRUE(response.headers.empty());
    }
}

TEST(JsonRpc, InitializeAnswersAKnownVersionOrTheDefault) {
    FakeCaller caller;
    struct Version {
        char const* params;
        char const* answered;
    };
    // A version the server knows comes back as sent. An unknown one, a number in place of text and
    // params of null each give 2025-06-18.
    Version const versions[] = {
        {R"({"protocolVersion":"2025-03-26"})", "2025-03-26"},
        {R"({"protocolVersion":"2025-11-25"})", "2025-11-25"},
        {R"({"protocolVersion":"2099-01-01"})", "2025-06-18"},
        {R"({"protocolVersion":20250326})", "2025-06-18"},
        {"null", "2025-06-18"},
    };
    for (auto const& v : versions) {
        SCOPED_TRACE(v.params);
        // `params` is spliced in as raw JSON, so "null" arrives as a real null and 20250326 as a
        // number.
        auto const response = zorv_host::mcp::answered(caller, std::string(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":)") + v.params + "}");
        // ZORV_PROJECT_VERSION is a string literal joined to its neighbours when compiled, so the
        // server must report the version of this build.
        EXPECT_EQ(*response.body, std::string(R"({"jsonrpc":"2.0","id":1,"result":{"protocolVersion":")") + v.answered +
                                      R"(","capabilities":{"tools":{"listChanged":false}},"serverInfo":{"name":"tallowin","version":")" ZORV_PROJECT_VERSION R"("},"instructions":"the instructions"}})");
    }
}

}
