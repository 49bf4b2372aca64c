/*
 * Chooses the sheet for an overlay by testing its kinds in turn, finds the space or app it names
 * in the Shell's present data, and hands both to the matching builder. Overlays name spaces and
 * apps by id, so every call looks them up afresh. The result tells two cases apart: an empty `div`
 * means the kind is handled here but its space or app was not found, while `nullopt` means another
 * kind of overlay, or an approval sheet with nothing waiting. Sheets that depend on the person's
 * role get a copy of the space corrected by `as_listed`.
 */
#include "app/shell/flow_sheets.h"

#include <algorithm>
#include <chrono>

namespace zorv_mac::shell {

namespace {

// The cloud's list of members is the newest word on the person's own role in the space: one
// made in the cloud a moment ago reads as a member's until its link has caught up, and the
// member sheets would offer its owner nothing to change.
live::workspace::Space as_listed(live::workspace::Space space, flows::Flows const& flows) {
    // Without a finished listing the space keeps the role it came with. `space` is taken by value,
    // so the correction stays in the copy and the Shell's workspace is not changed.
    if (auto const* listed = std::get_if<flows::members::Listed>(&flows.member_listing))
        for (auto const& member : listed->members)
            if (member.me) {
                // If the space says member and the listing marks this person as owner, the copy
                // says owner. The first entry marked `me` decides.
                space.role = member.role;
                break;
            }
    return space;
}

}

std::optional<gui::Element> flow_sheet(Shell& shell, flows::Flows& flows, Overlay const& shown, gui::Window& window,
                                       gui::App& app) {
    auto space_of = [&](std::string const& id) { return shell.data.workspace.find(id); };
    if (std::holds_alternative<overlay::McpApproval>(shown)) {
        // The overlay carries no request of its own: the sheet shows the front of the queue, so
        // once that one is taken off, the next call shows the one behind it.
        if (shell.approvals.empty())
            return std::nullopt;
        return sheets::mcp_approval_sheet(shell, shell.approvals.front(), window, app);
    }
    if (auto const* members = std::get_if<overlay::Members>(&shown)) {
        // `as_listed` returns a temporary that lasts only until the builder has returned. A button
        // handler that needs the space later must hold its own copy or the id, not a reference.
        if (auto const* space = space_of(members->space))
            return sheets::members_sheet(shell, flows, as_listed(*space, flows), window, app);
        return gui::Element(gui::div());
    }
    if (auto const* leave = std::get_if<overlay::LeaveSpace>(&shown)) {
        // The leave sheet gets the space as the workspace has it, without the role from the
        // listing.
        if (auto const* space = space_of(leave->space))
            return sheets::leave_sheet(shell, flows, *space, window, app);
        return gui::Element(gui::div());
    }
    if (auto const* removing = std::get_if<overlay::RemoveMember>(&shown)) {
        if (auto const* space = space_of(removing->space))
            return sheets::remove_member_sheet(shell, flows, as_listed(*space, flows), removing->member, window, app);
        return gui::Element(gui::div());
    }
    if (auto const* sheet = std::get_if<overlay::MemberSheet>(&shown)) {
        if (auto const* space = space_of(sheet->space))
            return sheets::member_sheet(shell, flows, as_listed(*space, flows), sheet->member, window, app);
        return gui::Element(gui::div());
    }
    if (auto const* hand_on = std::get_if<overlay::HandOn>(&shown)) {
        if (auto const* space = space_of(hand_on->space))
            return sheets::hand_on_sheet(flows, *space, hand_on->member, window, app);
        return gui::Element(gui::div());
    }
    // Gives a pointer into the space's own vectors, or null; it is good only as long as those
    // lists are unchanged, which holds for the builder call it feeds.
    auto app_of = [](live::workspace::Space const& space, std::string const& id, bool locked_too) {
        auto find = [&](std::vector<live::workspace::AppEntry> const& entries) -> live::workspace::AppEntry const* {
            auto found = std::find_if(entries.begin(), entries.end(), [&](auto const& e) { return e.manifest.id == id; });
            return found == entries.end() ? nullptr : &*found;
        };
        auto const* entry = find(space.apps);
        // An entry in `apps` wins. `locked` is searched only when nothing was found and the caller
        // asked for it, so an id found just in `locked` gives null for the changers sheet and an
        // entry for the users sheet.
        return entry || !locked_too ? entry : find(space.locked);
    };
    if (auto const* changers = std::get_if<overlay::AppChangers>(&shown)) {
        // The two app overlays name no space, so the app is looked up in the open one; with no
        // space open the entry is null and the empty `div` is drawn.
        auto const* space = shell.open_space();
        if (auto const* entry = space ? app_of(*space, changers->app, false) : nullptr)
            return sheets::app_changers_sheet(shell, flows, *space, *entry, window, app);
        return gui::Element(gui::div());
    }
    if (auto const* users = std::get_if<overlay::AppUsers>(&shown)) {
        auto const* space = shell.open_space();
        if (auto const* entry = space ? app_of(*space, users->app, true) : nullptr)
            return sheets::app_users_sheet(shell, flows, *space, *entry, users->draft, window, app);
        return gui::Element(gui::div());
    }
    if (auto const* invite = std::get_if<overlay::Invite>(&shown)) {
        // Milliseconds since the Unix epoch, read anew on each call, so the sheet is built against
        // the present time and not the time it was opened.
        auto now = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
        if (auto const* space = space_of(invite->space))
            return sheets::invite_sheet(shell, flows, *space, static_cast<std::uint64_t>(now.count()), window, app);
        return gui::Element(gui::div());
    }
    if (std::holds_alternative<overlay::Join>(shown))
        return sheets::join_sheet(flows, window, app);
    if (std::holds_alternative<overlay::SharedSpaces>(shown))
        return sheets::shared_spaces_sheet(shell, flows, window, app);
    if (auto const* carry = std::get_if<overlay::Carry>(&shown)) {
        if (auto const* space = space_of(carry->space))
            return sheets::carry_sheet(shell, flows, *space, carry->kind, window, app);
        return gui::Element(gui::div());
    }
    return std::nullopt;
}

}
