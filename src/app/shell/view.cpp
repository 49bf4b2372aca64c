#include "app/shell/view.h"

#include "app/shell/layouts.h"
#include "app/shell/notice_bar.h"
#include "app/shell/overlays.h"
#include "app/shell/sidebar.h"

#include "gui/app.h"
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
gui::Div main_panel(Shell const& shell, Colors const& colors, bool dock) {
    auto const* space = shell.open_space();
    auto panel = gui::div().id("panel").flex_1().flex().flex_col().bg(colors.panel).rounded(10).overflow_hidden()
                     .margin({gui::px(0), gui::px(panel_margin), gui::px(panel_margin), gui::px(panel_margin)});
    if (dock)
        panel = std::move(panel).padding({gui::px(0), gui::px(0), gui::px(dock_room), gui::px(0)});
    if (space)
        panel = std::move(panel).child(gui::div().id("page").p(16).child(gui::text(space->name)));
    return panel;
}

reorder::Drag const* chrome_drag(Shell const& shell) {
    return shell.drag ? &*shell.drag : nullptr;
}

gui::Div chrome_sidebar(Shell& shell, float fold, zorv_ui::theme::Theme const& theme, gui::Window& window, gui::App& app) {
    static badges::Map const no_badges;
    sidebar::Inputs in{shell.data.workspace, no_badges, shell.nav, shell.fields[FieldId::Ask], shell.renaming,
                       shell.fields[FieldId::Rename], chrome_drag(shell), fold};
    return sidebar::render(in, theme, shell, window, app);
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
    auto theme = zorv_ui::theme::Theme::of(window, app);
    reorder::clear_stale(shell, window);
    auto [fold, folding] = shell.fold.progress(app.now());
    if (folding)
        window.request_animation_frame();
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
        root = std::move(root).child(stub("sign-in").flex_1());
        break;
    case Content::Welcome:
        root = std::move(root).child(stub("welcome").flex_1());
        break;
    case Content::Dock:
        root = std::move(root).flex_col()
                   .child(gui::div().id("dock-bar").h(dock_bar_height).flex_shrink_none())
                   .child(main_panel(shell, colors, true))
                   .child(shell.open_space() ? layouts::dock(*shell.open_space(), shell.nav, chrome_drag(shell), theme, shell)
                                             : stub("dock"));
        break;
    case Content::Focus:
        root = std::move(root).flex_col().child(layouts::focus_bar(shell.nav, shell.open_space(), theme, shell))
                   .child(main_panel(shell, colors, false));
        break;
    case Content::Sidebar:
        root = std::move(root).flex_row().child(chrome_sidebar(shell, fold, theme, window, app)).child(main_panel(shell, colors, false))
                   .child(layouts::sidebar_toggle(shell.fold.folded, theme, shell));
        if (fold > 0)  // over the app area, right of the rail and what is left of the column
            root = std::move(root).child(gui::div().absolute().top(gui::px(0)).right(gui::px(0)).h(46)
                                             .left(gui::px(sidebar::rail_width + (1 - fold) * sidebar::column_width))
                                             .child(layouts::folded_sidebar_bar(shell.nav, theme, shell, fold)));
        break;
    }
    if (shell.notice && shell.shows_space())
        root = std::move(root).child(gui::div().id("notice-place").absolute().left(gui::px(0)).right(gui::px(0)).top(gui::px(12))
                                         .flex().flex_row().justify(gui::Justify::Center)
                                         .child(overlays::notice(*shell.notice, theme, shell, window, app).w(520)));
    if (auto shown = shell.overlay_shown())
        root = std::move(root).child(overlays::render(*shown, shell, theme, window, app));
    return root;
}

}
