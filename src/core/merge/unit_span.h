// unit_span: the units of a text as byte ranges, for the diff and the merge. A unit is
// a chip (a Markdown link to "page:" or "mention:") or one character; an invalid UTF-8
// byte counts as a character of its own, so that no byte is ever lost.
#pragma once

#include "core/merge.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace zorv_core::merge::detail {

struct UnitSpan {
    std::size_t start = 0;   // byte offset in the text
    std::size_t length = 0;  // bytes
    std::size_t chars = 0;   // characters
};

std::vector<UnitSpan> unit_spans(std::string_view text);
// Characters, with an invalid byte counted as one.
std::size_t char_count(std::string_view text);

// A run of units equal in both lists: old units [old_at, old_at+length) match new units
// [new_at, new_at+length).
struct Match {
    std::size_t old_at = 0;
    std::size_t new_at = 0;
    std::size_t length = 0;
};

// A longest common subsequence of two lists of unit ids, as runs in increasing order,
// found with Myers' linear-space algorithm.
std::vector<Match> common_runs(std::vector<int> const& old_ids, std::vector<int> const& new_ids);

}

namespace zorv_core::merge::detail {

// A diff of two texts in unit indices, with the units' byte spans for translation.
struct UnitDiff {
    std::vector<UnitSpan> old_units;
    std::vector<UnitSpan> new_units;
    std::vector<DiffOp> ops;  // positions and lengths count units
};

UnitDiff diff_units(std::string_view old_text, std::string_view new_text);

}

namespace zorv_core::merge::detail {

// An operation in unit indices turned into offsets of the given unit starts.
DiffOp translated(DiffOp const& op, std::vector<std::size_t> const& old_starts, std::vector<std::size_t> const& new_starts);
// Offsets of each unit's start, plus the total: in bytes, or in characters.
std::vector<std::size_t> byte_starts(std::vector<UnitSpan> const& units);
std::vector<std::size_t> char_starts(std::vector<UnitSpan> const& units);

}
