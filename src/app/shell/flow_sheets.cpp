#include "app/shell/flow_sheets.h"

namespace zorv_mac::shell {

std::optional<gui::Element> flow_sheet(Shell& shell, flows::Flows& flows, Overlay const& shown, gui::Window& window,
                                       gui::App& app) {
    auto space_of = [&](std::string const& id) { return shell.data.workspace.find(id); };
    if (std::holds_alternative<overlay::McpApproval>(shown)) {
        if (shell.approvals.empty())
            return std::nullopt;
        return sheets::mcp_approval_sheet(shell, shell.approvals.front(), window, app);
    }
    if (auto const* members = std::get_if<overlay::Members>(&shown)) {
        if (auto const* space = space_of(members->space))
            return sheets::members_sheet(shell, flows, *space, window, app);
        return gui::Element(gui::div());
    }
    if (auto const* leave = std::get_if<overlay::LeaveSpace>(&shown)) {
        if (auto const* space = space_of(leave->space))
            return sheets::leave_sheet(shell, flows, *space, window, app);
        return gui::Element(gui::div());
    }
    if (auto const* removing = std::get_if<overlay::RemoveMember>(&shown)) {
        if (auto const* space = space_of(removing->space))
            return sheets::remove_member_sheet(shell, flows, *space, removing->member, window, app);
        return gui::Element(gui::div());
    }
    return std::nullopt;
}

}
