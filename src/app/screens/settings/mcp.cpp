#include "app/screens/settings/furniture.h"
#include "app/screens/settings/pages.h"

namespace zorv_mac::settings::mcp {

gui::Div render(View const&, CallsRef, gui::Window& window, gui::App& app) {
    auto const theme = Theme::of(window, app);
    return page(theme, nav::SettingsPage::Mcp, "");
}

}
