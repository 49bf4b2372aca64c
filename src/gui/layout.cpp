#include "gui/layout.h"

#include "gui/layout/sizing.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace gui {

namespace {
using namespace layout;
}

namespace detail {

// Main and cross views of a pair of axes, so the flex code is written once.
struct Axes {
    bool row = true;
    template<class T> T const& main(T const& w, T const& h) const { return row ? w : h; }
    template<class T> T const& cross(T const& w, T const& h) const { return row ? h : w; }
    float main(Size s) const { return row ? s.width : s.height; }
    float cross(Size s) const { return row ? s.height : s.width; }
    Size size(float main, float cross) const { return row ? Size{main, cross} : Size{cross, main}; }
    KnownSize known(std::optional<float> main, std::optional<float> cross) const {
        return row ? KnownSize{main, cross} : KnownSize{cross, main};
    }
    AvailableSize available(AvailableSpace main, AvailableSpace cross) const {
        return row ? AvailableSize{main, cross} : AvailableSize{cross, main};
    }
};

struct FlexItem {
    LayoutId id;
    LayoutStyle const* style = nullptr;
    Edges<float> margin;
    float basis = 0;
    float min_main = 0;
    float max_main = infinity;
    float min_cross = 0;
    float max_cross = infinity;
    std::optional<float> styled_cross;
    float shrink = 1;
    float hypothetical = 0;
    // What the item's content asks of a container that sizes itself to its content, when
    // the basis was given (flex: 1 1 0) and so says nothing of the content.
    std::optional<float> content_contribution;
    float target = 0;
    bool frozen = false;
    float cross = 0;
    std::optional<float> baseline;
    AlignItems align = AlignItems::Stretch;
    float main_position = 0;
    float cross_position = 0;
    float outer_main(Axes a) const { return target + (a.row ? margin.left + margin.right : margin.top + margin.bottom); }
    float margin_main(Axes a) const { return a.row ? margin.left + margin.right : margin.top + margin.bottom; }
    float margin_cross(Axes a) const { return a.row ? margin.top + margin.bottom : margin.left + margin.right; }
    float margin_cross_start(Axes a) const { return a.row ? margin.top : margin.left; }
};

}

using detail::Axes;

LayoutId LayoutEngine::add_box(LayoutStyle style, std::vector<LayoutId> children) {
    m_nodes.push_back(Node{std::move(style), std::move(children), {}, {}, {}, {}, 0, false, {}});
    return {static_cast<std::uint32_t>(m_nodes.size() - 1)};
}

LayoutId LayoutEngine::add_measured(LayoutStyle style, MeasureFn measure) {
    m_nodes.push_back(Node{std::move(style), {}, std::move(measure), {}, {}, {}, 0, false, {}});
    return {static_cast<std::uint32_t>(m_nodes.size() - 1)};
}

LayoutId LayoutEngine::add_measured_by_width(LayoutStyle style, MeasureFn measure) {
    auto id = add_measured(std::move(style), std::move(measure));
    m_nodes.back().by_width = true;
    return id;
}

void LayoutEngine::clear() { m_nodes.clear(); }

void LayoutEngine::compute(LayoutId root, Size space) {
    KnownSize containing{space.width, space.height};
    auto const& s = m_nodes[root.value].style;
    KnownSize known = styled_size(s, {}, containing);
    // An absolutely placed root (a layer of its own) takes its content's width.
    if (!known.width && s.position == Position::Absolute) {
        auto natural = compute_node(root, known, {AvailableSpace::max_content(), AvailableSpace::max_content()}, containing, false);
        known.width = std::min(natural.size.width, space.width);
    }
    if (!known.width)
        known.width = space.width;
    if (!known.height && s.height.is_auto() && s.display != Display::None) {
        auto natural = compute_node(root, known, {AvailableSpace::definite(space.width), AvailableSpace::definite(space.height)},
                                    containing, false);
        known.height = natural.size.height;
    }
    auto available = AvailableSize{AvailableSpace::definite(space.width), AvailableSpace::definite(space.height)};
    auto out = compute_node(root, known, available, containing, true);
    Point origin;
    if (s.position == Position::Absolute)
        origin = {s.inset.left.resolve_or_zero(space.width), s.inset.top.resolve_or_zero(space.height)};
    m_nodes[root.value].bounds = {origin, out.size};
}

