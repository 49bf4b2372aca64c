/*
 * Builds display blocks piece by piece and translates offsets between the drawn text and the
 * source. Each pushed piece adds a segment, and both translations walk those segments in order, so
 * they depend on pieces being pushed in source order. The remaining helpers read a block's nesting
 * from its containers.
 */
#include "ui/editor/view/block.h"

#include <algorithm>

namespace zorv_ui::editor::view {

bool PageLink::operator==(PageLink const& other) const {
    // The size test is needed because the search below runs one way only: {a} would otherwise
    // equal {a, b}.
    if (page != other.page || params.members.size() != other.params.members.size())
        return false;
    return std::all_of(params.members.begin(), params.members.end(), [&](auto const& m) {
        auto const* v = other.params.find(m.key);
        return v && *v == m.value;
    });
}

void Block::push(std::string_view shown, Range source, bool atomic, Style const& style) {
    auto const old = text.size();
    text.append(shown);
    Range display{old, text.size()};
    segments.push_back({display, source, atomic});
    // An empty piece keeps its segment, so its source range stays mapped, but gets no style run.
    if (shown.empty())
        return;
    if (!styles.empty() && styles.back().display.end == old && styles.back().style == style)
        styles.back().display.end = display.end;
    else
        styles.push_back({display, style});
}

std::size_t Block::to_display(std::size_t source) const {
    if (segments.empty())
        return 0;
    for (auto const& s : segments) {
        // Hidden syntax before a segment snaps to its start. For "**bold**", with source 2 to 6
        // shown as 0 to 4, offset 1 gives 0 and offset 7 gives 4.
        if (source < s.source.start)
            return s.display.start;
        if (source <= s.source.end) {
            if (!s.atomic)
                return s.display.start + (source - s.source.start);
            if (source == s.source.end)
                return s.display.end;
            // Nearer edge wins and a tie goes to the start: in source 10 to 14, 12 gives the start
            // and 13 the end.
            return source - s.source.start <= s.source.end - source ? s.display.start : s.display.end;
        }
    }
    return segments.back().display.end;
}

// One display edge can match several source offsets. In "a**b**", display 1 matches source 1 and
// 3, and `toward_end` picks 3.
std::size_t Block::to_source(std::size_t display, bool toward_end) const {
    std::vector<std::size_t> candidates;
    if (display == 0)
        candidates.push_back(content.start);
    if (display >= text.size())
        candidates.push_back(content.end);
    for (auto const& s : segments) {
        if (display > s.display.start && display < s.display.end)
            return s.atomic ? s.source.end : s.source.start + (display - s.display.start);
        if (display == s.display.start)
            candidates.push_back(s.source.start);
        if (display == s.display.end)
            candidates.push_back(s.source.end);
    }
    if (candidates.empty())
        return content.end;
    return toward_end ? *std::max_element(candidates.begin(), candidates.end())
                      : *std::min_element(candidates.begin(), candidates.end());
}

std::size_t list_depth(Block const& b) {
    return static_cast<std::size_t>(
        std::count_if(b.containers.begin(), b.containers.end(), [](auto const& c) { return std::holds_alternative<Item>(c); }));
}

// Right only while Container has just Quote and Item; a third kind would be counted as a quote.
std::size_t quote_count(Block const& b) { return b.containers.size() - list_depth(b); }

Item const* innermost_item(Block const& b) { return b.containers.empty() ? nullptr : std::get_if<Item>(&b.containers.back()); }

bool is_marker_block(Block const& b) {
    auto const* item = innermost_item(b);
    return item && item->first;
}

}
