// data_root: where tallowin keeps its data. ZORV_ROOT when set and not empty; else
// $XDG_DATA_HOME/tallowin when that is an absolute path (the base-directory rule
// ignores relative ones); else ~/.local/share/tallowin. zorv-mcp follows the same rule.
// One tallowin at a time uses a root: hold() takes its lock before anything opens there.
#pragma once

#include "core/result.h"
#include "core/root_lock.h"

#include <filesystem>

namespace zorv_mac::data_root {

// The environment the rule reads; null means unset.
struct Environment {
    char const* zorv_root = nullptr;
    char const* xdg_data_home = nullptr;
    char const* home = nullptr;
};

Environment from_process();
zorv_core::Result<std::filesystem::path> choose(Environment const& env);

// Holds the root for this program while the lock lives. A root that another program
// holds fails with a whole sentence that names it, for the person who started this one.
zorv_core::Result<zorv_core::root_lock::Lock> hold(std::filesystem::path const& root);

}
