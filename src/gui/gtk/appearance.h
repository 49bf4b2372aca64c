// appearance: whether the window is light or dark, decided once for the content and for
// GTK's own widgets (the menu bar), so both always agree. In this order: a GTK_THEME
// that the person set (its ":dark" variant, else light), the Settings portal when it
// states a preference, a GTK theme whose name ends in "-dark", the GTK setting that
// prefers dark.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace gui::gtk {

struct AppearanceSources {
    std::optional<std::string_view> gtk_theme_variable;  // GTK_THEME, when set and not empty
    std::optional<std::uint32_t> portal_scheme;          // 0 no preference, 1 dark, 2 light
    std::string_view theme_name;                          // the gtk-theme-name setting
    bool prefer_dark = false;                             // gtk-application-prefer-dark-theme
};

bool dark_appearance(AppearanceSources const& sources);

}
