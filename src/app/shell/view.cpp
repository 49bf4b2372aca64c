#include "app/shell/view.h"

#include "app/shell/app_area.h"
#include "app/shell/chat_controller.h"
#include "app/shell/data_sheets.h"
#include "app/shell/field_entities.h"
#include "app/shell/flow_sheets.h"
#include "app/shell/layout_app.h"
#include "app/shell/layouts.h"
#include "app/shell/notice_bar.h"
#include "app/shell/overlays.h"
#include "app/shell/palette_view.h"
#include "app/shell/screen_panels.h"
#include "app/shell/settings_screen.h"
#include "app/shell/sidebar.h"
#include "app/shell/update_notices.h"
#include "ui/field/actions.h"
#include "ui/icons/icon_name.h"

#include "gui/app.h"
#include "gui/menu.h"

#include <utility>

namespace zorv_mac::shell {

namespace {

namespace wa = window_actions;

using zorv_ui::theme::Theme;

// The open space's look becomes the window's light and dark themes (the window redraws
// only when they changed); a space missing from the list leaves the themes as they are.
void use_space_look(Shell const& shell, gui::Window& window, gui::App& app) {
    auto const* space = shell.open_space();
    if (!space)
        return;
    using zorv_core::theme::Mode;
    using zorv_core::theme::ThemeSpec;
    auto look = shell.data.workspace.look_of(*space);
    auto adjustments = zorv_core::theme::ThemeChoice::adjustments(look.choice);
    zorv_ui::theme::use_themes(window,
                               zorv_ui::theme::Themes::from_core(ThemeSpec::theme(look.spec, adjustments, Mode::Light),
                                                                 ThemeSpec::theme(look.spec, adjustments, Mode::Dark)),
                               app);
}

gui::Div stub(char const* id) {
    return gui::div().id(id);
}

// The shown app's screen, or none when the page shows no app or the app cannot be drawn
// (the space is not listed, the app is not among its apps, the host cannot open it).
std::optional<gui::Element> app_screen(Shell& shell, float bottom_room, gui::Window& window, gui::App& app) {
    auto& running = shell.running;
    if (!running.apps)
        return std::nullopt;
    auto const* screen = std::get_if<nav::App>(&shell.nav.screen);
    std::optional<std::string> shown;
    if (screen && screen->id != "chat")
        shown = screen->id;
    auto const* space = shell.open_space();
    auto const* entry = shown && space ? space->app(*shown) : nullptr;
    std::optional<zorv_host::space::Space> opened;
    if (entry && running.open_space)
        if (auto found = running.open_space(shell.nav.space))
            opened = std::move(*found);
    if (!opened) {
        running.apps->show_only(shell.nav.space, std::nullopt, app);
        shell.last_focused.reset();
        return std::nullopt;
    }
    running.apps->show_only(shell.nav.space, shown, app);
    auto element = running.apps->screen(*opened, entry->manifest, bottom_room, window, app);
    running.apps->set_may_change(shell.nav.space, *shown, space->may_change(*shown), app);
    running.apps->set_repair_gave_up(shell.nav.space, *shown, shell.chat && shell.chat->repair_gave_up(shell.nav.space, *shown), app);
    // A screen takes the keyboard focus once when it is shown, and again after a menu or
    // sheet closed; typing in the ask field is not interrupted (nor remembered).
    std::pair<std::string, std::string> pair{shell.nav.space, *shown};
    // Nor from where a closing sheet gives focus back to.
    bool asking = shell.entities && (shell.entities->focused(FieldId::Ask, window) ||
                                     window.focus_to_give_back() == (*shell.entities)[FieldId::Ask].read().focus_handle);
    if (shell.last_focused != pair && !shell.renaming && shell.approvals.empty() && !shell.overlay && !asking) {
        running.apps->focus(pair.first, pair.second, window, app);
        shell.last_focused = pair;
    }
    return element;
}

// The update notice, then the notice bar, floating over the panel's foot; none when
// neither is there. Under Chat they take their own room below the page instead, so that
// the composer stays in view and within reach.
std::optional<gui::Div> notices(Shell& shell, bool floating, gui::Window& window, gui::App& app) {
    auto theme = zorv_ui::theme::Theme::of(window, app);
    auto update = update_notices::update_notice(shell, theme, window, app);
    if (!update && !shell.notice)
        return std::nullopt;
    auto column = gui::div().id("notices").flex().flex_col().gap(notice_gap);
    if (floating)
        column = std::move(column).absolute().left(gui::px(notice_inset)).right(gui::px(notice_inset)).bottom(gui::px(notice_inset));
    else
        column = std::move(column).flex_shrink_none().padding({gui::px(0), gui::px(notice_inset), gui::px(notice_inset), gui::px(notice_inset)});
    if (update)
        column = std::move(column).child(std::move(*update));
    if (shell.notice)
        column = std::move(column).child(overlays::notice(*shell.notice, theme, shell, window, app));
    return column;
}

// The page of the open space (or Settings).
gui::Element page(Shell& shell, bool dock, gui::Window& window, gui::App& app) {
    // An app screen keeps the room itself (its toasts and notes stay clear of the dock).
    if (auto screen = app_screen(shell, dock ? dock_room : 0, window, app))
        return std::move(*screen);
    if (std::holds_alternative<nav::Settings>(shell.nav.screen))
        return settings_screen(shell, window, app);
    auto const* space = shell.open_space();
    if (!space)
        return gui::div();
    return home_or_chat(shell, window, app).value_or(gui::div().id("page").p(16).child(gui::text(space->name)));
}

// The page of the open space (or Settings), with the room a dock keeps at its foot.
// `top` is the room above it: none under a bar, 8 px beside the sidebar, growing to 46 px
// (the folded sidebar's bar) as the sidebar folds away.
gui::Div main_panel(Shell& shell, Theme const& theme, bool dock, gui::Window& window, gui::App& app, float top = 0) {
    auto panel = gui::div().id("panel").flex_1().flex().flex_col().relative().min_h(gui::px(0)).min_w(gui::px(0))
                     .bg(theme.panel).border(1, theme.line).rounded(12).shadow(Theme::shadow_panel(theme)).overflow_hidden()
                     .margin({gui::px(top), gui::px(panel_margin), gui::px(panel_margin), gui::px(panel_margin)});
    if (shell.panel_focus)
        panel = std::move(panel).track_focus(*shell.panel_focus);
    bool app_page = std::holds_alternative<nav::App>(shell.nav.screen) &&
                    std::get<nav::App>(shell.nav.screen).id != "chat";
    if (dock && !app_page && !std::holds_alternative<nav::Settings>(shell.nav.screen))
        panel = std::move(panel).padding({gui::px(0), gui::px(0), gui::px(dock_room), gui::px(0)});
    panel = std::move(panel).child(page(shell, dock, window, app));
    bool chat_page = std::holds_alternative<nav::App>(shell.nav.screen) && std::get<nav::App>(shell.nav.screen).id == "chat";
    if (auto shown = notices(shell, !chat_page, window, app))
        panel = std::move(panel).child(std::move(*shown));
    return panel;
}

// ---- the space's own layout app ------------------------------------------------------------

std::vector<layout::Listed> listed_conversations(Shell const& shell) {
    std::vector<layout::Listed> shown, kept;
    if (shell.chat) {
        if (auto found = shell.chat->models.find(shell.nav.space); found != shell.chat->models.end())
            for (auto const& c : found->second.conversations)
                shown.push_back({c.id, c.title, c.icon, c.color, c.phase != zorv_mac::model::chat::Phase::Idle, c.updated_ms});
    }
    if (auto found = shell.data.chats.find(shell.nav.space); found != shell.data.chats.end())
        for (auto const& c : found->second.conversations)
            kept.push_back({c.id, c.title, c.icon, c.color, false, 0});
    return layout::listed(std::move(shown), std::move(kept));
}

zorv_core::json::Object layout_data(Shell const& shell) {
    return layout::layout_data(shell.open_space(), shell.nav, listed_conversations(shell), std::nullopt,
                               [](std::string_view name) { return zorv_ui::icons::from_name(name).has_value(); });
}

gui::Div main_panel(Shell& shell, Theme const& theme, bool dock, gui::Window& window, gui::App& app, float top);

// The badges the apps show on their tiles; none in a window that keeps none.
badges::Map const& badges_of(Shell const& shell) {
    static badges::Map const none;
    return shell.running.badges ? shell.running.badges->all() : none;
}

// The app being renamed in place, while the open space is the one the rename started in.
std::optional<std::string> named_here(Shell const& shell) {
    if (!shell.renaming_space.empty() && shell.renaming_space != shell.nav.space)
        return std::nullopt;
    return shell.renaming;
}

// One window part of a layout app, drawn by the shell with the sidebar's own pieces.
gui::Element render_part(std::weak_ptr<Shell*> const& weak, zorv_ui::app_view::PartCall call, gui::Window& window, gui::App& app) {
    auto alive = weak.lock();
    if (!alive)
        return gui::div();
    auto& shell = **alive;
    auto theme = Theme::of(window, app);
    using zorv_core::tree::Part;
    switch (call.part) {
    case Part::Sidebar: {
        // The sidebar the layout app places folds as the built-in one does: narrower and
        // fainter over the fold's course, and gone once folded.
        auto [fold, folding] = shell.fold.progress(app.now());
        if (folding)
            window.request_animation_frame();
        return sidebar::column("layout-sidebar", std::move(call.children), fold);
    }
    case Part::AppArea:
        return gui::div().id("layout-app-area").flex_1().min_w(gui::px(0)).h(gui::percent(100)).flex().flex_col()
            .padding({gui::px(panel_margin), gui::px(0), gui::px(0), gui::px(0)})
            .child(main_panel(shell, theme, false, window, app));
    default: break;
    }
    if (!shell.open_space())
        return gui::div();
    auto const& space = *shell.open_space();
    auto const& badges = badges_of(shell);
    switch (call.part) {
    case Part::SpaceHeader: return sidebar::space_header(space, theme, shell);
    case Part::AskBar: return sidebar::ask_bar(shell.fields[FieldId::Ask], theme, shell);
    case Part::StandardMenu: return sidebar::standard_menu(space, badges, shell.nav, theme, shell);
    case Part::AppList:
        return sidebar::app_list(space, badges, shell.nav, shell.fields[FieldId::Rename], named_here(shell),
                                 shell.drag ? &*shell.drag : nullptr, theme, shell, window, app);
    case Part::SettingsLink: return sidebar::settings_link(shell.nav, theme, shell);
    case Part::SidebarSection:
        return gui::div().id("layout-section", static_cast<std::int64_t>(call.node)).flex().flex_col()
            .child(gui::div().text_size(11.5f).child(gui::text(layout::section_title(call.props))))
            .children(std::move(call.children));
    case Part::SidebarItem: {
        auto item = layout::item_of(call.props);
        auto row = gui::div().id("layout-item", static_cast<std::int64_t>(call.node)).flex().flex_row().items_center().gap(8)
                       .h(30).px_(8).rounded(6).child(gui::text(item.label));
        if (item.selected)
            row = std::move(row).bg(theme.panel);
        if (call.press)
            row = std::move(row).on_click([press = call.press](gui::ClickEvent const&, gui::EventControl&, gui::Window& w,
                                                                gui::App& a) { (*press)(w, a); });
        return row;
    }
    default: return gui::div();
    }
}

void act_on(Shell& shell, layout::LayoutAct const& what) {
    if (auto const* open = std::get_if<layout::act::OpenApp>(&what))
        shell.navigate([&](nav::Nav& n) { n.screen = nav::App{open->id}; });
    else if (auto const* chat = std::get_if<layout::act::OpenConversation>(&what))
        shell.navigate([&](nav::Nav& n) {
            n.screen = nav::App{"chat"};
            n.conversation = chat->id;
        });
    else if (std::holds_alternative<layout::act::OpenSettings>(what))
        shell.navigate([](nav::Nav& n) { n.open_settings(); });
    else
        shell.act(window_actions::FocusAsk{});
}

// The open space's layout app, started the first time its window is drawn; handed the
// layout data of this frame. None when the space host cannot open the space.
std::optional<gui::Entity<layout::LayoutApp>> layout_app(Shell& shell, gui::Window& window, gui::App& app) {
    auto& running = shell.running;
    if (!running.layouts || !running.open_space)
        return std::nullopt;
    auto& apps = running.layouts->by_space;
    auto found = apps.find(shell.nav.space);
    if (found == apps.end()) {
        auto space = running.open_space(shell.nav.space);
        if (!space)
            return std::nullopt;
        std::weak_ptr<Shell*> weak = shell.handle;
        auto renderer = std::make_shared<std::function<gui::Element(zorv_ui::app_view::PartCall, gui::Window&, gui::App&)> const>(
            [weak](zorv_ui::app_view::PartCall call, gui::Window& w, gui::App& a) { return render_part(weak, std::move(call), w, a); });
        auto [entity, actions] = layout::LayoutApp::start(*space, layout_data(shell), std::move(renderer), running.faults,
                                                           running.locale, running.first_weekday, window, app);
        if (actions)
            running.layouts->tasks.push_back(Relay::start<zorv_runtime::Action>(
                std::move(*actions), app.foreground(), [weak](zorv_runtime::Action action) {
                    auto alive = weak.lock();
                    if (!alive)
                        return;
                    if (auto what = layout::act_of(action))
                        act_on(**alive, *what);
                }));
        // A change of the space's sources may reload the layout app (on the UI thread).
        auto* ui = &app.foreground();
        auto* gui_app = &app;
        running.layouts->tasks.push_back(std::make_shared<zorv_host::space::Subscription>(space->subscribe(
            [ui, gui_app, target = entity.downgrade()](zorv_core::host::DataChange const& change) {
                if (change.sources_changed)
                    ui->post([gui_app, target] {
                        target.update(*gui_app, [](layout::LayoutApp& l, layout::LayoutCx& cx) { l.space_changed(cx); });
                    });
            })));
        found = apps.emplace(shell.nav.space, entity).first;
    }
    found->second.update(app, [&](layout::LayoutApp& l, layout::LayoutCx&) { l.sync(layout_data(shell)); });
    if (found->second.read().drawn() == layout::DrawnWindow::WithoutSidebar)
        shell.drawn_without_sidebar.insert(shell.nav.space);
    else
        shell.drawn_without_sidebar.erase(shell.nav.space);
    return found->second;
}

reorder::Drag const* chrome_drag(Shell const& shell) {
    return shell.drag ? &*shell.drag : nullptr;
}

gui::Div chrome_sidebar(Shell& shell, float fold, zorv_ui::theme::Theme const& theme, gui::Window& window, gui::App& app) {
    auto const named = named_here(shell);
    sidebar::Inputs in{shell.data.workspace, badges_of(shell), shell.nav, shell.fields[FieldId::Ask], named,
                       shell.fields[FieldId::Rename], chrome_drag(shell), fold};
    return sidebar::render(in, theme, shell, window, app);
}

// What screen the window shows: the kind of content, the space and the page in it.
std::string screen_shown(Shell const& shell) {
    auto key = std::to_string(static_cast<int>(shell.content())) + "/" + shell.nav.space + "/" +
               std::to_string(shell.nav.screen.index());
    if (auto const* page = std::get_if<nav::App>(&shell.nav.screen))
        key += "/" + page->id;
    if (auto const* page = std::get_if<nav::Settings>(&shell.nav.screen))
        key += "/" + std::to_string(static_cast<int>(page->page));
    return key;
}

// When the screen changes, its first control takes focus (after the frame that draws it),
// so that a screen reader says where the person is; unless the screen put focus somewhere
// of its own (a composer, an app's area), or a sheet holds it. Settings puts focus nowhere
// of its own, so as it opens, focus that stayed where the old screen had it (a sidebar row
// still drawn, as the shortcut opened Settings) is no place it chose; a page of Settings
// picked from its list keeps focus on that list, and a screen left for Settings keeps what
// it gives itself on the way back (Chat's composer). The screen may be drawn anew over its
// first frames (the space's layout app taking over from the built-in sidebar), losing that
// focus to the window's root: it is given again until focus is on something the screen or
// the person chose.
void focus_new_screen(Shell& shell, gui::Window& window) {
    struct Shown {
        std::string screen;
        bool settling = false;
        std::optional<gui::FocusHandle> given;
        std::optional<gui::FocusHandle> before;  // the focus as the old screen last had it
        bool settings = false;                    // the screen is a page of Settings
        bool opened_settings = false;             // it is, and the old screen was not
    };
    auto shown = window.element_state<std::shared_ptr<Shown>>("screen-shown", [] { return std::make_shared<Shown>(); });
    auto now = screen_shown(shell);
    if (shown->screen != now) {
        bool const settings = std::holds_alternative<nav::Settings>(shell.nav.screen);
        *shown = Shown{now, true, std::nullopt, shown->before, settings, settings && !shown->settings};
    }
    if (!shown->settling) {
        shown->before = window.focused();
        return;
    }
    window.defer([shown, root = *shell.focus, panel = *shell.panel_focus](gui::Window& w, gui::App&) {
        auto focused = w.focused();
        // Focus left on a control the old screen drew (the button that opened this one) is
        // focus on nothing, and so is wherever the window put it as that control went (its
        // root, or the area of the app that drew the control).
        if (focused && (!w.focus_drawn() || w.focus_fell_back()))
            focused.reset();
        bool const left_behind = shown->opened_settings && focused && focused == shown->before;
        if (focused && *focused != root && focused != shown->given && !left_behind) {
            shown->settling = false;
            shown->before = focused;
            return;
        }
        if (!focused || *focused == root || left_behind) {
            w.focus_next_within(panel);
            shown->given = w.focused();
            // A person who goes back to that control afterwards chose it.
            shown->before.reset();
        }
    });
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

// Tab out of the sidebar's ask field closes the palette hung under it (keeping the text
// typed), then moves focus on as ever.
gui::Div close_dropped_palette_on_tab(gui::Div root, Shell& shell) {
    return std::move(root).capture_key_down([&shell](gui::KeyDownEvent const& e, gui::EventControl&, gui::Window& w, gui::App&) {
        if (e.keystroke.key != "tab" || !holds<overlay::Palette>(shell.overlay) || !sidebar::palette_drops_down(shell))
            return;
        shell.overlay.reset();
        shell.drop_found_rows();
        w.refresh();
    });
}

// Up and down in the sidebar's ask field move the highlight of the palette hung under it;
// anywhere else they go on to the field.
template<class Key>
gui::Div move_in_dropped_palette(gui::Div root, Shell& shell, int delta) {
    return std::move(root).capture_action<Key>([&shell, delta](Key const&, gui::ActionControl& control, gui::Window&, gui::App& app) {
        if (holds<overlay::Palette>(shell.overlay) && sidebar::palette_drops_down(shell))
            palette::move_in_palette(shell, delta, app);
        else
            control.propagate();
    });
}

// The first frame gives the window the kept appearance and the shell the focus. Focus that
// is nowhere, or on an element no longer drawn (the sign-in field once signed in, a closed
// sheet's field), comes back to the window's root, so that the window's keys (Settings, a
// new space, Escape) keep working; an app's area keeps its own target while focus is
// inside it.
void keep_focus(Shell& shell, gui::Window& window, gui::App& app) {
    if (!shell.focus) {
        set_appearance(shell, shell.appearance, window, app);
        shell.focus = window.focus_handle(false);
        shell.panel_focus = window.focus_handle(false);
        window.focus(*shell.focus);
    }
    if (!window.focus_restore_target())
        window.set_focus_restore_target(*shell.focus);
    if (!window.focused())
        window.focus(*shell.focus);
}

// The window's actions the shell answers.
gui::Div with_actions(gui::Div root, Shell& shell) {
    root = handle<wa::OpenSettings>(std::move(root), shell);
    root = handle<wa::Dismiss>(std::move(root), shell);
    root = handle<wa::ShowWhatsNew>(std::move(root), shell);
    root = handle<wa::FocusAsk>(std::move(root), shell);
    root = close_dropped_palette_on_tab(std::move(root), shell);
    root = move_in_dropped_palette<zorv_ui::field::MoveUp>(std::move(root), shell, -1);
    root = move_in_dropped_palette<zorv_ui::field::MoveDown>(std::move(root), shell, 1);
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
    // The last two need only the window.
    root = std::move(root).on_action<wa::MinimizeWindow>(
        [](wa::MinimizeWindow const&, gui::ActionControl&, gui::Window& window, gui::App&) { window.minimize(); });
    root = std::move(root).on_action<wa::ZoomWindow>(
        [](wa::ZoomWindow const&, gui::ActionControl&, gui::Window& window, gui::App&) { window.zoom(); });
    return root;
}

// A space in the sidebar layout: the space's layout app once it draws, else the chrome's
// sidebar beside the main panel; while the sidebar folds, its bar over the app area.
gui::Div sidebar_content(gui::Div root, Shell& shell, Theme const& theme, float fold, gui::Window& window, gui::App& app) {
    if (auto layout = layout_app(shell, window, app); layout && layout->read().drawn()) {
        root = std::move(root).flex_row().child(sidebar::spaces(shell.data.workspace, shell.nav, chrome_drag(shell), theme, shell))
                   .child(gui::div().id("layout-window").flex_1().min_w(gui::px(0)).h(gui::percent(100)).child(gui::view(*layout)));
        if (layout->read().drawn() == layout::DrawnWindow::WithSidebar)
            root = std::move(root).child(layouts::sidebar_toggle(shell.fold.folded, theme, shell));
        return root;
    }
    root = std::move(root).flex_row().child(chrome_sidebar(shell, fold, theme, window, app))
               .child(main_panel(shell, theme, false, window, app, panel_top(fold)))
               .child(layouts::sidebar_toggle(shell.fold.folded, theme, shell));
    if (fold > 0)  // over the app area, right of the rail and what is left of the column
        root = std::move(root).child(gui::div().absolute().top(gui::px(0)).right(gui::px(0)).h(46)
                                         .left(gui::px(sidebar::rail_width + (1 - fold) * sidebar::column_width))
                                         .child(layouts::folded_sidebar_bar(shell.nav, theme, shell, fold)));
    return root;
}

// The root's content for what the shell shows: the sign-in, the welcome, or a space in one
// of its layouts.
gui::Div with_content(gui::Div root, Shell& shell, Theme const& theme, float fold, gui::Window& window, gui::App& app) {
    switch (shell.content()) {
    case Content::SignIn:
        return std::move(root).child(sign_in_screen(shell, window, app));
    case Content::Welcome:
        return std::move(root).child(welcome_screen(shell, window, app));
    case Content::Dock:
        return std::move(root).flex_col()
                   .child(gui::div().id("dock-bar").h(dock_bar_height).flex_shrink_none())
                   .child(main_panel(shell, theme, true, window, app))
                   .child(shell.open_space() ? layouts::dock(*shell.open_space(), shell.nav, chrome_drag(shell), theme, shell)
                                             : stub("dock"));
    case Content::Focus:
        return std::move(root).flex_col().child(layouts::focus_bar(shell.nav, shell.open_space(), theme, shell))
                   .child(main_panel(shell, theme, false, window, app));
    case Content::Sidebar:
        return sidebar_content(std::move(root), shell, theme, fold, window, app);
    }
    return root;
}

// The sheet shown, over everything: the sharing, cloud and MCP sheets are drawn by their
// flows, the chrome draws the rest.
gui::Div with_overlay(gui::Div root, Shell& shell, Theme const& theme, gui::Window& window, gui::App& app) {
    auto shown = shell.overlay_shown();
    if (!shown)
        return root;
    if (std::holds_alternative<overlay::DevicePermission>(*shown))
        shell.device_sheet_seen = true;
    auto* data_flows = app.global<DataFlowsOf>().flows;
    auto drawn = data_flows ? data_sheet(shell, *data_flows, *shown, window, app) : std::nullopt;
    if (!drawn && shell.flows)
        drawn = flow_sheet(shell, *shell.flows, *shown, window, app);
    if (!drawn)
        return std::move(root).child(overlays::render(*shown, shell, theme, window, app));
    // Their veil holds the mouse and the keyboard back from everything beneath it, and a
    // press on it (outside the sheet's card, which keeps its own presses) closes the sheet.
    // The approval sheet, which comes unasked over whatever the person does, is answered
    // only by one of its buttons (or Escape): a press meant for what lies beneath refuses
    // nothing.
    bool const approval = std::holds_alternative<overlay::McpApproval>(*shown);
    if (approval)
        shell.approval_seen = true;
    auto close = [&shell, approval](gui::MouseDownEvent const&, gui::EventControl&, gui::Window&, gui::App&) {
        if (!approval)
            shell.hide_overlay();
    };
    auto layer = gui::div().id("overlay", static_cast<std::int64_t>(tag(*shown))).absolute()
                     .inset(gui::Edges<gui::Length>::all(gui::px(0))).occlude().modal();
    return std::move(root).child(std::move(layer).on_mouse_down(gui::MouseButton::Left, close)
                                     .on_mouse_down(gui::MouseButton::Right, close).child(std::move(*drawn)));
}

}

gui::Element render(Shell& shell, gui::Window& window, gui::App& app) {
    reorder::clear_stale(shell, window);
    // The menu bar is set once the current update is over.
    if (shell.keep_menus_in_step())
        window.defer([state = *shell.menus](gui::Window&, gui::App& app) { gui::set_menus(app, menus::menus(state)); });
    keep_focus(shell, window, app);
    auto& fields = FieldEntities::of(shell, window, app);
    fields.follow(shell, app);
    if (shell.chat)
        fields.follow_placeholder(shell.chat->placeholder(), app);
    use_space_look(shell, window, app);
    auto theme = Theme::of(window, app);
    auto [fold, folding] = shell.fold.progress(app.now());
    if (folding)
        window.request_animation_frame();
    auto root = gui::div().id("shell").key_context("Shell").track_focus(*shell.focus).relative().size_full().flex()
                    .font_family(std::string(theme.fonts.sans)).text_size(13).line_height(1.45f).text_color(theme.ink)
                    .bg(theme.bg);
    if (auto fallbacks = Theme::font_fallbacks(theme))
        root = std::move(root).font_fallbacks(std::move(*fallbacks));
    root = with_actions(std::move(root), shell);
    root = with_content(std::move(root), shell, theme, fold, window, app);
    focus_new_screen(shell, window);
    return with_overlay(std::move(root), shell, theme, window, app);
}

void set_appearance(Shell& shell, preferences::Appearance appearance, gui::Window& window, gui::App& app) {
    using zorv_ui::theme::Mode;
    shell.appearance = appearance;
    zorv_ui::theme::force_mode(window,
                               appearance == preferences::Appearance::Light  ? Mode::Light
                               : appearance == preferences::Appearance::Dark ? Mode::Dark
                                                                               : Mode::System,
                               app);
}

}
