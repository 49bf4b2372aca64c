// quickjs: the Engine on QuickJS (2021-03-27): one runtime and one full context per
// engine, modules through the given Modules, and the ECMAScript built-ins the engine
// lacks installed as small shims before any app code runs.
#pragma once

#include "core/result.h"
#include "core/tree.h"
#include "runtime/engine.h"

#include <cstddef>
#include <memory>

namespace zorv_runtime::quickjs {

// The stack the app thread gives its engine.
inline constexpr std::size_t app_stack_size = 4 * 1024 * 1024;

// Makes an engine on the calling thread, which is then the only thread that may use it.
zorv_core::Result<std::unique_ptr<Engine>, ScriptError> open(std::shared_ptr<Modules> modules, std::size_t stack_size);

// Appends the tree operations that the app's render passes committed since the last
// call (the component tree lives beside the engine, and its operations never cross the
// script as values).
void take_ops(Engine& engine, zorv_core::tree::Batch& out);

}
