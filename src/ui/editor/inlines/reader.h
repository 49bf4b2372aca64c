// reader: the inline grammar of CommonMark with strikethrough and footnote references,
// read from one block's text into events that carry their byte ranges.
//
// Written here rather than taken from a Markdown library because the editor needs the
// source range of every construct with its delimiters apart from its content, which the
// libraries at hand do not report. What it reads: backslash escapes, entity and numeric
// character references, code spans, emphasis and strong emphasis by the delimiter-run
// algorithm, strikethrough with one or two tildes, inline links and pictures (no reference
// links), URI and e-mail autolinks, raw HTML, hard and soft line breaks, and footnote
// references "[^label]" whose lower-cased label is in a given set.
#pragma once

#include "ui/editor/view/range.h"

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_ui::editor::inlines {

using view::Range;

enum class EventKind {
    Text,           // `text` is what is shown (an escape or entity shows its character)
    EmphasisStart,  // start and end events carry the range of the whole construct
    EmphasisEnd,
    StrongStart,
    StrongEnd,
    StrikeStart,
    StrikeEnd,
    Code,  // `text` is the code
    LinkStart,  // `target` and `title`
    LinkEnd,
    PictureStart,
    PictureEnd,
    FootnoteReference,  // `text` is the label as written
    SoftBreak,
    HardBreak,
    Html,  // `text` is the raw HTML
};

struct Event {
    EventKind kind = EventKind::Text;
    Range range;
    std::string text;
    std::string target;
    std::string title;
    bool operator==(Event const&) const = default;
};

// Whether a lower-cased footnote label has a definition.
using HasFootnote = std::function<bool(std::string const&)>;

// The events of `text` in document order; a reference "[^label]" is one when
// `has_footnote` takes its lower-cased label.
std::vector<Event> read(std::string_view text, HasFootnote const& has_footnote);
// The same with the lower-cased labels that have a definition.
std::vector<Event> read(std::string_view text, std::set<std::string> const& footnotes = {});

// The character a named entity ("amp" for "&amp;") stands for, or "" when the name is unknown.
std::string named_entity(std::string_view name);

}
