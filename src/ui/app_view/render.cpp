// One frame of an app view: the per-frame upkeep (autoFocus, the created-ids set), the
// app's theme, the area with its key listeners, the content box drawn from the mirror,
// the connection note and the repair notice while the app is faulted.
#include "ui/app_view/drawing.h"

#include "ui/app_view/drag/board.h"
#include "ui/app_view/drag/outside.h"
#include "ui/app_view/moves/motions.h"

#include "ui/kit/icon.h"
#include "ui/kit/overlay/keys.h"
#include "ui/kit/style.h"
#include "ui/theme/themed.h"

#include "gui/app.h"
#include "gui/window.h"

#include <cmath>

namespace zorv_ui::app_view {

namespace {

// Common frame of the two notices. It sets no padding or gap because note_bubble and repair_notice
// each choose their own; max_width is a cap in pixels, so a short message keeps a narrow card.
gui::Div notice_card(theme::Theme const& theme, float max_width) {
    return gui::div()
        .flex()
        .flex_row()
        .items_center()
        .rounded(theme.radii.lg)
        .bg(theme.panel)
        .border(1, theme.line2)
        .shadow(theme::Theme::shadow_menu(theme))
        .max_w(gui::px(max_width));
}

// Spans the full width of the area with left and right at 0 and centres the card inside that
// strip, so the card is placed by its own width without anyone measuring it.
gui::Div note_bubble(std::string const& note, theme::Theme const& theme, float bottom_room) {
    auto card = notice_card(theme, 460).py(8).px_(12).gap(8);
    card = std::move(card).child(kit::Icon{icons::IconName::Info, 14, kit::ToneName::Muted, {}}.render(theme));
    // A flex item by default does not get narrower than its content; the minimum of 0 lets a long
    // note shrink and wrap inside the 460 pixel card instead of sticking out of it.
    card = std::move(card).child(gui::div()
                                     .min_w(gui::px(0))
                                     .font_family(std::string(theme.fonts.sans))
                                     .text_size(theme.text_scale[1])
                                     .line_height(1.45f)
                                     .font_weight(400)
                                     .text_color(theme.ink2)
                                     .child(gui::text(note)));
    // Absolute placement ignores the padding area_of gives the content, so bottom_room is added
    // again here: with a room of 40 the card ends 56 pixels above the lower edge.
    return gui::div()
        .absolute()
        .left(gui::px(0))
        .right(gui::px(0))
        .bottom(gui::px(bottom_room + 16))
        .flex()
        .flex_row()
        .justify(gui::Justify::Center)
        .child(std::move(card));
}

// Covers the whole area rather than only the card's place, so that the last screen stays visible
// under a thin veil while the pointer cannot reach it. Without words of its own for the repair,
// the view shows the built-in title and detail.
gui::Div repair_notice(theme::Theme const& theme, float bottom_room, std::optional<AppView::RepairWords> const& said) {
    auto card = notice_card(theme, 420).py(10).px_(14).gap(10);
    card = std::move(card).child(kit::Icon{icons::IconName::Warning, 16, kit::ToneName::Warn, {}}.render(theme));
    auto words = gui::div().flex().flex_col().min_w(gui::px(0)).font_family(std::string(theme.fonts.sans)).line_height(1.45f);
    // Rounds the title's size to the nearest half pixel: 13.3 doubles to 26.6, rounds to 27 and
    // gives 13.5.
    words = std::move(words).child(gui::div()
                                       .text_size(std::round(theme.text_scale[2] * 2) / 2)
                                       .font_weight(500)
                                       .text_color(theme.ink)
                                       .child(gui::text(said ? said->title : "This app needs a quick fix")));
    words = std::move(words).child(gui::div()
                                       .text_size(theme.text_scale[1])
                                       .font_weight(400)
                                       .text_color(theme.muted)
                                       .child(gui::text(said ? said->detail : "You're seeing its last screen while it's being repaired.")));
    card = std::move(card).child(std::move(words));
    // The veil takes 35% of the panel's own alpha, so a panel at 0.8 gives 0.28. occlude() is what
    // holds the pointer back from the app's elements underneath; the colour alone would not.
    return gui::div()
        .id("fault")
        .absolute()
        .inset(gui::Edges<gui::Length>::all(gui::px(0)))
        .flex()
        .flex_col()
        .justify(gui::Justify::End)
        .items_center()
        .padding({gui::px(0), gui::px(0), gui::px(bottom_room + 24), gui::px(0)})
        .bg(theme.panel.with_alpha(theme.panel.a * 0.35f))
        .occlude()
        .child(std::move(card));
}

// The app area hears the page keys, the shortcuts, the canvas keys, swipes and the back
// and forward buttons; unless Tab is left to the shell, Tab and Shift+Tab go round inside it.
gui::Div with_area_listeners(gui::Div area, gui::WeakEntity<AppView> weak, bool leave_tab) {
    // Listens in the capture phase, so the area sees a key before the focused element inside it
    // does. The three takers are tried in order and the first to accept ends the search:
    // canvas_key_down runs only when neither a page key nor a shortcut matched. A key that none of
    // them takes goes on to the focused element.
    area = std::move(area).capture_key_down(
        [weak](gui::KeyDownEvent const& e, gui::EventControl& control, gui::Window& w, gui::App& a) {
            // The listeners hold the view weakly, so that they do not keep a closed view alive;
            // once it is gone the upgrade fails and the key simply passes on.
            auto view = weak.upgrade();
            if (!view)
                return;
            auto const& v = view->read();
            if (v.page_key(e.keystroke, a) || v.shortcut_pressed(e.keystroke, w, a) ||
                view->update(a, [&](AppView& mv, Cx& vcx) { return mv.canvas_key_down(e, w, vcx); }))
                control.stop_propagation();
        });
    area = std::move(area).on_key_up([weak](gui::KeyUpEvent const& e, gui::EventControl&, gui::Window&, gui::App& a) {
        weak.update(a, [&](AppView& v, Cx& vcx) { (void)v.canvas_key_up(e, vcx); });  // a key up nobody takes goes no further
    });
    area = std::move(area).on_scroll_wheel([weak](gui::ScrollWheelEvent const& e, gui::EventControl&, gui::Window&,
                                                  gui::App& a) {
        weak.update(a, [&](AppView& v, Cx& vcx) { v.swiped(e, vcx); });
    });
    area = std::move(area).on_mouse_down(gui::MouseButton::Back, [weak](gui::MouseDownEvent const&, gui::EventControl&,
                                                                        gui::Window&, gui::App& a) {
        if (auto view = weak.upgrade())
            (void)view->read().go(-1, a);  // false at the end of the history
    });
    area = std::move(area).on_mouse_down(gui::MouseButton::Forward, [weak](gui::MouseDownEvent const&,
                                                                           gui::EventControl&, gui::Window&,
                                                                           gui::App& a) {
        if (auto view = weak.upgrade())
            (void)view->read().go(1, a);  // false at the end of the history
    });
    // With leave_tab the area gets neither the key context nor the two focus actions below, so
    // nothing here takes Tab from the shell.
    if (leave_tab)
        return area;
    area = std::move(area).key_context(kit::overlay::area_context);
    // The flag given to go_round means backwards: false for the next element, true for the
    // previous one.
    area = std::move(area).on_action<kit::overlay::FocusNextInside>(
        [weak](auto const&, gui::ActionControl&, gui::Window& w, gui::App& a) {
            weak.update(a, [&](AppView& v, Cx&) { v.go_round(false, w); });
        });
    return std::move(area).on_action<kit::overlay::FocusPreviousInside>(
        [weak](auto const&, gui::ActionControl&, gui::Window& w, gui::App& a) {
            weak.update(a, [&](AppView& v, Cx&) { v.go_round(true, w); });
        });
}

}

// Must run before area_of, which dereferences m_area_focus. The handle is made on the first frame
// and kept, so that the area is the same focus target from one frame to the next.
void AppView::keep_focus(gui::Window& window) {
    if (!m_area_focus)
        m_area_focus = window.focus_handle(false);
    // Focus inside the app whose element goes away (a button the next batch removed)
    // comes back to the app's area, so that its keys keep working; focus elsewhere, and in
    // a view that leaves Tab to the shell, is the window's business.
    if (!m_leave_tab && window.contains_focused(*m_area_focus))
        window.set_focus_restore_target(*m_area_focus);
    else if (window.focus_restore_target() == m_area_focus)
        window.set_focus_restore_target(std::nullopt);
    // The list is emptied before the walk, so each autoFocus request is tried once; a node that
    // has no focus handle by now is dropped, not kept for a later frame.
    for (auto node : std::exchange(m_auto_focus, {})) {
        auto it = m_box_focus.find(node);
        if (it == m_box_focus.end())
            continue;
        // Focus is taken only when nothing has it or when it already lies inside this app, so an
        // app cannot pull it away from the shell or another view. It is asked again for each node
        // because the turn before may have moved it.
        auto const focused = window.focused();
        if (!focused || window.contains_focused(*m_area_focus))
            window.focus(it->second);
    }
}

// Gathers what stays the same for the whole frame, so that everything drawn in it agrees on theme,
// colour and page shift. The theme is adjusted first, because both the app colour and the copy in
// paint are taken from it.
Paint AppView::frame_paint(gui::Window& window, Cx& cx) {
    auto& app = cx.app();
    auto theme = theme::Theme::for_apps(window, app);
    // On the window's background the radii, text sizes and density are fixed values that replace
    // those of the theme; its colours and fonts are kept.
    if (m_on_window_background) {
        theme.radii = {6, 9, 12, 16};
        theme.text_scale = theme::fixed_text_scale;
        theme.density = zorv_core::theme::Density::Regular;
    }
    Paint paint;
    paint.view = cx.weak_entity();
    if (m_manifest) {
        // An empty colour becomes orange and an icon name that is not known becomes the grid.
        // Without a manifest both fields keep the defaults of Paint.
        paint.colour_name = m_manifest->color.empty() ? "orange" : m_manifest->color;
        paint.icon = icons::from_name(m_manifest->icon).value_or(icons::IconName::Grid);
    }
    paint.app_colour = theme::Theme::app_tile(theme, paint.colour_name).first;
    paint.theme = theme;
    // The second argument says whether motion is allowed, hence the negation of reduce_motion.
    auto const [shift, shift_opacity] = m_motion.shift(window.frame_instant(), !app.reduce_motion());
    paint.shift = shift;
    paint.shift_opacity = shift_opacity;
    // A page motion advances only when a frame is drawn, so each frame asks for the next until the
    // phase is back at rest; without this the slide would stop midway until something else caused
    // a redraw.
    if (m_motion.phase != kit::PageMotion::Phase::Rest)
        window.request_animation_frame();
    return paint;
}

// Node 0 is dereferenced unchecked: the tree makes it in its constructor and refuses to create or
// remove it. The full size and zero minimums come after the root's own layout, so they win over
// sizes the app gave there.
gui::Div AppView::content_of(Drawing& drawing) {
    auto const& paint = drawing.paint;
    auto const root_layout = props::Reader(m_tree.node(0)->props, paint.theme, paint.app_colour).layout();
    auto content = root_layout.apply(gui::div(), paint.theme).size_full().min_w(gui::px(0)).min_h(gui::px(0));
    content = std::move(content).children(drawing.children(0));
    // The whole content is moved and faded here only when there is no opening page and the pages
    // are not framed. At rest, with shift 0 and opacity 1, the box is left without an offset or
    // opacity.
    if (!opening_page() && !(m_pages && m_pages->framed) && (paint.shift != 0 || paint.shift_opacity != 1))
        content = std::move(content).relative().left(gui::px(paint.shift)).opacity(paint.shift_opacity);
    return content;
}

gui::Div AppView::area_of(theme::Theme const& theme, Cx& cx) {
    auto area = gui::div().id("app-area").relative().size_full().flex().flex_col().track_focus(*m_area_focus);
    area = with_area_listeners(std::move(area), cx.weak_entity(), m_leave_tab);
    // On the window's background the area sets no clipping, fill or text style of its own, so what
    // lies behind it shows through.
    if (!m_on_window_background) {
        area = std::move(area).overflow_hidden().bg(theme.panel).font_family(std::string(theme.fonts.sans));
        area = std::move(area).text_size(theme.text_scale[2]).line_height(1.45f).font_weight(400).text_color(theme.ink);
    }
    // Keeps the content clear of the room at the bottom; an opening page gets no padding and
    // reaches down to the edge.
    if (!opening_page())
        area = std::move(area).padding({gui::px(0), gui::px(0), gui::px(m_bottom_room), gui::px(0)});
    // An empty box that exists only to be measured. Being absolute it takes no part in the column
    // and ignores the bottom padding, so the bounds written are those of the full area. The
    // callback holds the cell itself, not the view, and overwrites it on each frame.
    return std::move(area).child(gui::div().absolute().top(gui::px(0)).left(gui::px(0)).size_full().on_prepaint(
        [cell = m_area_bounds](gui::Bounds bounds, gui::Window&, gui::App&) {
            *cell = bounds;
            return std::any();
        }));
}

// Later children are painted over earlier ones, so the order of the calls below is the stacking
// order and moving one changes what covers what.
gui::Div AppView::with_layers_above(gui::Div area, Drawing& drawing, gui::Window& window, Cx& cx) {
    auto const& theme = drawing.paint.theme;
    // A faulted app hears nothing, so it takes no files either.
    if (!m_faulted)
        area = drag::hear_files(std::move(area), m_board);
    for (auto& menu : overlay_elements(drawing, cx))
        area = std::move(area).child(std::move(menu));
    if (auto toasts = toast_layer(theme, window, cx))
        area = std::move(area).child(std::move(*toasts));
    // The connection note lies above the overlays and toasts, the repair notice above all.
    if (m_note && !m_faulted)
        area = std::move(area).child(note_bubble(*m_note, theme, m_bottom_room));
    if (m_faulted)
        area = std::move(area).child(repair_notice(theme, m_bottom_room, m_repair_words));
    if (auto marker = drawing.landing_marker())
        area = std::move(area).child(std::move(*marker));
    if (auto ghost = drawing.ghost())
        area = std::move(area).child(std::move(*ghost));
    return area;
}

// The order matters: keep_focus makes the handle the area needs, frame_paint settles the theme,
// and start_frame gets that theme and the frame's instant before the Drawing is made.
gui::Element AppView::render(gui::Window& window, Cx& cx) {
    auto& app = cx.app();
    keep_focus(window);
    auto const paint = frame_paint(window, cx);
    m_moves->start_frame(window.frame_instant(), app.reduce_motion(), paint.theme, paint.app_colour);
    m_board->frames[window.id().value] = window.frame_count();
    // The destructor does the upkeep after the returned element has been built, on every way out
    // of the function. Clearing m_created any earlier would hide from the drawing which nodes are
    // new in this frame.
    struct AfterFrame {
        AppView& view;
        gui::Window& window;
        Cx& cx;
        ~AfterFrame() {
            view.m_created.clear();
            view.after_frame(window, cx);
        }
    } after_frame{*this, window, cx};
    // The lambda captures paint, window and cx by reference, so it relies on being run before
    // render returns.
    return theme::themed(app, paint.theme, [&]() -> gui::Element {
        Drawing drawing{*this, paint, window, app};
        auto content = content_of(drawing);
        auto area = area_of(paint.theme, cx).child(std::move(content));
        return with_layers_above(std::move(area), drawing, window, cx);
    });
}

}
