// input: the editor's input-method handler, the editing core's (ui/editing/text_input.h)
// over an Editor, whose marked text and offsets span the whole source. The editor's canvas
// registers one on every paint; a dropped editor answers nothing.
#pragma once

#include "ui/editing/text_input.h"
#include "ui/editor/editor.h"

namespace zorv_ui::editor {

// How an editor answers the input method, in byte offsets of its source.
struct EditorSurface {
    using Entity = Editor;

    editing::TextReading reading(Editor const& e) const;
    std::string text_of(Editor const& e, editing::ByteRange range) const;
    std::vector<gui::Bounds> range_bounds(Editor const& e, editing::ByteRange range, gui::Window& window) const;
    std::optional<std::size_t> offset_at(Editor const& e, gui::Point point, gui::Window& window) const;
    void insert(Editor& e, std::optional<editing::ByteRange> range, std::string_view text, Cx& cx) const;
    void mark(Editor& e, std::optional<editing::ByteRange> range, std::string_view text,
              std::optional<gui::Utf16Range> selected, Cx& cx) const;
    void unmark(Editor& e, Cx& cx) const;
    void select(Editor& e, editing::ByteRange range, Cx& cx) const;
    void paste(Editor& e, std::string const& text, Cx& cx) const;
};

using EditorInput = editing::TextInput<EditorSurface>;

// Typed text as the editor takes it: control characters (below 32, and 127 to 159) dropped,
// a line feed kept only when `keep_line_feeds`.
std::string typed_text(std::string_view text, bool keep_line_feeds);

}

extern template class zorv_ui::editing::TextInput<zorv_ui::editor::EditorSurface>;
