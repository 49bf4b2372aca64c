// text_input: the input-method handler of the text field and the editor, through which the
// platform inserts typed and composed text, keeps marked text (the preedit of a
// composition), reads text and the selection back and asks where the candidate window goes.
//
// The platform counts UTF-16 code units over the whole text; the handler converts every
// request at this boundary and hands the surface byte offsets only, and no byte offset goes
// out. A UTF-16 range may come in either order and is put in order; a position inside a
// surrogate pair stands for the start of its character. The surface's element registers a
// handler on every paint; a dropped surface answers nothing and takes nothing.
//
// The requests' answers are in text_input_answers.h, which only the unit that instantiates
// the handler for its surface includes; the surface's header declares that instantiation
// extern.
//
// `Surface` is a small record (what the handler needs beside the entity, such as the
// element's bounds) that says how one kind of surface answers, in byte offsets:
//   using Entity = …;
//   TextReading reading(Entity const&) const;
//   std::string text_of(Entity const&, ByteRange) const;            what the platform reads
//   std::vector<gui::Bounds> range_bounds(Entity const&, ByteRange, gui::Window&) const;
//   std::optional<std::size_t> offset_at(Entity const&, gui::Point, gui::Window&) const;
//   void insert(Entity&, std::optional<ByteRange>, std::string_view, Cx&) const;
//   void mark(Entity&, std::optional<ByteRange>, std::string_view,
//             std::optional<gui::Utf16Range> selected, Cx&) const;
//   void unmark(Entity&, Cx&) const;
//   void select(Entity&, ByteRange, Cx&) const;
//   void paste(Entity&, std::string const&, Cx&) const;
// where Cx is gui::Context<Entity>. A range of none means the marked text, else the
// selection; `selected` counts UTF-16 code units within the new marked text.
#pragma once

#include "gui/entity.h"
#include "gui/forward.h"
#include "gui/input_handler.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zorv_ui::editing {

using ByteRange = std::pair<std::size_t, std::size_t>;

// What the handler reads of a surface for one request; the text is borrowed from it.
struct TextReading {
    std::string_view text;  // the whole text
    std::size_t start = 0;  // the selection, start <= end
    std::size_t end = 0;
    bool reversed = false;
    std::optional<ByteRange> marked;
    bool disabled = false;
};

// Where the selection stands after marked text was put at `at`: `selected` (UTF-16 code
// units within the marked text, either order, each end limited to it), else a caret at the
// marked text's end.
ByteRange selection_in_marked(std::string_view marked, std::size_t at, std::optional<gui::Utf16Range> selected);

template<class Surface>
class TextInput final : public gui::InputHandler {
public:
    using Entity = typename Surface::Entity;

    TextInput(gui::WeakEntity<Entity> entity, gui::Window& window, Surface surface = {})
        : m_entity(std::move(entity)), m_window(window), m_surface(std::move(surface)) {}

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
    using Cx = gui::Context<Entity>;
    // f(entity, reading) while the surface lives, else an empty answer.
    template<class F>
    auto read(F&& f) -> decltype(f(std::declval<Entity const&>(), std::declval<TextReading const&>()));
    // f(entity, the range in bytes, cx) while the surface lives; none stays none.
    template<class F>
    void change_at(std::optional<gui::Utf16Range> range, F&& f);

    gui::WeakEntity<Entity> m_entity;
    gui::Window& m_window;
    Surface m_surface;
};

}
