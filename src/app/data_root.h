// data_root: where tallowin keeps its data, by the rule in core/data_root.h that
// tallowin-mcp follows too. One tallowin at a time uses a root: hold() takes its lock before anything opens there.
#pragma once

#include "core/data_root.h"
#include "core/result.h"
#include "core/root_lock.h"

#include <filesystem>
#include <optional>
#include <string>

namespace zorv_mac::data_root {

using zorv_core::data_root::Environment;
using zorv_core::data_root::from_process;
// The chosen root, or the failure that says none can be found.
zorv_core::Result<std::filesystem::path> choose(Environment const& env);

// Why the root can't serve as tallowin's data folder, in one sentence that names it: it
// is a file, a link to nothing or to no folder, or a step on the way to it is no folder.
// Nothing when it is a folder or can be made.
std::optional<std::string> unusable(std::filesystem::path const& root);

// Holds the root for this program while the lock lives; a root that is unusable fails
// with its sentence. A root that another program
// holds fails with a whole sentence that names it, for the person who started this one.
zorv_core::Result<zorv_core::root_lock::Lock> hold(std::filesystem::path const& root);

}
