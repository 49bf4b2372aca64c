// parse: Markdown text as the view's own document model, a list of blocks whose inline
// content is lists of runs. The view and the print page draw this model; everything they
// need is resolved here: heading anchors, footnote numbers and bodies, alerts, task states,
// table alignments, chips for page and mention links, bare addresses and emoji shortcodes.
//
// Invariants of a parsed document:
// - no run has empty text;
// - two neighbouring runs never have equal marks, except chip runs, which stand alone;
// - a paragraph or heading has at least one run with text that is not blank;
// - a list's `checks` is empty (no task items) or as long as its `items`;
// - heading anchors are unique in the document; the notes block, when present, is last.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zorv_ui::markdown::parse {

enum class AlertKind : std::uint8_t { Note, Tip, Important, Warning, Caution };
enum class CellAlign : std::uint8_t { None, Left, Center, Right };
enum class ItemCheck : std::uint8_t { Unchecked, Checked, None };
enum class ScriptPosition : std::uint8_t { Normal, Superscript, Subscript };

// A run's footnote role: the superscript number of a reference to note `number`, or the
// "↩" at the end of note `number` that leads back to its first reference.
struct NoteMark {
    enum class Role : std::uint8_t { None, Reference, BackLink };
    Role role = Role::None;
    std::uint64_t number = 0;
    bool operator==(NoteMark const&) const = default;
};

struct Run {
    std::string text;
    std::optional<std::string> link;  // the target as written
    NoteMark note;
    bool strong = false;
    bool emphasis = false;
    bool strike = false;
    bool code = false;
    bool underline = false;
    bool chip = false;  // a page or mention link drawn as a pill: `link` its target, `text` its label
    ScriptPosition script = ScriptPosition::Normal;
    bool operator==(Run const&) const = default;
};
using Runs = std::vector<Run>;

// Whether two runs carry the same marks, note and link (their texts aside).
bool same_marks(Run const& a, Run const& b);

struct Block;
using Blocks = std::vector<Block>;

struct Heading {
    Runs runs;
    std::string anchor;
    std::uint8_t level = 1;
};
struct Paragraph {
    Runs runs;
};
struct List {
    std::vector<Blocks> items;
    std::vector<ItemCheck> checks;
    std::uint64_t start = 1;
    bool ordered = false;
};
struct Code {
    std::string text;                     // one trailing line feed removed
    std::optional<std::string> language;  // the first word of a fence's info string
};
struct Quote {
    Blocks blocks;
};
struct Alert {
    Blocks blocks;
    AlertKind kind = AlertKind::Note;
};
struct Table {
    std::vector<CellAlign> alignments;
    std::vector<Runs> header;
    std::vector<std::vector<Runs>> rows;
};
struct Rule {};
struct Picture {
    std::string alt;
    std::string source;  // the destination as written
};
// An invisible target made by an HTML "a" tag with an id or a name (lower-cased).
struct Anchor {
    std::string name;
};
// The footnote bodies, note 1 first.
struct Notes {
    std::vector<Blocks> notes;
};

// The variant's index is the block kind's number.
struct Block {
    std::variant<Heading, Paragraph, List, Code, Quote, Alert, Table, Rule, Picture, Anchor, Notes> value;
};

// The whole document. Never fails: any text gives a (possibly empty) list.
Blocks parse(std::string_view text);

// A long text's first blocks, parsed from a first part of it, so that a view can show
// them before the whole is parsed. The part ends before a line at the margin that follows
// a blank line, outside any fence or multi-line HTML block, and starts no list item; the
// rest's link and footnote definitions are read with it. None for a short text and when
// no such line comes early enough.
struct FirstPart {
    Blocks blocks;       // the same as the whole text's first blocks
    std::size_t length;  // of the part they stand for
};
std::optional<FirstPart> first_part(std::string_view text);

// Adds `text` with the marks of `run`: joined to the last run when its marks are the same,
// else as a new run; empty text adds nothing.
void append(Runs& runs, std::string_view text, Run const& run);
// Adds `c` to the last run unless there is none or it is code or a chip; then `c` becomes a
// run of its own with no marks.
void append_between(Runs& runs, std::string_view c);

// The finishing pass every paragraph, heading and table cell goes through: leftover "**"
// pairs become strong, bare addresses become links, shortcodes become emoji, empty runs go.
Runs finished(Runs runs);

}
