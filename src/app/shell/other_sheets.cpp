#include "app/shell/other_sheets.h"

#include "app/shell/frames.h"

#include <array>

namespace zorv_mac::shell::overlays {

gui::Div other_sheet(Overlay const& shown, Shell& shell, zorv_ui::kit::Theme const& theme) {
    static constexpr std::array<char const*, 27> titles = {
        "", "", "", "", "", "", "", "", "", "Shared spaces", "Invite", "Join a space", "Members", "Activity log",
        "Chat and data", "Export data", "Import data", "Remove member", "Member", "Hand on", "Who may change it",
        "Who may use it", "Leave space", "Carry", "Allow a device", "An MCP client asks", "What's new"};
    auto kind = tag(shown);
    return sheet(theme).id("sheet", static_cast<std::int64_t>(kind))
        .child(sheet_title(theme, titles[kind], ""))
        .child(gui::div().flex().flex_row().justify(gui::Justify::End)
                   .child(gui::div().id("sheet-close").h(30).px_(12).flex().items_center().rounded(8).cursor(gui::CursorStyle::Pointer)
                              .text_color(theme.ink2)
                              .on_click([&shell](gui::ClickEvent const& e, gui::EventControl&, gui::Window&, gui::App&) {
                                  if (e.button == gui::MouseButton::Left)
                                      shell.hide_overlay();
                              })
                              .child(gui::text("Close"))));
}

}
