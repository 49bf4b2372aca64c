// bridge_parts: the groups of bridge functions that live outside bridge.cpp, and the
// argument readers they share (private to app/). Arguments are JSON values counted from
// 1; a reader's refusal names the argument by that number.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "runtime/script_error.h"

#include <cstddef>
#include <string>
#include <vector>

namespace zorv_runtime::app {

struct Loop;

namespace bridge {

using Arguments = std::vector<zorv_core::json::Value>;
using Answer = zorv_core::Result<zorv_core::json::Value, std::string>;

// Argument n, or null when the script passed fewer.
zorv_core::json::Value const* argument(Arguments const& arguments, std::size_t n);
// Argument n when it is a text; "argument {n} must be text" otherwise.
zorv_core::Result<std::string, std::string> text(Arguments const& arguments, std::size_t n);
// Argument n, with an absent argument read as null.
zorv_core::json::Value value_or_null(Arguments const& arguments, std::size_t n);

}

// The people and stored values of the app: emit, presence, send, member, storedGet,
// storedSet (bridge_people.cpp).
zorv_core::Result<void, ScriptError> expose_people(Loop& loop);
// The clock, formatting and the log: now, sinceStart, formatMoney, formatNumber,
// formatDate, formatRelative, formatWeekdays, log (bridge_format.cpp).
zorv_core::Result<void, ScriptError> expose_format(Loop& loop);

}
