// data_root: where tallowin keeps its data. ZORV_ROOT when set and not empty; else
// $XDG_DATA_HOME/tallowin when that is an absolute path (the base-directory rule
// ignores relative ones); else ~/.local/share/tallowin. zorv-mcp follows the same rule.
#pragma once

#include "core/result.h"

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

}