LayoutEngine::Output LayoutEngine::compute_node(LayoutId id, KnownSize known, AvailableSize available,
                                                KnownSize containing, bool perform) {
    auto& node = m_nodes[id.value];
    // A leaf has nothing to place, so a measured answer serves the final pass too; and
    // where a size is known, the space available on that axis does not matter.
    bool leaf = node.children.empty();
    if (leaf) {
        if (known.width) available.width = {};
        if (known.height) available.height = {};
    }
    auto const key = known;
    if (!perform || leaf)
        for (std::size_t i = 0; i < node.cached; ++i)
            if (auto const& entry = node.cache[i]; entry.known == known && entry.available == available && entry.containing == containing)
                return entry.output;
    auto out = compute_uncached(id, known, available, containing, perform);
    // A content-based size outside min/max is laid out again at the clamped size.
    auto const& s = m_nodes[id.value].style;
    float w = clamp_size(out.size.width, min_of(s.min_width, containing.width), max_of(s.max_width, containing.width));
    float h = clamp_size(out.size.height, min_of(s.min_height, containing.height), max_of(s.max_height, containing.height));
    if (!known.width) known.width = w != out.size.width ? std::optional<float>(w) : std::nullopt;
    if (!known.height) known.height = h != out.size.height ? std::optional<float>(h) : std::nullopt;
    if ((known.width && *known.width != out.size.width) || (known.height && *known.height != out.size.height))
        out = compute_uncached(id, {known.width.value_or(out.size.width), known.height}, available, containing, perform);
    auto& n = m_nodes[id.value];
    if (n.cached < n.cache.size())
        n.cache[n.cached++] = {key, available, containing, out};
    return out;
}

LayoutEngine::Output LayoutEngine::compute_uncached(LayoutId id, KnownSize known, AvailableSize available,
                                                    KnownSize containing, bool perform) {
    auto& node = m_nodes[id.value];
    auto const& s = node.style;
    if (s.display == Display::None)
        return {};
    auto own = styled_size(s, known, containing);
    // A measuring pass over a box whose size is already decided need not look inside,
    // unless the caller aligns on its baseline, which comes from the content.
    if (!perform && own.width && own.height && !m_baseline_wanted)
        return {{*own.width, *own.height}, std::nullopt};
    auto edges = resolve_edges(s, containing);
    KnownSize inner{minus(own.width, edges.horizontal()), minus(own.height, edges.vertical())};
    Point origin{edges.padding.left + edges.border.left, edges.padding.top + edges.border.top};
    AvailableSize inner_available{
        own.width ? AvailableSpace::definite(*inner.width) : shrink_space(available.width, edges.horizontal()),
        own.height ? AvailableSpace::definite(*inner.height) : shrink_space(available.height, edges.vertical())};
    Output content;
    if (node.measure) {
        auto m = measure_leaf(node, inner, inner_available);
        content.size = m.size;
        if (m.baseline)
            content.baseline = *m.baseline + edges.padding.top + edges.border.top;
        node.content_size = {m.size.width + edges.horizontal(), m.size.height + edges.vertical()};
    } else if (s.display == Display::Grid) {
        content = compute_grid(node, inner, inner_available, origin, perform);
    } else {
        content = compute_flex(node, inner, inner_available, origin, perform);
    }
    if (!node.measure && content.baseline)
        *content.baseline += origin.y;
    auto& n = m_nodes[id.value];
    Size size{own.width.value_or(content.size.width + edges.horizontal()),
              own.height.value_or(content.size.height + edges.vertical())};
    if (n.measure) {
        if (inner.width) content.size.width = *inner.width;
        if (inner.height) content.size.height = *inner.height;
    }
    if (perform)
        place_absolute(n, size, edges.padding);
    return {size, content.baseline};
}

// The layout asks a leaf about the same width under many sizes and spaces (with the height
// known and not, inside a parent's measuring pass and its final one); one measured by its
// width alone answers each width once, which for text is a wrap of every line.
Measurement LayoutEngine::measure_leaf(Node& node, KnownSize inner, AvailableSize available) {
    if (!node.by_width)
        return node.measure(inner, available);
    auto width = inner.width ? AvailableSpace::definite(*inner.width) : available.width;
    if (!width.is_definite())
        width.value = 0;
    for (auto const& [asked, answer] : node.answered)
        if (asked == width)
            return answer;
    auto answer = node.measure({}, {width, AvailableSpace::max_content()});
    node.answered.emplace_back(width, answer);
    return answer;
}

