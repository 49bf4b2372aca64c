// The bridge functions for people and stored values, called with the JSON a script
// passes, against the fake data host.
#include "bridge_functions.h"

#include "core/json.h"

#include <gtest/gtest.h>

namespace {

namespace json = zorv_core::json;
namespace host = zorv_core::host;
using zorv_runtime_tests::BridgeFunctions;

std::string told(BridgeFunctions& bridge) {
    std::string out;
    for (auto const& t : bridge.data().told())
        out += t.what + "(" + t.name + "," + json::compact(t.value) + ") ";
    return out;
}

TEST(BridgePeople, ArgumentsAndResults) {
    BridgeFunctions bridge;
    struct Case { char const* name; char const* arguments; char const* answer; };
    Case const cases[] = {
        {"emit", R"(["moved", {"id": 3}])", "null"},
        {"emit", R"(["bare"])", "null"},              // an absent value is null
        {"emit", R"([5, 1])", "error: argument 1 must be text"},
        {"emit", R"([])", "error: argument 1 must be text"},
        {"presence", R"([{"typing": true}])", "null"},
        {"presence", R"([])", "null"},
        {"send", R"(["cursor", [1, 2]])", "null"},
        {"send", R"([null, 1])", "error: argument 1 must be text"},
        {"storedGet", R"(["draft"])", R"({"found":false})"},  // never stored
        {"storedSet", R"(["draft", "hello"])", "null"},
        {"storedGet", R"(["draft"])", R"({"found":true,"value":"hello"})"},
        {"storedSet", R"(["gone"])", "null"},         // an absent value is kept as null
        {"storedGet", R"(["gone"])", R"({"found":true,"value":null})"},
        {"storedGet", R"([12])", "error: argument 1 must be text"},
        {"storedSet", R"([true, 1])", "error: argument 1 must be text"},
        {"member", "[]", "null"},                     // the host knows no asking member
    };
    for (auto const& c : cases)
        EXPECT_EQ(bridge.answer(c.name, c.arguments), c.answer) << c.name << " " << c.arguments;
    EXPECT_EQ(told(bridge), R"(emit(moved,{"id":3}) emit(bare,null) presence(,{"typing":true}) presence(,null) )"
                            R"(send(cursor,[1,2]) remember(draft,"hello") remember(gone,null) )");
}

// Stored values are the app's own: another app's value under the same key is not seen.
TEST(BridgePeople, StoredValuesBelongToTheApp) {
    BridgeFunctions bridge;
    bridge.data().store("notes", "draft", json::Value("theirs"));
    EXPECT_EQ(bridge.answer("storedGet", R"(["draft"])"), R"({"found":false})");
    bridge.data().store("board", "draft", json::Value(7));
    EXPECT_EQ(bridge.answer("storedGet", R"(["draft"])"), R"({"found":true,"value":7})");
}

TEST(BridgePeople, TheAskingMemberWithRoles) {
    BridgeFunctions bridge;
    bridge.data().asking = host::Member::make("m1", "Ada");
    bridge.data().held = host::HeldRoles{{"editor", "lead"}, zorv_core::roles::SpaceRole::Admin};
    auto const color = std::string(host::member_color("m1"));
    EXPECT_EQ(bridge.answer("member", "[]"),
              R"({"id":"m1","name":"Ada","color":")" + color + R"(","role":"admin","roles":["editor","lead"]})");
}

// A refusal of the data host is the function's error, word for word.
TEST(BridgePeople, TheHostsRefusalIsTheError) {
    BridgeFunctions bridge;
    bridge.data().people_refusal = "the space is read-only";
    for (auto [name, arguments] : {std::pair{"emit", R"(["a", 1])"}, {"presence", "[1]"}, {"send", R"(["c", 1])"},
                                   {"storedGet", R"(["k"])"}, {"storedSet", R"(["k", 1])"}})
        EXPECT_EQ(bridge.answer(name, arguments), "error: the space is read-only") << name;
    EXPECT_TRUE(bridge.data().told().empty());
}

}
