/*
 * Looks up a registered action by name and makes it, failing when the name is unknown or its
 * stored builder is null.
 */
#include "gui/action.h"

namespace gui {

zorv_core::Result<AnyAction> ActionRegistry::build(std::string_view name, std::string_view) const {
    auto found = m_builders.find(std::string(name));
    if (found == m_builders.end())
        return zorv_core::make_unexpected(zorv_core::Error::failed("no action is named " + std::string(name)));
    if (!found->second)
        return zorv_core::make_unexpected(zorv_core::Error::failed(std::string(name) + " cannot be built from JSON"));
    return found->second();
}

}
