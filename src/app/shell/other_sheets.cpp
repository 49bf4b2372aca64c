/*
 * Draws a plain frame for an overlay: a title picked by its kind and a Close button. The overlay
 * is a variant, and visiting it selects one of the title overloads below by type. The contents of
 * the overlay are not read, so two overlays of the same kind look alike.
 */
#include "app/shell/other_sheets.h"

#include "app/shell/frames.h"

#include <variant>

namespace zorv_mac::shell::overlays {

namespace {

// The title of each kind, one overload a kind, so that a new kind without one is a compile
// error. The menus and the sheets drawn on their own never reach the common frame.
char const* title(overlay::SpacesMenu const&) { return ""; }
char const* title(overlay::SpaceMenu const&) { return ""; }
char const* title(overlay::NewSpace const&) { return ""; }
char const* title(overlay::EditSpace const&) { return ""; }
char const* title(overlay::RemoveSpace const&) { return ""; }
char const* title(overlay::AppMenu const&) { return ""; }
char const* title(overlay::RenameApp const&) { return ""; }
char const* title(overlay::RemoveApp const&) { return ""; }
char const* title(overlay::Palette const&) { return ""; }
// From here on the titles are meant to be seen. They are string literals, which last as long as
// the program, so the bare pointer stays good after the visit that returned it.
char const* title(overlay::SharedSpaces const&) { return "Shared spaces"; }
char const* title(overlay::Invite const&) { return "Invite"; }
char const* title(overlay::Join const&) { return "Join a space"; }
char const* title(overlay::Members const&) { return "Members"; }
char const* title(overlay::ActivityLog const&) { return "Activity log"; }
char const* title(overlay::ChatAndData const&) { return "Chat and data"; }
char const* title(overlay::Export const&) { return "Export data"; }
char const* title(overlay::Import const&) { return "Import data"; }
char const* title(overlay::RemoveMember const&) { return "Remove member"; }
char const* title(overlay::MemberSheet const&) { return "Member"; }
char const* title(overlay::HandOn const&) { return "Hand on"; }
char const* title(overlay::AppChangers const&) { return "Who may change it"; }
char const* title(overlay::AppUsers const&) { return "Who may use it"; }
char const* title(overlay::LeaveSpace const&) { return "Leave space"; }
char const* title(overlay::Carry const&) { return "Carry"; }
char const* title(overlay::DevicePermission const&) { return "Allow a device"; }
char const* title(overlay::McpApproval const&) { return "An MCP client asks"; }
char const* title(overlay::WhatsNew const&) { return "What's new"; }

}

// Builds the frame from the shared sheet parts. The overlay is needed just during the call, while
// the Shell is captured by the close handler and must outlive the element.
gui::Div other_sheet(Overlay const& shown, Shell& shell, zorv_ui::kit::Theme const& theme) {
    // The kind's number becomes part of the sheet's id, so sheets of different kinds have
    // different ids although they share the name "sheet".
    auto const kind = tag(shown);
    // The lambda is compiled for each alternative of the variant, which is what turns a missing
    // overload into a compile error. A held overlay::Join, for example, yields "Join a space".
    // Inside the lambda, overlay means the value and hides the namespace of that name.
    auto const* named = std::visit([](auto const& overlay) { return title(overlay); }, shown);
    return sheet(theme).id("sheet", static_cast<std::int64_t>(kind))
        .child(sheet_title(theme, named, ""))
        .child(gui::div().flex().flex_row().justify(gui::Justify::End)
                   .child(gui::div().id("sheet-close").h(30).px_(12).flex().items_center().rounded(8).cursor(gui::CursorStyle::Pointer)
                              .text_color(theme.ink2)
                              .on_click([&shell](gui::ClickEvent const& e, gui::EventControl&, gui::Window&, gui::App&) {
                                  // Clicks with other buttons are ignored. Closing goes straight
                                  // to the Shell and sends no answer on behalf of the overlay
                                  // shown, so a permission or approval sheet closed here has
                                  // neither granted nor refused anything by this handler.
                                  if (e.button == gui::MouseButton::Left)
                                      shell.hide_overlay();
                              })
                              .child(gui::text("Close"))));
}

}
