#include "gui/variable_list.h"

#include "gui/window.h"

#include <algorithm>
#include <cmath>
#include <tuple>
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
        float given = row_height(list, s, i);  // not the tops' difference, which rounds far down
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

namespace {

// The heights of rows kept by key when the keys change: a row that stays keeps its
// measurement wherever it moved.
void follow_keys(VariableRowsState& s, RowKeys const& keys) {
    if (s.keys == keys || (s.keys && keys && *s.keys == *keys)) {
        s.keys = keys;
        return;
    }
    std::unordered_map<std::uint64_t, float> by_key;
    if (s.keys)
        for (std::size_t i = 0; i < s.keys->size() && i < s.heights.size(); ++i)
            if (!std::isnan(s.heights[i]))
                by_key[(*s.keys)[i]] = s.heights[i];
    s.heights.assign(keys->size(), std::nanf(""));
    s.measured_sum = 0;
    s.measured = 0;
    for (std::size_t i = 0; i < keys->size(); ++i)
        if (auto found = by_key.find((*keys)[i]); found != by_key.end()) {
            s.heights[i] = found->second;
            s.measured_sum += found->second;
            ++s.measured;
        }
    s.keys = keys;
    s.stale = true;
}

// Where the part of the list that can be seen starts along it, and its height: what the
// scrolled box shows, inside the window, the list's top lying `top` down what scrolls it.
std::pair<float, float> seen_along(std::optional<ScrollHandle> const& scroll, float top, Size viewport) {
    auto const [skip, height] = seen_part(scroll, viewport);
    return {(scroll ? -scroll->offset().y : 0.f) - top + skip, height};
}

// The rows [first, end) between `from` and `to` along the list, overscan included.
std::pair<std::size_t, std::size_t> rows_seen(std::vector<float> const& tops, float from, float to, std::size_t overscan) {
    std::size_t const n = tops.size() - 1;
    auto first = static_cast<std::size_t>(std::upper_bound(tops.begin(), tops.end(), from) - tops.begin());
    first = first > 0 ? first - 1 : 0;
    auto end = static_cast<std::size_t>(std::lower_bound(tops.begin(), tops.end(), to) - tops.begin());
    first = std::min(n, first > overscan ? first - overscan : 0);
    end = std::clamp(end + overscan, first, n);
    return {first, end};
}

// Sums the tops again, measured rows at their height and the others at the guess.
void sum_tops(VariableRowsState& s, std::size_t n, float estimate) {
    // The mean to half a pixel: rows of one height give it exactly though the first
    // differs (it has no divider above it, say), so measuring more of them costs no
    // second frame.
    if (!s.guess && s.measured > 0)
        s.guess = std::round(2 * s.measured_sum / static_cast<float>(s.measured)) / 2;
    float const guess = s.guess.value_or(estimate);
    s.tops.resize(n + 1);
    s.tops[0] = 0;
    for (std::size_t i = 0; i < n; ++i)
        s.tops[i + 1] = s.tops[i] + (std::isnan(s.heights[i]) ? guess : s.heights[i]);
    s.stale = false;
}

// The kept rows outside [first, end), in order, once each.
std::vector<std::size_t> kept_outside(std::vector<std::size_t> const& kept, std::size_t n, std::size_t first,
                                      std::size_t end) {
    std::vector<std::size_t> outside;
    for (auto i : kept)
        if (i < n && (i < first || i >= end))
            outside.push_back(i);
    std::sort(outside.begin(), outside.end());
    outside.erase(std::unique(outside.begin(), outside.end()), outside.end());
    return outside;
}

// The prepaint of row i, placed at height `given`: keeps what it measures, and asks for
// another frame when that differs.
auto measure_row(std::shared_ptr<VariableRowsState> state, std::optional<ScrollHandle> scroll, std::size_t i, float given,
                 bool joins, RowKeys keys) {
    return [state = std::move(state), scroll = std::move(scroll), i, given, joins,
            keys = std::move(keys)](Bounds b, Window& w, App&) mutable -> std::any {
        auto& kept = *state;
        if (kept.keys != keys || i >= kept.heights.size())
            return {};
        float& height = kept.heights[i];
        if (std::isnan(height)) {
            ++kept.measured;
            kept.measured_sum += b.size.height;
        } else {
            kept.measured_sum += b.size.height - height;
        }
        height = b.size.height;
        float const grown = b.size.height - given;
        if (std::abs(grown) <= 0.01f)
            return {};
        kept.stale = true;
        // Joining above the box: what is in view moves with it unless the offset follows;
        // a box that went to its end stays there, and reaches the new end next frame.
        if (joins && scroll && b.bottom() <= scroll->bounds().top() && !scroll->state().held_at_end)
            scroll->state().offset.y -= grown;
        w.refresh();
        return {};
    };
}

}

