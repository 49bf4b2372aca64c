// sdk: the text of .zorv/zorv.d.ts, the declarations of everything an app may import,
// with the kit's icon names and the theme's app colors filled in.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace zorv_host::typing::sdk {

// The template, holding "@ICON_NAMES@" and "@APP_COLORS@" right after an "=".
extern std::string_view const zorv_d_ts_template;

std::span<std::string_view const> icon_names();
std::span<std::string_view const> app_colors();

// One member per line: for each name a line feed, four spaces, "| " and the name quoted.
std::string string_union(std::span<std::string_view const> names);

std::string zorv_typings();

}
