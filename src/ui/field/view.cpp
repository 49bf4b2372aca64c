// The field's view: each frame a root box with the field element and, while the
// suggestion menu is not gone, a deferred layer with the menu at the caret's line. The
// layer reads the caret's cell when it is placed, after the field element wrote it in the
// same frame.
#include "ui/field/actions.h"
#include "ui/field/element.h"
#include "ui/field/handlers.h"
#include "ui/field/text_field.h"
#include "ui/kit/overlay/float.h"

#include "gui/window.h"

namespace zorv_ui::field {
namespace {

inline constexpr int suggestion_priority = 1000;
inline constexpr float menu_gap = 4;

gui::Div menu_row(MenuRow const& row, std::size_t index, bool highlighted, Theme const& theme, float size) {
    auto r = gui::div()
                 .id("suggestions", static_cast<std::int64_t>(index))
                 .flex()
                 .flex_row()
                 .gap(8)
                 .px_(8)
                 .py(4)
                 .rounded(theme.radii.sm)
                 .text_size(size)
                 .text_color(theme.ink)
                 .child(gui::text(row.label));
    if (highlighted)
        r.bg(theme.accent_soft);
    if (row.detail)
        r.child(gui::text(*row.detail).text_color(theme.muted));
    return r;
}

// Draws from menu_entries and cached_highlight, not from the live query. A picked or closed menu
// has no query left, yet it must keep its rows while it fades out.
gui::Div suggestion_layer(TextField const& f, gui::WeakEntity<TextField> weak, gui::EntityId id, PresenceLook look,
                          Theme const& theme, gui::Window& window) {
    auto panel = gui::div()
                     .id("suggestions", static_cast<std::int64_t>(id.value))
                     .flex()
                     .flex_col()
                     .p(4)
                     .min_w(gui::px(180))
                     .max_w(gui::px(320))
                     .bg(theme.raised)
                     .border(1, theme.line2)
                     .rounded(theme.radii.md)
                     .shadow(Theme::shadow_menu(theme))
                     .font_family(std::string(theme.fonts.sans))
                     .opacity(look.opacity);
    // Rows of a menu that is not fully shown get no handlers, so a click during the fade cannot
    // pick a suggestion.
    bool live = look.state == PresenceLook::State::Shown;
    for (std::size_t i = 0; i < f.menu_entries.size(); ++i) {
        // An empty cached_highlight equals no index, so then no row is marked.
        auto row = menu_row(f.menu_entries[i], i, f.cached_highlight == i, theme, body_size(theme));
        if (live) {
            // The handlers hold a weak handle and the row's index; point_at_row() and
            // pick_suggestion() check that index against the matches of the moment, which may have
            // changed since this frame was built.
            row.on_mouse_move([weak, i](gui::MouseMoveEvent const&, gui::EventControl&, gui::Window&, gui::App& app) {
                weak.update(app, [&](TextField& tf, Cx& cx) { tf.point_at_row(i, cx); });
            });
            row.on_click([weak, i](gui::ClickEvent const&, gui::EventControl&, gui::Window&, gui::App& app) {
                weak.update(app, [&](TextField& tf, Cx& cx) { tf.pick_suggestion(i, cx); });
            });
        }
        panel.child(std::move(row));
    }
    // The menu stays inside the owner's region when it gave one, else inside the window;
    // the float puts it under the caret's line, or above when that overflows less.
    gui::Bounds area{{0, 0}, window.viewport()};
    // A region without width counts as not given, and the window's viewport is used.
    if (f.menu_area && f.menu_area->size.width > 0)
        area = *f.menu_area;
    kit::overlay::Options options;
    options.gap = menu_gap;
    options.slide = look.slide;
    // The cell is handed over as a shared pointer and not read here, since the caret's bounds for
    // this frame are not written yet. The entity id in the name keeps the menus of two fields
    // apart.
    kit::overlay::Float placed{"suggestions-float-" + std::to_string(id.value), f.bounds_cell, gui::Element(std::move(panel)),
                               options};
    // This box covers the whole area from its top left corner, which gives the float the space it
    // has to stay within.
    return gui::div()
        .deferred(suggestion_priority)
        .anchored({gui::Anchor::Corner::TopLeft, area.origin, 0})
        .w(area.size.width)
        .h(area.size.height)
        .child(std::move(placed).render(window));
}

}

gui::Element TextField::render(gui::Window& window, Cx& cx) {
    // Subscribing here means that a field needs no separate setup call: its first frame connects
    // it to focus changes.
    watch_focus(window, cx);
    // Every change of the selection asks for a redraw, so checking once per frame is enough to
    // catch it.
    if (focused)
        schedule_selection_report(window, cx);
    // The rows are copied only while the menu has something to show. In other frames the last copy
    // stays as it was, which is what suggestion_layer() draws during the fade.
    if (focused && !marked && suggesting && !suggesting->matches.empty() && suggesting->list < suggestions.size()) {
        menu_entries = shown_rows();
        cached_highlight = suggesting->highlight;
    }
    auto theme = theme_in_force(window);
    auto weak = cx.weak_entity();
    auto root = gui::div().w(gui::percent(100)).min_w(gui::px(0)).child(field_element(cx.entity(), window));
    // The look follows from the current time, so a moving menu needs a new frame for each step.
    // Once it rests, no more frames are requested for it.
    auto look = suggestion_presence.look(cx.app().now(), !cx.app().reduce_motion());
    if (look.state != PresenceLook::State::Gone) {
        if (look.moving)
            window.request_animation_frame();
        root.child(suggestion_layer(*this, weak, cx.entity_id(), look, theme, window));
    }
    // A disabled field is still drawn, along with a menu that is fading out, but it gets no key
    // context, focus tracking, text cursor or input handlers.
    if (disabled)
        return root;
    root.key_context(std::string(key_context))
        .track_focus(focus_handle)
        .cursor(gui::CursorStyle::Text)
        .on_mouse_down(gui::MouseButton::Left,
                       [weak](gui::MouseDownEvent const& e, gui::EventControl& control, gui::Window& w, gui::App& app) {
                           weak.update(app, [&](TextField& f, Cx& c) {
                               // The handler belongs to the frame it was built in, and the field
                               // may have been disabled since. Returning before stop_propagation()
                               // lets the press go on to the elements around it.
                               if (f.disabled)
                                   return;
                               control.stop_propagation();
                               f.press(e, w, c);
                           });
                       })
        .on_mouse_down(gui::MouseButton::Middle,
                       [weak](gui::MouseDownEvent const& e, gui::EventControl& control, gui::Window& w, gui::App& app) {
                           weak.update(app, [&](TextField& f, Cx& c) {
                               if (f.disabled)
                                   return;
                               control.stop_propagation();
                               f.paste_primary(e, w, c);
                           });
                       })
        .on_scroll_wheel([weak](gui::ScrollWheelEvent const& e, gui::EventControl& control, gui::Window& w, gui::App& app) {
            weak.update(app, [&](TextField& f, Cx& c) {
                // The wheel event is held back only if the field used it; otherwise it travels on,
                // so a surrounding scroll area can move.
                if (f.scrolled(e.delta, w, c))
                    control.stop_propagation();
            });
        });
    return with_action_handlers(std::move(root), weak);
}

}