Div variable_rows(Window& window, Div box, RowKeys const& keys, float estimate, std::size_t overscan,
                  std::optional<ScrollHandle> const& scroll, std::shared_ptr<VariableRowsState> const& state,
                  std::function<Element(std::size_t)> const& row, std::vector<std::size_t> const& kept) {
    auto& s = *state;
    follow_keys(s, keys);
    std::size_t const n = keys->size();
    // Summed again only after a row measured otherwise than it was given, so a frame that
    // only scrolls costs the rows it builds, not the whole list.
    if (s.stale || s.tops.size() != n + 1)
        sum_tops(s, n, estimate);
    auto const [from, height] = seen_along(scroll, s.top, window.viewport());
    auto const before = std::pair{s.first, s.end};
    std::tie(s.first, s.end) = rows_seen(s.tops, from, from + height, overscan);
    // Rows that join those built last frame take the place of their guessed height; after
    // a jump there is no place to keep.
    bool const moved_on = s.first < before.second && before.first < s.end;

    // Where the rows start, whatever comes before them in the box.
    box.child(div().flex_shrink_none().on_prepaint([state, scroll, overscan](Bounds b, Window& w, App&) -> std::any {
        auto& kept = *state;
        kept.top = b.top() - (scroll ? scroll->bounds().top() + scroll->offset().y : 0.f);
        auto const [from, height] = seen_along(scroll, kept.top, w.viewport());
        if (rows_seen(kept.tops, from, from + height, overscan) != std::pair{kept.first, kept.end})
            w.refresh();
        return {};
    }));
    // The kept rows outside those in view, in order; each run of rows not built is one spacer.
    auto const outside = kept_outside(kept, n, s.first, s.end);
    std::size_t next = 0;  // the first row not placed yet
    auto skip_to = [&](std::size_t i) {
        if (i > next)
            box.child(div().h(s.tops[i] - s.tops[next]).flex_shrink_none());
    };
    // The height each row was placed at: its measurement, else the guess. Taken from the
    // tops, it would be off by their rounding far down a long list (at 2,000,000 px a float
    // holds quarter pixels), and a row measured at 20.85 px would ask for a frame forever.
    float const guess = s.guess.value_or(estimate);
    auto build = [&](std::size_t i, bool joins) {
        skip_to(i);
        float const given = std::isnan(s.heights[i]) ? guess : s.heights[i];
        box.child(div().flex_col().w(percent(100)).flex_shrink_none()
                      .on_prepaint(measure_row(state, scroll, i, given, joins, keys))
                      .child(row(i)));
        next = i + 1;
    };
    // A kept row is built apart from those in view: one above the box that measures
    // otherwise than it was given moves the offset with it, as a row joining does.
    auto k = outside.begin();
    for (; k != outside.end() && *k < s.first; ++k)
        build(*k, true);
    for (std::size_t i = s.first; i < s.end; ++i)
        build(i, moved_on && (i < before.first || i >= before.second));
    for (; k != outside.end(); ++k)
        build(*k, true);
    skip_to(n);
    return box;
}

}
