/*
 * Builds a window's frames and keeps the state around them. draw() turns the root render into
 * nodes in m_building, lays them out, gives them window bounds, clips and hitboxes, and paints
 * them; finish_frame() then moves the result to m_rendered and settles focus, hover and waiting
 * callbacks. Nodes refer to one another by index, and m_path names the element being worked on, so
 * code that changes it must put it back or element state lands under the wrong key. Changes from
 * outside go through refresh(), which only marks the window for another draw().
 */
#include "gui/window.h"

#include "gui/text_block.h"

#include "core/overloaded.h"

#include <algorithm>

namespace gui {

namespace {
// Incremented before use, so the first window gets id 1.
std::uint64_t next_window_id = 0;  // UI thread only
}

Window::Window(App& app, WindowOptions options, std::shared_ptr<TextShaper> shaper, RootRender root)
    : m_app(app), m_id{++next_window_id}, m_options(options), m_shaper(std::move(shaper)), m_root(std::move(root)),
      m_lines(std::make_unique<LineCache>()) {
    // The app gets this object's raw address and the destructor takes it back, so the app must
    // outlive the window.
    m_app.add_window(this);
}

Window::~Window() { m_app.remove_window(this); }

void Window::resize(Size viewport) {
    m_options.viewport = viewport;
    refresh();
}

void Window::set_scale_factor(float scale) {
    m_options.scale_factor = scale;
    refresh();
}

namespace {
// Ended entries are swept out first. The calls then run over a copy, because an observer may add
// another and so reallocate the list. The copy shares the alive flags, and each is tested again
// right before its call, so an observer ended by an earlier one in the same round is skipped. One
// added during the round is first called in the next.
template<class List>
void call_observers(List& list, Window& w, App& app) {
    std::erase_if(list, [](auto const& o) { return !*o.first; });
    auto copy = list;
    for (auto const& o : copy)
        if (*o.first)
            o.second(w, app);
}
// The subscription holds the flag and not the list, so ending it touches nothing of the window.
// The entry itself stays until the next round of calls sweeps it out.
template<class List, class F>
Subscription add_observer(List& list, F f) {
    auto alive = std::make_shared<bool>(true);
    list.emplace_back(alive, std::move(f));
    return Subscription([alive] { *alive = false; });
}
}

void Window::set_active(bool active) {
    // Setting the state it already has tells no observer and asks for no frame.
    if (m_options.active == active)
        return;
    m_options.active = active;
    // Done before the observers run, so they already see is_minimized() as false.
    if (active)
        m_minimized = false;
    call_observers(m_activation_observers, *this, m_app);
    refresh();
}

Subscription Window::observe_activation(std::function<void(Window&, App&)> f) { return add_observer(m_activation_observers, std::move(f)); }

void Window::minimize() {
    m_minimized = true;
    tell_placement(PlacementAsk::Minimize);
}

void Window::zoom() {
    // Flipped before the observers hear of it, so a host can read from is_maximized() which of the
    // two sizes is wanted.
    m_maximized = !m_maximized;
    tell_placement(PlacementAsk::Zoom);
}

// The same sweep, copy and second test as in call_observers(), for callbacks that also take the
// ask.
void Window::tell_placement(PlacementAsk ask) {
    std::erase_if(m_placement_observers, [](auto const& o) { return !*o.first; });
    auto copy = m_placement_observers;
    for (auto const& o : copy)
        if (*o.first)
            o.second(ask, *this, m_app);
}

Subscription Window::observe_placement(std::function<void(PlacementAsk, Window&, App&)> f) {
    return add_observer(m_placement_observers, std::move(f));
}

void Window::show_character_palette() { call_observers(m_palette_observers, *this, m_app); }

Subscription Window::observe_character_palette(std::function<void(Window&, App&)> f) {
    return add_observer(m_palette_observers, std::move(f));
}

void Window::set_appearance(Appearance appearance) {
    if (m_options.appearance == appearance)
        return;
    m_options.appearance = appearance;
    call_observers(m_appearance_observers, *this, m_app);
    refresh();
}

Subscription Window::observe_appearance(std::function<void(Window&, App&)> f) { return add_observer(m_appearance_observers, std::move(f)); }

void Window::notify_input_positions_changed() {
    // During a frame the news is only noted, and finish_frame() passes it on once, however many
    // times it came.
    if (m_in_frame) {
        m_input_positions_changed = true;
        return;
    }
    call_observers(m_input_position_observers, *this, m_app);
}

Subscription Window::observe_input_positions(std::function<void(Window&, App&)> f) {
    return add_observer(m_input_position_observers, std::move(f));
}

// Clearing m_animation_only matters as much as the dirty flag: a real change must not be held back
// by waits_for_time().
void Window::refresh() {
    m_dirty = true;
    m_animation_only = false;
}

void Window::request_animation_frame() {
    // A refresh() already pending stays a real one; only a window with nothing pending becomes
    // dirty for animation alone.
    if (!m_dirty)
        m_animation_only = true;
    m_dirty = true;
}

bool Window::waits_for_time() const { return m_dirty && m_animation_only && m_app.now() == m_frame_instant; }

// Looks in the views of the last finished frame, so an entity not drawn there as a view causes no
// redraw by this path.
void Window::entity_notified(EntityId id) {
    if (m_rendered->views.count(id))
        refresh();
}

void Window::on_next_frame(std::function<void(Window&, App&)> f, std::optional<std::string> owner) {
    // A second callback with the same owner replaces the waiting one and keeps its place in the
    // queue. Callbacks without an owner are always added.
    if (owner)
        for (auto& [o, cb] : m_next_frame)
            if (o == owner) {
                cb = std::move(f);
                refresh();
                return;
            }
    m_next_frame.emplace_back(std::move(owner), std::move(f));
    refresh();
}

void Window::defer(std::function<void(Window&, App&)> f) { m_after_frame.push_back(std::move(f)); }

void Window::draw() {
    // The flags are cleared before any callback or render runs, so a refresh() made during this
    // frame survives it and asks for another.
    m_dirty = false;
    m_animation_only = false;
    m_press_undrawn = false;
    m_in_frame = true;
    ++m_frame_index;
    m_frame_instant = m_app.now();
    // The queue is taken out before it is run: a callback that calls on_next_frame() again then
    // queues for the following frame and does not grow the vector being walked.
    auto next = std::move(m_next_frame);
    m_next_frame.clear();
    for (auto& [owner, f] : next)
        f(*this, m_app);

    m_building = Frame{};
    // Layouts stay in the engine until this point, so laid_out_offset() can still measure the last
    // frame between two draws.
    m_engine.clear();
    m_deferred.clear();
    // The root render runs next with this empty path, so state it asks for directly is keyed from
    // the top of the tree.
    m_path.clear();
    // The window's own root box: the size of the window, a column whose child stretches across.
    auto root = div().flex_col().w(m_options.viewport.width).h(m_options.viewport.height).child(m_root(*this, m_app));
    int root_node = request_layout(Element(std::move(root)), -1, ResolvedTextStyle{});
    m_engine.compute(m_building.nodes[root_node].layout, m_options.viewport);
    // Both layers come after the main tree. The tooltip needs this order, since it looks for its
    // owner among the nodes already added.
    int tooltip = request_tooltip_layout();
    int dragged = request_drag_layout();

    Bounds window_bounds{{}, m_options.viewport};
    m_building.paint_roots.push_back(root_node);
    prepaint(root_node, {}, {}, window_bounds, false);
    // These two layers are nobody's children, so no prepaint() call would queue them; they are
    // added by hand with a zero origin and scroll.
    if (tooltip >= 0)
        m_deferred.push_back({tooltip_priority, tooltip, {}, {}});
    if (dragged >= 0)
        m_deferred.push_back({drag_priority, dragged, {}, {}});
    // The sort is stable, so layers of equal priority keep the order in which they were queued.
    std::stable_sort(m_deferred.begin(), m_deferred.end(), [](auto const& a, auto const& b) { return a.priority < b.priority; });
    // A deferred element may hold deferred elements of its own: they join the queue.
    for (std::size_t i = 0; i < m_deferred.size(); ++i) {
        // A copy, because prepaint() may add to m_deferred and move its storage. The final true
        // tells it to place the node now and not queue it again.
        auto d = m_deferred[i];
        m_building.paint_roots.push_back(d.node);
        prepaint(d.node, d.parent_origin, d.scroll, window_bounds, true);
        // Only the part still waiting is sorted. If a layer of priority 5 is placed while 7 waits
        // and it adds one of priority 1, the order becomes 5, 1, 7: the inner layer still paints
        // after the one that holds it.
        std::stable_sort(m_deferred.begin() + i + 1, m_deferred.end(),
                         [](auto const& a, auto const& b) { return a.priority < b.priority; });
    }
    // Needs the hitboxes of every layer, and has to come before painting so that hover looks
    // follow this frame's boxes, not the last one's.
    compute_hovered(m_building);
    for (int r : m_building.paint_roots) {
        std::vector<Hsla> colors;
        paint_node(r, colors);
    }
    finish_frame();
}

void Window::finish_frame() {
    auto before = m_focused;
    // From here on m_rendered is the new frame, which is what callbacks below see. The old one is
    // held until the end because the focus change is worked out against it.
    auto previous = std::exchange(m_rendered, std::make_shared<Frame>(std::move(m_building)));
    // Moving out of a Frame leaves its display pointer null; a fresh Frame has a list again.
    m_building = Frame{};
    m_in_frame = false;
    m_lines->end_frame();
    // State nobody asked for in this frame goes.
    std::erase_if(m_states, [&](auto const& kv) { return kv.second.frame < m_frame_index; });
    // The scroll requests last one frame: a reveal that met no focused element is dropped here.
    m_auto_scroll.reset();
    m_auto_scroll_from = -1;
    m_reveal_focused = false;
    // Focus on an element that is no longer drawn is lost, or goes to the restore target.
    if (m_focused && !m_rendered->focus_nodes.count(m_focused->id)) {
        m_focused.reset();
        if (m_focus_restore && m_rendered->focus_nodes.count(m_focus_restore->id))
            m_focused = m_focus_restore;
        // Where focus came to rest is recorded before the listeners run, as one of them may move
        // it; focus_fell_back() compares the two later. With no drawn restore target, m_fell_to is
        // empty.
        m_focus_fell = true;
        m_fell_to = m_focused;
        notify_focus_change(before, m_last_input, *previous);
    }
    // Comes after the loss of focus is settled, so the modal step starts from where focus now
    // rests.
    hold_focus_in_modal();
    // The pointer may be still while the elements under it have changed, so hover is worked out
    // again at its last position.
    update_hover(m_mouse);
    if (std::exchange(m_input_positions_changed, false))
        call_observers(m_input_position_observers, *this, m_app);
    // Taken out first, so a callback that defers again waits for the next frame and does not run
    // in this loop.
    auto after = std::move(m_after_frame);
    m_after_frame.clear();
    for (auto& f : after)
        f(*this, m_app);
}

// The tooltip shown, built from its element's builder as a layer of its own under the
// pointer, snapped inside the window.
int Window::request_tooltip_layout() {
    if (!m_tooltip)
        return -1;
    // Elements without an id share their parent's gid, so a match on gid is not enough: the node
    // must also be a box with a tooltip.
    for (std::size_t n = 0; n < m_building.nodes.size(); ++n) {
        auto* d = std::get_if<Div>(&m_building.nodes[n].element);
        if (!d || m_building.nodes[n].gid != m_tooltip->gid || !d->interactivity().tooltip)
            continue;
        auto content = d->interactivity().tooltip(*this, m_app);
        auto layer = div().id("tooltip").deferred(tooltip_priority)
                         .anchored({Anchor::Corner::TopLeft, m_tooltip->position + Point{0, 18}, 8})
                         .child(std::move(content));
        // The layer has no parent (-1) but takes its owner's text style. Passing a reference into
        // nodes is fine while nodes are added, since a deque does not move its elements when it
        // grows at the end.
        int node = request_layout(Element(std::move(layer)), -1, m_building.nodes[n].text);
        m_engine.compute(m_building.nodes[node].layout, m_options.viewport);
        return node;
    }
    // The owner was not built this frame, so the tooltip is forgotten and does not come back by
    // itself if the owner does.
    m_tooltip.reset();
    return -1;
}

int Window::request_drag_layout() {
    if (!m_drag || !m_drag->active || !m_drag->source.view)
        return -1;
    auto content = m_drag->source.view(m_drag->grab_offset, *this, m_app);
    // Keeps the grabbed spot under the pointer: with a grab offset of (10, 5) and the pointer at
    // (200, 100), the view starts at (190, 95).
    auto at = m_mouse - m_drag->grab_offset;
    auto layer = div().id("drag").deferred(drag_priority).absolute().left(px(at.x)).top(px(at.y)).child(std::move(content));
    int node = request_layout(Element(std::move(layer)), -1, ResolvedTextStyle{});
    m_engine.compute(m_building.nodes[node].layout, m_options.viewport);
    return node;
}

namespace {

// The corner of the element at the anchor point, then snapped inside the window.
Point anchored_origin(Anchor const& a, Size size, Size viewport) {
    Point p = a.position;
    if (a.corner == Anchor::Corner::TopRight || a.corner == Anchor::Corner::BottomRight)
        p.x -= size.width;
    if (a.corner == Anchor::Corner::BottomLeft || a.corner == Anchor::Corner::BottomRight)
        p.y -= size.height;
    // In a window 1000 wide with margin 8, a box 300 wide asked for at 800 moves to 692. One 1200
    // wide gets an upper limit of -208, and the outer max then puts it at 8, so a box too large
    // for the window keeps its start visible.
    p.x = std::max(a.margin, std::min(p.x, viewport.width - a.margin - size.width));
    p.y = std::max(a.margin, std::min(p.y, viewport.height - a.margin - size.height));
    return p;
}

// A box that hides or scrolls its overflow on an axis narrows its children's clip there.
Bounds clip_for_children(LayoutStyle const& ls, Bounds bounds, Bounds clip) {
    Bounds out = clip;
    if (ls.overflow_x != Overflow::Visible) {
        float l = std::max(clip.left(), bounds.left()), r = std::min(clip.right(), bounds.right());
        out.origin.x = l;
        // Without overlap the size is 0, not negative: a clip from 0 to 100 and a box from 120 to
        // 200 give l = 120 and r = 100.
        out.size.width = std::max(0.f, r - l);
    }
    if (ls.overflow_y != Overflow::Visible) {
        float t = std::max(clip.top(), bounds.top()), b = std::min(clip.bottom(), bounds.bottom());
        out.origin.y = t;
        out.size.height = std::max(0.f, b - t);
    }
    return out;
}

// Inside a control that is a Tab stop itself (a segmented control's segments), the
// control takes the keys: its parts get no stop of their own. Whether a box above
// `parent`, or `parent` itself, is such a stop.
template<class Nodes>
bool inside_tab_stop(Nodes const& nodes, int parent) {
    // Boxes are prepainted before what is inside them, so keyboard_stop is already settled for
    // those above when this climbs to the root's parent, -1.
    for (int n = parent; n >= 0; n = nodes[static_cast<std::size_t>(n)].parent) {
        auto const& above = nodes[static_cast<std::size_t>(n)];
        auto const* box = std::get_if<Div>(&above.element);
        if (above.keyboard_stop || (box && box->interactivity().focus && box->interactivity().focus->tab_stop))
            return true;
    }
    return false;
}

// A scrolling box keeps the bounds of its children, for revealing one of them.
template<class Nodes>
void note_scrolled_children(ScrollState& state, Nodes const& nodes, std::vector<int> const& children) {
    // One entry per direct child in child order, in window coordinates with the scroll offset
    // already applied.
    state.children.clear();
    for (int c : children)
        state.children.push_back(nodes[c].bounds);
}

}

namespace {
// Drops a subtree one box at a time: destroying it by its own destructors would go down
// one call per level.
void discard_deep(std::vector<Element> elements) {
    while (!elements.empty()) {
        Element e = std::move(elements.back());
        elements.pop_back();
        if (auto* d = std::get_if<Div>(&e.value)) {
            // The children move to the flat list before the box is destroyed, so its destructor
            // finds none and the call depth stays constant however deep the tree was.
            for (auto& child : d->child_elements())
                elements.push_back(std::move(child));
            d->child_elements().clear();
        }
    }
}
}

int Window::request_layout(Element element, int parent, ResolvedTextStyle const& inherited) {
    return std::visit(zorv_core::Overloaded{
                          [&](Div& d) { return add_div(std::move(d), parent, inherited); },
                          [&](Text& t) { return add_text(std::move(t), parent, inherited); },
                          [&](ViewElement& v) {
                              // The entity is noted so that entity_notified() can find it. The
                              // path is lengthened before the render, so state asked for inside it
                              // is kept apart per entity. A view adds no node: the index returned
                              // is that of what it rendered, hung directly under the view's
                              // parent.
                              m_building.views.insert(v.entity);
                              auto saved = m_path;
                              m_path += "/v" + std::to_string(v.entity.value);
                              auto rendered = v.render(*this, m_app);
                              int n = request_layout(std::move(rendered), parent, inherited);
                              m_building.nodes[n].keep_alive = std::move(v.keep_alive);
                              m_path = saved;
                              return n;
                          },
                      },
                      element.value);
}

int Window::add_div(Div d, int parent, ResolvedTextStyle const& inherited) {
    // The index is reserved before the children are added, so a parent stands before its children
    // and nodes is in tree order.
    int index = static_cast<int>(m_building.nodes.size());
    m_building.nodes.emplace_back();
    auto saved = m_path;
    std::string id_text;
    if (d.element_id()) {
        id_text = d.element_id()->to_string();
        m_path += "/" + id_text;
    }
    auto text = inherit(inherited, d.style().text);
    std::vector<LayoutId> child_layouts;
    std::vector<int> children;
    // The elements leave the box here; afterwards the tree is held in the nodes' index lists, not
    // in nested elements.
    auto elements = std::move(d.child_elements());
    d.child_elements().clear();
    // m_depth counts the boxes open above this one, so a box with 1024 above it is still added,
    // but without children.
    if (m_depth >= max_element_depth) {
        discard_deep(std::move(elements));
        elements.clear();
    }
    ++m_depth;
    for (auto& child : elements) {
        int c = request_layout(std::move(child), index, text);
        children.push_back(c);
        child_layouts.push_back(m_building.nodes[c].layout);
    }
    --m_depth;
    // A box with a measure hook is a leaf to the engine: the hook gives its size and the child
    // layouts are not passed on.
    LayoutId layout = d.hooks().measure ? m_engine.add_measured(d.style().layout, d.hooks().measure)
                                        : m_engine.add_box(d.style().layout, std::move(child_layouts));
    auto& node = m_building.nodes[index];
    node.parent = parent;
    node.children = std::move(children);
    node.layout = layout;
    // The children were named before this. A box at "/row" with one text without an id therefore
    // gives the text the key "/row" and itself "/row@1".
    name_node(node, m_path);
    node.id_text = std::move(id_text);
    node.text = std::move(text);
    node.deferred_root = d.deferred_priority().has_value();
    // The frame number goes in with the index, so laid_out_offset() can tell a mark left by an
    // earlier frame.
    if (d.hooks().mark)
        *d.hooks().mark->place = {m_frame_index, index};
    // Moved in last, since the lines above still read the box's style, hooks and priority.
    node.element = std::move(d);
    m_path = saved;
    return index;
}

void Window::name_node(Node& node, std::string gid) {
    // The count starts at 0 for a new gid, so three nodes at "/list" get the keys "/list",
    // "/list@1" and "/list@2".
    int repeat = m_building.gid_repeats[gid]++;
    node.key = repeat == 0 ? gid : gid + "@" + std::to_string(repeat);
    node.gid = std::move(gid);
}

int Window::add_text(Text t, int parent, ResolvedTextStyle const& inherited) {
    int index = static_cast<int>(m_building.nodes.size());
    m_building.nodes.emplace_back();
    auto block = std::make_shared<TextBlock>();
    block->shaper = m_shaper.get();
    block->cache = m_lines.get();
    block->content = t.content();
    block->runs = t.text_runs();
    block->style = inherit(inherited, t.style().text);
    // The measure callback and the node share the block, so what is worked out while measuring is
    // there for painting. It must be filled in before layout runs.
    auto layout = m_engine.add_measured_by_width(t.style().layout, [block](KnownSize known, AvailableSize available) {
        return block->measure(known, available);
    });
    auto& node = m_building.nodes[index];
    node.parent = parent;
    node.layout = layout;
    name_node(node, m_path);
    if (t.element_id())
        node.id_text = t.element_id()->to_string();
    // Copied from the block before the next line gives the pointer away.
    node.text = block->style;
    node.text_block = std::move(block);
    node.element = std::move(t);
    return index;
}

void Window::prepaint(int index, Point parent_origin, Point scroll, Bounds clip, bool in_deferred) {
    auto& node = m_building.nodes[index];
    auto layout_bounds = m_engine.bounds(node.layout);
    // With the parent at (100, 50), a layout position of (0, 300) and a scroll of (0, -120), the
    // node lands at (100, 230).
    Point origin = parent_origin + layout_bounds.origin + scroll;
    auto* d = std::get_if<Div>(&node.element);
    // The parent's origin and scroll are kept for the later call but its clip is not: a deferred
    // element is clipped by the window alone, so it can reach out of a scrolling box.
    if (d && node.deferred_root && !in_deferred) {
        m_deferred.push_back({*d->deferred_priority(), index, parent_origin, scroll});
        return;
    }
    // An anchor replaces the position worked out from the tree; a place hook, after it, shifts
    // whichever of the two stands.
    if (d && d->anchor())
        origin = anchored_origin(*d->anchor(), layout_bounds.size, m_options.viewport);
    if (d && d->hooks().place)
        origin = origin + d->hooks().place(Bounds{origin, layout_bounds.size}, *this, m_app);
    node.bounds = {origin, layout_bounds.size};
    node.clip = clip;
    auto saved_path = m_path;
    // Hooks that ask for element state during prepaint get the same keys as they would while the
    // element was being added.
    m_path = node.gid;
    if (!d) {
        if (text_interaction(m_building, index) && std::get<Text>(node.element).style().visible) {
            node.hitbox = insert_hitbox(node.bounds.intersect(clip), false);
            m_building.hitboxes[node.hitbox].node = index;
        }
        m_path = saved_path;
        return;
    }
    auto& inter = d->interactivity();
    if (!inter.is_empty() && d->style().visible) {
        // The hitbox is cut to the clip, so the part of a box scrolled out of sight does not take
        // the pointer.
        node.hitbox = insert_hitbox(node.bounds.intersect(clip), inter.occlude);
        m_building.hitboxes[node.hitbox].node = index;
    }
    if (!inter.focus && !inter.click.empty() && !inter.occlude && !node.id_text.empty() && d->style().visible &&
        !inside_tab_stop(m_building.nodes, node.parent)) {
        // Kept as element state, so the box has the same handle in each frame that draws it and
        // focus on it holds. The path set above makes the key its own.
        auto stop = element_state<FocusHandle>("keyboard-stop", [this] { return focus_handle(true); });
        node.keyboard_stop = stop;
        m_building.focus_nodes[stop.id] = index;
        m_building.tab_order.push_back(stop);
        if (m_reveal_focused && is_focused(stop)) {
            m_reveal_focused = false;
            set_auto_scroll(node.bounds);
            // Has to follow set_auto_scroll(), which resets this field to -1.
            m_auto_scroll_from = index;
        }
    }
    // When several modal boxes are drawn, the last one prepainted wins.
    if (inter.modal && d->style().visible)
        m_building.modal = index;
    if (inter.focus) {
        m_building.focus_nodes[inter.focus->id] = index;
        if (inter.focus->tab_stop)
            m_building.tab_order.push_back(*inter.focus);
        if (m_reveal_focused && is_focused(*inter.focus)) {
            m_reveal_focused = false;
            set_auto_scroll(node.bounds);
            m_auto_scroll_from = index;
        }
    }
    Bounds child_clip = clip_for_children(d->style().layout, node.bounds, clip);
    Point child_scroll;
    // Must run before the children are placed, as it sets the offset they get; for a box that does
    // not scroll, child_scroll stays zero.
    prepaint_scroll(index, *d, child_scroll);
    if (d->hooks().prepaint)
        m_building.nodes[index].prepaint = d->hooks().prepaint(node.bounds, *this, m_app);
    auto children = m_building.nodes[index].children;
    // The scroll is added once, to the direct children. Their own children start from an origin
    // that already contains it.
    for (int c : children)
        prepaint(c, origin, child_scroll, child_clip, false);
    auto* div = std::get_if<Div>(&m_building.nodes[index].element);
    if (div && div->interactivity().scroll) {
        // Waits until the children have bounds. Since this runs on the way back up, inner
        // scrolling boxes reveal the target before outer ones.
        note_scrolled_children(div->interactivity().scroll->state(), m_building.nodes, children);
        reveal_in_scroll(index, *div, m_building.nodes[index].bounds);
    }
    m_path = saved_path;
}

// Moves a scrolling box no more than needed to bring the auto-scroll target inside it.
// The children were placed at the old offset, so the frame is drawn again with the new one.
void Window::reveal_in_scroll(int index, Div& d, Bounds box) {
    // Only the boxes around the focused element move for it, not those drawn after it.
    if (!m_auto_scroll || (m_auto_scroll_from >= 0 && !node_inside(m_building, index, m_auto_scroll_from)))
        return;
    auto& handle = *d.interactivity().scroll;
    auto target = *m_auto_scroll;
    float margin = handle.state().reveal_margin;
    // A target larger than the box shows its start, unless it already covers the box;
    // a smaller one moves in until it has the margin free on the side it came from.
    auto delta_for = [margin](float start, float end, float box_start, float box_end) {
        float view = box_end - box_start, size = end - start;
        if (size > view)
            return start <= box_start && end >= box_end ? 0.f : box_start - start;
        // The margin shrinks when the target nearly fills the box: a target of 90 in a view of 100
        // gets at most 5 on each side, so satisfying one side cannot break the other.
        float e = std::min((view - size) / 2, margin);
        if (box_start > start - e)
            return box_start + e - start;
        // With a box from 0 to 100, margin 10 and a target from 120 to 140, this gives 100 - 10 -
        // 140 = -50, and the target ends up from 70 to 90.
        return box_end < end + e ? box_end - e - end : 0.f;
    };
    auto const& ls = d.style().layout;
    Point delta{ls.overflow_x == Overflow::Scroll ? delta_for(target.left(), target.right(), box.left(), box.right()) : 0.f,
                ls.overflow_y == Overflow::Scroll ? delta_for(target.top(), target.bottom(), box.top(), box.bottom()) : 0.f};
    auto before = handle.offset();
    handle.set_offset(before + delta);
    // Read back from the handle, so what counts is the step it really took, not the one asked for.
    auto moved = handle.offset() - before;
    if (moved.x == 0 && moved.y == 0)
        return;
    // Assigned directly and not through set_auto_scroll(), which would forget the node that asked.
    // A target at 120 moved by -50 reaches the outer boxes as 70.
    m_auto_scroll = Bounds{target.origin + moved, target.size};
    refresh();
}

// A scrolling box keeps its offset in its scroll handle (its own, or one kept under its
// element id) and offsets its children by it.
void Window::prepaint_scroll(int index, Div& d, Point& child_scroll) {
    auto& node = m_building.nodes[index];
    auto const& ls = d.style().layout;
    bool sx = ls.overflow_x == Overflow::Scroll, sy = ls.overflow_y == Overflow::Scroll;
    if (!sx && !sy)
        return;
    auto& inter = d.interactivity();
    // A box with neither a handle nor an id has nowhere to keep an offset between frames, so its
    // children stay unscrolled.
    if (!inter.scroll) {
        if (node.id_text.empty())
            return;
        m_path = node.gid;
        inter.scroll = element_state<ScrollHandle>("scroll", [] { return ScrollHandle(); });
    }
    auto content = m_engine.content_size(node.layout);
    auto edges = ls.padding;
    // Bottom padding is resolved against the width too, as CSS does for percentages.
    float pad_r = edges.right.resolve_or_zero(node.bounds.size.width), pad_b = edges.bottom.resolve_or_zero(node.bounds.size.width);
    auto& state = inter.scroll->state();
    state.bounds = node.bounds;
    state.max = {sx ? overflow(content.width + pad_r + ls.border.right, node.bounds.size.width) : 0.f,
                 sy ? overflow(content.height + pad_b + ls.border.bottom, node.bounds.size.height) : 0.f};
    // A request to go to the end is used up here, where the content size is first known. Offsets
    // run negative: with a maximum of 300 the end is at -300.
    state.held_at_end = std::exchange(state.end_asked, false);
    if (state.held_at_end)
        state.offset.y = -state.max.y;
    // The offset is set again now that the maximum may have changed, and then read back for the
    // children.
    inter.scroll->set_offset(state.offset);
    child_scroll = state.offset;
    // A scrolling box with no listeners would otherwise have no hitbox for the pointer to find;
    // one that already has its own does not get a second.
    if (!inter.occlude && node.hitbox < 0) {
        node.hitbox = insert_hitbox(node.bounds.intersect(node.clip), false);
        m_building.hitboxes[node.hitbox].node = index;
    }
}

std::optional<Point> Window::laid_out_offset(LayoutMark const& inner, LayoutMark const& outer) const {
    auto const& frame = m_in_frame ? m_building : *m_rendered;
    auto in = *inner.place, out = *outer.place;
    // draw() raises m_frame_index at its start, so a mark not set again in the present frame fails
    // here before its index is used.
    if (in.frame != m_frame_index || out.frame != m_frame_index || in.node < 0 || out.node < 0 ||
        static_cast<std::size_t>(std::max(in.node, out.node)) >= frame.nodes.size())
        return std::nullopt;
    Point at;
    // Adds up parent-relative positions from `inner` up to, but not including, `outer`: an element
    // at (5, 5) in a row at (0, 40) gives (5, 45). The same node for both gives zero.
    for (int n = in.node; n != out.node; n = frame.nodes[n].parent) {
        if (n < 0)
            return std::nullopt;  // `outer` is not around `inner`
        at = at + m_engine.bounds(frame.nodes[n].layout).origin;
    }
    return at;
}

int Window::insert_hitbox(Bounds bounds, bool blocking) {
    // The box belongs to no node (-1) until the caller fills that in. Boxes are only added at the
    // end, so the returned index holds for the whole frame.
    m_building.hitboxes.push_back({bounds, blocking, -1});
    return static_cast<int>(m_building.hitboxes.size() - 1);
}

}
