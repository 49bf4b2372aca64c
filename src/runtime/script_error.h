// script_error: what a failed call into an app's script engine gives back.
// An error the script threw keeps its name, message and stack and has no kind (the app
// loop derives one from name and message); a thrown value that is not an Error object
// has kind Thrown; a failure of the engine itself has kind Engine and name "Error".
#pragma once

#include "core/fault.h"

#include <optional>
#include <string>

namespace zorv_runtime {

// The engine sets only two kinds by itself: Thrown and Engine.
using zorv_core::fault::FaultKind;

struct ScriptError {
    std::string name;
    std::string message;
    std::string stack;
    std::optional<FaultKind> kind;

    // A failure of the engine, not of the script.
    static ScriptError engine(std::string message);

    bool operator==(ScriptError const&) const = default;
};

}
