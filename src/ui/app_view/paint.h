// paint: the drawing context of one frame of an app view, made once by the view's render
// and handed unchanged to the drawing of every node of that frame.
#pragma once

#include "ui/icons/icon_name.h"
#include "ui/theme/theme.h"

#include "gui/color.h"
#include "gui/entity.h"

#include <string>

namespace zorv_ui::app_view {

class AppView;

struct Paint {
    gui::WeakEntity<AppView> view;  // for handlers that must reach the view later
    gui::Hsla app_colour;           // the fill of the app's tile: the "app" tone
    float shift = 0;                // the page slide's offset, px
    float shift_opacity = 1;
    std::string colour_name = "orange";
    theme::Theme theme;
    icons::IconName icon = icons::IconName::Grid;
};

}
