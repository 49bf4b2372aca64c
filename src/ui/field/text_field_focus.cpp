// The field's focus steps, its caret blink and the once-a-frame selection report.
#include "ui/field/text_field.h"

#include "gui/window.h"

namespace zorv_ui::field {

void TextField::focus(gui::Window& window) const {
    if (!disabled)
        window.focus(focus_handle, gui::InputSource::Keyboard);
}

// render() calls this every frame; the filled list makes later calls return at once.
void TextField::watch_focus(gui::Window& window, Cx& cx) {
    if (!focus_subscriptions.empty())
        return;
    // The field stores these subscriptions itself, so a strong handle in the callbacks would keep
    // it alive through its own member.
    auto weak = cx.weak_entity();
    for (auto change : {gui::FocusChange::In, gui::FocusChange::Out}) {
        focus_subscriptions.push_back(window.on_focus_or_activation(
            focus_handle, [weak, change](gui::FocusChange c, gui::InputSource, gui::Window& w, gui::App& app) {
                if (c != change)
                    return;
                weak.update(app, [&](TextField& f, Cx& cx) {
                    if (change == gui::FocusChange::In)
                        f.focus_in(w, cx);
                    else
                        f.focus_out(w, cx);
                });
            }));
    }
    // A field drawn first while it already holds focus behaves as if it just got it.
    if (window.is_focused(focus_handle) && window.is_active())
        window.defer([weak](gui::Window& w, gui::App& app) {
            weak.update(app, [&](TextField& f, Cx& cx) {
                // Focus may have moved on before the deferred call runs, so it is asked for again.
                if (w.is_focused(f.focus_handle))
                    f.focus_in(w, cx);
            });
        });
}

void TextField::focus_in(gui::Window& window, Cx& cx) {
    if (disabled)
        return;
    // When the window becomes active again the field is still focused. Then the blink restarts,
    // but the selection stays and no second Focused goes out.
    if (!focused) {
        focused = true;
        // A single-line field reached without a press selects its whole text; after a press the
        // selection is left to the pointer.
        if (!focus_from_press && !is_multi_line() && !text.empty()) {
            start = 0;
            end = text.size();
            reversed = false;
        }
        cx.emit(FieldEvent{field_event::Focused{}});
    }
    focus_from_press = false;
    reveal_caret = true;
    restart_blink(cx);
    window.defer([weak = cx.weak_entity()](gui::Window&, gui::App& app) {
        weak.update(app, [](TextField&, Cx& cx) { cx.notify(); });
    });
}

void TextField::focus_out(gui::Window& window, Cx& cx) {
    auto redraw_later = [&] {
        window.defer([weak = cx.weak_entity()](gui::Window&, gui::App& app) {
            weak.update(app, [](TextField&, Cx& cx) { cx.notify(); });
        });
    };
    // The window lost activation: the field keeps focus, only the blink stops.
    if (window.is_focused(focus_handle) && !window.is_active()) {
        blink_task.cancel();
        redraw_later();
        return;
    }
    if (!focused)
        return;
    // The composition and the menu are closed while the field still counts as focused, and before
    // Blurred tells the owner that editing is over.
    commit_composition(cx);
    close_suggestions(cx);
    focused = false;
    focus_from_press = false;
    drag_gesture.reset();
    history.close_last();
    if (!is_multi_line())
        scroll_offset = {0, 0};
    // With focused already false this cancels the timer and leaves caret_visible true, ready for
    // the next focus.
    restart_blink(cx);
    cx.emit(FieldEvent{field_event::Blurred{}});
    redraw_later();
}

void TextField::restart_blink(Cx& cx) {
    caret_visible = true;
    if (focused && !disabled)
        arm_blink(cx);
    else
        blink_task.cancel();
}

// Each timer fires once and arms the next. It calls arm_blink() and not restart_blink(), which
// would make the caret visible again on each tick and so stop it from blinking.
void TextField::arm_blink(Cx& cx) {
    auto weak = cx.weak_entity();
    auto& app = cx.app();
    blink_task = app.foreground().timer(blink_period, [weak, &app] {
        weak.update(app, [](TextField& f, Cx& cx) {
            f.caret_visible = !f.caret_visible;
            cx.notify();
            f.arm_blink(cx);
        });
    });
}

// At most one report waits at a time, however often the field is drawn.
void TextField::schedule_selection_report(gui::Window& window, Cx& cx) {
    std::pair<std::size_t, std::size_t> now{anchor(), caret()};
    if (!focused || !reports_selection || report_pending || last_reported == now)
        return;
    report_pending = true;
    window.on_next_frame([weak = cx.weak_entity()](gui::Window&, gui::App& app) {
        weak.update(app, [](TextField& f, Cx& cx) {
            f.report_pending = false;
            // The selection is read again when the frame comes, so several moves before it give
            // one event with the last position. For a reversed selection of 3 to 8 the anchor is 8
            // and the head 3.
            std::pair<std::size_t, std::size_t> current{f.anchor(), f.caret()};
            if (!f.focused || f.last_reported == current)
                return;
            f.last_reported = current;
            cx.emit(FieldEvent{field_event::Selected{current.first, current.second}});
        });
    });
}

}
