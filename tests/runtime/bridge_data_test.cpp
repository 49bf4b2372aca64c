// The bridge functions for fingerprints, live queries and calls of other apps, called
// with the JSON a script passes, on the loop's real queries and calls over the fake data
// host.
#include "bridge_functions.h"

#include "core/json.h"

#include <gtest/gtest.h>

namespace {

namespace json = zorv_core::json;
namespace answers = zorv_runtime::answers;
using zorv_runtime_tests::BridgeFunctions;

// The settled requests posted, as "request: value" or "request: error: message".
std::vector<std::string> settled(BridgeFunctions& bridge) {
    std::vector<std::string> out;
    for (auto const& letter : bridge.letters())
        if (auto const* settle = std::get_if<answers::letter::Settle>(&letter)) {
            auto const* error = std::get_if<std::string>(&settle->outcome);
            out.push_back(std::to_string(settle->request) + ": " +
                          (error ? "error: " + *error : json::compact(std::get<json::Value>(settle->outcome))));
        }
    return out;
}

// A fingerprint never fails: parts that are not text count as empty texts, and anything
// but a list is a template of no parts.
TEST(BridgeData, FingerprintsOfAnyParts) {
    BridgeFunctions bridge;
    auto const none = bridge.answer("fingerprint", "[[]]");
    EXPECT_EQ(none.size(), 34u) << none;  // 32 hex digits in quotes
    EXPECT_EQ(bridge.answer("fingerprint", "[]"), none);
    EXPECT_EQ(bridge.answer("fingerprint", "[5]"), none);
    EXPECT_EQ(bridge.answer("fingerprint", R"([["select ", 1, ""]])"), bridge.answer("fingerprint", R"([["select ", "", ""]])"));
    EXPECT_NE(bridge.answer("fingerprint", R"([["select 1"]])"), none);
}

TEST(BridgeData, WatchReadsTheFingerprintThenTheValuesThenTheHook) {
    BridgeFunctions bridge;
    auto const fingerprint = bridge.answer("fingerprint", R"([["select * from tasks"]])");
    struct Case { std::string arguments; std::string answer; };
    Case const cases[] = {
        {"[1, " + fingerprint + ", [2]]", R"({"rows":[],"loading":false,"error":null})"},
        {"[1, 5]", "error: argument 2 must be text"},
        {R"(["x"])", "error: argument 2 must be text"},  // the fingerprint is read before the hook
        {R"([1, "abc"])", "error: \"abc\" is not a query's fingerprint, which is 32 hex digits"},
        {"[-1, " + fingerprint + "]", "error: argument 1 must be a whole number"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(bridge.answer("watch", c.arguments), c.answer) << c.arguments;
    ASSERT_EQ(bridge.data().queries().size(), 1u);
    EXPECT_EQ(bridge.data().queries()[0].app, "board");
    EXPECT_EQ(json::compact(json::Value(bridge.data().queries()[0].values)), "[2]");
}

// A call takes its request id before it reads its arguments, so a refused call uses one
// up; the other app's answer comes later, as a letter.
TEST(BridgeData, ACallTakesItsRequestIdFirst) {
    BridgeFunctions bridge;
    EXPECT_EQ(bridge.answer("call", R"(["notes", "add", [1, 2]])"), "1");
    EXPECT_EQ(bridge.answer("call", R"(["notes", 5])"), "error: argument 2 must be text");
    EXPECT_EQ(bridge.answer("call", R"([7, "add"])"), "error: argument 1 must be text");
    EXPECT_EQ(bridge.answer("call", R"(["notes", "add", "not a list"])"), "4");
    EXPECT_EQ(bridge.answer("insert", R"(["tasks", {"title": "a"}])"), "5");  // writes share the counter
    EXPECT_EQ(settled(bridge), (std::vector<std::string>{"1: error: notes is not in this space anymore",
                                                         "4: error: notes is not in this space anymore",
                                                         R"(5: {"changes":1,"commit":1})"}));
}

}
