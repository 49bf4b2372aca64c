// The editor's focus steps, its caret blink and the report to the owner, at most once a
// frame: the text first, then the selection while focused and only when it moved.
#include "ui/editor/editor.h"

#include "gui/app.h"
#include "gui/window.h"

#include <utility>

namespace zorv_ui::editor {

void Editor::watch_focus(gui::Window& window, Cx& cx) {
    if (!subscriptions.empty())
        return;
    auto weak = cx.weak_entity();
    for (auto change : {gui::FocusChange::In, gui::FocusChange::Out}) {
        subscriptions.push_back(window.on_focus_or_activation(
            focus, [weak, change](gui::FocusChange c, gui::InputSource, gui::Window& w, gui::App& app) {
                if (c != change)
                    return;
                weak.update(app, [&](Editor& e, Cx& ecx) {
                    if (change == gui::FocusChange::In)
                        e.focus_in(ecx);
                    else
                        e.focus_out(w, ecx);
                });
            }));
    }
    // An editor drawn first while it already holds focus behaves as if it just got it.
    if (window.is_focused(focus) && window.is_active())
        window.defer([weak](gui::Window& w, gui::App& app) {
            weak.update(app, [&](Editor& e, Cx& ecx) {
                if (w.is_focused(e.focus))
                    e.focus_in(ecx);
            });
        });
}

void Editor::focus_in(Cx& cx) {
    if (disabled)
        return;
    // Focused already: the window came back to the front, and the caret, stopped in
    // whatever phase it had, shows and blinks again.
    if (!std::exchange(focused, true))
        cx.emit(EditorEvent{editor_event::Focused{}});
    restart_blink(cx);
    cx.notify();
}

void Editor::focus_out(gui::Window& window, Cx& cx) {
    // The window went to the background: the editor keeps focus, only the blink stops.
    if (window.is_focused(focus) && !window.is_active()) {
        blink.cancel();
        cx.notify();
        return;
    }
    if (!focused)
        return;
    end_composition(cx);
    report_now(cx);
    picker.reset();
    focused = false;
    press_anchor.reset();
    history.close_last();
    restart_blink(cx);
    cx.emit(EditorEvent{editor_event::Blurred{}});
    cx.notify();
}

void Editor::restart_blink(Cx& cx) {
    caret_visible = true;
    if (focused && !disabled)
        arm_blink(cx);
    else
        blink.cancel();
}

void Editor::arm_blink(Cx& cx) {
    auto weak = cx.weak_entity();
    auto& app = cx.app();
    blink = app.foreground().timer(blink_period, [weak, &app] {
        weak.update(app, [](Editor& e, Cx& ecx) {
            e.caret_visible = !e.caret_visible;
            ecx.notify();
            e.arm_blink(ecx);
        });
    });
}

void Editor::report_now(Cx& cx) {
    bool const text = std::exchange(changed, false);
    report_scheduled = false;
    if (text)
        cx.emit(EditorEvent{editor_event::Changed{source}});
    std::pair<std::size_t, std::size_t> now{anchor(), head()};
    if (focused && reported != now) {
        reported = now;
        cx.emit(EditorEvent{editor_event::Selected{now.first, now.second}});
    }
}

void Editor::schedule_report(gui::Window& window, Cx& cx) {
    std::pair<std::size_t, std::size_t> now{anchor(), head()};
    bool const due = (focused && (reported != now || !reported)) || changed;
    if (!due || report_scheduled)
        return;
    report_scheduled = true;
    window.on_next_frame([weak = cx.weak_entity()](gui::Window&, gui::App& app) {
        weak.update(app, [](Editor& e, Cx& ecx) {
            if (e.report_scheduled)
                e.report_now(ecx);
        });
    });
}

}
