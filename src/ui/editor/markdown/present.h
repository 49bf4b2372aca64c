// present: the display blocks of a whole Markdown source, as the rich text and Markdown
// editors draw it, made anew after every change. A line-oriented reader of its own, not a
// general Markdown parser: it decides block structure line by line (quotes, list items,
// task boxes, headings, rules, fenced code, pipe tables, footnote definitions, alerts,
// paragraphs, blank lines), hides the block syntax, and hands each block's visible text
// to the inline reader.
//
// Footnote definitions, alerts and a table cell's trailing spaces holding the caret are
// shown as plain lines; the range so shown is reported as `raw`.
#pragma once

#include "ui/editor/inlines/fill.h"
#include "ui/editor/view/block.h"

#include <optional>
#include <string_view>
#include <vector>

namespace zorv_ui::editor::markdown {

struct Presentation {
    std::vector<view::Block> blocks;
    std::optional<view::Range> raw;
};

Presentation present_writing(std::string_view source, inlines::Labels const& labels = {},
                             std::optional<std::size_t> caret = std::nullopt);

// Lower-cased footnote labels numbered in the order their references appear, as a full
// CommonMark reader with footnotes finds them.
inlines::FootnoteNumbers footnote_numbers(std::string_view source);

}