namespace {

// An item's margins, limits and styled cross size.
detail::FlexItem flex_item(LayoutId child, LayoutStyle const& cs, LayoutStyle const& container, KnownSize inner, Axes a) {
    detail::FlexItem item;
    item.id = child;
    item.style = &cs;
    item.align = cs.align_self.value_or(container.align_items);
    // A box that scrolls on its main axis has all the room its items ask on it: they keep
    // their size there and it scrolls, unless an item asks to shrink. (A browser would
    // shrink them down to their automatic minimum, squeezing a long page to fit.)
    bool scrolls = (a.row ? container.overflow_x : container.overflow_y) == Overflow::Scroll;
    item.shrink = cs.shrink.value_or(scrolls ? 0.f : 1.f);
    item.margin = resolve_edges(cs, inner).margin;
    auto inner_main = a.main(inner.width, inner.height);
    auto inner_cross = a.cross(inner.width, inner.height);
    item.min_main = min_of(a.main(cs.min_width, cs.min_height), inner_main);
    item.max_main = max_of(a.main(cs.max_width, cs.max_height), inner_main);
    item.min_cross = min_of(a.cross(cs.min_width, cs.min_height), inner_cross);
    item.max_cross = max_of(a.cross(cs.max_width, cs.max_height), inner_cross);
    item.styled_cross = a.cross(cs.width, cs.height).resolve(inner_cross);
    if (item.styled_cross)
        item.styled_cross = clamp_size(*item.styled_cross, item.min_cross, item.max_cross);
    return item;
}

}

std::vector<detail::FlexItem> LayoutEngine::collect_items(Node& node, KnownSize inner, AvailableSize available, bool row) {
    Axes a{row};
    std::vector<detail::FlexItem> items;
    items.reserve(node.children.size());
    for (auto child : node.children) {  // nodes are not added while laying out
        auto const& cs = m_nodes[child.value].style;
        if (cs.position == Position::Absolute || cs.display == Display::None)
            continue;
        auto item = flex_item(child, cs, node.style, inner, a);
        resolve_base_size(item, node.style.wrap, inner, available, a);
        items.push_back(item);
    }
    return items;
}

// The flex base size, the automatic minimum and the hypothetical main size of an item.
void LayoutEngine::resolve_base_size(detail::FlexItem& item, bool wrap, KnownSize inner, AvailableSize available, Axes a) {
    auto const& cs = *item.style;
    auto inner_main = a.main(inner.width, inner.height);
    auto inner_cross = a.cross(inner.width, inner.height);
    // A stretched item of a single-line container with a known cross size is measured
    // at that size, so its main size can depend on it (text wrapping in a column).
    auto cross_known = item.styled_cross;
    if (!cross_known && item.align == AlignItems::Stretch && !wrap && inner_cross)
        cross_known = clamp_size(*inner_cross - item.margin_cross(a), item.min_cross, item.max_cross);
    auto main_space = a.main(available.width, available.height);
    auto cross_space = cross_known ? AvailableSpace::definite(*cross_known) : a.cross(available.width, available.height);
    auto styled_main = a.main(cs.width, cs.height).resolve(inner_main);
    if (!styled_main && cs.aspect_ratio && cross_known)
        styled_main = a.row ? *cross_known * *cs.aspect_ratio : *cross_known / *cs.aspect_ratio;
    bool basis_from_content = false;
    auto explicit_basis = cs.basis.resolve(inner_main);
    if (explicit_basis) {
        item.basis = *explicit_basis;
        if (!inner_main && !styled_main) {
            auto out = compute_node(item.id, a.known(std::nullopt, cross_known),
                                    a.available(shrink_space(main_space, item.margin_main(a)), cross_space), inner, false);
            item.content_contribution = a.main(out.size);
        }
    } else if (styled_main) {
        item.basis = *styled_main;
    } else {
        auto out = compute_node(item.id, a.known(std::nullopt, cross_known),
                                a.available(shrink_space(main_space, item.margin_main(a)), cross_space), inner, false);
        item.basis = a.main(out.size);
        basis_from_content = true;
    }
    bool min_auto = a.main(cs.min_width, cs.min_height).is_auto();
    bool scrolls = (a.row ? cs.overflow_x : cs.overflow_y) != Overflow::Visible;
    if (min_auto && !scrolls) {
        // The content minimum, where it can matter. A height does not change with the
        // room given, so a column item measured for its basis already has it; an item
        // that never shrinks from a size of its own never goes below it.
        std::optional<float> content_min;
        if (!a.row && basis_from_content)
            content_min = item.basis;
        else if (!(item.shrink == 0 && !explicit_basis))
            content_min = content_min_main(item.id, a.row, cross_known, cross_space, inner);
        if (content_min) {
            if (styled_main)
                content_min = std::min(*content_min, *styled_main);
            item.min_main = std::min(*content_min, item.max_main);
        }
    }
    item.hypothetical = clamp_size(item.basis, item.min_main, item.max_main);
}

