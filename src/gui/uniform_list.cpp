#include "gui/uniform_list.h"

#include "gui/window.h"

#include <algorithm>
#include <cmath>

namespace gui {

RowRange visible_rows(UniformList const& list, ScrollHandle const& scroll, float height) {
    if (list.count == 0 || list.row_height <= 0)
        return {};
    float top = -scroll.offset().y;
    auto first = static_cast<std::size_t>(std::max(0.f, std::floor(top / list.row_height)));
    auto last = static_cast<std::size_t>(std::max(0.f, std::ceil((top + height) / list.row_height)));
    first = first > list.overscan ? first - list.overscan : 0;
    last = std::min(list.count, last + list.overscan);
    return {std::min(first, last), last};
}

Div uniform_list(Window& window, UniformList const& list, ScrollHandle scroll, std::function<Element(std::size_t)> const& row) {
    float height = scroll.bounds().size.height > 0 ? scroll.bounds().size.height : window.viewport().height;
    auto range = visible_rows(list, scroll, height);
    // Each row sits in a column box of the row height, across the list's width.
    auto box = div().flex_col().overflow_y_scroll().track_scroll(scroll);
    box.child_elements().reserve(range.end - range.first + 2);
    if (range.first > 0)
        box.child(div().h(range.first * list.row_height).flex_shrink_none());
    for (std::size_t i = range.first; i < range.end; ++i)
        box.child(div().flex_col().h(list.row_height).flex_shrink_none().child(row(i)));
    if (range.end < list.count)
        box.child(div().h((list.count - range.end) * list.row_height).flex_shrink_none());
    return box;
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
