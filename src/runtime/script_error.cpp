/*
 * Builds the record for an engine's own failure and defines the destructors of Modules and Engine.
 */
#include "runtime/script_error.h"

#include "runtime/engine.h"

#include <utility>

namespace zorv_runtime {

Modules::~Modules() = default;
Engine::~Engine() = default;

ScriptError ScriptError::engine(std::string message) {
    return ScriptError{.name = "Error", .message = std::move(message), .stack = {}, .kind = FaultKind::Engine};
}

}
