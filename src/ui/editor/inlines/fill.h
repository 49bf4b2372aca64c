// fill: the inline content of one display block: its text with strong, emphasis, strike
// and code runs, links, page and mention chips, pictures and footnote numbers, the inline
// syntax hidden, every shown piece mapped to where it lies in the source.
#pragma once

#include "ui/editor/view/block.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_ui::editor::inlines {

// Given a chip's link and the label written in the source, a label to show instead.
using Labels = std::function<std::optional<std::string>(view::Link const&, std::string_view)>;
// Lower-cased footnote label to its reference number.
using FootnoteNumbers = std::map<std::string, std::uint64_t>;

// Fills `block` from its source line ranges (one or more); may turn a Paragraph into a Picture.
void fill(view::Block& block, std::string_view source, std::vector<view::Range> const& lines, Labels const& labels,
          FootnoteNumbers const& numbers);

// Pushes a stretch of source as shown text. A pair of "**" that a CommonMark reader left as
// text (next to punctuation, inside CJK text) still shows strong when the text between is
// not empty and neither begins nor ends with white space.
void push_literal(view::Block& block, std::string_view source, view::Range range, view::Style const& style);

// "<br>", "<br/>" or "<br />", white space trimmed and ASCII case ignored.
bool is_a_line_break(std::string_view html);

// The thin space that stands on each side of a chip's label.
inline constexpr std::string_view thin_space = "\xE2\x80\x89";

}
