// kit: the names the built-in modules offer an app. The runtime uses them to know which
// modules it provides; the app checker refuses imports of names a built-in module lacks.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace zorv_core::kit {

// "zorv": the component names of every kind but Part, in kind order, then the 32 hooks
// and functions (80 names). "zorv/layout": the 9 layout parts, then 7 functions (16
// names). None for any other module.
std::optional<std::span<std::string_view const>> exported_by(std::string_view module);

}
