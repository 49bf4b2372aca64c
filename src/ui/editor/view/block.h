// block: the display blocks of an editor's source. A block carries the text that is drawn
// (the source with its Markdown syntax taken out) and the map between offsets in that text
// and byte offsets in the source.
//
// Invariants of a block filled through Block::push:
// - `segments` cover `text` in display order without gaps or overlaps, and their source
//   ranges ascend without overlap; a source byte no segment covers is hidden syntax;
// - a segment that is not atomic shows its source bytes unchanged (equal lengths); an
//   atomic one stands for its whole source range as one unit;
// - `styles` cover every non-empty run of `text`, and neighbouring runs differ.
#pragma once

#include "ui/editor/highlight/token.h"
#include "ui/editor/table/lines.h"
#include "ui/editor/view/range.h"

#include "core/pages.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zorv_ui::editor::view {

struct PageLink {
    std::string page;
    zorv_core::pages::Params params;  // insertion order kept
    // Equal pages and equal parameter maps, whatever the order of the parameters.
    bool operator==(PageLink const& other) const;
};

struct WebLink {
    std::string target;
    bool operator==(WebLink const&) const = default;
};
struct MentionLink {
    std::string value;
    bool operator==(MentionLink const&) const = default;
};
using Link = std::variant<WebLink, PageLink, MentionLink>;

struct Style {
    std::optional<Link> link;
    bool strong = false;
    bool emphasis = false;
    bool strike = false;
    bool code = false;
    bool picture = false;  // a picture's alternative text
    bool note = false;     // a footnote reference number, drawn raised
    std::optional<highlight::Token> token;
    bool operator==(Style const&) const = default;
};

struct StyleRun {
    Range display;
    Style style;
    bool operator==(StyleRun const&) const = default;
};

struct Segment {
    Range display;
    Range source;
    bool atomic = false;
    bool operator==(Segment const&) const = default;
};

struct Place {
    std::size_t row = 0;  // 0 is the header row
    std::size_t column = 0;
    table::Align align = table::Align::None;
    bool written = true;
    bool operator==(Place const&) const = default;
};

struct Bullet {
    bool operator==(Bullet const&) const = default;
};
struct Numbered {
    std::uint64_t number = 0;
    bool operator==(Numbered const&) const = default;
};
struct Task {
    bool checked = false;
    Range box;  // the byte between the brackets
    bool operator==(Task const&) const = default;
};
using ItemMark = std::variant<Bullet, Numbered, Task>;

struct Quote {
    bool operator==(Quote const&) const = default;
};
struct Item {
    bool first = false;  // the block whose line carries this item's marker
    ItemMark mark;
    bool operator==(Item const&) const = default;
};
using Container = std::variant<Quote, Item>;

struct Paragraph {
    bool operator==(Paragraph const&) const = default;
};
struct Heading {
    std::uint8_t level = 1;
    bool operator==(Heading const&) const = default;
};
struct Code {
    std::string language;
    bool operator==(Code const&) const = default;
};
struct Rule {
    bool operator==(Rule const&) const = default;
};
struct Picture {
    std::string alt;
    std::string target;
    bool operator==(Picture const&) const = default;
};
struct CodeLine {
    bool operator==(CodeLine const&) const = default;
};
struct Footnote {
    std::optional<std::uint64_t> number;
    bool operator==(Footnote const&) const = default;
};
struct Alert {
    bool operator==(Alert const&) const = default;
};
// Drawn from its source by the Markdown view rather than from `text`.
struct Note {
    std::variant<Footnote, Alert> what;
    bool operator==(Note const&) const = default;
};
struct Cell {
    Place place;
    bool operator==(Cell const&) const = default;
};
using BlockKind = std::variant<Paragraph, Heading, Code, Rule, Picture, CodeLine, Note, Cell>;

struct Block {
    BlockKind kind;
    std::vector<Container> containers;  // outermost first
    std::string text;
    std::vector<Segment> segments;
    std::vector<StyleRun> styles;
    std::vector<Range> spans;  // inline constructs with their delimiters, in opening order
    Range whole;
    Range content;

    // Appends one piece: text shown for the source range.
    void push(std::string_view shown, Range source, bool atomic, Style const& style);
    std::size_t to_display(std::size_t source) const;
    std::size_t to_source(std::size_t display, bool toward_end) const;
    bool operator==(Block const&) const = default;
};

template<class T>
bool is(BlockKind const& kind) { return std::holds_alternative<T>(kind); }

// The list depth (number of Item containers) and quote count of a block.
std::size_t list_depth(Block const& b);
std::size_t quote_count(Block const& b);
// The innermost container when it is an Item, else null.
Item const* innermost_item(Block const& b);
bool is_marker_block(Block const& b);

}
