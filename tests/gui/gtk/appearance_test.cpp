#include "gui/gtk/appearance.h"

#include <gtest/gtest.h>

namespace gui::gtk {
namespace {

TEST(Appearance, OneDecisionFromTheDesktopsSources) {
    struct Case {
        AppearanceSources sources;
        bool dark;
    };
    std::vector<Case> const cases = {
        {{}, false},
        {{std::nullopt, std::nullopt, "Adwaita", true}, true},
        {{std::nullopt, std::nullopt, "Adwaita-dark", false}, true},
        {{std::nullopt, 1u, "Adwaita", false}, true},           // the portal says dark: the menu bar follows too
        {{std::nullopt, 2u, "Adwaita-dark", true}, false},      // the portal's light wins over GTK's settings
        {{std::nullopt, 0u, "Adwaita", true}, true},            // no preference: GTK's setting
        {{"Adwaita:dark", 2u, "Adwaita", false}, true},         // GTK_THEME decides for both
        {{"Adwaita", 1u, "Adwaita", true}, false},
        {{"HighContrast:dark", std::nullopt, "", false}, true},
    };
    for (auto const& c : cases)
        EXPECT_EQ(dark_appearance(c.sources), c.dark)
            << (c.sources.gtk_theme_variable ? *c.sources.gtk_theme_variable : "-") << " "
            << (c.sources.portal_scheme ? *c.sources.portal_scheme : 9) << " " << c.sources.theme_name << " " << c.sources.prefer_dark;
}

}
}
