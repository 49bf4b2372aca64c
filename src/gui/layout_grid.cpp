// The grid of N equal columns, and the placement of children (relative offsets and
// absolutely placed children) shared with flex.
#include "gui/layout.h"

#include "gui/layout/sizing.h"

#include <algorithm>

namespace gui {

using namespace layout;

namespace {

// The children a grid places in its cells: those neither absolutely placed nor hidden.
std::vector<LayoutId> grid_items(LayoutEngine const& engine, std::vector<LayoutId> const& children) {
    std::vector<LayoutId> items;
    for (auto c : children) {
        auto const& cs = engine.style(c);
        if (cs.position != Position::Absolute && cs.display != Display::None)
            items.push_back(c);
    }
    return items;
}

// One item's measured size in its cell, and whether it stretches to the cell.
struct GridCell {
    float width, height;
    Edges<float> margin;
    bool stretch_w, stretch_h;
    std::optional<float> baseline;
};

// The height of the rows with their gaps; a grid taller than its rows shares the room
// out evenly among them.
float fill_rows(std::vector<float>& row_height, float row_gap, std::optional<float> inner_height) {
    auto const rows = row_height.size();
    // The row count is unsigned, so without the test an empty grid would wrap around at rows - 1.
    float total = rows ? row_gap * (rows - 1) : 0;
    for (float h : row_height)
        total += h;
    if (inner_height && *inner_height > total && rows) {
        // Rows of 40 and 60 with a gap of 10 total 110; in a height of 150 each gains 20 and they
        // become 60 and 80.
        float extra = (*inner_height - total) / rows;
        for (float& h : row_height)
            h += extra;
        total = *inner_height;
    }
    return total;
}

}

// Works in two passes. The first measures each item at its column's width to find the row heights;
// the second, only when perform is set, lays each item out at its final size and records its
// bounds.
LayoutEngine::Output LayoutEngine::compute_grid(Node& node_ref, KnownSize inner, AvailableSize available, Point origin,
                                                bool perform) {
    // The index and the two copies below stay valid even if m_nodes were to reallocate during the
    // nested compute_node calls, which node_ref would not.
    std::size_t node_index = static_cast<std::size_t>(&node_ref - m_nodes.data());
    auto const style = node_ref.style;
    auto const children = node_ref.children;
    int columns = std::max(1, style.grid_columns);
    auto const items = grid_items(*this, children);
    float gaps = style.column_gap * (columns - 1);
    float column_width = 0;
    if (inner.width) {
        // A width of 320 with three columns and gaps of 10 leaves (320 - 20) / 3 = 100 for each
        // column.
        column_width = std::max(0.f, (*inner.width - gaps) / columns);
    } else {
        // With no width given, the widest item, margins included, sets the width of all columns. A
        // definite available space is measured as max-content here; only min-content is passed on.
        for (auto c : items) {
            auto edges = resolve_edges(m_nodes[c.value].style, {});
            auto out = compute_node(c, {}, {available.width.kind == AvailableSpace::Kind::MinContent
                                                ? AvailableSpace::min_content() : AvailableSpace::max_content(),
                                            AvailableSpace::max_content()}, {}, false);
            column_width = std::max(column_width, out.size.width + edges.margin.left + edges.margin.right);
        }
    }
    float width = inner.width.value_or(column_width * columns + gaps);
    // Rounds up: 7 items in 3 columns give (7 + 2) / 3 = 3 rows, and no items give none.
    std::size_t rows = (items.size() + columns - 1) / columns;
    std::vector<GridCell> cells;
    std::vector<float> row_height(rows, 0);
    // The height stays unknown because rows are sized from their items, so a percentage height in
    // an item does not resolve.
    KnownSize track{column_width, std::nullopt};
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto const& cs = m_nodes[items[i].value].style;
        auto edges = resolve_edges(cs, track);
        auto align = cs.align_self.value_or(style.align_items);
        // An auto width fills the column whatever the alignment; an auto height fills the row only
        // under Stretch.
        GridCell cell{0, 0, edges.margin, cs.width.is_auto(), cs.height.is_auto() && align == AlignItems::Stretch, {}};
        std::optional<float> w = cell.stretch_w ? std::optional<float>(column_width - edges.margin.left - edges.margin.right)
                                                : std::nullopt;
        // The height follows from the stretched width through the ratio, so filling the row as
        // well would break the ratio.
        if (w && cs.aspect_ratio)
            cell.stretch_h = false;
        auto out = compute_node(items[i], {w, std::nullopt}, {AvailableSpace::definite(column_width), AvailableSpace::max_content()},
                                track, false);
        cell.width = out.size.width;
        cell.height = out.size.height;
        cell.baseline = out.baseline;
        row_height[i / columns] = std::max(row_height[i / columns], cell.height + edges.margin.top + edges.margin.bottom);
        cells.push_back(cell);
    }
    // Needs the heights of all items, so it follows the measuring loop; it enlarges row_height in
    // place and the placing pass below reads the result.
    float const total = fill_rows(row_height, style.row_gap, inner.height);
    float height = inner.height.value_or(total);
    if (perform) {
        float y = 0;
        Size extent;
        for (std::size_t r = 0; r < rows; ++r) {
            for (std::size_t c = 0; c < static_cast<std::size_t>(columns) && r * columns + c < items.size(); ++c) {
                std::size_t i = r * columns + c;
                auto& cell = cells[i];
                auto const& cs = m_nodes[items[i].value].style;
                auto align = cs.align_self.value_or(style.align_items);
                // A stretched height can be set only now that the row's final height is known.
                if (cell.stretch_h)
                    cell.height = row_height[r] - cell.margin.top - cell.margin.bottom;
                float room = row_height[r] - cell.height - cell.margin.top - cell.margin.bottom;
                float dy = align == AlignItems::Center ? room / 2 : align == AlignItems::End ? room : 0;
                Point p{c * (column_width + style.column_gap) + cell.margin.left, y + cell.margin.top + dy};
                // Both sizes are passed as known, so the item's own content is laid out at exactly
                // the size of its cell box.
                compute_node(items[i], {cell.width, cell.height},
                             {AvailableSpace::definite(cell.width), AvailableSpace::definite(cell.height)}, track, true);
                place(items[i], origin + p, {column_width, row_height[r]});
                // place() writes only the origin, so the size is stored separately.
                m_nodes[items[i].value].bounds.size = {cell.width, cell.height};
                // Uses the position before relative insets, so an item shifted by place() does not
                // change the scrollable size.
                extent.width = std::max(extent.width, origin.x + p.x + cell.width);
                extent.height = std::max(extent.height, origin.y + p.y + cell.height);
            }
            y += row_height[r] + style.row_gap;
        }
        m_nodes[node_index].content_size = extent;
    }
    Output out{{width, height}, std::nullopt};
    // The first item gives the grid's baseline; without one of its own, its bottom edge serves:
    // margin 4 and height 20 give 24.
    if (!cells.empty())
        out.baseline = cells[0].margin.top + cells[0].baseline.value_or(cells[0].height);
    return out;
}

