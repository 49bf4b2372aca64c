/*
 * Pins the JSON form of agent kinds and agent events in both directions: the exact text written,
 * the looser texts that read as the same event, and the exact message for texts that are refused.
 * Tables of cases drive most checks, with two small helpers that turn a text into an event or into
 * its error. The expected strings are compared whole, so key order, null fields and error columns
 * are all part of what is fixed here.
 */
#include "core/agent_json.h"

#include "core/python_json.h"

#include <gtest/gtest.h>

using namespace zorv_core;
using namespace zorv_core::agent;

namespace {

// For texts that must read: it takes the value without looking for an error first.
AgentEvent event_of(std::string_view text) { return json::read_text(text, read_agent_event).value(); }

// Gives "ok" for a text that reads, so a refusal that fails to happen shows up as a plain mismatch
// with the expected message.
std::string event_error(std::string_view text) {
    auto event = json::read_text(text, read_agent_event);
    return event ? "ok" : event.error().to_string();
}

}

// An id cannot be worked out from the enumerator, as "agy" shows, and the display name is not
// accepted in its place: "Claude Code" finds no kind while "claude-code" does.
TEST(AgentKind, IdsAndNames) {
    EXPECT_EQ(kind_of_id("agy"), AgentKind::Antigravity);
    EXPECT_EQ(kind_of_id("Claude Code"), std::nullopt);
    EXPECT_EQ(kind_of_id("claude-code"), AgentKind::ClaudeCode);
    EXPECT_EQ(name(AgentKind::Codex), "Codex");
    EXPECT_EQ(id(AgentKind::Antigravity), "agy");
    EXPECT_EQ(json::compact(to_json(AgentKind::ClaudeCode)), R"("claude-code")");
    EXPECT_EQ(json::read_text(R"("codex")", read_agent_kind).value(), AgentKind::Codex);
}

TEST(AgentEvent, WritesTypeFirstAndEveryFieldWithNullForAbsent) {
    struct Case { AgentEvent event; std::string_view json; };
    // An absent field is written as null and an empty list as [], so a tool update can tell "paths
    // unchanged or unknown" from "no paths". The request 18446744073709551615 is the greatest
    // 64-bit unsigned number; passing it through a double would round it up to
    // 18446744073709551616, so this case fails if numbers lose their integer form.
    Case const cases[] = {
        {MessageChunk{"Hi \"you\""}, R"({"type":"message-chunk","text":"Hi \"you\""})"},
        {ThoughtChunk{""}, R"({"type":"thought-chunk","text":""})"},
        {ToolCall{"t1", "Edit app.tsx", ToolKind::Edit, ToolStatus::Running, {"apps/notes/app.tsx"}},
         R"({"type":"tool-call","id":"t1","title":"Edit app.tsx","kind":"edit","status":"running","paths":["apps/notes/app.tsx"]})"},
        {ToolUpdate{"t1", {}, {}, {}, {}}, R"({"type":"tool-update","id":"t1","title":null,"kind":null,"status":null,"paths":null})"},
        {ToolUpdate{"t2", "Done", ToolKind::Fetch, ToolStatus::Failed, std::vector<std::string>{}},
         R"({"type":"tool-update","id":"t2","title":"Done","kind":"fetch","status":"failed","paths":[]})"},
        {Plan{}, R"({"type":"plan","entries":[]})"},
        {Plan{{PlanEntry{"Read", PlanStatus::Done}, PlanEntry{"Write", PlanStatus::Pending}}},
         R"({"type":"plan","entries":[{"text":"Read","status":"done"},{"text":"Write","status":"pending"}]})"},
        {Permission{18446744073709551615ULL, "Run tests", ToolKind::Execute, {}, ShellCommand{"npm test", {}},
                    {PermissionOption{"a", "Allow", PermissionKind::AllowOnce},
                     PermissionOption{"r", "Never", PermissionKind::RejectAlways}}},
         R"({"type":"permission","request":18446744073709551615,"title":"Run tests","kind":"execute","paths":[],)"
         R"("command":{"text":"npm test","purpose":null},"options":[{"id":"a","label":"Allow","kind":"allow-once"},)"
         R"({"id":"r","label":"Never","kind":"reject-always"}]})"},
        {Permission{2, "Delete", ToolKind::Delete, {"a"}, {}, {}},
         R"({"type":"permission","request":2,"title":"Delete","kind":"delete","paths":["a"],"command":null,"options":[]})"},
        {TurnEnded{StopReason::Canceled}, R"({"type":"turn-ended","reason":"canceled"})"},
        {TurnEnded{StopReason::MaxTokens}, R"({"type":"turn-ended","reason":"max-tokens"})"},
        {Failed{"The agent stopped."}, R"({"type":"failed","message":"The agent stopped."})"},
        {WithoutAutoMode{"No auto mode."}, R"({"type":"without-auto-mode","message":"No auto mode."})"},
    };
    // The member pointer tells the shared helper which field of a case holds the value to compare
    // with its JSON.
    zorv_test::expect_json_forms(cases, &Case::event, read_agent_event, "agent_events");
    // The pretty form has the same keys in the same order.
    EXPECT_EQ(json::pretty(to_json(TurnEnded{StopReason::EndTurn})), "{\n  \"type\": \"turn-ended\",\n  \"reason\": \"end-turn\"\n}\n");
}

