// merge: diffs and three-way merges of whole texts, for live typing, splice edits and
// undo of text cells.
//
// Texts are compared by units: a chip, or one character (Unicode scalar value). A chip
// is an inline link written in Markdown's link form whose target starts with "page:" or
// "mention:", as in "[Plan](page:plan?id=4)"; a diff never cuts one, so a chip is kept,
// removed or inserted whole.
//
// Two ways of counting, on purpose: diff operations count characters (what live typing
// works in), while a Change gives UTF-8 byte offsets of its base, always on unit
// boundaries (what callers slice strings with). None of these functions fails.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zorv_core::merge {

// The units of a text; their concatenation is the text.
std::vector<std::string> units(std::string_view text);
// The character offset at which each unit starts, then the total: one longer than `units`.
std::vector<std::size_t> char_starts(std::vector<std::string> const& units);

// Diff operations, in characters of the old and the new text.
struct Equal {
    std::size_t old_at = 0, new_at = 0, length = 0;
    bool operator==(Equal const&) const = default;
};
struct Deletion {
    std::size_t old_at = 0, old_length = 0, new_at = 0;
    bool operator==(Deletion const&) const = default;
};
struct Insertion {
    std::size_t old_at = 0, new_at = 0, new_length = 0;
    bool operator==(Insertion const&) const = default;
};
struct Replacement {
    std::size_t old_at = 0, old_length = 0, new_at = 0, new_length = 0;
    bool operator==(Replacement const&) const = default;
};
using DiffOp = std::variant<Equal, Deletion, Insertion, Replacement>;

// Any operation as the old range it covers and the new range that takes its place.
struct Span {
    std::size_t old_at = 0, old_length = 0, new_at = 0, new_length = 0;
};
Span span_of(DiffOp const& op);

// A shortest edit script over units (Myers' linear-space algorithm, no time limit),
// grouped so that equal operations alternate with single deletions, insertions or
// replacements.
std::vector<DiffOp> diff_keeping_chips_whole(std::string_view old_text, std::string_view new_text);

// One change of a base text: bytes [from, to) of the base become `inserted`.
struct Change {
    std::string inserted;
    std::size_t from = 0;
    std::size_t to = 0;
    bool operator==(Change const&) const = default;
};

// The changes turning `base` into `text`, in order and apart from each other.
std::vector<Change> changes(std::string_view base, std::string_view text);

// Both sides' changes of `base`. Changes in separate places are all kept; overlapping
// changes become one, whose range is the union and whose text is theirs then mine.
std::string merge_text(std::string_view base, std::string_view theirs, std::string_view mine);

// `now` without the change that turned `before` into `after`, or nothing when that
// change overlaps what changed since.
std::optional<std::string> take_back_text(std::string_view before, std::string_view after, std::string_view now);

}
