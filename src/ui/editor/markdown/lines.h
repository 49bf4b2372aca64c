// lines: the line classifiers of the editor's Markdown: quote markers, list markers, task
// boxes, headings, fences, footnote labels and thematic breaks, each over one line of the
// source. The presentation decides block structure with them, and the editing operations
// use `line_prefix` to continue or end list items and quotes.
//
// Columns: a space counts 1, a tab advances to the next multiple of 4.
#pragma once

#include "ui/editor/view/range.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_ui::editor::markdown {

using view::Range;

// The source split at every "\n" (the newline excluded); a carriage return stays in its line.
std::vector<Range> lines_of(std::string_view source);
// The line holding `offset`: from after the previous "\n" to the next "\n" or the end.
Range line_at(std::string_view source, std::size_t offset);

struct ListMarker {
    std::size_t indent = 0;   // columns before the marker
    std::uint64_t number = 0; // 0 for bullets
    std::size_t content = 0;  // offset where the content begins
    std::size_t column = 0;   // the content column
    bool numbered = false;
    char marker = '-';        // the bullet, or "." or ")" for numbers
    std::size_t at = 0;       // offset of the marker
};
std::optional<ListMarker> list_marker(std::string_view source, std::size_t start, std::size_t end);

struct TaskBox {
    Range box;  // the byte between the brackets
    bool checked = false;
    std::size_t after = 0;  // after the box and its one space or tab, or the line end
};
std::optional<TaskBox> task(std::string_view source, std::size_t start, std::size_t end);

struct Atx {
    std::uint8_t level = 1;
    Range content;  // offsets into the text given
};
std::optional<Atx> atx(std::string_view text);

struct Fence {
    std::size_t length = 0;
    char marker = '`';
    std::string info;
};
std::optional<Fence> fence(std::string_view text);

std::optional<std::string> note_label(std::string_view text);
bool is_thematic_break(std::string_view text);
bool starts_block(std::string_view text);
bool is_blank(std::string_view text);

struct Item {
    bool bullet = true;
    char marker = '-';
    std::uint64_t number = 0;
    std::size_t indent = 0;
    std::size_t indent_end = 0;
    std::size_t content = 0;
    std::size_t width = 0;
    bool task = false;
    std::size_t text = 0;
};

struct LinePrefix {
    std::size_t quotes = 0;
    std::size_t after_quotes = 0;
    std::optional<Item> item;
};
LinePrefix line_prefix(std::string_view source, std::size_t offset);

struct Quotes {
    std::size_t depth = 0;
    std::size_t inner = 0;  // after the last marker and its one space
};
// Quote markers from `start`: at most 3 spaces, ">" and one optional space, repeated.
Quotes quotes_of(std::string_view source, std::size_t start, std::size_t end);

// The substring, or "" when the range is out of bounds or off a character boundary.
std::string_view text(std::string_view source, std::size_t start, std::size_t end);

// Columns of the spaces and tabs from `start`, and the offset after them.
std::pair<std::size_t, std::size_t> indentation(std::string_view source, std::size_t start, std::size_t end);

}
