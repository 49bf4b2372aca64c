/*
 * Converts agent events and agent kinds to and from JSON, with the field lists in agent_records.h
 * and the generic work in the json helpers. An event is read in two steps: its "type" picks the
 * tag, then the fields are read for that tag.
 */
#include "core/agent_json.h"

#include "core/agent_records.h"
#include "core/json/record.h"

#include <array>

namespace zorv_core::agent {

using json::Fields;
using json::Read;
using json::Value;

namespace {

// The tags stand in the order of AgentEvent's alternatives; a new alternative needs its tag at the
// same position.
constexpr std::array<std::string_view, 9> event_tags{"message-chunk", "thought-chunk", "tool-call",
                                                     "tool-update",   "plan",          "permission",
                                                     "turn-ended",    "failed",        "without-auto-mode"};

}

Value to_json(AgentEvent const& event) { return json::write_tagged_inside("type", event_tags, event); }

Read<AgentEvent> read_agent_event(Value const& value) {
    auto fields = ZORV_TRY(Fields::of(value, "internally tagged enum AgentEvent"));
    auto const tag = ZORV_TRY(fields.required("type", [](Value const& v) { return json::read_variant(v, event_tags); }));
    return json::read_tagged_inside<AgentEvent>(fields, tag);
}

Value to_json(AgentKind kind) { return std::string(agent_kind_ids[static_cast<std::size_t>(kind)]); }

Read<AgentKind> read_agent_kind(Value const& value) { return json::read_enum<AgentKind>(value, agent_kind_ids); }

}
