// fault: an engine error described against the app's own sources. Stack positions are
// positions in generated modules; they are mapped back through the app's modules, and a
// frame that does not map (the runtime module, built-in or generated modules) is left
// out rather than shown in generated terms. Describing never fails.
#pragma once

#include "runtime/app_modules.h"
#include "runtime/script_error.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_runtime::fault {

struct Frame {
    std::string function;  // as the engine wrote it, or "<anonymous>"
    std::string file;      // relative to the app folder
    std::uint32_t line = 0;
    std::uint32_t column = 0;
    bool operator==(Frame const&) const = default;
};

// Reads one stack line, "at {function} ({module}:{line}:{column})" or
// "at {module}:{line}:{column}"; this engine writes no column ("{module}:{line}"),
// which reads as column 1.
std::optional<Frame> app_frame(std::string_view line, app_modules::AppModules const& modules);

// The description shown behind the app's fault display and written to the log: the
// source position and "name: message", the mapped frames, and the components that were
// rendering (innermost first).
std::string describe(ScriptError const& error, std::vector<std::string> const& components,
                     app_modules::AppModules const& modules, std::optional<app_modules::Place> const& fallback);

// The fault record: where in the sources (the first mapped frame, else the fallback)
// and the kind the engine decided, if any (otherwise derived from name and message by
// the caller).
struct Reported {
    std::optional<app_modules::Place> at;
    std::optional<FaultKind> kind;
    bool operator==(Reported const&) const = default;
};
Reported reported(ScriptError const& error, app_modules::AppModules const& modules,
                  std::optional<app_modules::Place> const& fallback);

}
