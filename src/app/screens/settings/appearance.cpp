/*
 * Draws the Appearance page from the shared page frame and one sentence of introduction, taking
 * only the theme from the window.
 */
#include "app/screens/settings/furniture.h"
#include "app/screens/settings/pages.h"

namespace zorv_mac::settings::appearance {

gui::Div render(View const&, CallsRef, gui::Window& window, gui::App& app) {
    auto const theme = Theme::of(window, app);
    return page(theme, nav::SettingsPage::Appearance, "One theme for every app in a space. Apps draw with its tokens, so they change together.");
}

}
