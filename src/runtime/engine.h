// engine: the interface through which the runtime drives an app's script engine.
// The rest of the runtime never sees engine values: arguments and results cross as JSON
// (integers exact up to 2^53 - 1, NaN and infinities as null, nesting at most 128 levels),
// and whatever the script throws comes back as a ScriptError.
//
// An engine belongs to the thread that made it and is never shared.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "runtime/script_error.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_runtime {

// A native function the script may call: JSON arguments in, a JSON value or a message out.
// A message is thrown into the script as an Error with exactly that text.
using HostFunction =
    std::function<zorv_core::Result<zorv_core::json::Value, std::string>(std::vector<zorv_core::json::Value>)>;

// Answers whether to stop the script that is running now; asked by the engine while
// script code runs, on the engine's thread. It may read other threads' state only
// through atomics.
using InterruptHandler = std::function<bool()>;

// Where the engine's modules come from. An error text becomes the message of the error
// raised for the import: a ReferenceError for resolve, a SyntaxError for source.
class Modules {
public:
    virtual ~Modules();
    // The full name of `name` imported from module `base` (empty for the runtime's own
    // top-level imports).
    virtual zorv_core::Result<std::string, std::string> resolve(std::string_view base, std::string_view name) = 0;
    // The text of a module, asked once for each module name the engine has not loaded.
    virtual zorv_core::Result<std::string, std::string> source(std::string_view name) = 0;
};

class Engine {
public:
    virtual ~Engine();
    // Installs `function` as the property `name` of the global object `__zorv_host`.
    virtual zorv_core::Result<void, ScriptError> expose(std::string const& name, HostFunction function) = 0;
    // Imports a module by name and waits for its evaluation to finish.
    virtual zorv_core::Result<void, ScriptError> import(std::string const& module) = 0;
    // Calls the function a module exports, runs every pending job, and gives its result.
    virtual zorv_core::Result<zorv_core::json::Value, ScriptError>
    call(std::string const& module, std::string const& name, std::vector<zorv_core::json::Value> const& arguments) = 0;
    virtual void set_memory_limit(std::size_t bytes) = 0;
    virtual void set_interrupt_handler(InterruptHandler handler) = 0;
};

}
