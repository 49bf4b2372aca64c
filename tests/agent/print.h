// print: agent events shown as their JSON in test failures.
#pragma once

#include "core/agent.h"
#include "core/agent_json.h"
#include "core/json.h"

#include <ostream>

namespace zorv_core::agent {
inline void PrintTo(AgentEvent const& event, std::ostream* out) { *out << zorv_core::json::compact(to_json(event)); }
}
