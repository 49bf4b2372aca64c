#include "ui/field/history.h"

#include "ui/field/edit.h"
#include "ui/text/properties.h"
#include "ui/text/scalars.h"

#include <algorithm>

namespace zorv_ui::field {

Replacement replacement_between(std::string_view before, std::string_view after) {
    auto c = follow_change(before, after);
    return {c.prefix, std::string(before.substr(c.prefix, c.old_len - c.prefix - c.suffix)),
            std::string(after.substr(c.prefix, c.new_len - c.prefix - c.suffix))};
}

namespace {

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}

// The common ends end on character boundaries, as follow_change's do.
Replacement shared_replacement(FieldText const& before, FieldText const& after) {
    std::size_t const L = before.size(), N = after.size();
    std::size_t p = common_prefix(before, after);
    while (p > 0 && ((p < L && is_continuation(before[p])) || (p < N && is_continuation(after[p]))))
        --p;
    std::size_t s = common_suffix(before, after, std::min(L, N) - p);
    while (s > 0 && is_continuation(before[L - s]))
        --s;
    return {p, before.substr(p, L - p - s), after.substr(p, N - p - s)};
}

namespace {

// Whether the second replacement (in the text the first one made) touches or overlaps
// what the first inserted, so both can be one.
bool adjoins(Replacement const& first, Replacement const& second) {
    return second.at <= first.at + first.inserted.size() && second.at + second.removed.size() >= first.at;
}

// The first replacement, then the second, as one replacement of the text before both.
Replacement composed(Replacement const& first, Replacement const& second) {
    std::size_t const lo = std::min(first.at, second.at);
    std::size_t const first_end = first.at + first.inserted.size();
    std::size_t const second_end = second.at + second.removed.size();
    std::size_t const hi = std::max(first_end, second_end);
    Replacement out;
    out.at = lo;
    // Around what the first inserted, the second removed bytes the first never touched.
    if (second.at < first.at)
        out.removed += second.removed.substr(0, first.at - second.at);
    out.removed += first.removed;
    if (hi > first_end)
        out.removed += second.removed.substr(first_end - second.at);
    // Around what the second inserted, what the first inserted stays.
    if (first.at < second.at)
        out.inserted += first.inserted.substr(0, second.at - first.at);
    out.inserted += second.inserted;
    if (hi > second_end)
        out.inserted += first.inserted.substr(second_end - first.at);
    return out;
}

std::size_t carried(std::size_t position, Replacement const& change) {
    std::size_t const end = change.at + change.removed.size();
    if (position >= end)
        return position - change.removed.size() + change.inserted.size();
    return std::min(position, change.at);
}

Selection carried(Selection selection, Replacement const& change) {
    return {carried(selection.start, change), carried(selection.end, change), selection.reversed};
}

}

bool History::continues(Replacement const& change, Selection const& before, StepKind kind, bool starts_with_letter) const {
    if (m_steps.empty() || kind == StepKind::Other)
        return false;
    auto const& last = m_steps.back();
    if (!last.open || last.kind != kind || !(last.after == before) || !adjoins(last.change, change))
        return false;
    return !(kind == StepKind::Typing && last.ends_in_space && starts_with_letter);
}

void History::record(Replacement change, Selection before, Selection after, StepKind kind) {
    m_redo.clear();
    auto const scalars = text::scalars_of(change.inserted);
    bool ends_in_space = !scalars.empty() && text::is_white_space(scalars.back().value);
    bool starts_with_letter = !scalars.empty() && !text::is_white_space(scalars.front().value);
    if (continues(change, before, kind, starts_with_letter)) {
        auto& last = m_steps.back();
        std::size_t const made_end = last.change.at + last.change.inserted.size();
        if (change.removed.empty() && change.at == made_end)
            last.change.inserted += change.inserted;  // typing on: no copy of the step so far
        else
            last.change = composed(last.change, change);
        last.after = after;
        last.ends_in_space = ends_in_space;
        return;
    }
    close_last();
    if (m_steps.size() >= max_steps)
        m_steps.erase(m_steps.begin());
    m_steps.push_back({std::move(change), before, after, ends_in_space, true, kind});
}

std::optional<Undoing> History::undo() {
    if (m_steps.empty())
        return std::nullopt;
    auto step = std::move(m_steps.back());
    m_steps.pop_back();
    step.open = false;
    Undoing out{step.change.at, step.change.inserted.size(), step.change.removed, step.before};
    m_redo.push_back(std::move(step));
    return out;
}

std::optional<Undoing> History::redo() {
    if (m_redo.empty())
        return std::nullopt;
    auto step = std::move(m_redo.back());
    m_redo.pop_back();
    Undoing out{step.change.at, step.change.removed.size(), step.change.inserted, step.after};
    m_steps.push_back(std::move(step));
    return out;
}

void History::clear() {
    m_steps.clear();
    m_redo.clear();
}

void History::close_last() {
    if (!m_steps.empty())
        m_steps.back().open = false;
}

void History::changed_outside(Replacement const& change) {
    m_redo.clear();
    close_last();
    // Carried back through the steps from the newest: `outside` is always in the text the
    // step being looked at leaves.
    Replacement outside = change;
    for (std::size_t i = m_steps.size(); i-- > 0;) {
        auto& step = m_steps[i];
        std::size_t const made_end = step.change.at + step.change.inserted.size();
        std::size_t const outside_end = outside.at + outside.removed.size();
        if (outside_end <= step.change.at) {
            step.after = carried(step.after, outside);
            step.before = carried(step.before, outside);
            step.change.at = step.change.at - outside.removed.size() + outside.inserted.size();
        } else if (outside.at >= made_end) {
            step.after = carried(step.after, outside);
            outside.at = outside.at - step.change.inserted.size() + step.change.removed.size();
            step.before = carried(step.before, outside);
        } else {
            // The change overlaps what this step made: it and every older step can't be
            // taken back any more.
            m_steps.erase(m_steps.begin(), m_steps.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            return;
        }
    }
}

}
