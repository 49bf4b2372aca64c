// data_root: where tallowin keeps its data, by the rule in core/data_root.h that
// tallowin-mcp follows too. One tallowin at a time uses a root: hold() takes its lock before anything opens there.
#pragma once

#include "core/data_root.h"
#include "core/result.h"
#include "core/root_lock.h"

#include <filesystem>

namespace zorv_mac::data_root {

using zorv_core::data_root::Environment;
using zorv_core::data_root::from_process;
// The chosen root, or the failure that says none can be found.
zorv_core::Result<std::filesystem::path> choose(Environment const& env);

// Holds the root for this program while the lock lives. A root that another program
// holds fails with a whole sentence that names it, for the person who started this one.
zorv_core::Result<zorv_core::root_lock::Lock> hold(std::filesystem::path const& root);

}
