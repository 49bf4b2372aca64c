/*
 * Finds the suggestion trigger that an insertion completed, then ranks the list's entries by what
 * follows it. The range opened_by gives can be handed to typed_after, which checks it against the
 * text as it is now and returns nothing once it no longer fits; matching takes the typed text.
 * Triggers, labels and typed text are all compared through folded, so ASCII width and letter case
 * make no difference.
 */
#include "ui/field/suggest.h"

#include "ui/field/edit.h"
#include "ui/text/properties.h"
#include "ui/text/scalars.h"

#include "core/utf8.h"

#include <algorithm>

namespace zorv_ui::field {
namespace {

bool on_boundary(std::string_view text, std::size_t offset) {
    return offset <= text.size() && clamp(text, offset) == offset;
}

// 0: the label begins with the needle; 1: a later word does; 2: it occurs inside a word.
std::optional<int> score(std::string_view label, std::string_view needle) {
    // An empty needle matches here, so with nothing typed every entry scores 0 and keeps its list
    // order.
    if (label.substr(0, needle.size()) == needle)
        return 0;
    std::optional<int> best;
    for (auto at = label.find(needle); at != std::string_view::npos; at = label.find(needle, at + 1)) {
        if (at > 0 && !on_boundary(label, at))
            continue;
        auto before = text::scalars_of(label.substr(0, at));
        bool word_start = before.empty() || !text::is_alphanumeric(before.back().value);
        // The lowest score over all occurrences counts: "an" in "banana an" is twice inside a
        // word, then begins one, giving 1.
        best = std::min(best.value_or(2), word_start ? 1 : 2);
    }
    return best;
}

}

bool SuggestionList::opens(SuggestionList const& list) {
    if (list.trigger.empty())
        return false;
    auto const s = text::scalars_of(list.trigger);
    return std::none_of(s.begin(), s.end(), [](auto const& c) { return text::is_white_space(c.value); });
}

char32_t narrow(char32_t c) {
    // The full-width forms lie at a fixed distance from ASCII: 0xFF21 less 0xFEE0 is 0x41, "A".
    if (c >= 0xFF01 && c <= 0xFF5E)
        return c - 0xFEE0;
    if (c == 0x3000)
        return U' ';
    return c;
}

std::string folded(std::string_view text) {
    std::string narrowed;
    for (auto const& s : text::scalars_of(text))
        zorv_core::utf8::append(narrowed, narrow(s.value));
    return text::lower_case(narrowed);
}

std::optional<Opened> opened_by(std::string_view text, std::size_t since, std::size_t caret,
                                std::vector<SuggestionList> const& lists) {
    if (!on_boundary(text, caret))
        return std::nullopt;
    std::size_t line_from = line_start(text, caret);
    auto const chars = text::scalars_of(text.substr(line_from, caret - line_from));
    // Text offset where scalar i ends: the start of the next one, or the caret after the last.
    auto end_of = [&](std::size_t i) { return line_from + (i + 1 < chars.size() ? chars[i + 1].at : caret - line_from); };
    std::optional<Opened> best;
    for (std::size_t l = 0; l < lists.size(); ++l) {
        if (!SuggestionList::opens(lists[l]))
            continue;
        // The window slides by scalars, not bytes, so a full-width trigger of three bytes can
        // match its one-byte form.
        std::size_t n = text::scalars_of(lists[l].trigger).size();
        auto const trigger = folded(lists[l].trigger);
        for (std::size_t first = 0; first + n <= chars.size(); ++first) {
            std::size_t start = line_from + chars[first].at, end = end_of(first + n - 1);
            // A trigger that ended at or before `since` was there already and must not open the
            // menu again.
            if (end <= since)
                continue;
            if (first > 0 && !text::is_white_space(chars[first - 1].value))
                continue;
            if (folded(text.substr(start, end - start)) != trigger)
                continue;
            // The trigger ending nearest the caret wins, and among equal ends the longer one. If
            // both are equal, the earlier list stays.
            if (!best || end > best->end || (end == best->end && start < best->start))
                best = Opened{l, start, end};
        }
    }
    return best;
}

std::optional<std::string> typed_after(std::string_view text, SuggestionList const& list, std::size_t start,
                                       std::size_t end, std::size_t caret) {
    // These checks come first because the substr calls below rely on ordered offsets within the
    // text.
    if (start > end || !on_boundary(text, start) || !on_boundary(text, end) || end > caret || !on_boundary(text, caret))
        return std::nullopt;
    if (folded(text.substr(start, end - start)) != folded(list.trigger))
        return std::nullopt;
    auto typed = text.substr(end, caret - end);
    if (typed.find('\n') != std::string_view::npos || zorv_core::utf8::scalar_count(typed) > max_typed)
        return std::nullopt;
    return std::string(typed);
}

std::vector<std::size_t> matching(SuggestionList const& list, std::string_view typed) {
    auto const needle = folded(typed);
    std::vector<std::pair<int, std::size_t>> scored;
    for (std::size_t i = 0; i < list.entries.size(); ++i)
        if (auto s = score(folded(list.entries[i].label), needle))
            scored.push_back({*s, i});
    // Stable, so equal scores keep list order: scores 1, 0, 1 give entries 1, 0, 2. The cap
    // applies after sorting, so a late but better match isn't cut off.
    std::stable_sort(scored.begin(), scored.end(), [](auto const& a, auto const& b) { return a.first < b.first; });
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < scored.size() && i < max_matches; ++i)
        out.push_back(scored[i].second);
    return out;
}

}
