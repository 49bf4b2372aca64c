// module_texts: the texts of the built-in and generated modules of an app run.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_runtime::module_texts {

// The 48 kit component names ("Box" ... "Zoom") in kind order, with their tags.
struct Component {
    std::string_view name;
    std::string_view tag;
};
std::span<Component const> kit_components();
std::span<Component const> layout_parts();

std::string kit_module();     // "zorv"
std::string layout_module();  // "zorv/layout"
std::string_view schema_module();
std::string_view runtime_module();
std::string_view jsx_runtime_module();
std::string_view entry_module();   // "@entry"
std::string_view offers_module();  // "@offers"
// "@apps/{id}": one exported function per name, each calling the runtime's call; the
// names are export names only, so any name an app offers may be called.
std::string caller_module(std::string_view id, std::vector<std::string> const& names);

// The names "zorv" and "zorv/layout" export, for checking imports of them; empty for
// any other module.
std::vector<std::string> exported_by(std::string_view module);

}
