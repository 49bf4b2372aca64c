// pages: the bodies of the Settings pages, each a stateless function of the view.
#pragma once

#include "app/screens/settings/settings.h"

namespace zorv_mac::settings {

namespace general {
gui::Div render(View const& view, CallsRef calls, gui::Window& window, gui::App& app);
}
namespace agents {
gui::Div render(View const& view, CallsRef calls, gui::Window& window, gui::App& app);
}
namespace permissions_page {
gui::Div render(View const& view, CallsRef calls, gui::Window& window, gui::App& app);
}
namespace cloud {
gui::Div render(View const& view, CallsRef calls, gui::Window& window, gui::App& app);
}
namespace mcp {
gui::Div render(View const& view, CallsRef calls, gui::Window& window, gui::App& app);
}
namespace appearance {
gui::Div render(View const& view, CallsRef calls, gui::Window& window, gui::App& app);
}

// A fresh Field-backed input of a width, or a plain box while the field is missing.
// A text field of a settings row; `name` is what a screen reader calls it (the row's label).
gui::Div field_input(std::optional<zorv_ui::kit::Field> const& field, float width, gui::Window& window, gui::App& app,
                     std::optional<std::string> name = std::nullopt);

}
