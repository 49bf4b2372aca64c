/*
 * Asks each source in turn and returns at the first that decides.
 */
#include "gui/gtk/appearance.h"

namespace gui::gtk {

bool dark_appearance(AppearanceSources const& s) {
    if (s.gtk_theme_variable) {
        auto colon = s.gtk_theme_variable->rfind(':');
        return colon != std::string_view::npos && s.gtk_theme_variable->substr(colon + 1) == "dark";
    }
    // A scheme of 2 returns light here, whatever the theme name says.
    if (s.portal_scheme && *s.portal_scheme != 0)
        return *s.portal_scheme == 1;
    if (s.theme_name.ends_with("-dark"))
        return true;
    return s.prefer_dark;
}

}
