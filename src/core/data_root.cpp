/*
 * Takes the first usable variable in a fixed order; chosen looks only at the Environment it is
 * handed, not at the process.
 */
#include "core/data_root.h"

#include <cstdlib>

namespace zorv_core::data_root {

namespace {
bool is_set(char const* value) { return value && *value; }
}

// The pointers are getenv's own and may go stale once the environment changes, so they are for
// prompt use.
Environment from_process() { return {std::getenv("ZORV_ROOT"), std::getenv("XDG_DATA_HOME"), std::getenv("HOME")}; }

std::optional<std::filesystem::path> chosen(Environment const& env) {
    if (is_set(env.zorv_root))
        return std::filesystem::path(env.zorv_root);
    if (is_set(env.xdg_data_home) && std::filesystem::path(env.xdg_data_home).is_absolute())
        return std::filesystem::path(env.xdg_data_home) / "tallowin";
    if (is_set(env.home))
        return std::filesystem::path(env.home) / ".local" / "share" / "tallowin";
    return std::nullopt;
}

}
