/*
 * Builds the sidebar as a tree of gui elements: a narrow rail of spaces and, beside it, a column
 * for the space that is open. render() is the entry point; it draws from the Inputs it is handed,
 * and the helpers return finished elements without storing them. Handlers attached here change
 * things through Shell, by way of navigate, show, act and tell. They hold Shell by reference, so
 * it must outlive the elements, while ids are captured by copy because the handlers run after the
 * building call has returned. The ask bar also publishes its laid-out bounds in an app global.
 */
#include "app/shell/sidebar.h"

#include "app/shell/field_entities.h"
#include "app/shell/frames.h"
#include "app/shell/marks.h"
#include "ui/kit/button.h"
#include "ui/kit/display.h"

#include "gui/app.h"
#include "gui/window.h"

#include <utility>

namespace zorv_mac::shell::sidebar {

namespace {

using gui::px;
using zorv_ui::icons::IconName;
using zorv_ui::theme::with_opacity;
namespace kit = zorv_ui::kit;

using overlays::on_left;

// get_if gives null when the screen holds something other than an app, so Home and Settings match
// no id, and the id is read only once the pointer is known to be set.
bool is_app(nav::Nav const& nav, std::string_view id) {
    auto const* app = std::get_if<nav::App>(&nav.screen);
    return app && app->id == id;
}

// Badges are stored under a key made from both space and app, so the same app can show different
// badges in two spaces. No entry means no badge, and callers then add no child for it.
std::optional<badges::Shown> badge_of(badges::Map const& badges, std::string_view space, std::string_view app) {
    auto found = badges.find(badges::key(space, app));
    if (found == badges.end())
        return std::nullopt;
    return found->second;
}

// A flex item by default refuses to shrink below its content's width. The zero minimum lifts that,
// so a long name is cut with an ellipsis instead of pushing the badge or icon after it out of the
// row.
gui::Div grows(std::string text) {
    return gui::div().flex_1().min_w(px(0)).overflow_x_hidden().text_ellipsis().child(gui::text(std::move(text)));
}

gui::Div space_tile(live::workspace::Space const& space, bool selected, Drag const* drag, Theme const& theme, Shell& shell) {
    // A screen reader names the tile by its space, not by the letter drawn on it.
    auto tile = gui::div().id("space-" + space.id).relative().w(36).h(36).flex_shrink_none().cursor(gui::CursorStyle::Pointer)
                    .accessible({gui::Role::Button, space.name, {}, {}, false, selected})
                    .on_click(on_left([&shell, id = space.id](gui::ClickEvent const&) { shell.open_space_by_id(id); }))
                    .on_mouse_down(gui::MouseButton::Right, space_actions(space.id, shell));
    // The decorations are absolutely positioned, so selecting a tile does not shift its
    // neighbours. The bar is centred vertically: 8 above, 20 tall, 8 below makes 36. The ring
    // extends 3.5 past each edge: 36 + 2 * 3.5 = 43. Each builder call consumes the div, so the
    // result must be assigned back to tile.
    if (selected)
        tile = std::move(tile)
                   .child(gui::div().id("space-bar").absolute().top(px(8)).left(px(-12)).w(3).h(20)
                              .radii({0, 3, 3, 0}).bg(theme.ink))
                   .child(gui::div().id("space-ring").absolute().top(px(-3.5f)).left(px(-3.5f)).w(43).h(43).rounded(14.5f)
                              .border(1.5f, theme.ink));
    // The letter is built apart from the tile so that the dimming of an unselected space touches
    // this child alone and not the element carrying the handlers.
    auto letter = sidebar::letter_tile(space.letter, space.color, theme, 36);
    if (!selected)
        letter = std::move(letter).opacity(0.92f);
    tile = kit::button::tooltip(std::move(tile).child(std::move(letter)), space.name);
    // The slot carries its own description of the tile, letter, colour and size, for drawing it
    // while lifted. Place::Rail matches the drop area that spaces() wraps around the tiles.
    reorder::Slot slot{space.id, reorder::Place::Rail,
                       reorder::lifted::Tile{live::palette::mark::Letter{space.letter, space.color}, 36, 36, 36, 0}, drag, 12,
                       false};
    return reorder::reorderable(std::move(tile), std::move(slot), theme, shell);
}

// Builds the row of an app that can be opened. Click and menu handlers, tile, name and badge are
// put on first, and reorderable() wraps the finished row last.
gui::Div app_row(live::workspace::Space const& space, live::workspace::AppEntry const& app, badges::Map const& badges,
                 nav::Nav const& nav, Drag const* drag, Theme const& theme, Shell& shell) {
    // This is a reference, but the handlers below list id in their captures without an ampersand,
    // so each closure owns a copy of the string.
    auto const& id = app.manifest.id;
    auto r = row("app-" + id, is_app(nav, id), theme)
                 .on_click(on_left([&shell, id](gui::ClickEvent const&) {
                     shell.navigate([&](nav::Nav& n) { n.screen = nav::App{id}; });
                 }))
                 .on_mouse_down(gui::MouseButton::Right,
                                [&shell, id](gui::MouseDownEvent const& e, gui::EventControl& control, gui::Window&, gui::App&) {
                                    // The menu opens at the pointer. Stopping propagation keeps
                                    // the same press from also reaching handlers on the enclosing
                                    // elements.
                                    shell.show(overlay::AppMenu{{e.position.x, e.position.y, 0}, id});
                                    control.stop_propagation();
                                })
                 .child(kit::Tile{app.manifest.color, 20, icon_or_grid(app.manifest.icon)}.render(theme))
                 .child(grows(app.manifest.name));
    // Added after the growing name, which takes the free width, so the badge ends up at the right
    // end of the row.
    if (auto badge = badge_of(badges, space.id, id))
        r = std::move(r).child(sidebar::badge_mark(*badge, theme));
    reorder::Slot slot{id, reorder::Place::AppList,
                       reorder::lifted::Row{live::palette::mark::Tile{app.manifest.color, app.manifest.icon}, app.manifest.name, 224},
                       drag, 2, false};
    return reorder::reorderable(std::move(r), std::move(slot), theme, shell);
}

// Stands in for app_row() while an app's name is being edited in place. It attaches no click, menu
// or drag handling of its own, so a press in the field does not navigate.
gui::Div named_row(live::workspace::AppEntry const& app, std::string const& name_text, Theme const& theme, Shell const& shell) {
    auto inside = gui::div().flex_1().min_w(px(0)).overflow_x_hidden();
    // While the RenameApp overlay is open the rename field is not requested here, and the row
    // shows the name as plain text. The same fallback applies when field_view() returns nothing.
    if (auto editing = holds<overlay::RenameApp>(shell.overlay) ? std::nullopt : field_view(shell, FieldId::Rename))
        inside = std::move(inside).child(std::move(*editing));
    else
        inside = std::move(inside).text_ellipsis().child(gui::text(name_text));
    // The left margin of -6 cancels the 6 of inner padding, so the text starts at the same x as in
    // app_row() and does not jump when editing begins. The focus ring is a shadow and takes no
    // layout space.
    auto field = gui::div().id("app-name-field").flex_1().min_w(px(0)).h(24).px_(6)
                     .margin({px(0), px(0), px(0), px(-6)}).flex().items_center().rounded(6).bg(theme.panel)
                     .shadow({gui::Shadow{Theme::focus_ring(theme), {}, 0, 2}})
                     .child(std::move(inside));
    return row("app-" + app.manifest.id, true, theme)
        .child(kit::Tile{app.manifest.color, 20, icon_or_grid(app.manifest.icon)}.render(theme))
        .child(std::move(field));
}

// A locked app is listed but not opened: a click raises the WhoMayUseApp action instead of
// navigating. The row has no badge, menu or reordering, and its id prefix keeps it distinct from
// an app_row() id.
gui::Div locked_row(live::workspace::AppEntry const& app, Theme const& theme, Shell& shell) {
    return row("locked-app-" + app.manifest.id, false, theme)
        .on_click(on_left([&shell, id = app.manifest.id](gui::ClickEvent const&) {
            shell.act(window_actions::WhoMayUseApp{id});
        }))
        .child(gui::div().opacity(0.5f).child(kit::Tile{app.manifest.color, 20, icon_or_grid(app.manifest.icon)}.render(theme)))
        .child(grows(app.manifest.name).text_color(theme.muted))
        .child(overlays::icon(IconName::Lock, 13, theme.muted));
}

}

// True only when there is a sidebar and it is not folded. ask_field() relies on this to decide
// whether the bar or the centred palette shows the text field.
bool palette_drops_down(Shell const& shell) {
    return shell.has_sidebar() && !shell.fold.folded;
}

// Shared by the rail tiles and the space header. The listener owns the space id, and copies it
// into the overlay on each press rather than moving it, since it can fire many times.
gui::Listener<gui::MouseDownEvent> space_actions(std::string space, Shell& shell, std::uint8_t corner) {
    return [&shell, space = std::move(space), corner](gui::MouseDownEvent const& e, gui::EventControl& control, gui::Window&,
                                                      gui::App&) {
        shell.show(overlay::SpaceMenu{{e.position.x, e.position.y, corner}, space});
        control.stop_propagation();
    };
}

// Common base for the rows: it sets layout and colours only, and callers chain their own handlers
// and children onto the result. A selected row gets a solid fill and no hover fill; the others get
// the hover fill at 0.6 opacity.
gui::Div row(std::string id, bool selected, Theme const& theme) {
    auto r = gui::div().id(std::move(id)).flex().flex_row().items_center().gap(10).flex_shrink_none().h(32).px_(10).rounded(8)
                 .cursor(gui::CursorStyle::Pointer);
    if (selected)
        return std::move(r).bg(theme.sel).text_color(theme.ink).font_weight(560);
    return std::move(r).text_color(theme.ink2).hover(overlays::hover_fill(with_opacity(theme.sel, 0.6f)));
}

// Turns a plain Item description into a row. Both the press callback and the icon are optional,
// and an item without a callback gets no click handler.
gui::Div item(Item const& it, Theme const& theme) {
    auto r = row(it.id, it.selected, theme);
    if (it.on_press)
        r = std::move(r).on_click(
            [press = it.on_press](gui::ClickEvent const& e, gui::EventControl&, gui::Window& w, gui::App& app) {
                // Clicks from other buttons are dropped here, because this handler is attached
                // directly and not through on_left. The callback also needs the window and app.
                if (e.button == gui::MouseButton::Left)
                    (*press)(e, w, app);
            });
    if (it.icon)
        r = std::move(r).child(kit::Tile{it.color, 20, *it.icon}.render(theme));
    return std::move(r).child(grows(it.label));
}

// The title's left padding of 10 equals the horizontal padding in row(), so the heading lines up
// with the rows' content.
gui::Div section(std::string title, std::vector<gui::Element> children, Theme const& theme) {
    return gui::div().flex().flex_col().gap(2).flex_shrink_none()
        .child(gui::div().padding({px(0), px(6), px(6), px(10)}).text_size(12).font_weight(500).text_color(theme.muted)
                   .child(gui::text(std::move(title))))
        .children(std::move(children));
}

// The 16-pixel icon is centred in a 20-pixel box, the width of the kit tiles in app rows, so
// labels line up in both: 10 padding + 20 + 10 gap puts the text at 40.
gui::Div standard_row(std::string id, IconName icon, std::string label, bool selected, Theme const& theme) {
    return row(std::move(id), selected, theme)
        .child(gui::div().w(20).h(20).flex().items_center().justify(gui::Justify::Center).flex_shrink_none()
                   .child(overlays::icon(icon, 16, selected ? theme.ink : theme.ink2)))
        .child(grows(std::move(label)));
}

gui::Div standard_menu(live::workspace::Space const& space, badges::Map const& badges, nav::Nav const& nav, Theme const& theme,
                       Shell& shell) {
    bool home = std::holds_alternative<nav::Home>(nav.screen);
    // Chat is an ordinary app with the fixed id "chat"; the selection test, the badge lookup and
    // the navigation must all use that same id.
    auto chat = standard_row("open-chat", IconName::Chat, "Chat", is_app(nav, "chat"), theme)
                    .on_click(on_left([&shell](gui::ClickEvent const&) {
                        shell.navigate([](nav::Nav& n) { n.screen = nav::App{"chat"}; });
                    }));
    if (auto badge = badge_of(badges, space.id, "chat"))
        chat = std::move(chat).child(sidebar::badge_mark(*badge, theme));
    return gui::div().flex().flex_col().gap(2).flex_shrink_none()
        .child(standard_row("open-space-home", IconName::Home, "Home", home, theme)
                   .on_click(on_left([&shell](gui::ClickEvent const&) { shell.navigate([](nav::Nav& n) { n.open_home(); }); })))
        .child(std::move(chat));
}

gui::Div settings_link(nav::Nav const& nav, Theme const& theme, Shell& shell) {
    // The selected state drives both the row's styling and the icon colour, which is passed
    // separately because the icon takes an explicit colour.
    bool selected = std::holds_alternative<nav::Settings>(nav.screen);
    return row("open-settings", selected, theme)
        .on_click(on_left([&shell](gui::ClickEvent const&) { shell.navigate([](nav::Nav& n) { n.open_settings(); }); }))
        .child(overlays::icon(IconName::Sliders, 16, selected ? theme.ink : theme.ink2))
        .child(grows("Settings"));
}

namespace {

// The ask-or-search field itself; the centred palette holds it while the sidebar folds away.
gui::Div ask_field(std::string const& ask_text, Theme const& theme, Shell const& shell) {
    bool centred_palette = holds<overlay::Palette>(shell.overlay) && !palette_drops_down(shell);
    // An open palette with a folded sidebar gives nullopt, so the bar falls through to plain text
    // and the live field is not placed twice. With the sidebar unfolded the field stays here even
    // while the palette is open.
    if (auto field = centred_palette ? std::nullopt : field_view(shell, FieldId::Ask))
        return gui::div().id("ask-field").flex_1().min_w(px(0)).text_color(theme.ink).child(std::move(*field));
    // With no text the placeholder is drawn in the muted colour; otherwise the typed text appears
    // in normal ink, cut off if it is too long.
    bool empty = ask_text.empty();
    return grows(empty ? std::string("Ask or search") : ask_text).id("ask-field").text_color(empty ? theme.muted : theme.ink);
}

}

gui::Div ask_bar(std::string const& ask_text, Theme const& theme, Shell& shell) {
    return gui::div().id("ask-bar").relative().flex().flex_row().items_center().gap(8).h(36).flex_shrink_none()
        .padding({px(0), px(8), px(0), px(10)}).rounded(9).bg(theme.panel).border(1, theme.line)
        .shadow(Theme::shadow_control(theme)).cursor(gui::CursorStyle::Text)
        // A text field to a screen reader, and one Tab stop: the field inside it. A press
        // anywhere on the bar puts the caret there.
        .accessible({gui::Role::TextField, "Ask or search"})
        .on_mouse_down(gui::MouseButton::Left, [&shell](gui::MouseDownEvent const&, gui::EventControl&, gui::Window&, gui::App&) {
            shell.act(window_actions::FocusAsk{});
        })
        // Where the bar was laid out, for the palette that drops down from it.
        .on_prepaint([](gui::Bounds bounds, gui::Window&, gui::App& app) -> std::any {
            // Written on each prepaint of the bar, so the value follows layout changes. While the
            // bar is not drawn the last bounds remain in the global. The empty return means no
            // state is passed on from this step.
            app.global<AskBarBounds>().bounds = bounds;
            return {};
        })
        .child(overlays::icon(IconName::Search, 15, theme.muted))
        .child(ask_field(ask_text, theme, shell))
        .child(overlays::kbd("Ctrl+K", theme));
}

// Returns the outer sidebar row with just the rail in it; render() appends the column as a second
// child.
gui::Div spaces(live::workspace::Workspace const& workspace, nav::Nav const& nav, Drag const* drag, Theme const& theme,
                Shell& shell) {
    auto rail = gui::div().id("rail").w(rail_width).flex_shrink_none().padding({px(58), px(0), px(0), px(0)}).flex().flex_col()
                    .items_center().gap(12);
    // Tiles follow the workspace's order. Selection is by id, so if nav.space names no listed
    // space, no tile is marked.
    for (auto const& space : workspace.spaces)
        rail = std::move(rail).child(space_tile(space, space.id == nav.space, drag, theme, shell));
    rail = std::move(rail)
               .child(gui::div().id("rail-divider").w(20).h(1).flex_shrink_none().margin({px(2), px(0), px(2), px(0)})
                          .bg(theme.line2))
               .child(kit::button::tooltip(
                   gui::div().id("new-space").accessible({gui::Role::Button, "New space"}).w(36).h(36).flex_shrink_none()
                       .rounded(11).border(1.5f, theme.line2)
                       .border_dashed().flex().items_center().justify(gui::Justify::Center).cursor(gui::CursorStyle::Pointer)
                       .hover(overlays::hover_fill(theme.sel))
                       .on_click(on_left([&shell](gui::ClickEvent const&) { shell.show(overlay::NewSpace{}); }))
                       .child(overlays::icon(IconName::Plus, 16, theme.muted)),
                   "New space"));
    // The drop area encloses the whole rail, including the divider and the "New space" button,
    // though neither of those is wrapped as a reorderable slot.
    return gui::div().id("sidebar").h(gui::percent(100)).flex_shrink_none().flex().flex_row()
        .child(reorder::drop_area(std::move(rail), reorder::Place::Rail, shell));
}

gui::Div space_header(live::workspace::Space const& space, Theme const& theme, Shell& shell) {
    IconName reach_icon = IconName::Lock;
    // Reach is tested before the cloud flag, so a cloud space that is not There shows the warning
    // and not the users icon. The lock remains for a space that is There and not in the cloud.
    if (space.reach != live::workspace::SpaceReach::There)
        reach_icon = IconName::Warning;
    else if (space.in_cloud)
        reach_icon = IconName::Users;
    return gui::div().id("space-header").flex().flex_row().items_center().gap(10).py(6).px_(10).rounded(10).flex_shrink_none()
        .cursor(gui::CursorStyle::Pointer).hover(overlays::hover_fill(with_opacity(theme.sel, 0.7f)))
        .on_click(on_left([&shell](gui::ClickEvent const&) {
            // A left click opens the list of spaces at a fixed point, while the right click below
            // opens this space's own menu at the pointer.
            shell.show(overlay::SpacesMenu{{spaces_menu_point.x, spaces_menu_point.y, 0}});
        }))
        .on_mouse_down(gui::MouseButton::Right, space_actions(space.id, shell))
        .child(gui::div().flex_1().min_w(px(0)).flex().flex_col()
                   .child(gui::div().id("space-header-name").overflow_x_hidden().text_ellipsis().text_color(theme.ink)
                              .text_size(15).line_height_px(19).font_weight(600).child(gui::text(space.name)))
                   .child(gui::div().margin({px(1), px(0), px(0), px(0)}).flex().flex_row().items_center().gap(5).text_size(12)
                              .line_height_px(16).text_color(theme.muted)
                              .child(overlays::icon(reach_icon, 12, theme.muted))
                              .child(grows(space.reach_words()))))
        .child(overlays::icon(IconName::ChevronsUpDown, 16, theme.muted));
}

// Window and app are passed in because the "New app" button has to be rendered with them.
// name_text matters only for the row whose id equals app_being_named.
gui::Div app_list(live::workspace::Space const& space, badges::Map const& badges, nav::Nav const& nav,
                  std::string const& name_text, std::optional<std::string> const& app_being_named, Drag const* drag,
                  Theme const& theme, Shell& shell, gui::Window& window, gui::App& app) {
    auto title = gui::div().flex().flex_row().items_center().justify(gui::Justify::SpaceBetween)
                     .padding({px(0), px(6), px(6), px(10)}).text_size(12).font_weight(500).text_color(theme.muted)
                     .child(gui::text("Apps"));
    // A space whose apps may be added offers "New app" (every space on this computer, and
    // cloud spaces to those who are not guests).
    if (!space.in_cloud || space.role != live::workspace::SpaceRole::Guest) {
        gui::Element button = kit::IconButton::make("new-app", IconName::Plus)
                                  .label("New app")
                                  .on_press([&shell](gui::Window&, gui::App&) {
                                      // A new app starts as a conversation: this opens the chat
                                      // app and resets the conversation in the same navigation
                                      // step. The request to focus the composer comes after it,
                                      // once the chat has been asked for.
                                      shell.navigate([](nav::Nav& n) {
                                          n.screen = nav::App{"chat"};
                                          n.conversation = nav::NewConversation{};
                                      });
                                      shell.tell(ask::Chrome{chrome::FocusComposer{}});
                                  })
                                  .render(window, app);
        title = std::move(title).child(std::move(button));
    }
    // The zero minimum height lets the list shrink below its content, which is what makes it
    // scroll instead of stretching the column. The title is a child of the list, so it scrolls
    // with the rows.
    auto list = gui::div().id("apps").flex_1().min_h(px(0)).overflow_y_scroll().margin({px(6), px(0), px(0), px(0)}).flex()
                    .flex_col().gap(2).child(std::move(title));
    for (auto const& app : space.apps) {
        // The optional is tested before it is dereferenced; when it is empty, each app gets its
        // normal row.
        if (app_being_named && *app_being_named == app.manifest.id)
            list = std::move(list).child(named_row(app, name_text, theme, shell));
        else
            list = std::move(list).child(app_row(space, app, badges, nav, drag, theme, shell));
    }
    // Locked apps come after the usable ones whatever their names, and are not wrapped as
    // reorderable slots.
    for (auto const& app : space.locked)
        list = std::move(list).child(locked_row(app, theme, shell));
    return reorder::drop_area(std::move(list), reorder::Place::AppList, shell);
}

// fold runs from 0, fully open, to 1, fully folded. At 0.25 the outer box is 0.75 of column_width
// and the content has opacity 0.75. The inner box keeps the full width and is clipped, so text
// does not reflow during the fold. At 1 or more the children are dropped and an empty div is
// returned.
gui::Div column(std::string const& id, std::vector<gui::Element> children, float fold) {
    if (fold >= 1)
        return gui::div().id(id);
    return gui::div().id(id).w((1 - fold) * column_width).h(gui::percent(100)).flex_shrink_none().overflow_hidden()
        .flex().flex_row()
        .child(gui::div().id("sidebar-column-content").w(column_width).h(gui::percent(100)).flex_shrink_none().opacity(1 - fold)
                   .padding({px(48), px(12), px(12), px(4)}).flex().flex_col().gap(12).children(std::move(children)));
}

gui::Div render(Inputs const& in, Theme const& theme, Shell& shell, gui::Window& window, gui::App& app) {
    auto box = spaces(in.workspace, in.nav, in.drag, theme, shell);
    // When fully folded only the rail is returned, and none of the column's contents are built,
    // the ask bar included.
    if (in.fold >= 1)
        return box;
    std::vector<gui::Element> children;
    // find() yields a pointer that is null when the current space id is not in the workspace, and
    // the header, menu and app list all need a real space.
    if (auto const* space = in.workspace.find(in.nav.space)) {
        children.push_back(space_header(*space, theme, shell));
        children.push_back(ask_bar(in.ask_text, theme, shell));
        children.push_back(standard_menu(*space, in.badges, in.nav, theme, shell));
        children.push_back(app_list(*space, in.badges, in.nav, in.name_text, in.app_being_named, in.drag, theme, shell, window, app));
        children.push_back(settings_link(in.nav, theme, shell));
    } else {
        // The empty growing div takes the place of app_list(), which otherwise fills the spare
        // height, so the settings link stays at the bottom.
        children.push_back(gui::div().flex_1());
        children.push_back(settings_link(in.nav, theme, shell));
    }
    return std::move(box).child(column("sidebar-column", std::move(children), in.fold));
}

}
