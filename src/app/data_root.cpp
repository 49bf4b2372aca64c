#include "app/data_root.h"

#include "core/overloaded.h"

namespace zorv_mac::data_root {

zorv_core::Result<std::filesystem::path> choose(Environment const& env) {
    if (auto root = zorv_core::data_root::chosen(env))
        return std::move(*root);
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
