#include "app/shell/flow_sheets.h"
#include "app/shell/frames.h"
#include "app/shell/sheet_parts.h"

namespace zorv_mac::shell::sheets {

namespace kit = zorv_ui::kit;

// The front request waiting for the person: who asks to change which space, and how.
gui::Element mcp_approval_sheet(Shell& shell, live::AskedOfThePerson const& front, gui::Window& window, gui::App& app) {
    auto theme = Theme::of(window, app);
    auto change = gui::div().id("mcp-approval-change").flex().flex_row().gap(10).items_center().p(12).bg(theme.sunk)
                      .border(1, theme.line).rounded(10)
                      .child(overlays::icon(zorv_ui::icons::IconName::Plug, 15, theme.ink2).id("mcp-approval-plug").flex_shrink_none())
                      .child(line(front.asked.what, 13, theme.ink).flex_1().min_w(gui::px(0)));
    Shell* s = &shell;
    // The sheet holds the keyboard on itself, not on a button: a Return or Space meant for
    // what was focused behind it answers nothing; Tab goes round its two buttons.
    auto focus = window.element_state<gui::FocusHandle>("mcp-approval-focus", [&] { return window.focus_handle(true); });
    return sheet("mcp-approval", narrow_sheet,
                 elements(title("Allow this change?", front.asked.client + " asks to change " + front.asked.space + ".", theme),
                  std::move(change),
                  line("tallowin keeps the change in the space's history, where you can undo it.", 12.5f, theme.ink2),
                  buttons(elements(button(window, app, "approval-refuse", "Don't allow", kit::ButtonVariant::Ghost,
                                  [s](gui::Window&, gui::App&) { s->answer_the_person_gave(false); }),
                           button(window, app, "approval-allow", "Allow", kit::ButtonVariant::Primary,
                                  [s](gui::Window&, gui::App&) { s->answer_the_person_gave(true); })))),
                 theme, focus);
}

}
