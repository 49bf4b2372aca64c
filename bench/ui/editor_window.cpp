/*
 * Builds a window around one editor, then types into it through the same input handler an input
 * method uses.
 */
#include "editor_window.h"

#include "ui/editor/actions.h"
#include "ui/field/actions.h"

#include "gui/window.h"

namespace editor_bench {

namespace editor = zorv_ui::editor;

EditorWindow::EditorWindow(std::string_view source, std::size_t caret) {
    zorv_ui::field::register_actions(host.app().actions());
    editor::register_actions(host.app().actions());
    window = host.open({800, 600}, [this](gui::Window& w, gui::App& app) {
        if (!entity)
            entity = app.create(editor::Editor::make(w));
        return gui::Element(gui::div().size_full().overflow_hidden().track_scroll(scroll).child(
            gui::div().w(760).child(gui::view(*entity))));
    });
    window->run_until_idle();
    // The builder creates the entity during the first run, so that run must come before this.
    entity->update(host.app(), [&](editor::Editor& e, editor::Cx& cx) {
        e.set_text(source, cx);
        e.set_selection(caret, caret, false, cx);
    });
    window->window().focus(entity->read().focus, gui::InputSource::Keyboard);
    window->run_until_idle();
}

void EditorWindow::keystroke() {
    // Without a range the text goes in at the selection. Nothing takes it back, so ten keystrokes
    // leave the source ten bytes longer.
    window->window().input_handler()->replace_text_in_range(std::nullopt, "x");
    window->window().draw();
}

}
