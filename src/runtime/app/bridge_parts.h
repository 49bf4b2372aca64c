// bridge_parts: the groups of bridge functions that live outside bridge.cpp, each
// installed on the loop's engine by one call (private to app/).
#pragma once

#include "core/result.h"
#include "runtime/script_error.h"

namespace zorv_runtime::app {

struct Loop;

// The people and stored values of the app: emit, presence, send, member, storedGet,
// storedSet (bridge_people.cpp).
zorv_core::Result<void, ScriptError> expose_people(Loop& loop);
// The clock, formatting and the log: now, sinceStart, formatMoney, formatNumber,
// formatDate, formatRelative, formatWeekdays, log (bridge_format.cpp).
zorv_core::Result<void, ScriptError> expose_format(Loop& loop);

}
