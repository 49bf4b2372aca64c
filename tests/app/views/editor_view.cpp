/*
 * Shows one editor and reports on it in two ways: a subscription to its events prints its text,
 * and an observer of the window's input positions prints the text being composed. The editor is
 * made on the first draw, because it needs the window, and is kept in a shared state together with
 * both subscriptions.
 */
#include "app/views/editor_view.h"

#include "gui/app.h"
#include "gui/color.h"
#include "gui/element.h"
#include "gui/window.h"
#include "ui/editor/editor.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace zorv_mac::test_views {

namespace {

struct EditorState {
    std::optional<gui::Entity<zorv_ui::editor::Editor>> editor;
    gui::Subscription events;
    gui::Subscription positions;
    int changes = 0;
    std::string marked;  // the composed text last printed
};

}

zorv_core::Result<start::RootView> editor_view() {
    auto state = std::make_shared<EditorState>();
    return start::RootView{[state](gui::Window& window, gui::App& app) {
        // Later draws reuse the editor, so its text and the running count survive a redraw.
        if (!state->editor) {
            state->editor = app.create(zorv_ui::editor::Editor::make(window));
            // The state owns this subscription, so the callback holds it weakly; a shared pointer
            // would form a cycle and keep the state alive for good.
            state->events = app.subscribe<zorv_ui::editor::EditorEvent>(
                state->editor->id(), [weak = std::weak_ptr(state)](zorv_ui::editor::EditorEvent const& e, gui::App&) {
                    auto const* changed = std::get_if<zorv_ui::editor::editor_event::Changed>(&e);
                    auto s = weak.lock();
                    if (!changed || !s)
                        return;
                    std::printf("editor %d: %s\n", ++s->changes, changed->text.c_str());
                    // Output to a pipe is buffered in blocks, so without the flush a waiting
                    // reader wouldn't see the line.
                    std::fflush(stdout);
                });
            // The editor tells the window after every change of its composition.
            state->positions = window.observe_input_positions([weak = std::weak_ptr(state)](gui::Window&, gui::App&) {
                auto s = weak.lock();
                if (!s || !s->editor)
                    return;
                auto const& e = s->editor->read();
                // The marked range excludes its end: start 2 and end 5 take three bytes from
                // position 2. No composition gives an empty text.
                auto now = e.marked ? e.source.substr(e.marked->start, e.marked->end - e.marked->start) : std::string();
                // The observer may also be called when the composed text is the same. The end of a
                // composition differs from the last text and so prints one empty line.
                if (now == s->marked)
                    return;
                s->marked = now;
                std::printf("marked: %s\n", now.c_str());
                std::fflush(stdout);
            });
        }
        auto band = gui::div().p(20).bg(gui::rgb(0x808080)).child(
            gui::div().w(400).padding({gui::px(8), gui::px(8), gui::px(8), gui::px(36)}).bg(gui::rgb(0xffffff)).child(gui::view(*state->editor)));
        return gui::Element(gui::div().size_full().p(40).child(std::move(band)));
    }, {}};
}

}
