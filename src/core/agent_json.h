// agent_json: the JSON form of agent events, as conversation records store them.
//
// An event is one object: "type" (the variant's tag, such as "tool-call") and then the
// variant's fields in declared order. Every field is written; an absent optional one as
// null, never left out. Enumerations are their kebab-case texts.
//
// Reading: "type" may stand anywhere; unknown keys are ignored; a repeated key, a missing
// required field (nested records too) and an unknown tag or enumeration text are refused.
// Optional fields read absent or null as absent.
#pragma once

#include "core/agent.h"
#include "core/json.h"
#include "core/json/read.h"

namespace zorv_core::agent {

json::Value to_json(AgentEvent const& event);
json::Read<AgentEvent> read_agent_event(json::Value const& value);

json::Value to_json(AgentKind kind);
json::Read<AgentKind> read_agent_kind(json::Value const& value);

}