// The min-content size of a box's content on the main axis: its own main size and
// limits play no part (they are compared with it afterwards).
float LayoutEngine::content_min_main(LayoutId child, bool row, std::optional<float> cross_known, AvailableSpace cross_space,
                                     KnownSize containing) {
    Axes a{row};
    auto& node = m_nodes[child.value];
    auto saved_style = node.style;
    auto saved_cache = node.cache;
    auto saved_cached = node.cached;
    node.cached = 0;
    (row ? node.style.width : node.style.height) = auto_length();
    (row ? node.style.max_width : node.style.max_height) = auto_length();
    (row ? node.style.min_width : node.style.min_height) = auto_length();
    node.style.aspect_ratio.reset();
    auto out = compute_node(child, a.known(std::nullopt, cross_known), a.available(AvailableSpace::min_content(), cross_space),
                            containing, false);
    m_nodes[child.value].style = std::move(saved_style);
    m_nodes[child.value].cache = saved_cache;  // entries made with the changed style are not kept
    m_nodes[child.value].cached = saved_cached;
    return a.main(out.size);
}

namespace {

// Grows or shrinks the items of one line to fill `space` (the CSS freezing loop).
void resolve_flexible_lengths(std::span<detail::FlexItem> line, float space, float gaps, Axes a) {
    float used = gaps;
    for (auto& it : line)
        used += it.hypothetical + it.margin_main(a);
    bool growing = used < space;
    for (std::size_t i = 0; i < line.size(); ++i) {
        auto& it = line[i];
        float factor = growing ? line[i].style->grow : line[i].shrink;
        it.target = it.hypothetical;
        it.frozen = factor == 0 || (growing && it.basis > it.hypothetical) || (!growing && it.basis < it.hypothetical);
    }
    auto free_space = [&] {
        float sum = gaps;
        for (auto& it : line)
            sum += (it.frozen ? it.target : it.basis) + it.margin_main(a);
        return space - sum;
    };
    float initial_free = free_space();
    for (int round = 0; round < 64; ++round) {
        float factors = 0, scaled = 0;
        for (std::size_t i = 0; i < line.size(); ++i)
            if (!line[i].frozen) {
                factors += growing ? line[i].style->grow : line[i].shrink;
                scaled += line[i].shrink * line[i].basis;
            }
        if (factors == 0 && scaled == 0)
            break;
        float remaining = free_space();
        if (factors < 1 && std::abs(initial_free * factors) < std::abs(remaining))
            remaining = initial_free * factors;
        float violation = 0;
        for (std::size_t i = 0; i < line.size(); ++i) {
            auto& it = line[i];
            if (it.frozen)
                continue;
            float t = it.basis;
            if (growing && factors > 0)
                t += remaining * line[i].style->grow / factors;
            else if (!growing && scaled > 0)
                t += remaining * line[i].shrink * it.basis / scaled;
            float clamped = clamp_size(t, it.min_main, it.max_main);
            violation += clamped - t;
            it.target = clamped;
        }
        bool any_unfrozen = false;
        for (auto& it : line) {
            if (it.frozen)
                continue;
            // Freeze by the sign of the total violation, as the algorithm says.
            if (violation == 0)
                it.frozen = true;
            else if (violation > 0 && it.target == it.min_main && it.target > -infinity)
                it.frozen = true;
            else if (violation < 0 && it.target == it.max_main)
                it.frozen = true;
            any_unfrozen |= !it.frozen;
        }
        if (!any_unfrozen)
            break;
    }
    for (auto& it : line)
        it.frozen = true;
}

}

namespace detail {

struct FlexLine {
    std::span<FlexItem> items;
    float cross = 0;
    float baseline = 0;  // of baseline-aligned items, from the line's top
};

struct FlexPass {
    Axes a;
    LayoutStyle const& style;
    KnownSize inner;
    AvailableSize available;
    std::vector<FlexItem> items;
    std::vector<FlexLine> lines;
    float main_gap = 0;
    float cross_gap = 0;
    float container_main = 0;
    float container_cross = 0;
    std::optional<float> inner_main() const { return a.main(inner.width, inner.height); }
    std::optional<float> inner_cross() const { return a.cross(inner.width, inner.height); }
    AvailableSpace main_space() const { return a.main(available.width, available.height); }
};

}

