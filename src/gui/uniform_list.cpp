#include "gui/uniform_list.h"

#include "gui/window.h"

#include <algorithm>
#include <cmath>

namespace gui {

namespace {

// The rows a box of `height` shows when its top lies `top` px down the list.
RowRange rows_between(UniformList const& list, float top, float height) {
    if (list.count == 0 || list.row_height <= 0)
        return {};
    auto first = static_cast<std::size_t>(std::max(0.f, std::floor(top / list.row_height)));
    auto last = static_cast<std::size_t>(std::max(0.f, std::ceil((top + height) / list.row_height)));
    first = first > list.overscan ? first - list.overscan : 0;
    last = std::min(list.count, last + list.overscan);
    return {std::min(first, last), last};
}

// The rows of `range` and the kept ones, in order, each in a box of the row height, with
// a spacer for every run of rows not built.
void add_rows(Div& box, UniformList const& list, RowRange range, std::function<Element(std::size_t)> const& row) {
    std::vector<std::size_t> kept;
    for (auto i : list.kept)
        if (i < list.count && (i < range.first || i >= range.end))
            kept.push_back(i);
    std::sort(kept.begin(), kept.end());
    kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    box.child_elements().reserve(range.end - range.first + 2 * kept.size() + 2);
    std::size_t next = 0;  // the first row not placed yet
    auto skip_to = [&](std::size_t i) {
        if (i > next)
            box.child(div().h((i - next) * list.row_height).flex_shrink_none());
    };
    auto build = [&](std::size_t i) {
        skip_to(i);
        box.child(div().flex_col().h(list.row_height).flex_shrink_none().child(row(i)));
        next = i + 1;
    };
    auto k = kept.begin();
    for (; k != kept.end() && *k < range.first; ++k)
        build(*k);
    for (std::size_t i = range.first; i < range.end; ++i)
        build(i);
    for (; k != kept.end(); ++k)
        build(*k);
    skip_to(list.count);
}

// The rows of the list that can be seen, the list's top lying `top` down what scrolls it:
// what the scrolled box shows, inside the window.
RowRange rows_seen(UniformList const& list, std::optional<ScrollHandle> const& scroll, float top, Size viewport) {
    auto const [skip, height] = seen_part(scroll, viewport);
    return rows_between(list, (scroll ? -scroll->offset().y : 0.f) - top + skip, height);
}

}

RowRange visible_rows(UniformList const& list, ScrollHandle const& scroll, float height) {
    return rows_between(list, -scroll.offset().y, height);
}

Div uniform_list(Window& window, UniformList const& list, ScrollHandle scroll, std::function<Element(std::size_t)> const& row) {
    float height = scroll.bounds().size.height > 0 ? scroll.bounds().size.height : window.viewport().height;
    // Each row sits in a column box of the row height, across the list's width.
    auto box = div().flex_col().overflow_y_scroll().track_scroll(scroll);
    add_rows(box, list, visible_rows(list, scroll, height), row);
    return box;
}

Div uniform_rows(Window& window, UniformList const& list, std::optional<ScrollHandle> const& scroll,
                 std::shared_ptr<ListPlace> const& place, std::function<Element(std::size_t)> const& row) {
    auto range = rows_seen(list, scroll, place->top, window.viewport());
    place->built = range;
    auto box = div().flex_col().flex_shrink_none();
    add_rows(box, list, range, row);
    return std::move(box).on_prepaint([place, scroll, count = list.count, row_height = list.row_height,
                                       overscan = list.overscan](Bounds b, Window& w, App&) -> std::any {
        place->top = b.top() - (scroll ? scroll->bounds().top() + scroll->offset().y : 0.f);
        // Laid out elsewhere than the render assumed (the content above it changed, or this
        // is the first frame): draw again with the rows that are really in view.
        auto range = rows_seen({count, row_height, overscan, {}}, scroll, place->top, w.viewport());
        if (range != place->built)
            w.refresh();
        return {};
    });
}

void scroll_to_row(UniformList const& list, ScrollHandle& scroll, std::size_t index) {
    float top = index * list.row_height, bottom = top + list.row_height;
    float view = scroll.bounds().size.height;
    float y = -scroll.offset().y;
    if (top < y)
        y = top;
    else if (bottom > y + view)
        y = bottom - view;
    scroll.set_offset({scroll.offset().x, -y});
}

}
