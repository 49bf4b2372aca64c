// ime: the field's input-method handler, the editing core's (ui/editing/text_input.h) over
// a TextField, through which the platform inserts typed and composed text, keeps marked
// text, reads text and the selection back and asks where the candidate window goes. The
// field element registers one for its field on every paint; a dropped field answers
// nothing. A password field reads back as one bullet per UTF-16 code unit.
#pragma once

#include "ui/editing/text_input.h"
#include "ui/field/text_field.h"

namespace zorv_ui::field {

// How a field answers the input method, in byte offsets. `element` is the field element's
// bounds as painted, where the rectangles of ranges are measured.
struct FieldSurface {
    using Entity = TextField;
    FieldSurface(gui::Bounds element) : element(element) {}  // NOLINT: implicit, so FieldInput takes the bounds

    editing::TextReading reading(TextField const& f) const;
    std::string text_of(TextField const& f, editing::ByteRange range) const;
    std::vector<gui::Bounds> range_bounds(TextField const& f, editing::ByteRange range, gui::Window& window) const;
    std::optional<std::size_t> offset_at(TextField const& f, gui::Point point, gui::Window& window) const;
    void insert(TextField& f, std::optional<editing::ByteRange> range, std::string_view text, Cx& cx) const;
    void mark(TextField& f, std::optional<editing::ByteRange> range, std::string_view text,
              std::optional<gui::Utf16Range> selected, Cx& cx) const;
    void unmark(TextField& f, Cx& cx) const;
    void select(TextField& f, editing::ByteRange range, Cx& cx) const;
    void paste(TextField& f, std::string const& text, Cx& cx) const;

    gui::Bounds element;
};

using FieldInput = editing::TextInput<FieldSurface>;

}

extern template class zorv_ui::editing::TextInput<zorv_ui::field::FieldSurface>;
