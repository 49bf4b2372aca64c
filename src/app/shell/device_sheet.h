// device_sheet: the sheet that asks whether an app may use the camera, the microphone or
// notifications. Its buttons reach the window's pending device question through the
// screens' hands, and do nothing once the window is gone.
#pragma once

#include "app/window/overlay.h"

#include "app/screens/hands.h"
#include "core/app.h"
#include "ui/kit/style.h"

#include "gui/element.h"

#include <string>

namespace zorv_mac::shell {
class Shell;
}

namespace zorv_mac::shell::devices {

struct SheetWords {
    std::string title, body;
};
// The title and body for an app's name and what it asks to use.
SheetWords sheet_words(std::string const& app_name, shell::Device device);

// The sheet for the asking app: its manifest when the window lists it, else none ("This
// app" on "sand" with the "grid" icon).
gui::Div permission_sheet(zorv_core::app::AppManifest const* manifest, shell::Device device, screens::Reach const& reach,
                          zorv_ui::kit::Theme const& theme, gui::Window& window, gui::App& app);

}