namespace {

using detail::FlexPass;

void break_lines(FlexPass& f) {
    float limit = f.inner_main() ? *f.inner_main() : f.main_space().is_definite() ? f.main_space().value : infinity;
    if (f.style.wrap && f.main_space().kind == AvailableSpace::Kind::MinContent && !f.inner_main())
        limit = 0;
    std::size_t start = 0;
    float used = 0;
    for (std::size_t i = 0; i < f.items.size(); ++i) {
        float outer = f.items[i].hypothetical + f.items[i].margin_main(f.a);
        if (f.style.wrap && i > start && used + f.main_gap + outer > limit + 0.001f) {
            f.lines.push_back({std::span(f.items.data() + start, i - start)});
            start = i;
            used = 0;
        }
        used += (i == start ? 0 : f.main_gap) + outer;
    }
    f.lines.push_back({std::span(f.items.data() + start, f.items.size() - start)});
}

void resolve_main_sizes(FlexPass& f) {
    for (auto& line : f.lines) {
        float gaps = line.items.empty() ? 0 : f.main_gap * (line.items.size() - 1);
        float natural = gaps, with_content = gaps;
        for (auto& it : line.items) {
            natural += it.hypothetical + it.margin_main(f.a);
            // A container sized by its content makes room for the content of items whose
            // basis was given (as browsers do), not only for the basis; within the room
            // it has.
            float own = it.hypothetical;
            if (!f.inner_main() && it.content_contribution)
                own = std::max(own, clamp_size(*it.content_contribution, it.min_main, it.max_main));
            with_content += own + it.margin_main(f.a);
        }
        if (with_content > natural)
            natural = std::max(natural, f.main_space().is_definite() ? std::min(with_content, f.main_space().value) : with_content);
        // An auto-sized container takes its content; its parent shrinks it if need be.
        float space = f.inner_main().value_or(natural);
        resolve_flexible_lengths(line.items, space, gaps, f.a);
        float used = gaps;
        for (auto& it : line.items)
            used += it.outer_main(f.a);
        f.container_main = std::max(f.container_main, used);
    }
    if (f.inner_main())
        f.container_main = *f.inner_main();
}

// A single line fills a known cross size; several lines share what is left (stretch).
void size_lines(FlexPass& f) {
    if (!f.style.wrap && f.inner_cross())
        f.lines[0].cross = *f.inner_cross();
    float total = f.cross_gap * (f.lines.size() - 1);
    for (auto const& l : f.lines)
        total += l.cross;
    if (f.style.wrap && f.inner_cross() && *f.inner_cross() > total && !f.items.empty()) {
        float extra = (*f.inner_cross() - total) / f.lines.size();
        for (auto& l : f.lines)
            l.cross += extra;
        total = *f.inner_cross();
    }
    f.container_cross = f.inner_cross().value_or(total);
}

// Where the first item goes and the space between items, for the free space of a line.
std::pair<float, float> justify_offsets(Justify justify, float free, std::size_t n, float gap) {
    switch (justify) {
    case Justify::Start: return {0, gap};
    case Justify::End: return {free, gap};
    case Justify::Center: return {free / 2, gap};
    case Justify::SpaceBetween: return {0, free > 0 && n > 1 ? gap + free / (n - 1) : gap};
    case Justify::SpaceAround:
        if (free > 0 && n > 0)
            return {free / n / 2, gap + free / n};
        return {free / 2, gap};
    }
    return {0, gap};
}

float cross_offset(detail::FlexItem const& it, detail::FlexLine const& line, Axes a) {
    float room = line.cross - it.cross - it.margin_cross(a);
    switch (it.align) {
    case AlignItems::Start:
    case AlignItems::Stretch: return 0;
    case AlignItems::End: return room;
    case AlignItems::Center: return room / 2;
    case AlignItems::Baseline: return a.row ? line.baseline - it.margin.top - it.baseline.value_or(it.cross) : 0;
    }
    return 0;
}

// Stretches and positions the items of every line; gives the container's first baseline.
std::optional<float> align_items(FlexPass& f) {
    float line_top = 0;
    std::optional<float> first_baseline;
    for (std::size_t l = 0; l < f.lines.size(); ++l) {
        auto& line = f.lines[l];
        float used = line.items.empty() ? 0 : f.main_gap * (line.items.size() - 1);
        for (auto& it : line.items) {
            if (it.align == AlignItems::Stretch && !it.styled_cross)
                it.cross = clamp_size(line.cross - it.margin_cross(f.a), it.min_cross, it.max_cross);
            used += it.outer_main(f.a);
        }
        auto [cursor, between] = justify_offsets(f.style.justify, f.container_main - used, line.items.size(), f.main_gap);
        for (auto& it : line.items) {
            it.main_position = cursor + (f.a.row ? it.margin.left : it.margin.top);
            cursor += it.outer_main(f.a) + between;
            it.cross_position = line_top + cross_offset(it, line, f.a) + it.margin_cross_start(f.a);
            if (!first_baseline && l == 0)
                first_baseline = f.a.row ? it.cross_position + it.baseline.value_or(it.cross)
                                         : it.main_position + it.baseline.value_or(it.target);
        }
        line_top += line.cross + f.cross_gap;
    }
    return first_baseline;
}

}

