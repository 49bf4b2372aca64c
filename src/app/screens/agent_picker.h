// agent_picker: the choice of the coding agent (on the chat header and the welcome
// screen), a select of the three agents by key, and the notice shown in its place when no
// coding agent can be used. A disabled select draws at half opacity and does not open.
#pragma once

#include "app/screens/hands.h"

#include "ui/kit/style.h"

#include "gui/element.h"

#include <optional>
#include <string>
#include <string_view>

namespace zorv_mac::screens::chat {

// The agent of a picker value: "claude-code", "codex" or "agy"; none for anything else.
std::optional<AgentKind> agent_of_value(std::string_view value);

gui::Div agent_picker(std::string const& id, AgentKind agent, bool disabled, Reach const& reach, gui::Window& window, gui::App& app);
gui::Div needs_an_agent(zorv_ui::kit::Theme const& theme, gui::Window& window, gui::App& app);

}
