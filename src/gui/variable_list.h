// variable_list: a scrolling column of rows of different heights (wrapped table cells,
// a chat transcript) that builds only the rows in view.
//
// A row's height is known only once it is laid out, so the list measures rows as they
// come into view (at prepaint, at the list's width) and keeps each height under the
// row's key; rows never measured count as the estimate. Two spacers stand for the rows
// that are not built, so the content keeps its full height.
//
// The scroll position is kept as the first visible row (by key) and the distance into
// it. Each render turns the handle's offset back into that pair using where the rows
// were drawn last frame, then places the pair again over this frame's heights and keys.
// So a row above the view that changes height, rows inserted or removed above it, and an
// estimate replaced by a measurement leave what the person sees where it was. A frame in
// which a built row measured differently from what it was given asks for one more frame,
// which lays the list out with the measured heights.
//
// variable_rows is the same for a list that does not scroll itself but lies in a box that
// does (a long list on a scrolled page), or in the window when nothing scrolls it: it
// builds the rows that box shows, from where the last frame laid the list out in it. A row
// above the box's top edge that turns out taller or shorter than it was given moves the
// enclosing offset by the difference, so what the person sees stays put.
#pragma once

#include "gui/element.h"
#include "gui/scroll.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace gui {

struct VariableList {
    std::vector<std::uint64_t> keys;  // one per row, stable while the row is the same row
    float estimate = 24;              // the height of a row not measured yet
    std::size_t overscan = 2;         // rows built past each edge of the box
};

// What the list keeps between frames; the caller holds it with the scroll handle.
struct VariableListState {
    ScrollHandle scroll;
    std::unordered_map<std::uint64_t, float> heights;  // measured, by key
    struct Placed {
        std::uint64_t key = 0;
        float top = 0;  // in the content, from its start
        float height = 0;
    };
    std::vector<Placed> drawn;  // the rows built last frame, as laid out
    std::vector<std::uint64_t> keys;  // last frame's keys
};

// The height the list gives row `index` now.
float row_height(VariableList const& list, VariableListState const& state, std::size_t index);

// A column box scrolled by the state's handle, holding the rows in view built by `row`;
// style it further (size, background) like any box, but give it no padding: rows are
// placed from the box's top.
Div variable_list(Window& window, VariableList const& list, std::shared_ptr<VariableListState> const& state,
                  std::function<Element(std::size_t)> const& row);

using RowKeys = std::shared_ptr<std::vector<std::uint64_t> const>;

// What variable_rows keeps between frames; the caller holds it.
struct VariableRowsState {
    RowKeys keys;  // last frame's
    std::vector<float> heights;  // per row of `keys`; not a number while never measured
    std::vector<float> tops;     // each row's top along the list, and the end
    bool stale = true;           // a height or the keys changed since `tops` was summed
    float measured_sum = 0;      // of the heights measured
    std::size_t measured = 0;
    // The height of rows never measured: the mean of the first ones measured, kept after,
    // since a guess that changed would move every row below the rows it stands for.
    std::optional<float> guess;
    float top = 0;               // where the rows start in the scrolled content (in the window without a scroll)
    std::size_t first = 0, end = 0;  // the rows the last render built
};

// Fills `box` (a column, which it returns) with the rows whose keys are `keys`: those that
// `scroll` shows (the window, without a scroll), `overscan` past each edge, and the rows
// named in `kept` wherever they are (the focused row, the rows Tab goes to from it), each
// built by `row` in a box across the list's width; spacers stand for the rest. A row never
// measured counts as the mean of the first ones measured, or `estimate` before any is.
Div variable_rows(Window& window, Div box, RowKeys const& keys, float estimate, std::size_t overscan,
                  std::optional<ScrollHandle> const& scroll, std::shared_ptr<VariableRowsState> const& state,
                  std::function<Element(std::size_t)> const& row, std::vector<std::size_t> const& kept = {});

}
