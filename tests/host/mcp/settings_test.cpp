/*
 * Pins how the text of mcp.json becomes Settings and back, and how a client's id is made from its
 * name. Reading is all or nothing: one bad value or repeated member refuses the whole text, while
 * unknown members are passed over.
 */
#include "host/mcp/clients.h"

#include "core/mcp_settings.h"

#include <gtest/gtest.h>

namespace {

using namespace zorv_host::mcp;
using zorv_core::mcp_settings::McpClient;
using zorv_core::mcp_settings::Settings;

TEST(McpSettings, ReadsTheFileOrNothingAtAll) {
    // Left without its closing brace so that a case can end it as it is or add one more member
    // first.
    std::string const client = R"({"id":"a","name":"A","spaces":["home"],"writes":true,"asks_first":false,"allowed_at_ms":5)";
    struct Case {
        std::string text;
        // Empty means the text was refused, which differs from Settings{}, the defaults that {}
        // gives.
        std::optional<Settings> settings;
    };
    // A missing port becomes 7311, while an explicit 0 stays 0. 70000 is above the largest port,
    // 65535. A repeated member is refused even when its name is unknown, as with x.
    Case const cases[] = {
        {"{}", Settings{}},
        {R"({"port":0,"clients":[]})", Settings{0, {}}},
        {R"({"clients":[)" + client + "}]}", Settings{7311, {McpClient{"a", "A", {"home"}, true, false, 5}}}},
        {R"({"port":8000,"clients":[)" + client + R"(,"later":1}],"theme":"dark"})", Settings{8000, {McpClient{"a", "A", {"home"}, true, false, 5}}}},
        {R"({"port":70000})", std::nullopt},
        {R"({"port":-1})", std::nullopt},
        {R"({"port":"7311"})", std::nullopt},
        {R"({"port":1,"port":2})", std::nullopt},
        {R"({"clients":[)" + client + R"(,"name":"B"}]})", std::nullopt},  // a member twice
        {R"({"x":1,"x":2})", std::nullopt},
        {R"({"clients":[{"id":"a","name":"A","spaces":[],"writes":true,"allowed_at_ms":5}]})", std::nullopt},  // no asks_first
        {R"({"clients":[{"id":"a","name":"A","spaces":[1],"writes":true,"asks_first":true,"allowed_at_ms":5}]})", std::nullopt},
        {"[]", std::nullopt},
        {"{", std::nullopt},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(zorv_core::mcp_settings::read(c.text), c.settings);
    }
}

TEST(McpSettings, WritesWhatItReadsBack) {
    Settings const settings{0, {McpClient{"claude-code", "Claude Code", {"home", "work"}, true, true, 1'700'000'000'000}}};
    auto const text = zorv_core::json::compact(zorv_core::mcp_settings::to_json(settings));
    // The exact text fixes the names and order of the members, which reading back alone would not
    // show.
    EXPECT_EQ(text, R"({"port":0,"clients":[{"id":"claude-code","name":"Claude Code","spaces":["home","work"],"writes":true,"asks_first":true,"allowed_at_ms":1700000000000}]})");
    EXPECT_EQ(zorv_core::mcp_settings::read(text), settings);
}

TEST(ClientIds, AreMadeFromTheNameAndNeverRepeated) {
    std::vector<McpClient> clients;
    struct Case {
        std::string name;
        char const* id;
    };
    // Bytes other than letters and digits separate runs, so --a--b-- gives a-b. With nothing left
    // the id is client, and 50 letters are cut to 36. The third literal is split because b and e
    // are hex digits and would join the \x9c escape.
    Case const cases[] = {
        {"Claude Code", "claude-code"},
        {"Cursor!!", "cursor"},
        {"\xc3\x9c" "bersicht", "bersicht"},
        {"\xe6\x97\xa5\xe6\x9c\xac", "client"},
        {"--a--b--", "a-b"},
        {std::string(50, 'A'), "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(clients::id_for(c.name, clients), c.id);
    }
    // With the plain id and -2 both taken, the next free number is 3.
    for (auto id : {"claude-code", "claude-code-2"}) {
        McpClient taken;
        taken.id = id;
        clients.push_back(taken);
    }
    EXPECT_EQ(clients::id_for("Claude Code", clients), "claude-code-3");
    // A run that reaches 36 bytes at a separator ends there, without the hyphen.
    EXPECT_EQ(clients::id_for(std::string(35, 'b') + " x", {}), std::string(35, 'b'));
}

}
