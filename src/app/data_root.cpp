#include "app/data_root.h"

#include "core/overloaded.h"

#include <cstdlib>

namespace zorv_mac::data_root {

namespace {
bool is_set(char const* value) { return value && *value; }
}

Environment from_process() { return {std::getenv("ZORV_ROOT"), std::getenv("XDG_DATA_HOME"), std::getenv("HOME")}; }

zorv_core::Result<std::filesystem::path> choose(Environment const& env) {
    if (is_set(env.zorv_root))
        return std::filesystem::path(env.zorv_root);
    if (is_set(env.xdg_data_home) && std::filesystem::path(env.xdg_data_home).is_absolute())
        return std::filesystem::path(env.xdg_data_home) / "tallowin";
    if (is_set(env.home))
        return std::filesystem::path(env.home) / ".local" / "share" / "tallowin";
    return zorv_core::make_unexpected(zorv_core::Error::failed("HOME is not set, so the data root cannot be found"));
}

zorv_core::Result<zorv_core::root_lock::Lock> hold(std::filesystem::path const& root) {
    using zorv_core::Error;
    return zorv_core::root_lock::take(root).map_error([&](zorv_core::root_lock::Refusal refusal) {
        return std::visit(zorv_core::Overloaded{
                              [&](zorv_core::root_lock::InUse) {
                                  return Error::failed("Another tallowin is already using the data folder " +
                                                       root.string() +
                                                       "; quit it first, or start this one with ZORV_ROOT set to "
                                                       "another folder.");
                              },
                              [](Error error) { return error; },
                          },
                          std::move(refusal));
    });
}

}
