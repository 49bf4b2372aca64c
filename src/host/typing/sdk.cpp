/*
 * Builds the declaration text by filling two placeholders of a fixed template with unions of
 * names. The icon names come straight from the checker's table, while the color names are gathered
 * once from the theme; both go through the same union builder before they are put in place.
 */
#include "host/typing/sdk.h"

#include "check/rules_messages.h"
#include "core/theme/choice.h"

namespace zorv_host::typing::sdk {

namespace {

// The theme's app colors by name, in their fixed order.
std::array<std::string_view, 9> color_names() {
    // The array's size sets how many colors are taken, so the theme's list must hold at least that
    // many; further ones would be left out.
    std::array<std::string_view, 9> names;
    auto const& all = zorv_core::theme::app_colors();
    for (std::size_t i = 0; i < names.size(); ++i)
        names[i] = all[i].name;
    return names;
}

void replace_once(std::string& text, std::string_view placeholder, std::string const& with) {
    // Only the first occurrence is replaced, and a text without the placeholder stays as it is,
    // with no error.
    if (auto at = text.find(placeholder); at != std::string::npos)
        text.replace(at, placeholder.size(), with);
}

}

std::span<std::string_view const> icon_names() { return zorv_check::rules_messages::kit_icons; }
std::span<std::string_view const> app_colors() {
    // Static because the returned span only points at the names: a local array would be gone when
    // the caller reads it.
    static auto const names = color_names();
    return names;
}

std::string string_union(std::span<std::string_view const> names) {
    std::string out;
    for (auto name : names) {
        // The names a and b give two lines, | "a" and | "b", each with a line feed before it, so
        // the union starts below the template's "=". Names are not escaped, so they must hold no
        // quote or backslash.
        out += "\n    | \"";
        out += name;
        out += '"';
    }
    return out;
}

std::string zorv_typings() {
    std::string text(zorv_d_ts_template);
    replace_once(text, "@ICON_NAMES@", string_union(icon_names()));
    replace_once(text, "@APP_COLORS@", string_union(app_colors()));
    return text;
}

}