// Offsets a placed child by its relative insets.
void LayoutEngine::place(LayoutId child, Point origin, KnownSize containing) {
    auto const& s = m_nodes[child.value].style;
    // Left wins over right, and top over bottom. A right inset of 10 moves the child 10 to the
    // left.
    if (!s.inset.left.is_auto())
        origin.x += s.inset.left.resolve_or_zero(containing.width);
    else if (!s.inset.right.is_auto())
        origin.x -= s.inset.right.resolve_or_zero(containing.width);
    if (!s.inset.top.is_auto())
        origin.y += s.inset.top.resolve_or_zero(containing.height);
    else if (!s.inset.bottom.is_auto())
        origin.y -= s.inset.bottom.resolve_or_zero(containing.height);
    m_nodes[child.value].bounds.origin = origin;
}

// Each size is settled in order: the style, then two opposite insets, then the aspect ratio, then
// the content. Width comes before height because a content height depends on it.
void LayoutEngine::place_absolute(Node& node_ref, Size border_box, Edges<float> padding) {
    auto const children = node_ref.children;
    auto const parent_style = node_ref.style;
    Edges<float> border = parent_style.border;
    Size box{border_box.width - border.left - border.right, border_box.height - border.top - border.bottom};
    KnownSize cb{box.width, box.height};
    for (auto child : children) {
        auto const cs = m_nodes[child.value].style;
        if (cs.position != Position::Absolute || cs.display == Display::None)
            continue;
        auto edges = resolve_edges(cs, cb);
        auto l = cs.inset.left.resolve(cb.width), r = cs.inset.right.resolve(cb.width);
        auto t = cs.inset.top.resolve(cb.height), b = cs.inset.bottom.resolve(cb.height);
        auto own = styled_size(cs, {}, cb);
        // In a box 200 wide, insets of 10 and 20 without margins leave a width of 170.
        if (!own.width && l && r)
            own.width = std::max(0.f, box.width - *l - *r - edges.margin.left - edges.margin.right);
        if (!own.height && t && b)
            own.height = std::max(0.f, box.height - *t - *b - edges.margin.top - edges.margin.bottom);
        // Run again so that a size just taken from the insets can give the other axis through the
        // aspect ratio.
        own = styled_size(cs, own, cb);
        if (!own.width) {
            float room = box.width - l.value_or(0) - r.value_or(0) - edges.margin.left - edges.margin.right;
            auto out = compute_node(child, own, {AvailableSpace::max_content(), AvailableSpace::max_content()}, cb, false);
            // Shrinks to fit: with room for 170, content 300 wide gets 170 and content 50 wide
            // keeps 50.
            own.width = std::min(out.size.width, std::max(room, 0.f));
            own = styled_size(cs, own, cb);
        }
        if (!own.height) {
            auto out = compute_node(child, own, {AvailableSpace::definite(*own.width), AvailableSpace::max_content()}, cb, false);
            own.height = out.size.height;
        }
        Size size{*own.width, *own.height};
        compute_node(child, {size.width, size.height}, {AvailableSpace::definite(size.width), AvailableSpace::definite(size.height)},
                     cb, true);
        // The left inset decides when both are set. With neither, the child sits at the parent's
        // padding corner, not after its siblings.
        float x = l ? *l + edges.margin.left
                    : r ? box.width - *r - edges.margin.right - size.width : padding.left + edges.margin.left;
        float y = t ? *t + edges.margin.top
                    : b ? box.height - *b - edges.margin.bottom - size.height : padding.top + edges.margin.top;
        // x and y are measured from the padding box; adding the border makes them relative to the
        // border box, as bounds() reports them.
        m_nodes[child.value].bounds = {{x + border.left, y + border.top}, size};
    }
}

}
