/*
 * Carries a field through one frame in three steps. Measuring, for multi-line fields, turns a
 * width into a height. Prepaint then shapes the text, settles the scroll and gathers what is to be
 * drawn into a Prepainted, which travels to paint inside a std::any. Prepaint is also where the
 * field learns its geometry: the pointer and vertical caret commands work from the `last_layout`
 * it writes. Paint changes no field state itself, but the drag listener it installs does so later.
 */
#include "ui/field/element.h"

#include "ui/field/edit.h"
#include "ui/field/ime.h"
#include "ui/field/paint.h"

#include "gui/window.h"

#include <algorithm>
#include <cmath>

namespace zorv_ui::field {
namespace {

// What prepaint hands to paint. `lines` holds indexes into the geometry of `shaped`, so the two
// must stay together; the shared pointer also lets the struct be copied, as std::any demands,
// without copying the shaped text.
struct Prepainted {
    std::vector<std::pair<gui::Point, std::size_t>> lines;  // origin and index into shaped lines
    std::shared_ptr<Shaped> shaped;
    std::vector<Fill> quads;
    Carets carets;
    std::optional<Fill> caret;
    float line_height = 0;
};

// A known width wins over a definite available one. With neither, the text is not wrapped and the
// widest line sets the width.
gui::Measurement measure(TextField const& f, gui::Window& window, gui::KnownSize known, gui::AvailableSize available) {
    auto theme = theme_in_force(window);
    auto m = f.metrics(theme);
    std::optional<float> width = known.width;
    if (!width && available.width.is_definite())
        width = available.width.value;
    auto shown = f.display();
    auto runs = f.runs(shown, m.font, theme);
    std::optional<float> wrap;
    // Wrapping leaves room for the caret after a full row: width 200 with a caret of 2 wraps at
    // 198. The floor of 1 keeps the wrap width positive in a very narrow element.
    if (width)
        wrap = std::max(1.f, *width - m.caret_width);
    // Through the field's layout, which the prepaint at this width then takes as it is.
    auto g = f.lay_out(window.text_shaper(), shown, std::move(runs), m, wrap);
    // `f.lines` is read unchecked, so it must be set. With a range of 2 to 6, one row is measured
    // as 2 and nine rows as 6, the rest being reached by scrolling.
    std::size_t rows = std::clamp(g->wrapped_rows, f.lines->min, f.lines->max);
    return {{width ? *width : g->widest_line + m.caret_width, m.line_height * static_cast<float>(rows)}, std::nullopt};
}

// cx and cy are the caret's place in the content, before scrolling. The scroll moves by the least
// that shows the whole caret: at scroll 0, height 100 and line height 20, a caret at y 100 scrolls
// to 20. A caret already in view changes nothing.
void reveal(TextField& f, float cx, float cy, Metrics const& m, gui::Bounds bounds) {
    auto& s = f.scroll_offset;
    if (f.is_multi_line()) {
        if (cy < s.y)
            s.y = cy;
        else if (cy + m.line_height > s.y + bounds.size.height)
            s.y = cy + m.line_height - bounds.size.height;
        return;
    }
    if (cx < s.x)
        s.x = cx;
    else if (cx + m.caret_width > s.x + bounds.size.width)
        s.x = cx + m.caret_width - bounds.size.width;
}

void add_others(TextField const& f, Prepainted& out, Theme const& theme, gui::Window& window, gui::Point origin,
                gui::Bounds bounds) {
    auto const& g = out.shaped->geometry();
    auto const& shown = out.shaped->display;
    for (auto const& c : f.cursors) {
        // These positions may lie beyond the present text, so they are clamped before use; the
        // head may also come before the anchor.
        std::size_t a = f.text.clamped(c.anchor), h = f.text.clamped(c.head);
        auto range = shown.to_display_range(std::min(a, h), std::max(a, h));
        // The right limit is in content coordinates: a field 300 wide scrolled by 40 needs 340 to
        // reach its visible right edge.
        for (auto& q : Cursor::highlight(c, theme, g, range, origin, bounds.size.width + f.scroll_offset.x))
            out.quads.push_back(q);
        auto pos = g.position(shown.to_display(h), true);
        float y = origin.y + pos.row * g.line_height;
        // Paint draws these carets after the clip is popped, so rows outside the field must be
        // left out here. A partly visible row still counts.
        if (y + g.line_height > bounds.top() && y < bounds.bottom())
            out.carets.add(c, true, theme, window, origin.x + pos.x, y, g.line_height, bounds.top());
    }
}

void add_own(TextField const& f, Prepainted& out, Theme const& theme, gui::Window& window, gui::Point origin,
             gui::Bounds bounds, Metrics const& m, gui::Point caret) {
    if (!f.focused || f.disabled)
        return;
    auto const& g = out.shaped->geometry();
    gui::Hsla color = window.is_active() ? theme.accent.with_alpha(theme.dark ? 0.35f : 0.22f) : theme.sel;
    // While text is marked, no selection is drawn for the field itself.
    if (!f.marked) {
        auto [s, e] = out.shaped->display.to_display_range(f.start, f.end);
        for (auto const& span : g.selection_spans(s, e, bounds.size.width + f.scroll_offset.x))
            out.quads.push_back({{{origin.x + span.x0, origin.y + span.row * g.line_height},
                                  {span.x1 - span.x0, g.line_height}},
                                 color});
    }
    // The caret shows only with an empty selection, and is centred in its line: a height of 16 in
    // a line of 20 starts 2 below the top.
    if (window.is_active() && f.caret_visible && f.start >= f.end)
        out.caret = Fill{{{origin.x + caret.x, origin.y + caret.y + (m.line_height - m.caret_height) * 0.5f},
                          {m.caret_width, m.caret_height}},
                         theme.accent};
}

// The order matters: reveal moves the scroll, the clamp limits it, and only then is `origin`
// computed, on which each drawn position depends.
std::any prepaint(gui::Entity<TextField> const& field, gui::Bounds bounds, gui::Window& window, gui::App& app) {
    return field.update(app, [&](TextField& f, Cx&) -> std::any {
        auto theme = theme_in_force(window);
        auto m = f.metrics(theme);
        Prepainted out;
        out.shaped = std::make_shared<Shaped>(f.shape(window, theme, bounds.size.width));
        out.line_height = m.line_height;
        auto const& g = out.shaped->geometry();
        // At a soft wrap one offset has two places, the end of a row and the start of the next;
        // `after_wrap` chooses between them.
        auto pos = g.position(out.shaped->display.to_display(f.caret()), f.after_wrap);
        float cx_ = pos.x, cy_ = pos.row * m.line_height;
        gui::Size content{g.widest_row + m.caret_width, m.line_height * static_cast<float>(g.rows.size())};
        // Done only on request, or each frame would pull the view back to the caret after a wheel
        // scroll.
        if (f.reveal_caret && f.focused)
            reveal(f, cx_, cy_, m, bounds);
        // Also catches a scroll left too large when the text got shorter or the field grew.
        f.scroll_offset.x = std::clamp(f.scroll_offset.x, 0.f, gui::overflow(content.width, bounds.size.width));
        f.scroll_offset.y = std::clamp(f.scroll_offset.y, 0.f, gui::overflow(content.height, bounds.size.height));
        gui::Point origin = bounds.origin - f.scroll_offset;
        add_others(f, out, theme, window, origin, bounds);
        add_own(f, out, theme, window, origin, bounds, m, {cx_, cy_});
        // Only the lines with a row in the field's bounds: the others are clipped away.
        if (!g.lines.empty()) {
            // Scroll 50, height 100 and line height 20 give 2.5 and 7.5, so rows 2 to 8, cut at
            // the last row there is.
            float const top = f.scroll_offset.y / m.line_height, bottom = (f.scroll_offset.y + bounds.size.height) / m.line_height;
            std::size_t const last_row = g.rows.size() - 1;
            std::size_t const r0 = std::min(last_row, static_cast<std::size_t>(std::max(0.f, std::floor(top))));
            std::size_t const r1 = std::min(last_row, static_cast<std::size_t>(std::max(0.f, std::ceil(bottom))));
            // Steps through lines, not rows: a line that wraps is drawn whole from its first row,
            // even if that row lies above the field.
            for (std::size_t k = g.rows[r0].line; k <= g.rows[r1].line && k < g.lines.size(); ++k)
                out.lines.push_back({{origin.x, origin.y + static_cast<float>(g.lines[k].first_row) * m.line_height}, k});
        }
        // Until this is first set, presses place no caret, the wheel does nothing, and up and down
        // go to the text's edges.
        f.last_layout = LastLayout{bounds, content};
        // In window coordinates and a full line high, unlike the shorter caret that is painted.
        gui::Bounds caret_rect{{origin.x + cx_, origin.y + cy_}, {m.caret_width, m.line_height}};
        *f.bounds_cell = caret_rect;
        f.reveal_caret = false;
        return out;
    });
}

void paint(gui::Entity<TextField> const& field, gui::Bounds bounds, std::any& data, gui::Window& window) {
    auto* p = std::any_cast<Prepainted>(&data);
    if (!p)
        return;
    auto const& f = field.read();
    window.handle_input(f.focus_handle, std::make_shared<FieldInput>(field.downgrade(), window, bounds));
    // Listens on the window, so a drag goes on when the pointer leaves the field. It is installed
    // only in frames painted during a gesture, and the weak handle does not keep the field alive.
    if (f.drag_gesture)
        window.on_mouse_event([weak = field.downgrade()](gui::MouseMoveEvent const& e, gui::Window& w, gui::App& app) {
            weak.update(app, [&](TextField& tf, Cx& cx) {
                if (e.pressed_button == gui::MouseButton::Left)
                    tf.drag_to(e.position, w, cx);
                else
                    tf.drag_gesture.reset();  // the button came up outside the field
            });
        });
    window.paint(gui::PushClip{bounds, {}});
    for (auto const& q : p->quads)
        paint_fill(window, q);
    for (auto const& [origin, k] : p->lines) {
        auto const& line = p->shaped->geometry().lines[k];
        paint_line(window, line.line(), line.runs(), origin, p->line_height);
    }
    if (p->caret)
        paint_fill(window, *p->caret);
    // Others' carets come after the clip ends, so that their labels may reach past the field's
    // edge.
    window.paint(gui::PopClip{});
    p->carets.paint(window);
}

}

// The measure callback holds the window by reference, so the element must not outlive it. The
// measure, prepaint and paint callbacks hold the field strongly and keep it alive as long as they
// exist.
gui::Div field_element(gui::Entity<TextField> const& field, gui::Window& window) {
    auto const& f = field.read();
    gui::Div el;
    el.w(gui::percent(100));
    if (!f.is_multi_line())
        el.h(f.metrics(theme_in_force(window)).line_height);
    else
        el.measure([field, &window](gui::KnownSize known, gui::AvailableSize available) {
            return measure(field.read(), window, known, available);
        });
    // The drag ends when the left button comes up over the field; a move with the button up
    // ends it after a release elsewhere.
    el.on_mouse_up(gui::MouseButton::Left, [weak = field.downgrade()](gui::MouseUpEvent const&, gui::EventControl&,
                                                                        gui::Window&, gui::App& app) {
        weak.update(app, [](TextField& tf, Cx&) { tf.drag_gesture.reset(); });
    });
    return std::move(el)
        .on_prepaint([field](gui::Bounds b, gui::Window& w, gui::App& app) { return prepaint(field, b, w, app); })
        .on_paint([field](gui::Bounds b, std::any& data, gui::Window& w, gui::App&) { paint(field, b, data, w); });
}

}
