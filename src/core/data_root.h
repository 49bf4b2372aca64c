// data_root: the one rule for where tallowin keeps its data, read alike by the program and
// by its MCP bridge. ZORV_ROOT when set and not empty; else $XDG_DATA_HOME/tallowin when
// that is an absolute path (the base-directory rule ignores relative ones); else
// ~/.local/share/tallowin.
#pragma once

#include <filesystem>
#include <optional>

namespace zorv_core::data_root {

// The environment the rule reads; null means unset.
struct Environment {
    char const* zorv_root = nullptr;
    char const* xdg_data_home = nullptr;
    char const* home = nullptr;
};

Environment from_process();
// None when neither ZORV_ROOT, an absolute XDG_DATA_HOME nor HOME is set.
std::optional<std::filesystem::path> chosen(Environment const& env);

}
