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
#include <string>
#include <string_view>
#include <vector>

namespace zorv_ui::editor::markdown {

struct Presentation {
    std::vector<view::Block> blocks;
    std::optional<view::Range> raw;
};

// The footnote numbers of the source last presented, kept by an editor between keystrokes
// so that an edit that cannot move a footnote reference is not read again in full.
struct FootnoteMemo {
    std::string source;
    inlines::FootnoteNumbers numbers;
    bool known = false;
};

Presentation present_writing(std::string_view source, inlines::Labels const& labels = {},
                             std::optional<std::size_t> caret = std::nullopt, FootnoteMemo* memo = nullptr);

// Lower-cased footnote labels numbered in the order their references appear, as a full
// CommonMark reader with footnotes finds them.
inlines::FootnoteNumbers footnote_numbers(std::string_view source);

// The same, kept from the memo when the change from its source to `source` leaves every
// footnote reference and definition as it was; the memo then holds `source`.
inlines::FootnoteNumbers const& footnote_numbers(std::string_view source, FootnoteMemo& memo);

// Whether `after` numbers its footnotes as `before` does, judged from the one stretch where
// they differ: a change of letters, digits, spaces and sentence punctuation inside a line
// of running text, away from brackets, HTML and definitions. False whenever that cannot
// be told so cheaply.
bool same_footnote_numbering(std::string_view before, std::string_view after);

}
