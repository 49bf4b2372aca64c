/*
 * Merges two edits of one base text, and undoes an earlier edit by the same means. Each side is
 * first reduced to a sorted list of byte-range changes against the shared base; the two lists are
 * woven into one, with colliding changes joined, and applied in a single pass. Undo treats the
 * reversed edit as one of the two sides, after checking that it does not collide with later
 * changes.
 */
#include "core/merge.h"

#include "core/merge/unit_span.h"

#include <algorithm>

namespace zorv_core::merge {

namespace {

bool is_insertion(Change const& change) { return change.from == change.to; }

// Theirs and mine in one list by `from`, theirs first on a tie. A change that starts
// inside the last entry, or at the point of a last entry that only inserts, joins it.
std::vector<Change> interleaved(std::vector<Change> const& theirs, std::vector<Change> const& mine) {
    std::vector<Change> list;
    std::size_t t = 0, m = 0;
    while (t < theirs.size() || m < mine.size()) {
        bool const take_theirs = m >= mine.size() || (t < theirs.size() && theirs[t].from <= mine[m].from);
        auto const& change = take_theirs ? theirs[t++] : mine[m++];
        if (!list.empty()) {
            auto& last = list.back();
            // Comparing with the last entry is enough because changes arrive ordered by from. For
            // base "abcd", theirs "aXd" replaces [1, 3) and mine "abY" replaces [2, 4); as 2 < 3
            // they join into [1, 4) with "XY", giving "aXY".
            if (change.from < last.to || (is_insertion(last) && last.from == change.from)) {
                last.to = std::max(last.to, change.to);
                last.inserted += change.inserted;
                continue;
            }
        }
        list.push_back(change);
    }
    return list;
}

std::string applied(std::string_view base, std::vector<Change> const& list) {
    std::string out;
    std::size_t at = 0;
    for (auto const& change : list) {
        if (change.from > at)
            out += base.substr(at, change.from - at);
        out += change.inserted;
        at = std::max(at, change.to);
    }
    if (at < base.size())
        out += base.substr(at);
    return out;
}

// Whether taking back `reverse` would disturb `since`, a change made after it.
bool conflicts(Change const& reverse, Change const& since) {
    // The comparisons are strict, so changes that only touch do not conflict. If reverse removes
    // [2, 4), an insertion at 2 or 4 is fine, but one at 3 conflicts.
    if (is_insertion(reverse))
        return since.from < reverse.from && reverse.from < since.to;
    if (is_insertion(since))
        return reverse.from < since.from && since.from < reverse.to;
    return since.from < reverse.to && reverse.from < since.to;
}

}

std::vector<Change> changes(std::string_view base, std::string_view text) {
    auto const diff = detail::diff_units(base, text);
    auto const base_starts = detail::byte_starts(diff.old_units);
    auto const text_starts = detail::byte_starts(diff.new_units);
    std::vector<Change> out;
    for (auto const& op : diff.ops) {
        if (std::holds_alternative<Equal>(op))
            continue;
        auto const s = span_of(detail::translated(op, base_starts, text_starts));
        Change change{std::string(text.substr(s.new_at, s.new_length)), s.old_at, s.old_at + s.old_length};
        if (!out.empty() && out.back().to == change.from) {
            out.back().to = change.to;
            out.back().inserted += change.inserted;
            continue;
        }
        out.push_back(std::move(change));
    }
    return out;
}

std::string merge_text(std::string_view base, std::string_view theirs, std::string_view mine) {
    if (theirs == base)
        return std::string(mine);
    // When both sides made the same edit, it must count once: "ab" turned into "aXb" by both would
    // otherwise join two insertions into "aXXb".
    if (mine == base || mine == theirs)
        return std::string(theirs);
    return applied(base, interleaved(changes(base, theirs), changes(base, mine)));
}

std::optional<std::string> take_back_text(std::string_view before, std::string_view after, std::string_view now) {
    if (after == now)
        return std::string(before);
    // Both lists are taken against after, so their offsets can be compared. With before "ab",
    // after "aXb" and now "aXbc", reverse removes [1, 2) and since inserts "c" at 3; they do not
    // conflict, and the merge gives "abc".
    auto const reverse = changes(after, before);
    auto const since = changes(after, now);
    for (auto const& r : reverse) {
        for (auto const& n : since) {
            if (conflicts(r, n))
                return std::nullopt;
        }
    }
    return merge_text(after, now, before);
}

}
