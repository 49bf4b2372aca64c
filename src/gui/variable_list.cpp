#include "gui/variable_list.h"

#include "gui/window.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace gui {

namespace {

struct RowAnchor {
    std::uint64_t key = 0;
    float within = 0;  // px from the row's top down to the box's top edge
};

// The row that was at the box's top edge when the handle's offset is applied to last
// frame's rows; none when the offset now points past the rows that were built (a jump).
std::optional<RowAnchor> anchor_of(VariableListState const& s) {
    float y = -s.scroll.offset().y;
    if (s.drawn.empty() || y < s.drawn.front().top)
        return std::nullopt;
    for (auto const& p : s.drawn)
        if (y < p.top + p.height)
            return RowAnchor{p.key, y - p.top};
    return std::nullopt;
}

// Heights of rows that are gone are forgotten, so the map never outgrows the list.
void forget_gone_rows(VariableListState& s, std::vector<std::uint64_t> const& keys) {
    if (s.keys == keys)
        return;
    std::unordered_set<std::uint64_t> present(keys.begin(), keys.end());
    std::erase_if(s.heights, [&](auto const& entry) { return !present.count(entry.first); });
    s.keys = keys;
}

}

float row_height(VariableList const& list, VariableListState const& state, std::size_t index) {
    auto found = state.heights.find(list.keys[index]);
    return found != state.heights.end() ? found->second : list.estimate;
}

Div variable_list(Window& window, VariableList const& list, std::shared_ptr<VariableListState> const& state,
                  std::function<Element(std::size_t)> const& row) {
    auto& s = *state;
    auto anchor = anchor_of(s);
    float y = -s.scroll.offset().y;
    s.drawn.clear();
    forget_gone_rows(s, list.keys);

    std::size_t const n = list.keys.size();
    std::vector<float> tops(n + 1, 0.f);
    for (std::size_t i = 0; i < n; ++i)
        tops[i + 1] = tops[i] + row_height(list, s, i);
    if (anchor)
        if (auto at = std::find(list.keys.begin(), list.keys.end(), anchor->key); at != list.keys.end())
            y = tops[at - list.keys.begin()] + anchor->within;
    float view = s.scroll.bounds().size.height > 0 ? s.scroll.bounds().size.height : window.viewport().height;
    y = std::clamp(y, 0.f, std::max(0.f, tops[n] - view));
    // Written straight into the state: the prepaint of this frame clamps it against the
    // new content height, while set_offset would clamp against last frame's.
    s.scroll.state().offset.y = -y;

    std::size_t first = static_cast<std::size_t>(std::upper_bound(tops.begin(), tops.end(), y) - tops.begin());
    first = first > 0 ? first - 1 : 0;
    std::size_t end = static_cast<std::size_t>(std::lower_bound(tops.begin(), tops.end(), y + view) - tops.begin());
    first = std::min(n, first > list.overscan ? first - list.overscan : 0);
    end = std::clamp(end + list.overscan, first, n);

    auto box = div().flex_col().overflow_y_scroll().track_scroll(s.scroll);
    box.child_elements().reserve(end - first + 2);
    if (first > 0)
        box.child(div().h(tops[first]).flex_shrink_none());
    for (std::size_t i = first; i < end; ++i) {
        float given = tops[i + 1] - tops[i];
        auto key = list.keys[i];
        box.child(div().flex_col().flex_shrink_none()
                      .on_prepaint([state, key, given](Bounds b, Window& w, App&) -> std::any {
                          auto& kept = *state;
                          float top = b.top() - kept.scroll.bounds().top() - kept.scroll.offset().y;
                          kept.heights[key] = b.size.height;
                          kept.drawn.push_back({key, top, b.size.height});
                          // Laid out with a guess: draw once more with the height it has.
                          if (std::abs(b.size.height - given) > 0.01f)
                              w.refresh();
                          return {};
                      })
                      .child(row(i)));
    }
    if (end < n)
        box.child(div().h(tops[n] - tops[end]).flex_shrink_none());
    return box;
}

}
