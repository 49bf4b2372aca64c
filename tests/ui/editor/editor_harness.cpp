/*
 * Opens a headless window with one editor in it and gives the tests short calls to act on it as a
 * user or its owner would. Actions and key bindings are installed before the window opens, the
 * first frame creates the editor, and after that its events are collected in a list. The calls
 * that act run the window until idle, so the caller sees the finished result and the events it
 * caused.
 */
#include "editor_harness.h"

#include "ui/editor/actions.h"
#include "ui/field/actions.h"

#include "gui/window.h"

#include <algorithm>

namespace editor_test {

Harness::Harness(std::optional<std::string> language, float width, std::function<gui::Element()> after) {
    zorv_ui::field::register_actions(host.app().actions());
    zorv_ui::editor::register_actions(host.app().actions());
    zorv_ui::field::bind_keys(host.app());
    zorv_ui::editor::init(host.app());
    // The window keeps this closure beyond the constructor, and it writes through a pointer to the
    // member, as the subscription does through this. A Harness must therefore stay where it was
    // built.
    std::optional<gui::Entity<Editor>>* slot = &editor;
    window = host.open({640, 600}, [slot, width, after](gui::Window& w, gui::App& app) {
        if (!*slot)
            *slot = app.create(Editor::make(w));
        auto page = gui::div().py(10).px_(40).child(gui::div().w(width).child(gui::view(**slot)));
        if (after)
            page = std::move(page).flex().flex_col().child(after());
        return gui::Element(std::move(page));
    });
    // Creates the editor that the next line subscribes to. Events sent during this first frame are
    // not collected.
    window->run_until_idle();
    subscription = host.app().subscribe<EditorEvent>(editor->id(), [this](EditorEvent const& e, gui::App&) { events.push_back(e); });
    if (language)
        update([&](Editor& ed, zorv_ui::editor::Cx& cx) { ed.set_mode(language, cx); });
}

void Harness::focus() {
    win().focus(e().focus, gui::InputSource::Keyboard);
    window->run_until_idle();
}

void Harness::set_text(std::string const& text) {
    update([&](Editor& ed, zorv_ui::editor::Cx& cx) { ed.set_text(text, cx); });
}

void Harness::select(std::size_t anchor, std::size_t head) {
    update([&](Editor& ed, zorv_ui::editor::Cx& cx) { ed.set_selection(anchor, head, false, cx); });
}

void Harness::type(std::string const& text) {
    auto* handler = win().input_handler();
    // Without a handler the text is dropped quietly, as for an editor that takes no input; a test
    // sees this from the unchanged source.
    if (!handler)
        return;
    handler->replace_text_in_range(std::nullopt, text);
    window->run_until_idle();
}

// Counts since the last take_events, which empties the list.
std::size_t Harness::changes() const {
    return static_cast<std::size_t>(std::count_if(events.begin(), events.end(), [](auto const& x) {
        return std::holds_alternative<zorv_ui::editor::editor_event::Changed>(x);
    }));
}

}