TEST(AgentEvent, ReadsLooseFormsTheSame) {
    EXPECT_EQ(event_of(R"({"text":"hi","type":"message-chunk"})"), AgentEvent{MessageChunk{"hi"}});
    // Optional fields may be missing altogether and then read the same as null.
    EXPECT_EQ(event_of(R"({"type":"tool-update","id":"t1"})"), AgentEvent{(ToolUpdate{"t1", {}, {}, {}, {}})});
    // The unknown key "extra" is skipped and the missing "command" is absent, but "paths" and
    // "options" are given even when empty: the refusals below show that leaving out "options" is
    // an error.
    EXPECT_EQ(event_of(R"({"type":"permission","request":1,"title":"t","kind":"read","paths":[],"options":[],"extra":0})"),
              AgentEvent{(Permission{1, "t", ToolKind::Read, {}, {}, {}})});
    // The same leniency holds one level down: a command without "purpose" reads as one whose
    // purpose is absent.
    EXPECT_EQ(event_of(R"({"type":"permission","request":1,"title":"t","kind":"read","paths":[],"options":[],)"
                       R"("command":{"text":"ls"}})"),
              AgentEvent{(Permission{1, "t", ToolKind::Read, {}, ShellCommand{"ls", {}}, {}})});
}

TEST(AgentEvent, RefusalsNameTheField) {
    struct Case { std::string_view text; std::string_view error; };
    // The column tells where reading stopped. A missing field is known only at the closing brace
    // of its own object, so the plan entry without a status is reported at column 38, the inner
    // brace, not at the end of the text. A repeated key is refused right after the key, before its
    // value, and a bad value at its last character. Variant names must match exactly, so "Edit"
    // and "cancelled" are both unknown.
    Case const cases[] = {
        {R"({"text":"hi"})", "missing field `type` at line 1 column 13"},
        {R"({"type":"tool_call"})",
         "unknown variant `tool_call`, expected one of `message-chunk`, `thought-chunk`, `tool-call`, `tool-update`, "
         "`plan`, `permission`, `turn-ended`, `failed`, `without-auto-mode` at line 1 column 19"},
        {R"({"type":"turn-ended","reason":"cancelled"})",
         "unknown variant `cancelled`, expected one of `end-turn`, `max-tokens`, `refusal`, `canceled`, `other` at line 1 column 41"},
        {R"({"type":"permission","request":1,"title":"t","kind":"read","paths":[]})", "missing field `options` at line 1 column 70"},
        {R"({"type":"permission","request":-1,"title":"t","kind":"read","paths":[],"options":[]})",
         "invalid value: integer `-1`, expected u64 at line 1 column 33"},
        {R"({"type":"plan","entries":[{"text":"a"}]})", "missing field `status` at line 1 column 38"},
        {R"({"type":"failed","message":"a","type":"failed"})", "duplicate field `type` at line 1 column 37"},
        {R"({"type":"tool-update","id":"t","kind":"Edit"})",
         "unknown variant `Edit`, expected one of `read`, `edit`, `delete`, `move`, `search`, `execute`, `think`, "
         "`fetch`, `other` at line 1 column 44"},
        {R"(["message-chunk","hi"])", "invalid type: sequence, expected internally tagged enum AgentEvent at line 1 column 1"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(event_error(c.text), c.error);
    }
}
