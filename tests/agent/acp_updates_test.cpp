/*
 * Checks the translation between the protocol's JSON and the app's own types, with no agent
 * process or connection: session updates become events, permission requests get their title, tool
 * and options, and prompts and offered servers become JSON lists. An Updates object remembers the
 * tools it has been told of, so its answers depend on what came before.
 */
#include "agent/acp/conversation.h"
#include "agent/acp/session.h"
#include "agent/acp/updates.h"

#include "print.h"

#include <gtest/gtest.h>

namespace {

using namespace zorv_agent::acp;
using namespace zorv_core::agent;
using zorv_agent::json::Json;

Json j(char const* text) { return Json::parse(text); }

TEST(AcpUpdates, MapsSessionUpdatesToEvents) {
    struct Step {
        char const* update;
        std::optional<AgentEvent> event;
    };
    // The rows are one run, not separate cases, and can't be reordered freely. The first
    // "in_progress" for "t" gives an update and the same one again gives nothing, since nothing
    // changed. An update for "new", which no tool_call announced, comes out as a ToolCall with an
    // empty title and the kind Other. Two locations with the path "/f" give one path. An empty
    // "locations" list is a change to no paths, while one left out is nullopt.
    Step const steps[] = {
        {R"({"sessionUpdate": "agent_message_chunk", "content": {"type": "text", "text": " hi "}})", MessageChunk{" hi "}},
        {R"({"sessionUpdate": "agent_message_chunk", "content": {"type": "text", "text": ""}})", std::nullopt},
        {R"({"sessionUpdate": "agent_message_chunk", "content": {"type": "image", "data": "x"}})", std::nullopt},
        // A mode switch told as a chunk of its own is no reply text; a reply that only
        // begins like one is.
        {R"({"sessionUpdate": "agent_message_chunk", "content": {"type": "text", "text": "[MODE_UPDATE] autoEdit"}})", std::nullopt},
        {R"({"sessionUpdate": "agent_message_chunk", "content": {"type": "text", "text": "[MODE_UPDATE] autoEdit\nDone."}})",
         MessageChunk{"[MODE_UPDATE] autoEdit\nDone."}},
        {R"({"sessionUpdate": "agent_thought_chunk", "content": {"type": "text", "text": "hmm"}})", ThoughtChunk{"hmm"}},
        {R"({"sessionUpdate": "user_message_chunk", "content": {"type": "text", "text": "old"}})", std::nullopt},
        {R"({"sessionUpdate": "tool_call", "toolCallId": "a", "title": "Switch", "kind": "switch_mode"})",
         ToolCall{"a", "Switch", ToolKind::Other, ToolStatus::Pending, {}}},
        {R"({"sessionUpdate": "tool_call", "toolCallId": "t", "title": "Read", "kind": "read", "locations": [{"path": "/f", "line": 1}, {"path": "/f", "line": 9}]})",
         ToolCall{"t", "Read", ToolKind::Read, ToolStatus::Pending, {"/f"}}},
        {R"({"sessionUpdate": "tool_call_update", "toolCallId": "t", "status": "in_progress"})",
         ToolUpdate{"t", std::nullopt, std::nullopt, ToolStatus::Running, std::nullopt}},
        {R"({"sessionUpdate": "tool_call_update", "toolCallId": "t", "status": "in_progress"})", std::nullopt},
        {R"({"sessionUpdate": "tool_call_update", "toolCallId": "t", "rawOutput": {"x": 1}, "content": []})", std::nullopt},
        {R"({"sessionUpdate": "tool_call_update", "toolCallId": "t", "title": "Read f", "locations": []})",
         ToolUpdate{"t", "Read f", std::nullopt, std::nullopt, std::vector<std::string>{}}},
        {R"({"sessionUpdate": "tool_call_update", "toolCallId": "new", "status": "completed"})",
         ToolCall{"new", "", ToolKind::Other, ToolStatus::Done, {}}},
        {R"({"sessionUpdate": "plan", "entries": [{"content": "a", "status": "in_progress", "priority": "high"}, {"content": "b", "status": "completed"}]})",
         Plan{{{"a", PlanStatus::Running}, {"b", PlanStatus::Done}}}},
        {R"({"sessionUpdate": "plan", "entries": []})", Plan{}},
        {R"({"sessionUpdate": "available_commands_update", "availableCommands": []})", std::nullopt},
    };
    zorv_agent::acp::Updates updates;
    for (auto const& step : steps) {
        SCOPED_TRACE(step.update);
        EXPECT_EQ(updates.event(j(step.update)), step.event);
    }
    // Permission requests take what they leave out from the kept tool.
    EXPECT_EQ(updates.permission_title(j(R"({"toolCallId": "t"})")), "Read f");
    // A title that is given but blank still hides the kept "Read f", so the general question is
    // asked, as for an unknown tool.
    EXPECT_EQ(updates.permission_title(j(R"({"toolCallId": "t", "title": "  "})")), "Allow this step?");
    EXPECT_EQ(updates.permission_title(j(R"({"toolCallId": "unknown"})")), "Allow this step?");
    // The kind is still that of the first tool_call, but "/f" is gone: the later update with an
    // empty "locations" list replaced it.
    EXPECT_EQ(updates.permission_tool(j(R"({"toolCallId": "t"})")), std::make_pair(ToolKind::Read, std::vector<std::string>{}));
    // No tool is kept under this id, so the kind and the path come from the request itself.
    EXPECT_EQ(updates.permission_tool(j(R"({"toolCallId": "unknown", "kind": "edit", "locations": [{"path": "/g"}]})")),
              std::make_pair(ToolKind::Edit, std::vector<std::string>{"/g"}));
    EXPECT_EQ(zorv_agent::acp::permission_options(j(R"([{"optionId": "x", "name": "Always", "kind": "allow_always"}, {"optionId": "n", "name": "Never", "kind": "reject_always"}])")),
              (std::vector<PermissionOption>{{"x", "Always", PermissionKind::AllowAlways}, {"n", "Never", PermissionKind::RejectAlways}}));
}

TEST(AcpUpdates, ContentListsAndServerLists) {
    // Blank text makes no block, and the picture, whose path names no file, adds none here either,
    // so there is nothing to send.
    zorv_agent::hub::Prompt only_pictures{"  ", {}, {{"/nonexistent.png", "image/png"}}};
    EXPECT_TRUE(content(only_pictures, "/w", false).empty());
    zorv_agent::hub::Prompt with_file{" ", {"a b.txt"}, {}};
    EXPECT_EQ(content(with_file, "/w", true).dump(), R"([{"type":"resource_link","name":"a b.txt","uri":"file:///w/a%20b.txt"}])");

    zorv_agent::hub::OfferedMcp offered{"tallowin", "http://127.0.0.1:1/mcp", {{"Authorization", "Bearer t"}}, "/bin/bridge", {{"ZORV_MCP_PORT", "1"}}};
    // With no server offered the list is still an array, though an empty one, whatever the agent
    // can take.
    EXPECT_EQ(servers_taken(std::nullopt, j(R"({"http": true})")).dump(), "[]");
    // An agent that declares http gets the address and headers, and the bridge's command isn't
    // mentioned.
    EXPECT_EQ(servers_taken(offered, j(R"({"http": true})")).dump(),
              R"([{"type":"http","name":"tallowin","url":"http://127.0.0.1:1/mcp","headers":[{"name":"Authorization","value":"Bearer t"}]}])");
    // With null in place of the declared abilities, the entry falls back to the command and its
    // environment, and has no "type" key.
    EXPECT_EQ(servers_taken(offered, Json(nullptr)).dump(),
              R"([{"name":"tallowin","command":"/bin/bridge","args":[],"env":[{"name":"ZORV_MCP_PORT","value":"1"}]}])");
}

}
