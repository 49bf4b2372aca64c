// layout: what a text field shows and where each byte of it lies.
//
// A Display is the text that is laid out (the field's text, bullets for a masked field, or
// the placeholder of an empty one) with the mapping between its offsets and the field's.
// A Geometry holds the shaped hard lines of a display and their visual rows, and answers
// caret positions, hit tests and selection spans. Positions are px from the top left of
// the laid-out text before scrolling; offsets are bytes of the displayed text.
// Invariant: `rows` is never empty (no lines give one empty row whose line names nothing).
#pragma once

#include "gui/text.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace zorv_ui::field {

struct Metrics {
    gui::Font font;
    float size = 13;
    float line_height = 13 * 1.45f;
    float caret_width = 1.5f;
    float caret_height = 15;
    static Metrics for_size(std::string family, float size);
};

struct Plain {};
struct Placeholder {};
struct Bullets {
    std::vector<std::size_t> starts;  // grapheme cluster starts of the field's text
    std::size_t text_len = 0;
};
using Mapping = std::variant<Plain, Placeholder, Bullets>;

inline constexpr std::string_view bullet = "\xE2\x80\xA2";  // U+2022

struct Display {
    std::string text;
    Mapping mapping = Plain{};

    static Display plain(std::string text);
    static Display bullets(std::string_view text);
    static Display placeholder(std::string text);
    // Byte range of the field's text to a byte range of the displayed text.
    std::pair<std::size_t, std::size_t> to_display_range(std::size_t start, std::size_t end) const;
    std::size_t to_display(std::size_t offset) const { return to_display_range(offset, offset).first; }
    std::size_t to_text_offset(std::size_t displayed) const;
};

struct Line {
    std::size_t start = 0;  // in the displayed text
    gui::WrappedLine line;
    std::vector<gui::TextRun> runs;  // the runs this line was shaped with
};

struct VisualRow {
    std::size_t start = 0;
    std::size_t end = 0;
    std::size_t line = 0;
    float x = 0;      // where the row begins in its line's unwrapped layout
    float width = 0;
    bool soft_wrapped = false;
    bool operator==(VisualRow const&) const = default;
};

struct RowX {
    std::size_t row = 0;
    float x = 0;
    bool operator==(RowX const&) const = default;
};

struct Caret {
    std::size_t offset = 0;
    bool after_wrap = true;
    bool operator==(Caret const&) const = default;
};

struct Span {
    std::size_t row = 0;
    float x0 = 0;
    float x1 = 0;
    bool operator==(Span const&) const = default;
};

struct Geometry {
    std::vector<Line> lines;
    std::vector<VisualRow> rows;
    float line_height = 0;

    static Geometry make(std::vector<Line> lines, float line_height);
    RowX position(std::size_t offset, bool after_wrap) const;
    Caret caret_at(float x, float y) const;
    std::size_t character_at(float x, float y) const;
    std::vector<Span> selection_spans(std::size_t start, std::size_t end, float extent) const;
    // The row a caret at the offset shows on (position's choice).
    std::size_t row_of(std::size_t offset, bool after_wrap) const;

private:
    std::size_t row_at_y(float y) const;
};

// Shapes each hard line of the text ("\n" separates them) with its share of the runs; a
// wrap width wraps the lines. A failed shaping (an empty layout for a non-empty line)
// gives no lines at all.
std::vector<Line> shape_lines(gui::TextShaper& shaper, std::string_view text, std::vector<gui::TextRun> const& runs,
                              float size, float line_height, std::optional<float> wrap_width);

}
