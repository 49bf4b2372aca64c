#include "core/agent_json.h"

#include "core/json/record.h"

#include <array>

namespace zorv_core::agent {

using json::Fields;
using json::Object;
using json::Read;
using json::Value;

namespace {

constexpr std::array<std::string_view, 9> event_tags{"message-chunk", "thought-chunk", "tool-call",
                                                     "tool-update",   "plan",          "permission",
                                                     "turn-ended",    "failed",        "without-auto-mode"};
constexpr std::array<std::string_view, 9> tool_kinds{"read",    "edit",  "delete", "move", "search",
                                                     "execute", "think", "fetch",  "other"};
constexpr std::array<std::string_view, 4> tool_statuses{"pending", "running", "done", "failed"};
constexpr std::array<std::string_view, 3> plan_statuses{"pending", "running", "done"};
constexpr std::array<std::string_view, 4> permission_kinds{"allow-once", "allow-always", "reject-once", "reject-always"};
constexpr std::array<std::string_view, 5> stop_reasons{"end-turn", "max-tokens", "refusal", "canceled", "other"};

}

ZORV_JSON_ENUM(ToolKind, tool_kinds)
ZORV_JSON_ENUM(ToolStatus, tool_statuses)
ZORV_JSON_ENUM(PlanStatus, plan_statuses)
ZORV_JSON_ENUM(PermissionKind, permission_kinds)
ZORV_JSON_ENUM(StopReason, stop_reasons)

ZORV_JSON_OBJECT(PlanEntry, "struct PlanEntry", Null, (text, status))
ZORV_JSON_OBJECT(PermissionOption, "struct PermissionOption", Null, (id, label, kind))
ZORV_JSON_OBJECT(ShellCommand, "struct ShellCommand", Null, (text, purpose))
// The events: their fields follow "type" in one object.
ZORV_JSON_OBJECT(MessageChunk, "struct MessageChunk", Null, (text))
ZORV_JSON_OBJECT(ThoughtChunk, "struct ThoughtChunk", Null, (text))
ZORV_JSON_OBJECT(ToolCall, "struct ToolCall", Null, (id, title, kind, status, paths))
ZORV_JSON_OBJECT(ToolUpdate, "struct ToolUpdate", Null, (id, title, kind, status, paths))
ZORV_JSON_OBJECT(Plan, "struct Plan", Null, (entries))
ZORV_JSON_OBJECT(Permission, "struct Permission", Null, (request, title, kind, paths, command, options))
ZORV_JSON_OBJECT(TurnEnded, "struct TurnEnded", Null, (reason))
ZORV_JSON_OBJECT(Failed, "struct Failed", Null, (message))
ZORV_JSON_OBJECT(WithoutAutoMode, "struct WithoutAutoMode", Null, (message))

Value to_json(AgentEvent const& event) {
    Object object;
    object.add("type", std::string(event_tags[event.index()]));
    auto fields = std::visit([](auto const& e) { return json::write_record(e); }, event);
    for (auto& member : fields.members)
        object.members.push_back(std::move(member));
    return object;
}

Read<AgentEvent> read_agent_event(Value const& value) {
    auto fields = ZORV_TRY(Fields::of(value, "internally tagged enum AgentEvent"));
    auto const tag = ZORV_TRY(fields.required("type", [](Value const& v) { return json::read_variant(v, event_tags); }));
    return boost::mp11::mp_with_index<std::variant_size_v<AgentEvent>>(tag, [&](auto index) -> Read<AgentEvent> {
        using Event = std::variant_alternative_t<index, AgentEvent>;
        return json::read_record_fields<Event>(fields).map([](Event e) -> AgentEvent { return e; });
    });
}

Value to_json(AgentKind kind) { return std::string(agent_kind_ids[static_cast<std::size_t>(kind)]); }

Read<AgentKind> read_agent_kind(Value const& value) { return json::read_enum<AgentKind>(value, agent_kind_ids); }

}
