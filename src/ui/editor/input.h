// input: the editor's input-method handler. The platform speaks UTF-16 code units of the
// whole source; every request converts at this boundary (a position inside a surrogate
// pair stands for the start of its character) and no byte offset goes out. The editor's
// canvas registers one on every paint; a dropped editor answers nothing.
#pragma once

#include "ui/editor/editor.h"

#include "gui/input_handler.h"

namespace zorv_ui::editor {

class EditorInput final : public gui::InputHandler {
public:
    EditorInput(gui::WeakEntity<Editor> editor, gui::Window& window) : m_editor(std::move(editor)), m_window(window) {}

    std::optional<std::pair<std::string, gui::Utf16Range>> text_for_range(gui::Utf16Range range) override;
    std::optional<gui::SelectedRange> selected_range(bool ignore_disabled) override;
    std::optional<gui::Utf16Range> marked_range() override;
    void unmark_text() override;
    void replace_text_in_range(std::optional<gui::Utf16Range> range, std::string const& text) override;
    void replace_and_mark_text_in_range(std::optional<gui::Utf16Range> range, std::string const& text,
                                        std::optional<gui::Utf16Range> selected) override;
    void select_range(gui::Utf16Range range) override;
    std::optional<gui::Bounds> bounds_for_range(gui::Utf16Range range) override;
    std::vector<gui::Bounds> selection_bounds(gui::Utf16Range range) override;
    std::optional<std::size_t> character_index_for_point(gui::Point point) override;
    std::size_t text_length() override;
    bool accepts_text_input() override;
    void paste() override;
    void reset() override {}

private:
    gui::WeakEntity<Editor> m_editor;
    gui::Window& m_window;
};

// Typed text as the editor takes it: control characters (below 32, and 127 to 159) dropped,
// a line feed kept only when `keep_line_feeds`.
std::string typed_text(std::string_view text, bool keep_line_feeds);

}
