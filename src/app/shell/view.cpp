#include "app/shell/view.h"

#include "app/screens/screens.h"

#include "gui/menu.h"

#include <utility>

namespace zorv_mac::shell {

namespace {

namespace wa = window_actions;

struct Colors {
    gui::Hsla background, ink, panel;
};

Colors colors_of(gui::Window const& window) {
    if (window.appearance() == gui::Appearance::Dark)
        return {gui::rgb(0x1c1c1e), gui::rgb(0xf5f5f4), gui::rgb(0x2a2a2c)};
    return {gui::rgb(0xf5f5f4), gui::rgb(0x1c1c1e), gui::rgb(0xffffff)};
}

gui::Div stub(char const* id) {
    return gui::div().id(id);
}

// The page of the open space, with the room a dock keeps at its foot.
gui::Div main_panel(Shell& shell, Colors const& colors, bool dock, gui::Window& window, gui::App& app) {
    auto const* space = shell.open_space();
    auto panel = gui::div().id("panel").flex_1().flex().flex_col().bg(colors.panel).rounded(10).overflow_hidden()
                     .margin({gui::px(0), gui::px(panel_margin), gui::px(panel_margin), gui::px(panel_margin)});
    if (dock)
        panel = std::move(panel).padding({gui::px(0), gui::px(0), gui::px(dock_room), gui::px(0)});
    if (space)
        panel = std::move(panel).child(screens::main_panel(shell, window, app).value_or(gui::div().id("page").p(16).child(gui::text(space->name))));
    return panel;
}

template<class Action>
gui::Div handle(gui::Div root, Shell& shell) {
    return std::move(root).on_action<Action>([&shell](Action const& action, gui::ActionControl& control, gui::Window& window,
                                                      gui::App&) {
        if (!shell.act(action))
            control.propagate();
        window.refresh();
    });
}

}

gui::Element render(Shell& shell, gui::Window& window, gui::App& app) {
    // The menu bar is set once the current update is over.
    if (shell.keep_menus_in_step())
        window.defer([state = *shell.menus](gui::Window&, gui::App& app) { gui::set_menus(app, menus::menus(state)); });
    if (!shell.focus) {
        shell.focus = window.focus_handle(false);
        window.focus(*shell.focus);
    }
    auto colors = colors_of(window);
    auto root = gui::div().id("shell").key_context("Shell").track_focus(*shell.focus).relative().size_full().flex().text_size(13)
                    .line_height(1.45f).text_color(colors.ink).bg(colors.background);
    root = handle<wa::OpenSettings>(std::move(root), shell);
    root = handle<wa::Dismiss>(std::move(root), shell);
    root = handle<wa::ShowWhatsNew>(std::move(root), shell);
    root = handle<wa::FocusAsk>(std::move(root), shell);
    root = handle<wa::NewSpace>(std::move(root), shell);
    root = handle<wa::EditSpace>(std::move(root), shell);
    root = handle<wa::RemoveSpace>(std::move(root), shell);
    root = handle<wa::ToggleSidebar>(std::move(root), shell);
    root = handle<wa::OpenSharedSpace>(std::move(root), shell);
    root = handle<wa::OpenLinks>(std::move(root), shell);
    root = handle<wa::InviteToSpace>(std::move(root), shell);
    root = handle<wa::SpaceMembers>(std::move(root), shell);
    root = handle<wa::ChatAndData>(std::move(root), shell);
    root = handle<wa::SpaceActivityLog>(std::move(root), shell);
    root = handle<wa::ExportSpaceData>(std::move(root), shell);
    root = handle<wa::ImportSpaceData>(std::move(root), shell);
    root = handle<wa::LeaveSpace>(std::move(root), shell);
    root = handle<wa::MoveSpace>(std::move(root), shell);
    root = handle<wa::SendSpaceToSupport>(std::move(root), shell);
    root = handle<wa::RemoveApp>(std::move(root), shell);
    root = handle<wa::WhoMayChangeApp>(std::move(root), shell);
    root = handle<wa::WhoMayUseApp>(std::move(root), shell);
    root = handle<wa::OpenHome>(std::move(root), shell);
    root = handle<wa::OpenChat>(std::move(root), shell);
    root = handle<wa::OpenSpaceAt>(std::move(root), shell);
    root = handle<wa::GoBack>(std::move(root), shell);
    root = handle<wa::GoForward>(std::move(root), shell);
    root = handle<wa::ZoomIn>(std::move(root), shell);
    root = handle<wa::ZoomOut>(std::move(root), shell);
    root = handle<wa::ActualSize>(std::move(root), shell);

    switch (shell.content()) {
    case Content::SignIn:
        root = std::move(root).child(screens::sign_in_screen(shell, window, app));
        break;
    case Content::Welcome:
        root = std::move(root).child(screens::welcome_screen(shell, window, app));
        break;
    case Content::Dock:
        root = std::move(root).flex_col()
                   .child(gui::div().id("dock-bar").h(dock_bar_height).flex_shrink_none())
                   .child(main_panel(shell, colors, true, window, app))
                   .child(stub("dock"));
        break;
    case Content::Focus:
        root = std::move(root).flex_col().child(stub("focus-bar")).child(main_panel(shell, colors, false, window, app));
        break;
    case Content::Sidebar:
        root = std::move(root).flex_row().child(stub("sidebar")).child(main_panel(shell, colors, false, window, app))
                   .child(stub("sidebar-toggle"));
        break;
    }
    if (auto shown = shell.overlay_shown())
        root = std::move(root).child(gui::div().id("overlay", static_cast<std::int64_t>(tag(*shown))).absolute().inset(gui::Edges<gui::Length>::all(gui::px(0))));
    return root;
}

}
