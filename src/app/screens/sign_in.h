// sign_in: the screen that fills the window while the person is not signed in to the
// cloud service: the mark, a title, what the account is for, a line when an invitation
// waits, and "Continue with Google"; where the cloud takes a name alone (a cloud on this
// computer, or a development build), a name field and its button too. A stateless render
// over the cloud model; the name field is the Shell's.
#pragma once

#include "app/live/account.h"
#include "app/screens/hands.h"

#include "ui/kit/input.h"
#include "ui/kit/style.h"

#include "gui/element.h"

#include <optional>

namespace zorv_mac::screens::sign_in {

struct Input {
    std::optional<gui::Element> update_notice;
    live::account::CloudModel const* cloud = nullptr;
    bool invitation_pending = false;
    // The sign-in by name alone, where the cloud offers it.
    std::optional<zorv_ui::kit::Field> name;
};

// The column's width, and the update notice's over a full-window screen.
inline constexpr float column_width = 380;
inline constexpr float notice_width = 560;

gui::Div render(Input input, zorv_ui::kit::Theme const& theme, Reach const& reach, gui::Window& window, gui::App& app);

// Lays a full-window screen's update notice over it, 560 px wide and centred, `room` px
// above its bottom edge.
gui::Div notice_over_screen(gui::Div screen, std::optional<gui::Element> notice, float room);

}
