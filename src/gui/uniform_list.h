// uniform_list: a scrolling column of rows of one height that builds only the rows in
// view.
//
// A long list (a thousand rows and more) costs a frame per row it builds and lays out.
// When every row has the same height, the rows in view follow from the scroll offset
// alone: the list builds those (and a few beyond each edge, so a wheel step shows no
// gap), and two spacers stand for the rest, so the content keeps its full height and
// the scroll maximum, the thumb and "scroll to the end" behave as if every row were there.
// The handle is the caller's (kept in its view or under an element id), since the rows
// are chosen at render, before this frame's layout. The height of the box comes from the
// last frame; the first frame assumes the window's height.
//
// Rows named in `kept` are built wherever they are (the focused row and its neighbours,
// the first and the last row): Tab order and the focused row's keys then go on as if
// every row were built, and a focused row scrolled out of view keeps its focus.
//
// uniform_rows is the same column for a list that does not scroll itself but lies in a
// box that does (a table on a scrolled page), or in the window when nothing scrolls it:
// it builds the rows that box shows, from where the last frame laid the list out in it.
#pragma once

#include "gui/element.h"
#include "gui/scroll.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace gui {

struct UniformList {
    std::size_t count = 0;
    float row_height = 0;
    std::size_t overscan = 2;  // rows built past each edge of the box
    std::vector<std::size_t> kept = {};  // rows built wherever they are
};

struct RowRange {
    std::size_t first = 0;
    std::size_t end = 0;
    bool operator==(RowRange const&) const = default;
};

// The rows a box of `height` shows at the handle's offset, overscan included.
RowRange visible_rows(UniformList const& list, ScrollHandle const& scroll, float height);

// A column box scrolled by `scroll` holding rows [first, end) built by `row`; style it
// further (size, background) like any box.
Div uniform_list(Window& window, UniformList const& list, ScrollHandle scroll, std::function<Element(std::size_t)> const& row);

// Where a list built by uniform_rows lies in what scrolls it: kept by its caller between
// frames, written at each prepaint.
struct ListPlace {
    float top = 0;  // the list's top in the scrolled content (in the window when nothing scrolls it)
    RowRange built;  // the rows in view that the last render built
};

// A column box (not scrolled itself) of `list.count` rows, of which only those that
// `scroll` shows (the window, without a scroll) and the kept ones are built. When the
// list turns out to lie elsewhere than last frame said, the window draws again.
Div uniform_rows(Window& window, UniformList const& list, std::optional<ScrollHandle> const& scroll,
                 std::shared_ptr<ListPlace> const& place, std::function<Element(std::size_t)> const& row);

// Moves no more than needed so row `index` is inside the box.
void scroll_to_row(UniformList const& list, ScrollHandle& scroll, std::size_t index);

}
