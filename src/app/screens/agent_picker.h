// agent_picker: the choice of the coding agent (on the chat header and the welcome
// screen), and the notice shown in its place when no coding agent can be used.
//
// Until the form controls' drawn select lands, the choice is drawn as a row of three small
// buttons, one per agent, the chosen one in the primary look; its element ids are the
// picker's id followed by "-" and the agent's key. Disabled, it draws at half opacity and
// takes no press.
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
