// The paint phase of a window's frame, and hit tests against the frame's hitboxes.
#include "gui/window.h"

#include "gui/text_block.h"

#include <algorithm>

namespace gui {

namespace {

// A quad is worth painting when the background is visible or at least one border side has a width
// and the border color is not fully transparent. A border color with four zero widths paints
// nothing.
bool paints_quad(Style const& s) {
    auto const& b = s.layout.border;
    return s.background.is_visible() ||
           ((b.top > 0 || b.right > 0 || b.bottom > 0 || b.left > 0) && !s.border_color.is_transparent());
}

}

// The result holds indices into frame.hitboxes, not into frame.nodes, so callers map them through
// hitboxes[h].node. Later hitboxes count as in front, so the front one comes first. A blocking
// hitbox is itself listed and ends the search: with 0, 1 and 2 all under the point and 1 blocking,
// the result is {2, 1}.
std::vector<int> Window::hovered_nodes(Frame const& frame, Point p) const {
    std::vector<int> out;
    for (auto i = frame.hitboxes.size(); i-- > 0;) {
        auto const& h = frame.hitboxes[i];
        if (!h.bounds.contains(p))
            continue;
        out.push_back(static_cast<int>(i));
        if (h.blocking)
            break;
    }
    return out;
}

// Stores one flag per hitbox for the pointer's place now. The length matters as well:
// is_hitbox_hovered trusts the flags once there are as many as hitboxes.
void Window::compute_hovered(Frame& frame) const {
    frame.hovered.assign(frame.hitboxes.size(), 0);
    for (int h : hovered_nodes(frame, m_mouse))
        frame.hovered[h] = 1;
}

bool Window::is_hitbox_hovered(int hitbox) const {
    // A hitbox index belongs to one frame: the one being built while m_in_frame is set, otherwise
    // the last drawn one.
    auto const& frame = m_in_frame ? m_building : *m_rendered;
    if (hitbox < 0 || static_cast<std::size_t>(hitbox) >= frame.hitboxes.size())
        return false;
    // During paint the answer is the one computed after prepaint; outside a frame the
    // pointer may have moved since.
    if (m_in_frame && frame.hovered.size() == frame.hitboxes.size())
        return frame.hovered[hitbox] != 0;
    auto hovered = hovered_nodes(frame, m_mouse);
    return std::find(hovered.begin(), hovered.end(), hitbox) != hovered.end();
}

// Unlike is_hitbox_hovered, which is also true for hitboxes seen through a non-blocking one, this
// holds for the front hitbox alone. It runs the hit test on every call, during paint too.
bool Window::is_hitbox_topmost(int hitbox) const {
    auto const& frame = m_in_frame ? m_building : *m_rendered;
    if (hitbox < 0 || static_cast<std::size_t>(hitbox) >= frame.hitboxes.size())
        return false;
    auto hovered = hovered_nodes(frame, m_mouse);
    return !hovered.empty() && hovered.front() == hitbox;
}

std::optional<CursorStyle> Window::cursor() const {
    auto hovered = hovered_nodes(*m_rendered, m_mouse);
    if (hovered.empty())
        return std::nullopt;
    int target = m_rendered->hitboxes[hovered.front()].node;
    // A pressable range under the pointer wins over any cursor the surrounding boxes set; the rest
    // of the text falls through to the walk below.
    if (auto* t = text_interaction(*m_rendered, target); t && range_at(t->pressable, text_index_at(m_rendered->nodes[target], m_mouse)))
        return CursorStyle::Pointer;
    // The innermost box that names a cursor decides; a box without one leaves the choice to its
    // parent.
    for (int n = target; n >= 0; n = m_rendered->nodes[n].parent)
        if (auto* d = std::get_if<Div>(&m_rendered->nodes[n].element); d && d->style().cursor)
            return d->style().cursor;
    return std::nullopt;
}

// The look of a box with its hover, active, group and file-drag refinements applied.
std::optional<Style> Window::refined_style(int index) const {
    auto const& node = m_building.nodes[index];
    auto const& d = std::get<Div>(node.element);
    auto const& inter = d.interactivity();
    // With no refinement to apply the caller paints with the box's own style, which saves copying
    // it.
    if (!inter.hover_style && !inter.active_style && inter.group_hover_styles.empty() && inter.group_active_styles.empty() &&
        !inter.file_drag_over_style)
        return std::nullopt;
    // Refinements go onto this copy in a fixed order, each on top of the result so far: group
    // hover, own hover, group active, own active, file drag.
    Style style = d.style();
    bool hovered = node.hitbox >= 0 && is_hitbox_hovered(node.hitbox);
    // m_pressed holds the keys of the boxes under the last press. The active look also needs the
    // pointer still over the box, and an id on the box.
    bool pressed = hovered && m_pressed.count(node_key(m_building, index)) && !node.id_text.empty();
    // The search starts at the parent, so a box is not its own group. The nearest ancestor with
    // the name decides, even when it is not hovered and one farther out is.
    auto group_state = [&](std::string const& name, bool want_pressed) {
        for (int n = node.parent; n >= 0; n = m_building.nodes[n].parent) {
            auto const* g = std::get_if<Div>(&m_building.nodes[n].element);
            if (g && g->interactivity().group == name) {
                auto const& gn = m_building.nodes[n];
                bool h = gn.hitbox >= 0 && is_hitbox_hovered(gn.hitbox);
                return want_pressed ? h && m_pressed.count(node_key(m_building, n)) > 0 : h;
            }
        }
        return false;
    };
    for (auto const& [group, r] : inter.group_hover_styles)
        if (group_state(group, false))
            refine(style, r);
    if (hovered && inter.hover_style)
        refine(style, *inter.hover_style);
    for (auto const& [group, r] : inter.group_active_styles)
        if (group_state(group, true))
            refine(style, r);
    if (pressed && inter.active_style)
        refine(style, *inter.active_style);
    if (m_file_drag && inter.file_drag_over_style &&
        std::find(m_file_drag->begin(), m_file_drag->end(), node.gid) != m_file_drag->end())
        refine(style, *inter.file_drag_over_style);
    return style;
}

// A text field's box that draws no ring of its own (a spread shadow without blur) while the
// field inside it has focus: the window rings it as it rings a box that is a Tab stop.
bool Window::holds_focused_field(int index, Style const& style) const {
    auto const* d = std::get_if<Div>(&m_building.nodes[index].element);
    auto const* told = d ? d->accessibility() : nullptr;
    if (!told || told->role != Role::TextField || told->disabled || !m_focused)
        return false;
    // An outer shadow with no blur and a spread of at least 2 counts as the box's own ring: spread
    // 3 ends here, spread 1 does not.
    for (auto const& s : style.shadows)
        if (!s.inset && s.blur == 0 && s.spread >= 2)
            return false;
    // The focused handle may have no node in the frame being built, and then there is nothing to
    // ring.
    auto found = m_building.focus_nodes.find(m_focused->id);
    if (found == m_building.focus_nodes.end())
        return false;
    for (int n = found->second; n >= 0; n = m_building.nodes[n].parent)
        if (n == index)
            return true;
    return false;
}

// Paints a node and then its children, recursively. text_colors is a stack whose top overrides the
// color of texts below; every path out must leave the stack and m_path as they were on entry,
// since siblings are painted with the same ones.
void Window::paint_node(int index, std::vector<Hsla>& text_colors) {
    auto& node = m_building.nodes[index];
    auto saved_path = m_path;
    m_path = node.gid;
    // Painting culls what lies outside the clip (prepaint did not: hit tests and caret
    // moves need every laid-out element).
    bool outside = !node.bounds.intersects(node.clip);
    if (std::holds_alternative<Text>(node.element)) {
        if (!outside)
            paint_text(node, text_colors.empty() ? nullptr : &text_colors.back());
        m_path = saved_path;
        return;
    }
    auto refined = refined_style(index);
    Style const& style = refined ? *refined : std::get<Div>(node.element).style();
    // Returning before the children hides the whole subtree, not just this box.
    if (!style.visible || style.layout.display == Display::None) {
        m_path = saved_path;
        return;
    }
    // Clipping on either axis is enough. A box outside the clip that does not clip goes on to its
    // children, because they may reach into view.
    bool clips = style.layout.overflow_x != Overflow::Visible || style.layout.overflow_y != Overflow::Visible;
    // A box that clips its children and lies outside the clip shows nothing at all.
    if (outside && clips) {
        m_path = saved_path;
        return;
    }
    // From here to the end there must be no early return, or a pushed opacity or clip would stay
    // in force for the nodes painted after this one.
    bool layer = style.opacity < 1;
    if (layer)
        paint(PushOpacity{style.opacity});
    // Painted before the box so that the box's own quad lies over the ring. A pointer press or
    // move sets m_last_input to Pointer, so the ring shows only after keyboard input.
    if (!outside && m_last_input == InputSource::Keyboard &&
        ((node.keyboard_stop && is_focused(*node.keyboard_stop)) || holds_focused_field(index, style)))
        paint(ShadowPrimitive{node.bounds, style.radii, Shadow{m_focus_ring, {}, 0, 3, false}});
    if (!outside)
        paint_box(node, style);
    // Pushed after paint_box, since clipping to the box's own bounds would cut off its outer
    // shadows.
    if (clips)
        paint(PushClip{node.bounds, style.radii});
    auto& d = std::get<Div>(m_building.nodes[index].element);
    // Painting a child box overwrites this value, so it must be set right before the hook runs.
    m_current_radii = style.radii;
    if (d.hooks().paint)
        d.hooks().paint(node.bounds, m_building.nodes[index].prepaint, *this, m_app);
    bool pushed_color = false;
    // True only when a refinement changed the text color; without one, style is the box's own
    // style and the texts keep their colors.
    if (d.style().text.color != style.text.color && style.text.color) {
        text_colors.push_back(*style.text.color);
        pushed_color = true;
    }
    // Deferred roots are skipped, so they are not painted here under this box's clip, opacity and
    // text color.
    auto children = m_building.nodes[index].children;
    for (int c : children)
        if (!m_building.nodes[c].deferred_root)
            paint_node(c, text_colors);
    if (pushed_color)
        text_colors.pop_back();
    // Pops run in the reverse order of the pushes: clip first, then opacity.
    if (clips)
        paint(PopClip{});
    if (layer)
        paint(PopOpacity{});
    m_path = saved_path;
}

void Window::paint_box(Node& node, Style const& style) {
    // Outer shadows go under the quad and inset ones over it; an inset shadow painted first would
    // be covered by the background.
    for (auto const& s : style.shadows)
        if (!s.inset)
            paint(ShadowPrimitive{node.bounds, style.radii, s});
    if (paints_quad(style))
        paint(QuadPrimitive{node.bounds, style.radii, style.background, style.layout.border, style.border_color,
                            style.border_style});
    for (auto const& s : style.shadows)
        if (s.inset)
            paint(ShadowPrimitive{node.bounds, style.radii, s});
}

// The box a text's glyphs are laid in: its bounds less padding and border.
Bounds Window::text_box(Node const& node) {
    auto const& t = std::get<Text>(node.element);
    auto const& ls = t.style().layout;
    // Padding on every side resolves against the width, the top included. With width 200, left and
    // right padding 10 and borders 1, the text starts 11 in and is 178 wide.
    float w = node.bounds.size.width;
    return {{node.bounds.left() + ls.padding.left.resolve_or_zero(w) + ls.border.left,
             node.bounds.top() + ls.padding.top.resolve_or_zero(w) + ls.border.top},
            {w - ls.padding.left.resolve_or_zero(w) - ls.padding.right.resolve_or_zero(w) - ls.border.left - ls.border.right,
             node.bounds.size.height}};
}

// Uses the same text_box as paint_text, so the index found matches the glyphs as painted. A node
// without a text block gives no index.
std::optional<std::size_t> Window::text_index_at(Node const& node, Point p) {
    if (!node.text_block)
        return std::nullopt;
    return node.text_block->index_at(text_box(node), p);
}

// The interaction is kept on the parent box, not on the text node, so a text at the root or under
// a box without one gives null. The pointer leads into the frame and is valid only while that
// frame is alive.
TextInteraction const* Window::text_interaction(Frame const& frame, int node) {
    auto const& n = frame.nodes[node];
    if (!std::holds_alternative<Text>(n.element) || n.parent < 0)
        return nullptr;
    auto const* box = std::get_if<Div>(&frame.nodes[n.parent].element);
    if (!box || !box->interactivity().text)
        return nullptr;
    return &*box->interactivity().text;
}

// The node must have its text_block by now. A null color_override means no box above changed the
// text color.
void Window::paint_text(Node& node, Hsla const* color_override) {
    for (auto& run : node.text_block->paint(text_box(node), color_override))
        paint(std::move(run));
}

std::vector<std::pair<std::string, Accessibility>> Window::accessibility_tree() const {
    std::vector<std::pair<std::string, Accessibility>> out;
    for (auto const& n : m_rendered->nodes)
        if (auto* d = std::get_if<Div>(&n.element); d && d->accessibility())
            out.emplace_back(n.id_text, *d->accessibility());
    return out;
}

// A node with the right id but no accessibility is passed over and the search goes on.
std::optional<Accessibility> Window::accessibility_of(std::string const& element_id) const {
    for (auto const& n : m_rendered->nodes)
        if (auto* d = std::get_if<Div>(&n.element); d && d->accessibility() && n.id_text == element_id)
            return *d->accessibility();
    return std::nullopt;
}

std::optional<Bounds> Window::bounds_of(std::string const& element_id) const {
    for (auto const& n : m_rendered->nodes)
        if (n.id_text == element_id)
            return n.bounds;
    return std::nullopt;
}

// An id used twice is listed twice here, while bounds_of returns the first.
std::vector<std::pair<std::string, Bounds>> Window::element_bounds() const {
    std::vector<std::pair<std::string, Bounds>> out;
    for (auto const& n : m_rendered->nodes)
        if (!n.id_text.empty())
            out.emplace_back(n.id_text, n.bounds);  // the names bounds_of takes
    return out;
}

std::vector<std::string> Window::texts() const {
    std::vector<std::string> out;
    for (auto const& n : m_rendered->nodes)
        if (n.text_block)
            out.push_back(n.text_block->content);
    return out;
}

// The first element with the id decides; one without a hitbox is never hovered.
bool Window::is_element_hovered(std::string const& element_id) const {
    for (auto const& n : m_rendered->nodes)
        if (n.id_text == element_id)
            return n.hitbox >= 0 && is_hitbox_hovered(n.hitbox);
    return false;
}

bool Window::is_element_topmost(std::string const& element_id) const {
    for (auto const& n : m_rendered->nodes)
        if (n.id_text == element_id)
            return n.hitbox >= 0 && is_hitbox_topmost(n.hitbox);
    return false;
}

// The listener joins the frame being built, while dispatch_mouse_move reads the last drawn one. It
// therefore lasts as long as its frame and has to be added again for the next.
void Window::on_mouse_event(std::function<void(MouseMoveEvent const&, Window&, App&)> f) {
    m_building.mouse_listeners.push_back(std::move(f));
}

void Window::on_mouse_up(std::function<void(MouseUpEvent const&, Window&, App&)> f) {
    m_building.mouse_up_listeners.push_back(std::move(f));
}

// Returning true marks the drag as taken in dispatch_file_drag, which still calls the remaining
// listeners.
void Window::on_file_drag(std::function<bool(FileDragEvent const&, Window&, App&)> f) {
    m_building.file_drag_listeners.push_back(std::move(f));
}

void Window::handle_input(FocusHandle handle, std::shared_ptr<InputHandler> handler) {
    m_building.inputs.emplace_back(handle, std::move(handler));
}

// The frame's shared_ptr keeps the handler alive, so the raw pointer must not outlast that frame.
// Null means no input has focus, and dispatch_key_down then types nothing.
InputHandler* Window::input_handler() {
    for (auto const& [handle, handler] : m_rendered->inputs)
        if (is_focused(handle))
            return handler.get();
    return nullptr;
}

}
