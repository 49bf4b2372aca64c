// layout: our flex and grid layout engine.
//
// Boxes are added bottom up (children before their parent) into one LayoutEngine per
// frame; compute() lays out a root into the space given and bounds() then answers the
// border box of every node relative to its parent's border box. The rules are CSS
// flexbox with border-box sizing, for the subset the program uses: row/column, wrap,
// gaps, grow/shrink/basis with the freezing loop, align-items and align-self (start,
// center, end, stretch, baseline), justify (start, center, end, space-between,
// space-around), px/%/auto sizes with min/max, the automatic minimum of flex items,
// margins (negative included), absolute insets, relative offsets, aspect ratio, and a
// grid of N equal columns (repeat(N, minmax(0, 1fr)) with auto rows). Absolutely placed
// children are placed against their parent's padding box. One rule departs from CSS: a
// box that scrolls on its main axis does not shrink its items on it unless they set a
// shrink of their own, so a long page scrolls instead of being squeezed.
//
// Leaves may carry a measure callback (text): it gets the sizes already known and the
// space available on each axis (definite, min-content or max-content) and returns the
// content size and, when it has one, the first baseline.
#pragma once

#include "gui/geometry.h"
#include "gui/style.h"

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace gui {

namespace detail {
struct Axes;
struct FlexItem;
struct FlexPass;
}

struct LayoutId {
    std::uint32_t value = 0;
    bool operator==(LayoutId const&) const = default;
};

struct AvailableSpace {
    enum class Kind { Definite, MinContent, MaxContent };
    Kind kind = Kind::MaxContent;
    float value = 0;
    bool operator==(AvailableSpace const&) const = default;
    static AvailableSpace definite(float v) { return {Kind::Definite, v}; }
    static AvailableSpace min_content() { return {Kind::MinContent, 0}; }
    static AvailableSpace max_content() { return {Kind::MaxContent, 0}; }
    bool is_definite() const { return kind == Kind::Definite; }
};

struct KnownSize {
    std::optional<float> width;
    std::optional<float> height;
    bool operator==(KnownSize const&) const = default;
};

struct AvailableSize {
    AvailableSpace width;
    AvailableSpace height;
    bool operator==(AvailableSize const&) const = default;
};

struct Measurement {
    Size size;
    std::optional<float> baseline;  // from the top of the content
};

using MeasureFn = std::function<Measurement(KnownSize known, AvailableSize available)>;

class LayoutEngine {
public:
    LayoutId add_box(LayoutStyle style, std::vector<LayoutId> children);
    LayoutId add_measured(LayoutStyle style, MeasureFn measure);
    // A leaf whose answer depends on its width alone (text: it wraps at the width and its
    // rows give the height). It is asked once for each width in a layout, whatever sizes and
    // spaces surround the question, and never told a height: a known width and a definite
    // space of that width are the same question to it.
    LayoutId add_measured_by_width(LayoutStyle style, MeasureFn measure);
    void clear();
    std::size_t node_count() const { return m_nodes.size(); }

    // Lays out `root` at the origin of a containing box of `space`; the root's own size
    // falls back to that space where its style leaves it auto.
    void compute(LayoutId root, Size space);

    // The border box relative to the parent's border box (the root: to the space).
    Bounds bounds(LayoutId id) const { return m_nodes[id.value].bounds; }
    // How far the children reach (the scrollable size), padding included.
    Size content_size(LayoutId id) const { return m_nodes[id.value].content_size; }
    LayoutStyle const& style(LayoutId id) const { return m_nodes[id.value].style; }
    std::vector<LayoutId> const& children(LayoutId id) const { return m_nodes[id.value].children; }

private:
    struct Output {
        Size size;
        std::optional<float> baseline;  // from the top of the border box
    };
    struct CacheEntry {
        KnownSize known;
        AvailableSize available;
        KnownSize containing;
        Output output;
    };
    struct Node {
        LayoutStyle style;
        std::vector<LayoutId> children;
        MeasureFn measure;
        Bounds bounds;
        Size content_size;
        std::array<CacheEntry, 6> cache;  // inline: one allocation less per node and frame
        std::uint8_t cached = 0;
        bool by_width = false;
        // Of a leaf measured by its width: the widths asked in this layout, with the answers.
        std::vector<std::pair<AvailableSpace, Measurement>> answered;
    };

    Output compute_node(LayoutId id, KnownSize known, AvailableSize available, KnownSize containing, bool perform);
    Output compute_uncached(LayoutId id, KnownSize known, AvailableSize available, KnownSize containing, bool perform);
    Measurement measure_leaf(Node& node, KnownSize inner, AvailableSize available);
    Output compute_flex(Node& node, KnownSize inner, AvailableSize available, Point content_origin, bool perform);
    Output compute_grid(Node& node, KnownSize inner, AvailableSize available, Point content_origin, bool perform);
    void place_absolute(Node& node, Size border_box, Edges<float> padding);
    void measure_cross_sizes(detail::FlexPass& pass);
    void place_flex_items(detail::FlexPass& pass, std::size_t node_index, Point content_origin);
    float content_min_main(LayoutId child, bool row, std::optional<float> cross_known, AvailableSpace cross_space,
                           KnownSize containing);
    void place(LayoutId child, Point origin, KnownSize containing);
    std::vector<detail::FlexItem> collect_items(Node& node, KnownSize inner, AvailableSize available, bool row);
    void resolve_base_size(detail::FlexItem& item, bool wrap, KnownSize inner, AvailableSize available, detail::Axes a);

    std::vector<Node> m_nodes;
    bool m_baseline_wanted = false;  // set while measuring an item aligned on its baseline
};

}
