/*
 * Diffs two texts as lists of units and gives the result in characters or bytes. Each text is cut
 * into units, the units become integer ids, common_runs finds the equal runs, and the gaps between
 * runs become operations. Those operations still count units, so translated must convert them with
 * the start offsets of both texts before a caller can use them on the texts themselves.
 */
#include "core/merge.h"

#include "core/merge/unit_span.h"
#include "core/overloaded.h"

#include <string_view>
#include <unordered_map>

namespace zorv_core::merge {

namespace detail {

namespace {

// Each distinct unit text gets one small id, so that the diff compares integers.
class UnitIds {
public:
    // Both texts must go through the same UnitIds, or equal units could get different ids. A new
    // unit takes the map's size before insertion: units a, b, a give 0, 1, 0, and a second text b,
    // c then gives 1, 2.
    std::vector<int> of(std::string_view text, std::vector<UnitSpan> const& spans) {
        std::vector<int> ids;
        ids.reserve(spans.size());
        for (auto const& span : spans) {
            auto [it, added] = m_ids.try_emplace(text.substr(span.start, span.length), static_cast<int>(m_ids.size()));
            ids.push_back(it->second);
        }
        return ids;
    }
private:
    std::unordered_map<std::string_view, int> m_ids;  // views into the texts being compared
};

// At least one length must be above zero, since two zeros would give an insertion of nothing.
// grouped checks this before each call.
DiffOp gap(std::size_t old_at, std::size_t old_length, std::size_t new_at, std::size_t new_length) {
    if (old_length > 0 && new_length > 0)
        return Replacement{old_at, old_length, new_at, new_length};
    if (old_length > 0)
        return Deletion{old_at, old_length, new_at};
    return Insertion{old_at, new_at, new_length};
}

// Equal runs alternate with one operation for everything between them.
std::vector<DiffOp> grouped(std::vector<Match> const& runs, std::size_t old_size, std::size_t new_size) {
    std::vector<DiffOp> ops;
    std::size_t old_at = 0, new_at = 0;
    // Units abc against axc have the runs (0,0,1) and (2,2,1), which give Equal{0,0,1},
    // Replacement{1,1,1,1}, Equal{2,2,1}. old_at and new_at mark the end of the last run on each
    // side.
    for (auto const& run : runs) {
        if (run.old_at > old_at || run.new_at > new_at)
            ops.push_back(gap(old_at, run.old_at - old_at, new_at, run.new_at - new_at));
        ops.push_back(Equal{run.old_at, run.new_at, run.length});
        old_at = run.old_at + run.length;
        new_at = run.new_at + run.length;
    }
    if (old_size > old_at || new_size > new_at)
        ops.push_back(gap(old_at, old_size - old_at, new_at, new_size - new_at));
    return ops;
}

// Offsets of unit starts by a measure of each unit (its characters or its bytes), plus the total.
template<class Measure>
std::vector<std::size_t> starts_by(std::vector<UnitSpan> const& units, Measure measure) {
    std::vector<std::size_t> starts{0};
    starts.reserve(units.size() + 1);
    for (auto const& unit : units)
        starts.push_back(starts.back() + measure(unit));
    return starts;
}

}

UnitDiff diff_units(std::string_view old_text, std::string_view new_text) {
    UnitDiff diff{unit_spans(old_text), unit_spans(new_text), {}};
    UnitIds ids;
    auto const old_ids = ids.of(old_text, diff.old_units);
    auto const new_ids = ids.of(new_text, diff.new_units);
    diff.ops = grouped(common_runs(old_ids, new_ids), old_ids.size(), new_ids.size());
    return diff;
}

DiffOp translated(DiffOp const& op, std::vector<std::size_t> const& old_starts, std::vector<std::size_t> const& new_starts) {
    auto const s = span_of(op);
    // The starts hold one entry more than there are units, so an operation that reaches the last
    // unit can still look up its end. With byte starts {0, 2, 3}, deleting unit 1 becomes offset
    // 2, length 1.
    auto const old_at = old_starts[s.old_at], old_length = old_starts[s.old_at + s.old_length] - old_at;
    auto const new_at = new_starts[s.new_at], new_length = new_starts[s.new_at + s.new_length] - new_at;
    // Equal units have the same text, so the length measured on the old side also holds for the
    // new one.
    if (std::holds_alternative<Equal>(op))
        return Equal{old_at, new_at, old_length};
    return gap(old_at, old_length, new_at, new_length);
}

std::vector<std::size_t> byte_starts(std::vector<UnitSpan> const& units) {
    return starts_by(units, [](UnitSpan const& unit) { return unit.length; });
}

std::vector<std::size_t> char_starts(std::vector<UnitSpan> const& units) {
    return starts_by(units, [](UnitSpan const& unit) { return unit.chars; });
}

}

Span span_of(DiffOp const& op) {
    return std::visit(Overloaded{
        [](Equal const& e) { return Span{e.old_at, e.length, e.new_at, e.length}; },
        [](Deletion const& d) { return Span{d.old_at, d.old_length, d.new_at, 0}; },
        [](Insertion const& i) { return Span{i.old_at, 0, i.new_at, i.new_length}; },
        [](Replacement const& r) { return Span{r.old_at, r.old_length, r.new_at, r.new_length}; }}, op);
}

std::vector<DiffOp> diff_keeping_chips_whole(std::string_view old_text, std::string_view new_text) {
    auto diff = detail::diff_units(old_text, new_text);
    auto const old_starts = detail::char_starts(diff.old_units);
    auto const new_starts = detail::char_starts(diff.new_units);
    for (auto& op : diff.ops)
        op = detail::translated(op, old_starts, new_starts);
    return diff.ops;
}

}
