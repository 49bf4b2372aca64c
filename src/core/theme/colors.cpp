/*
 * Looks roles up by name with a linear scan; the index in role_names is cast to Role, so both
 * lists must keep one order.
 */
#include "core/theme/colors.h"

namespace zorv_core::theme {

std::optional<Role> role_named(std::string_view name) {
    for (std::size_t i = 0; i < role_names.size(); ++i) {
        if (role_names[i] == name)
            return static_cast<Role>(i);
    }
    return std::nullopt;
}

bool Colors::set(Colors& colors, std::string_view role, Color color) {
    auto found = role_named(role);
    if (!found)
        return false;
    colors[*found] = color;
    return true;
}

}
