/*
 * Turns the current screen in Nav, the open space and the theme into the dock, the focus bar and
 * the folded-sidebar bar, with click handlers that go back to the Shell. Highlights are read from
 * nav.screen on each build, so a click changes the look only through a later build with the
 * changed nav. item and quiet_button give the bare look and the tooltip, and their callers attach
 * the handlers. Those handlers hold the Shell by reference, so it has to outlive the elements
 * built here.
 */
#include "app/shell/layouts.h"

#include "app/shell/frames.h"
#include "app/shell/marks.h"
#include "app/shell/sidebar.h"
#include "ui/kit/button.h"

#include <utility>

namespace zorv_mac::shell::layouts {

namespace {

using gui::px;
using zorv_ui::icons::IconName;
using zorv_ui::theme::with_opacity;
namespace kit = zorv_ui::kit;
namespace mark = live::palette::mark;

using overlays::on_left;

// get_if gives null on every screen but an app's, so the id is compared only while an app is open.
bool shows_app(nav::Nav const& nav, std::string_view id) {
    auto const* app = std::get_if<nav::App>(&nav.screen);
    return app && app->id == id;
}

// Welcome counts as home too, so the dock keeps its dot under Home on either screen.
bool shows_home(nav::Nav const& nav) {
    return std::holds_alternative<nav::Home>(nav.screen) || std::holds_alternative<nav::Welcome>(nav.screen);
}

bool shows_settings(nav::Nav const& nav) {
    return std::holds_alternative<nav::Settings>(nav.screen);
}

// The 5 px side margins add to the dock's 2 px gap, which leaves 7 px free on each side of the
// line.
gui::Div separator(Theme const& theme) {
    return gui::div().w(1).h(26).flex_shrink_none().margin({px(0), px(5), px(0), px(5)}).bg(theme.line2);
}

}

void open_palette(Shell& shell) {
    // With no space shown there is nothing to search, and both the dock's and the ask button's
    // click end here without effect.
    if (!shell.shows_space())
        return;
    // The overlay is set before the focus is asked for, as the field to focus belongs to the
    // palette.
    shell.show(overlay::Palette{0});
    shell.tell(ask::FocusAsk{});
}

// A 34 px mark under the 4 px top padding ends at y = 38 of the 46 px box. The dot takes y = 40 to
// 44, so the two never touch; a larger mark would run into it.
gui::Div item(std::string id, std::string tooltip, gui::Div content, bool active, Theme const& theme) {
    auto box = gui::div().id(std::move(id)).relative().w(42).h(46).flex_shrink_none().flex().flex_row()
                   .justify(gui::Justify::Center).padding({px(4), px(0), px(0), px(0)}).rounded(11)
                   .cursor(gui::CursorStyle::Pointer).hover(overlays::hover_fill(with_opacity(theme.sel, 0.7f)))
                   .child(std::move(content));
    // The dot is placed absolutely against the relative box, so an item keeps its size and its
    // mark stays put when it becomes active. The full-width row is there only to centre it.
    if (active)
        box = std::move(box).child(gui::div().absolute().left(px(0)).right(px(0)).bottom(px(2)).flex().flex_row()
                                       .justify(gui::Justify::Center)
                                       .child(gui::div().id("dock-dot").w(4).h(4).flex_shrink_none().rounded(9999).bg(theme.ink)));
    return kit::button::tooltip(std::move(box), std::move(tooltip));
}

gui::Div dock(live::workspace::Space const& space, nav::Nav const& nav, reorder::Drag const* drag, Theme const& theme,
              Shell& shell) {
    auto mark_of = [&](live::palette::Mark m) { return palette::mark(m, theme, 34); };
    // The menu opens where the pointer was, since the dock is centred and the item's own place
    // shifts with the number of apps.
    auto space_item = item("dock-space", space.name, mark_of(mark::Letter{space.letter, space.color}), false, theme)
                          .on_click(on_left([&shell](gui::ClickEvent const& e) {
                              shell.show(overlay::SpacesMenu{{e.position.x, e.position.y, 2}});
                          }))
                          .on_mouse_down(gui::MouseButton::Right, sidebar::space_actions(space.id, shell, 2));
    auto apps = gui::div().id("dock-apps").flex().flex_row().gap(2);
    for (auto const& app : space.apps) {
        // id refers into the space, but the handlers below capture it by value, so each keeps its
        // own copy of the string after this build.
        auto const& id = app.manifest.id;
        mark::Tile tile{app.manifest.color, app.manifest.icon};
        auto one = item("dock-app-" + id, app.manifest.name, mark_of(tile), shows_app(nav, id), theme)
                       .on_click(on_left([&shell, id](gui::ClickEvent const&) { shell.open_app(id); }))
                       .on_mouse_down(gui::MouseButton::Right, [&shell, id](gui::MouseDownEvent const& e, gui::EventControl& c,
                                                                             gui::Window&, gui::App&) {
                           shell.show(overlay::AppMenu{{e.position.x, e.position.y, 2}, id});
                           // Keeps the right click from also reaching handlers of the elements
                           // around the item.
                           c.stop_propagation();
                       });
        // 42, 46, 34 and 4 repeat item's box, the mark size of mark_of and item's top padding;
        // change them together, or the lifted tile no longer matches the one in the dock.
        reorder::Slot slot{id, reorder::Place::Dock, reorder::lifted::Tile{tile, 42, 46, 34, 4}, drag, 2, true};
        apps = std::move(apps).child(reorder::reorderable(std::move(one), std::move(slot), theme, shell));
    }
    auto bar = gui::div().id("dock-bar-items").flex().flex_row().items_center().gap(2).py(3).px_(6).rounded(17).bg(theme.panel)
                   .border(1, theme.dark ? theme.line2 : theme.line).shadow(Theme::shadow_menu(theme))
                   .child(std::move(space_item))
                   .child(separator(theme))
                   .child(item("dock-home", "Home", mark_of(mark::Icon{"home"}), shows_home(nav), theme)
                              .on_click(on_left([&shell](gui::ClickEvent const&) {
                                  shell.navigate([](nav::Nav& n) { n.open_home(); });
                              })))
                   .child(item("dock-chat", "Chat", mark_of(mark::Icon{"chat"}), shows_app(nav, "chat"), theme)
                              .on_click(on_left([&shell](gui::ClickEvent const&) { shell.open_app("chat"); })));
    // Left out without apps, as it would stand right beside the next separator with only the empty
    // drop area between them. The drop area itself is added either way.
    if (!space.apps.empty())
        bar = std::move(bar).child(separator(theme));
    bar = std::move(bar)
              .child(reorder::drop_area(std::move(apps), reorder::Place::Dock, shell))
              .child(separator(theme))
              .child(item("dock-ask", "Ask or search (Ctrl+K)", mark_of(mark::Icon{"search"}), false, theme)
                         .on_click(on_left([&shell](gui::ClickEvent const&) { open_palette(shell); })))
              .child(item("dock-settings", "Settings", mark_of(mark::Icon{"sliders"}), shows_settings(nav), theme)
                         .on_click(on_left([&shell](gui::ClickEvent const&) {
                             shell.navigate([](nav::Nav& n) { n.open_settings(); });
                         })));
    // The row spans the whole width so that the bar is centred without its width being known.
    return gui::div().id("dock").absolute().left(px(0)).right(px(0)).bottom(px(16)).flex().flex_row()
        .justify(gui::Justify::Center).child(std::move(bar));
}

gui::Div quiet_button(std::string id, IconName icon, std::string tooltip, bool selected, Theme const& theme) {
    auto box = gui::div().id(std::move(id)).w(28).h(28).flex_shrink_none().flex().flex_row().items_center()
                   .justify(gui::Justify::Center).rounded(8).cursor(gui::CursorStyle::Pointer)
                   .accessible({gui::Role::Button, tooltip, {}, {}, false, selected});  // named by what its tooltip says
    // A selected button has the full fill already, so only the others get the fainter hover fill.
    if (selected)
        box = std::move(box).bg(theme.sel);
    else
        box = std::move(box).hover(overlays::hover_fill(with_opacity(theme.sel, 0.7f)));
    box = std::move(box).child(overlays::icon(icon, 16, selected ? theme.ink : theme.ink2));
    // tooltip is moved from only here, after the accessible name above took its copy; moving it
    // earlier would leave the button unnamed.
    return kit::button::tooltip(std::move(box), std::move(tooltip));
}

// The caller gives the id because the focus bar and the folded bar each build their own settings
// button.
gui::Div settings_button(std::string id, nav::Nav const& nav, Theme const& theme, Shell& shell) {
    return quiet_button(std::move(id), IconName::Sliders, "Settings (Ctrl+,)", shows_settings(nav), theme)
        .on_click(on_left([&shell](gui::ClickEvent const&) { shell.navigate([](nav::Nav& n) { n.open_settings(); }); }));
}

// Clicks go through open_palette, so the button does nothing while no space is shown. Hovering
// changes the border colour alone.
gui::Div ask_button(Theme const& theme, Shell& shell) {
    gui::StyleRefinement hover;
    hover.border_color = theme.line2;
    return gui::div().id("focus-ask").w(340).h(30).flex_shrink_none().flex().flex_row().items_center().gap(8)
        .padding({px(0), px(6), px(0), px(10)}).rounded(9).bg(theme.panel).border(1, theme.line).hover(hover)
        .shadow(Theme::shadow_control(theme)).cursor(gui::CursorStyle::Pointer)
        .on_click(on_left([&shell](gui::ClickEvent const&) { open_palette(shell); }))
        .child(overlays::icon(IconName::Search, 14, theme.muted))
        .child(overlays::cut_label("Ask or search", theme.muted, 13))
        .child(overlays::kbd("Ctrl+K", theme));
}

// Fills the nearest positioned parent and takes no room in its row, so the element sits in the
// middle of the bar, not of the gap its buttons leave. The parent must be relative or absolute, as
// both bars here are.
gui::Div centered(gui::Div element) {
    return gui::div().absolute().inset(gui::Edges<gui::Length>::all(px(0))).flex().flex_row().items_center()
        .justify(gui::Justify::Center).child(std::move(element));
}

gui::Div focus_bar(nav::Nav const& nav, live::workspace::Space const* space, Theme const& theme, Shell& shell) {
    auto bar = gui::div().id("focus-bar").h(46).flex_shrink_none().relative().flex().flex_row().items_center().gap(2)
                   .padding({px(0), px(10), px(0), px(10)});
    // Without a space only the switcher is missing; the other buttons move left and still work.
    if (space) {
        auto switcher = gui::div().id("focus-space").h(28).flex_shrink_none().flex().flex_row().items_center().gap(7)
                            .padding({px(0), px(6), px(0), px(5)}).rounded(8).cursor(gui::CursorStyle::Pointer)
                            .hover(overlays::hover_fill(with_opacity(theme.sel, 0.7f)))
                            .on_click(on_left([&shell](gui::ClickEvent const&) {
                                // A fixed point instead of the pointer's: the 28 px switcher,
                                // centred in the 46 px bar, ends at y = 37, and the menu starts at
                                // y = 40 at the bar's 10 px left padding. It has to follow changes
                                // of these sizes.
                                shell.show(overlay::SpacesMenu{{switcher_menu_point.x, switcher_menu_point.y, 0}});
                            }))
                            .on_mouse_down(gui::MouseButton::Right, sidebar::space_actions(space->id, shell))
                            .child(sidebar::letter_tile(space->letter, space->color, theme, 18))
                            .child(gui::div().id("focus-space-name").max_w(gui::px(180)).overflow_x_hidden().text_ellipsis()
                                       .text_size(13).font_weight(500).text_color(theme.ink2).child(gui::text(space->name)))
                            .child(overlays::icon(IconName::ChevronsUpDown, 14, theme.muted));
        bar = std::move(bar).child(std::move(switcher));
    }
    // The growing empty div pushes settings to the right edge. The ask button comes last and lies
    // over the row, outside its flow.
    return std::move(bar)
        .child(quiet_button("focus-home", IconName::Home, "Home (Ctrl+Shift+H)", std::holds_alternative<nav::Home>(nav.screen), theme)
                   .on_click(on_left([&shell](gui::ClickEvent const&) { shell.navigate([](nav::Nav& n) { n.open_home(); }); })))
        .child(quiet_button("focus-chat", IconName::Chat, "Chat", shows_app(nav, "chat"), theme)
                   .on_click(on_left([&shell](gui::ClickEvent const&) { shell.open_app("chat"); })))
        .child(gui::div().flex_1())
        .child(settings_button("focus-settings", nav, theme, shell))
        .child(centered(ask_button(theme, shell)));
}

gui::Div sidebar_toggle(bool folded, Theme const& theme, Shell& shell) {
    // The text names what a click will do, not the present state: a folded sidebar gives "Show".
    // The button is never drawn selected for the same reason.
    auto text = folded ? "Show sidebar (Ctrl+\\)" : "Hide sidebar (Ctrl+\\)";
    return gui::div().id("sidebar-toggle-box").absolute().top(px(8)).left(px(10))
        .child(quiet_button("sidebar-toggle", IconName::Sidebar, text, false, theme)
                   .on_click(on_left([&shell](gui::ClickEvent const&) { shell.act(window_actions::ToggleSidebar{}); })));
}

// fold is used as the opacity alone, from 0 (invisible) to 1 (opaque), so nothing in the bar moves
// while it fades in. The left side stays empty, which leaves room for the toggle at the window's
// corner.
gui::Div folded_sidebar_bar(nav::Nav const& nav, Theme const& theme, Shell& shell, float fold) {
    return gui::div().id("folded-bar").absolute().top(px(0)).left(px(0)).right(px(0)).h(46).flex_shrink_none().opacity(fold)
        .flex().flex_row().items_center().padding({px(0), px(10), px(0), px(0)})
        .child(gui::div().flex_1())
        .child(settings_button("folded-settings", nav, theme, shell))
        .child(centered(ask_button(theme, shell)));
}

}
