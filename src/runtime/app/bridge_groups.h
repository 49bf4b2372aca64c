// bridge_groups: the groups of bridge functions that live outside bridge.cpp, each
// installed on the loop's engine by one call, and what the groups share (private to app/).
#pragma once

#include "core/result.h"
#include "runtime/bridge_arguments.h"
#include "runtime/script_error.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zorv_runtime::app {

struct Loop;

// A bridge function over the app's loop, installed under its name.
struct LoopFunction {
    char const* name;
    bridge_arguments::Answer (*function)(Loop&, bridge_arguments::Arguments const&);
};
// Installs each function on the loop's engine. The engine lives inside the loop, so the
// loop outlives every call of them.
zorv_core::Result<void, ScriptError> expose_all(Loop& loop, std::span<LoopFunction const> functions);

// The refusal of a service that shows a panel or touches what the person owns when it
// is called other than for the person's own action (from a timer, an effect or after an
// await); none while the app handles what the person did. `what` opens the sentence.
std::optional<std::string> unless_person_acts(Loop const& loop, std::string_view what);

// The people and stored values of the app: emit, presence, send, member, storedGet,
// storedSet (bridge_people.cpp).
zorv_core::Result<void, ScriptError> expose_people(Loop& loop);
// The clock, formatting and the log: now, sinceStart, formatMoney, formatNumber,
// formatDate, formatRelative, formatWeekdays, log (bridge_format.cpp).
zorv_core::Result<void, ScriptError> expose_format(Loop& loop);
// The open panel, the view's answers to drops and strokes, and the shell's actions:
// pickFile, answer, strokeAnswered, openApp and act; and personDone, by which the runtime
// module ends the person's action when a handler's synchronous part returns
// (bridge_shell.cpp).
zorv_core::Result<void, ScriptError> expose_shell(Loop& loop);

}
