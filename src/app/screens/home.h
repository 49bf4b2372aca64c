// home: a space's home screen: its name and facts, "New app", its apps as a grid of cards,
// the latest changes and the members; or, when the space can't be shown, why, in words.
// A stateless render over the space's home model.
#pragma once

#include "app/live/home.h"
#include "app/screens/hands.h"

#include "ui/icons/icon_name.h"
#include "ui/kit/style.h"

#include "gui/element.h"

#include <string>

namespace zorv_mac::screens::home {

struct Input {
    live::home::SpaceHome const* home = nullptr;
    std::string space;        // the space's id
    float bottom_room = 0;    // 62 under the dock's bar, else 0
    std::int64_t now_ms = 0;  // for the times in words
};

// The body sentence and the icon of a case.
char const* body_of(live::home::Unreached const& unreached);
zorv_ui::icons::IconName icon_of(live::home::Unreached const& unreached);

gui::Div render(Input const& input, zorv_ui::kit::Theme const& theme, Reach const& reach, gui::Window& window, gui::App& app);

}
