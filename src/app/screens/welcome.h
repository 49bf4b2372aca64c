// welcome: the first screen of a first start: a large question, a composer for the first
// app, four suggestions, the choice of the coding agent and of the window layout (three
// cards with drawn previews), a way to start without an app, and the setup bar. A
// stateless render; the composer is the Shell's field.
#pragma once

#include "app/live/space_file.h"
#include "app/live/welcome.h"
#include "app/screens/hands.h"

#include "ui/kit/input.h"
#include "ui/kit/style.h"

#include "gui/element.h"

#include <optional>

namespace zorv_mac::screens::welcome {

struct Input {
    std::optional<gui::Element> update_notice;
    live::welcome::WelcomeModel const* model = nullptr;
    std::optional<zorv_ui::kit::Field> composer;  // none: an empty box stands in its place
    bool needs_an_agent = false;
    AgentKind agent = AgentKind::ClaudeCode;
    live::LayoutPreset layout = live::LayoutPreset::Sidebar;
};

inline constexpr float setup_bar_height = 61;

// The name and description of a layout preset.
char const* preset_name(live::LayoutPreset preset);
char const* preset_description(live::LayoutPreset preset);

gui::Div render(Input input, zorv_ui::kit::Theme const& theme, Reach const& reach, gui::Window& window, gui::App& app);

}
