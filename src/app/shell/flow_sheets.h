// flow_sheets: the sheets of the sharing, cloud and MCP flows, drawn for the overlay kind
// the window shows: the MCP approval sheet, the members sheet with the leave and
// remove-member sheets, the member, hand-on, app users and app changers sheets, the invite
// and join sheets, the shared spaces sheet and the carry sheet. Each is a stateless
// builder over the Shell and the flows' state; its buttons call the flows or the Shell.
#pragma once

#include "app/flows/flows.h"
#include "app/shell/shell.h"

#include "gui/element.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace zorv_mac::shell {

// The sheet for the overlay, or none when it is not one of these kinds, or its space or
// app is not among the window's (then nothing is drawn for it).
std::optional<gui::Element> flow_sheet(Shell& shell, flows::Flows& flows, Overlay const& shown, gui::Window& window,
                                       gui::App& app);

namespace sheets {
gui::Element mcp_approval_sheet(Shell& shell, live::AskedOfThePerson const& front, gui::Window& window, gui::App& app);
gui::Element members_sheet(Shell& shell, flows::Flows& flows, live::workspace::Space const& space, gui::Window& window, gui::App& app);
gui::Element leave_sheet(Shell& shell, flows::Flows& flows, live::workspace::Space const& space, gui::Window& window, gui::App& app);
gui::Element remove_member_sheet(Shell& shell, flows::Flows& flows, live::workspace::Space const& space,
                                 flows::Member const& member, gui::Window& window, gui::App& app);
gui::Element member_sheet(Shell& shell, flows::Flows& flows, live::workspace::Space const& space, flows::Member const& member,
                          gui::Window& window, gui::App& app);
gui::Element hand_on_sheet(flows::Flows& flows, live::workspace::Space const& space, flows::Member const& member,
                           gui::Window& window, gui::App& app);
gui::Element app_changers_sheet(Shell& shell, flows::Flows& flows, live::workspace::Space const& space,
                                live::workspace::AppEntry const& app_entry, gui::Window& window, gui::App& app);
gui::Element app_users_sheet(Shell& shell, flows::Flows& flows, live::workspace::Space const& space,
                             live::workspace::AppEntry const& app_entry, zorv_core::roles::AppUsers const& draft,
                             gui::Window& window, gui::App& app);
gui::Element invite_sheet(Shell& shell, flows::Flows& flows, live::workspace::Space const& space, std::uint64_t now_ms,
                          gui::Window& window, gui::App& app);
gui::Element join_sheet(flows::Flows& flows, gui::Window& window, gui::App& app);
gui::Element shared_spaces_sheet(Shell& shell, flows::Flows& flows, gui::Window& window, gui::App& app);
float carry_fraction(live::cloud::Moving const& moving);
gui::Element carry_sheet(Shell& shell, flows::Flows& flows, live::workspace::Space const& space, CarryKind kind,
                         gui::Window& window, gui::App& app);
}

// The sheet widths.
inline constexpr float narrow_sheet = 420, member_sheet_width = 460, users_sheet_width = 480, invite_sheet_width = 500;

}
