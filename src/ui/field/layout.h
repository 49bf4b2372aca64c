// layout: what a text field shows and where each byte of it lies.
//
// A Display is the text that is laid out (the field's text, bullets for a masked field, or
// the placeholder of an empty one) with the mapping between its offsets and the field's.
// A Geometry holds the shaped hard lines of a display and their visual rows, and answers
// caret positions, hit tests and selection spans. Positions are px from the top left of
// the laid-out text before scrolling; offsets are bytes of the displayed text.
// Invariant: `rows` is never empty (no lines give one empty row whose line names nothing).
//
// Laying a text out again after an edit reshapes only the hard lines the edit touched
// (relay_lines): the others are shared with the layout before, so a key press in a long
// text costs its own line. A relaid layout equals a fresh one.
#pragma once

#include "ui/field/field_text.h"

#include "gui/text.h"

#include <cstddef>
#include <memory>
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
    FieldText text;  // shared, never changed
    Mapping mapping = Plain{};

    static Display plain(FieldText text);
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

// A hard line as shaped and wrapped, with its rows counted from the line's start (`line`
// 0); layouts share it while the line's bytes and runs hold.
struct ShapedLine {
    gui::WrappedLine line;
    std::vector<gui::TextRun> runs;
    std::vector<VisualRow> rows;
    float width = 0;             // of the unwrapped line
    std::size_t row_count = 0;   // the wrapped line's
    static std::shared_ptr<ShapedLine const> make(gui::WrappedLine line, std::vector<gui::TextRun> runs);
};

struct LaidLine {
    std::size_t start = 0;      // in the displayed text
    std::size_t first_row = 0;  // its first entry of Geometry::rows
    std::shared_ptr<ShapedLine const> shaped;
    gui::WrappedLine const& line() const { return shaped->line; }
    std::vector<gui::TextRun> const& runs() const { return shaped->runs; }
};

// A run of consecutive lines and their rows, with offsets, line and row numbers counted
// from the block's own start; layouts share the blocks an edit did not reach.
struct LineBlock {
    std::vector<LaidLine> lines;
    std::vector<VisualRow> rows;
    std::size_t wrapped_rows = 0;
    float widest_line = 0;
    float widest_row = 0;
    static std::shared_ptr<LineBlock const> make(std::vector<LaidLine> lines, std::size_t start);
};

// Where each block of a layout stands.
struct PlacedBlock {
    std::shared_ptr<LineBlock const> block;
    std::size_t start = 0;
    std::size_t first_line = 0;
    std::size_t first_row = 0;
};

struct BlockIndex {
    std::vector<PlacedBlock> blocks;
    std::size_t line_count = 0;
    std::size_t row_count = 0;
    std::size_t block_of_line(std::size_t line) const;
    std::size_t block_of_row(std::size_t row) const;
};

// The lines and the rows of a layout read like lists; their entries are made on reading.
template<class T, class Read>
class BlockList {
public:
    explicit BlockList(std::shared_ptr<BlockIndex const> index = {}) : m_index(std::move(index)) {}
    std::size_t size() const { return Read::size(m_index.get()); }
    bool empty() const { return size() == 0; }
    T operator[](std::size_t i) const { return Read::at(*m_index, i); }
    T front() const { return (*this)[0]; }
    T back() const { return (*this)[size() - 1]; }
    class iterator {
    public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        iterator(BlockList const* list, std::size_t i) : m_list(list), m_i(i) {}
        T operator*() const { return (*m_list)[m_i]; }
        iterator& operator++() {
            ++m_i;
            return *this;
        }
        iterator operator++(int) {
            auto was = *this;
            ++m_i;
            return was;
        }
        bool operator==(iterator const& o) const { return m_i == o.m_i; }

    private:
        BlockList const* m_list = nullptr;
        std::size_t m_i = 0;
    };
    iterator begin() const { return {this, 0}; }
    iterator end() const { return {this, size()}; }
    bool operator==(BlockList const& o) const {
        if (size() != o.size())
            return false;
        for (std::size_t i = 0; i < size(); ++i)
            if (!((*this)[i] == o[i]))
                return false;
        return true;
    }

private:
    std::shared_ptr<BlockIndex const> m_index;
};

struct ReadLine {
    static std::size_t size(BlockIndex const* index) { return index ? index->line_count : 0; }
    static LaidLine at(BlockIndex const& index, std::size_t i);
};
// Without lines there is one empty row, whose line names no line.
struct ReadRow {
    static std::size_t size(BlockIndex const* index) { return index && index->row_count > 0 ? index->row_count : 1; }
    static VisualRow at(BlockIndex const& index, std::size_t i);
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
    std::shared_ptr<BlockIndex const> index;
    BlockList<LaidLine, ReadLine> lines;
    BlockList<VisualRow, ReadRow> rows;
    float line_height = 0;
    std::size_t wrapped_rows = 0;  // the rows of the lines (0 without lines, where `rows` has its one)
    float widest_line = 0;         // the widest unwrapped line
    float widest_row = 0;

    static Geometry make(std::vector<Line> lines, float line_height);
    // `first_row` of the lines is set here.
    static Geometry make(std::vector<LaidLine> lines, float line_height);
    static Geometry make(std::vector<PlacedBlock> blocks, float line_height);
    RowX position(std::size_t offset, bool after_wrap) const;
    Caret caret_at(float x, float y) const;
    std::size_t character_at(float x, float y) const;
    std::vector<Span> selection_spans(std::size_t start, std::size_t end, float extent) const;
    // The row a caret at the offset shows on (position's choice).
    std::size_t row_of(std::size_t offset, bool after_wrap) const;

    // The first row whose end is at or after the offset, or the number of rows.
    std::size_t first_row_ending_at_or_after(std::size_t offset) const;

private:
    std::size_t row_at_y(float y) const;
};

// Shapes each hard line of the text ("\n" separates them) with its share of the runs; a
// wrap width wraps the lines. A failed shaping (an empty layout for a non-empty line)
// gives no lines at all.
std::vector<Line> shape_lines(gui::TextShaper& shaper, std::string_view text, std::vector<gui::TextRun> const& runs,
                              float size, float line_height, std::optional<float> wrap_width);

// A layout and what it was made of, to be laid out again after an edit.
struct LaidOut {
    FieldText text;
    std::vector<gui::TextRun> runs;
    std::shared_ptr<Geometry const> geometry;  // no lines when shaping failed
};

// The layout of `text` as Geometry::make of shape_lines gives it, with the same shaper,
// size, line height and wrap width as `before` was laid out with: a line whose bytes and
// runs are those of a line of `before` is taken from it (moved to its new start), the
// others are shaped, and blocks of lines the edit did not reach are shared whole.
// Without `before` every line is shaped.
Geometry relay(gui::TextShaper& shaper, FieldText const& text, std::vector<gui::TextRun> const& runs, float size,
               float line_height, std::optional<float> wrap_width, LaidOut const* before);

}
