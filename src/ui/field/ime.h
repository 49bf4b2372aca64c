// ime: the field's input-method handler, through which the platform inserts typed and
// composed text, keeps marked text, reads text and the selection back and asks where
// the candidate window goes. The platform counts UTF-16 code units; every request
// converts at this boundary and never hands a byte offset out. The field element
// registers one for its field on every paint; a dropped field answers nothing.
#pragma once

#include "ui/field/text_field.h"

#include "gui/input_handler.h"

namespace zorv_ui::field {

class FieldInput final : public gui::InputHandler {
public:
    FieldInput(gui::WeakEntity<TextField> field, gui::Window& window, gui::Bounds element)
        : m_field(std::move(field)), m_window(window), m_element(element) {}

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
    void reset() override;

private:
    template<class F>
    auto read(F&& f) -> decltype(f(std::declval<TextField const&>()));
    gui::WeakEntity<TextField> m_field;
    gui::Window& m_window;
    gui::Bounds m_element;
};

}
