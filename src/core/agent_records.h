// agent_records: the fields of the agent events and their parts, listed once for their
// JSON forms (core/json/record.h; the forms are described in agent_json.h). Include it
// only where those forms are read or written.
#pragma once

#include "core/agent.h"
#include "core/json/record_form.h"

#include <array>
#include <string_view>

namespace zorv_core::agent {

// The texts of the enumerations, in enumeration order.
inline constexpr std::array<std::string_view, 9> tool_kinds{"read",    "edit",  "delete", "move", "search",
                                                            "execute", "think", "fetch",  "other"};
inline constexpr std::array<std::string_view, 4> tool_statuses{"pending", "running", "done", "failed"};
inline constexpr std::array<std::string_view, 3> plan_statuses{"pending", "running", "done"};
inline constexpr std::array<std::string_view, 4> permission_kinds{"allow-once", "allow-always", "reject-once", "reject-always"};
inline constexpr std::array<std::string_view, 5> stop_reasons{"end-turn", "max-tokens", "refusal", "canceled", "other"};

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

}