// Each item's cross size at its main size, and each line's cross size and baseline.
void LayoutEngine::measure_cross_sizes(FlexPass& f) {
    auto inner_cross = f.inner_cross();
    for (auto& line : f.lines) {
        float above = 0, below = 0, tallest = 0;
        for (auto& it : line.items) {
            auto child_known = f.a.known(it.target, it.styled_cross);
            if (!f.style.wrap && it.align == AlignItems::Stretch && !it.styled_cross && inner_cross)
                child_known = f.a.known(it.target, clamp_size(*inner_cross - it.margin_cross(f.a), it.min_cross, it.max_cross));
            auto cross_space = inner_cross ? AvailableSpace::definite(*inner_cross) : f.a.cross(f.available.width, f.available.height);
            m_baseline_wanted = it.align == AlignItems::Baseline;
            auto out = compute_node(it.id, child_known, f.a.available(AvailableSpace::definite(it.target), cross_space), f.inner,
                                    false);
            m_baseline_wanted = false;
            it.cross = clamp_size(f.a.cross(out.size), it.min_cross, it.max_cross);
            it.baseline = out.baseline;
            float outer = it.cross + it.margin_cross(f.a);
            if (it.align == AlignItems::Baseline && f.a.row) {
                float b = it.margin.top + it.baseline.value_or(it.cross);
                above = std::max(above, b);
                below = std::max(below, outer - b);
            } else {
                tallest = std::max(tallest, outer);
            }
        }
        line.cross = std::max(tallest, above + below);
        line.baseline = above;
    }
}

void LayoutEngine::place_flex_items(FlexPass& f, std::size_t node_index, Point content_origin) {
    Size extent;
    for (auto& it : f.items) {
        Size size = f.a.size(it.target, it.cross);
        Point p = f.a.row ? Point{it.main_position, it.cross_position} : Point{it.cross_position, it.main_position};
        compute_node(it.id, {size.width, size.height}, {AvailableSpace::definite(size.width), AvailableSpace::definite(size.height)},
                     f.inner, true);
        place(it.id, content_origin + p, f.inner);
        m_nodes[it.id.value].bounds.size = size;
        // From the border box's edge: the padding before the items is part of the reach.
        extent.width = std::max(extent.width, content_origin.x + p.x + size.width + it.margin.right);
        extent.height = std::max(extent.height, content_origin.y + p.y + size.height + it.margin.bottom);
    }
    m_nodes[node_index].content_size = extent;
}

LayoutEngine::Output LayoutEngine::compute_flex(Node& node, KnownSize inner, AvailableSize available, Point content_origin,
                                                bool perform) {
    std::size_t node_index = static_cast<std::size_t>(&node - m_nodes.data());
    bool row = node.style.direction == FlexDirection::Row;
    auto const style = node.style;
    FlexPass f{Axes{row}, style, inner, available, collect_items(node, inner, available, row), {},
               row ? style.column_gap : style.row_gap, row ? style.row_gap : style.column_gap};
    break_lines(f);
    resolve_main_sizes(f);
    measure_cross_sizes(f);
    size_lines(f);
    auto baseline = align_items(f);
    if (perform)
        place_flex_items(f, node_index, content_origin);
    return {f.a.size(f.container_main, f.container_cross), baseline};
}

}
