// The live box: an app's Box drawn with its motion. It is placed by its channel motion,
// its drag and its layout glide; it slides aside for a carried thing and grows while one
// hovers over it; a live Box (one with motion, drag or drop props, or in a drop container)
// paints its looks itself at the size it is drawn; and a row that comes or goes is drawn
// in the part of its room that is open. (The carried copy and the landing line are drawn
// by the carry, drag/.)
#include "ui/app_view/drawing.h"

#include "ui/app_view/drag/board.h"
#include "ui/app_view/moves/carried.h"
#include "ui/app_view/moves/flow.h"
#include "ui/app_view/moves/motions.h"
#include "ui/app_view/pointer/listeners.h"
#include "ui/kit/style.h"

#include "gui/window.h"

#include <algorithm>
#include <cmath>

namespace zorv_ui::app_view {

using tree::NodeId;

namespace {

using Drawn = DrawnBox;

// The looks a live box paints itself, so that they follow its drawn size.
struct Painted {
    std::vector<gui::Shadow> shadows;
    std::optional<gui::Hsla> background;
    bool press_looks = false;
    gui::Hsla hover, pressed;
    std::optional<gui::Hsla> border;
    float radius = 0;
};

// The looks a live box paints: its shown background, radius and shadows, its border in
// the theme's line colours, and with press looks a hover and a pressed colour (over its
// background, else the kit's, with the small radius when it has none).
Painted looks_of(moves::Shown const& shown, kit::Layout const& layout, bool press_looks, theme::Theme const& theme) {
    Painted looks;
    looks.background = shown.background;
    looks.radius = shown.radius;
    looks.shadows = moves::Shown::shadows(shown, theme);
    if (layout.border != kit::BorderLine::None)
        looks.border = layout.border == kit::BorderLine::Line ? theme.line : theme.line2;
    if (!press_looks)
        return looks;
    looks.press_looks = true;
    if (auto const base = shown.background) {
        looks.hover = theme.dark ? kit::over(*base, gui::white(), 0.035f) : kit::over(*base, gui::black(), 0.03f);
        looks.pressed = theme.dark ? kit::over(*base, gui::white(), 0.07f) : kit::over(*base, gui::black(), 0.06f);
    } else {
        looks.hover = theme.sel;
        looks.pressed = theme.dark ? theme.line2 : theme.line;
        if (looks.radius <= 0)
            looks.radius = theme.radii.sm;
    }
    return looks;
}

void paint_looks(Painted const& looks, gui::Bounds b, bool hovered, bool down, gui::Window& w) {
    auto background = looks.background;
    if (looks.press_looks && hovered)
        background = down ? looks.pressed : looks.hover;
    float const r = std::max(0.f, std::min({looks.radius, b.size.width / 2, b.size.height / 2}));
    auto const radii = gui::Corners<float>::all(r);
    for (auto const& s : looks.shadows)
        if (!s.inset)
            w.paint(gui::ShadowPrimitive{b, radii, s});
    if (background || looks.border)
        w.paint(gui::QuadPrimitive{b, radii, gui::Fill{background.value_or(gui::transparent()), {}},
                                   gui::Edges<float>::all(looks.border ? 1.f : 0.f),
                                   looks.border.value_or(gui::transparent())});
    for (auto const& s : looks.shadows)
        if (s.inset)
            w.paint(gui::ShadowPrimitive{b, radii, s});
}

}

// Where a live box is placed as it is laid out: by its motion and drag offset, by its
// layout glide while it tracks its layout, aside for a carried thing in a drop container,
// and grown while a carried thing is over it when it is a drop container itself.
struct Placing {
    // What a tracking box does in its place hook.
    struct Tracking {
        std::optional<NodeId> parent;
        motion::How layout;
        std::optional<std::string> identity;
    };

    // A child of a drop container: where it sits, to slide aside by.
    struct Sliding {
        drag::Key parent;
        std::size_t index = 0;
        std::optional<std::size_t> carried_at;
    };

    // A drop container: it grows while the thing is over it.
    struct Growing {
        drag::Key key;
        bool carried_here = false;
    };

    NodeId node = 0;
    drag::ViewId view = 0;
    gui::Point offset;  // the motion's and the drag's
    std::shared_ptr<moves::Motions> motions;
    std::shared_ptr<drag::Board> board;
    std::optional<Tracking> tracking;
    std::optional<Sliding> sliding;
    std::optional<Growing> growing;
    motion::How layout;  // of slides and growth
    std::shared_ptr<DrawnBox> drawn;
    bool encloses = false;  // Boxes may be laid out inside: they are placed relative to this one
    bool may_clip = false;  // its size may glide: it has a closing child to end the clip

    gui::Point operator()(gui::Bounds bounds, gui::Window& window, gui::App&) const {
        auto& motions = *this->motions;
        gui::Point offset = this->offset;
        gui::Size size = bounds.size;
        bool moving = false;
        drawn->clip = false;
        if (tracking) {
            std::optional<moves::Landed> landed;
            if (tracking->identity)
                if (auto it = board->landed.find(*tracking->identity);
                    it != board->landed.end() && (it->second.view == 0 || it->second.view == view)) {
                    landed = moves::Landed{it->second.at, it->second.velocity};
                    board->landed.erase(it);
                }
            auto const place = motions.place(moves::Placement{node, tracking->parent, tracking->layout, bounds.origin,
                                                              bounds.size, tracking->identity, landed});
            offset = offset + place.offset;
            size = place.size;
            drawn->clip = place.size_moving && may_clip;
            moving = place.moving;
        }
        if (sliding) {
            auto const target = moves::slide_of(*board, sliding->parent, sliding->index, sliding->carried_at);
            auto const [shift, slides] = motions.slide(node, target.value_or(gui::Point{0, 0}), layout);
            offset = offset + shift;
            moving = moving || slides;
        }
        if (growing) {
            auto const [grown, grows] =
                motions.grow(node, moves::growth_of(*board, growing->key, growing->carried_here), layout);
            size = {std::max(0.f, size.width + grown.width), std::max(0.f, size.height + grown.height)};
            moving = moving || grows;
        }
        drawn->size = size;
        drawn->placed = true;
        if (moving)
            window.request_animation_frame();
        if (tracking) {
            // The children are laid out relative to where this box is drawn.
            if (encloses)
                motions.push_origin(bounds.origin + offset);
            if (tracking->identity)
                motions.drawn_as(*tracking->identity, {bounds.origin + offset, size});
        }
        return offset;
    }
};

// What a live box is in the tree: the parent it draws under (an aside's old one), whether
// that parent takes dropped things, whether the box is leaving or carried away, the item
// it can be carried as, the identity its layout glides by and whether it tracks its layout.
struct LiveBox {
    std::optional<NodeId> parent;
    tree::Node const* parent_node = nullptr;
    float stagger = 0;  // the parent's
    bool parent_accepts = false;
    bool leaving = false;
    bool carried = false;
    std::optional<drag::Item> item;
    std::optional<std::string> identity;
    bool tracks = false;
};

namespace {

// A box's last child: it runs after the box's children have prepainted and painted, to
// pop the box's origin and end its clip.
gui::Element closing_child(std::shared_ptr<moves::Motions> motions, bool encloses, std::shared_ptr<Drawn> drawn) {
    return gui::div()
        .absolute()
        .size(0)
        .on_prepaint([motions = std::move(motions), encloses](gui::Bounds, gui::Window&, gui::App&) -> std::any {
            if (encloses)
                motions->pop_origin();
            return {};
        })
        .on_paint([drawn = std::move(drawn)](gui::Bounds, std::any&, gui::Window& w, gui::App&) {
            if (drawn->clip)
                w.paint(gui::PopClip{});
        });
}

// The box as drawn: where it is placed, at the size its glides give it.
gui::Bounds drawn_bounds(gui::Bounds placed, Drawn const& drawn) {
    return drawn.placed ? gui::Bounds{placed.origin, drawn.size} : placed;
}

// Whether a Box may be laid out somewhere inside the node: a child Box, or a child other
// than a text that holds children of its own.
bool may_hold_boxes(tree::Node const& node, tree::Tree const& tree) {
    return std::any_of(node.children.begin(), node.children.end(), [&](NodeId id) {
        auto const* c = tree.node(id);
        return c && !c->is_text() && (*c->kind == tree::Kind::Box || (*c->kind != tree::Kind::Text && !c->children.empty()));
    });
}

// The div keeps its layout and its border widths; the live box paints the rest.
gui::Div without_looks(gui::Div out) {
    auto& style = out.style();
    style.background = gui::Fill{};
    style.shadows.clear();
    style.radii = gui::Corners<float>::all(0);
    style.border_color = gui::transparent();
    return out;
}

// The paint of a placed box: its own looks at the size it is drawn, hovered and pressed
// as its pointer is, then its div's paint, then the clip of its children while its size
// glides.
struct DrawnLooks {
    std::function<void(gui::Bounds, std::any&, gui::Window&, gui::App&)> before;
    std::shared_ptr<Drawn> drawn;
    std::optional<Painted> painted;
    std::shared_ptr<Pointings> pointings;
    NodeId id = 0;

    void operator()(gui::Bounds bounds, std::any& data, gui::Window& w, gui::App& a) const {
        gui::Bounds const at{bounds.origin, drawn->size};
        if (painted) {
            auto it = pointings->find(id);
            bool const hovered = it != pointings->end() && it->second.hovered;
            bool const down = hovered && it->second.button && it->second.phase != pointer::Phase::Up;
            paint_looks(*painted, at, hovered, down, w);
        }
        if (before)
            before(bounds, data, w, a);
        if (drawn->clip)
            w.paint(gui::PushClip{at, {}});
    }
};

}

LiveBox Drawing::live_box(NodeId id, tree::Node const& n, props::Reader const& read) const {
    LiveBox box;
    box.parent = n.parent;
    if (!box.parent)  // an aside draws among its old siblings
        for (auto const& aside : view.m_asides)
            if (aside.id == id)
                box.parent = aside.parent;
    box.parent_node = box.parent ? view.m_tree.node(*box.parent) : nullptr;
    if (box.parent_node)
        box.stagger = static_cast<float>(props::finite(box.parent_node->props.find("stagger")).value_or(0));
    box.parent_accepts = n.parent && box.parent_node && box.parent_node->props.find("accepts");
    box.leaving = view.m_moves->is_leaving(id);
    // The box a carry was lifted from keeps its place, unseen, while its ghost is carried.
    box.carried = !inert && drag::lifted_from(*view.m_board, view.m_view_id, id);
    box.item = drag::Item::read(n.props.find("dragItem"));
    box.identity = read.text("layoutId");
    if (!box.identity && box.item)
        box.identity = box.item->id;
    auto const* layout_prop = n.props.find("layout");
    bool const layout_true = layout_prop && layout_prop->data == zorv_core::json::Value::Data(true);
    box.tracks = !inert && !box.leaving && (layout_true || box.parent_accepts || box.identity);
    return box;
}

gui::Div Drawing::listening(gui::Div out, NodeId id, tree::Node const& n, LiveBox const& box, pointer::Listens const& listens) {
    // A carry lifted from this box still hears the pointer when its app faults meanwhile,
    // so that its release ends it; the app itself hears nothing (its sink is closed).
    if (!(listens.any() || box.item) || (view.m_faulted && !box.carried) || box.leaving || inert)
        return out;
    pointer::Listening listening{id, listens, paint.theme.scale, view.m_sink, view.m_pointings, view.m_moves, {}};
    if (box.item) {
        pointer::Lifting lifting{*box.item, view.m_board, view.m_view_id, {}, n.parent, 0,
                                 drag::Carry::put_back_how(n.props)};
        if (view.m_manifest)
            lifting.from_app = view.m_manifest->id;
        // Sortable in a parent that takes such items: the drop tells where it came from.
        drag::Container parent_takes;
        if (box.parent_accepts)
            parent_takes.accepts = *box.parent_node->props.find("accepts");
        if (box.parent_accepts && parent_takes.takes(*box.item)) {
            auto const& siblings = box.parent_node->children;
            lifting.index = static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), id) - siblings.begin());
        } else {
            lifting.parent.reset();
        }
        listening.lifting = std::move(lifting);
    }
    return pointer::listen(std::move(out), std::move(listening));
}

Placing Drawing::placing_of(NodeId id, tree::Node const& n, LiveBox const& box, gui::Point offset,
                            std::shared_ptr<DrawnBox> drawn) {
    // The layout transition: the `layout` entry of the box's transition, else its own.
    auto const transition = moves::transition_of(n.props);
    auto const layout_how = motion::Transition::how_of(transition, "layout");
    Placing placing{id, view.m_view_id, offset, view.m_moves, view.m_board, {}, {}, {}, layout_how, std::move(drawn)};
    if (box.tracks) {
        placing.tracking = Placing::Tracking{n.parent, layout_how, box.identity};
        placing.encloses = may_hold_boxes(n, view.m_tree);
        placing.may_clip = view.m_moves->may_resize(id);
    }
    if (box.leaving || inert)
        return placing;
    if (box.parent_accepts) {
        auto const& siblings = box.parent_node->children;
        auto const at = std::find(siblings.begin(), siblings.end(), id);
        if (at != siblings.end())
            placing.sliding = Placing::Sliding{{view.m_view_id, *n.parent}, static_cast<std::size_t>(at - siblings.begin()),
                                               carried_index_in(*n.parent)};
    }
    if (n.props.find("accepts"))
        placing.growing = Placing::Growing{{view.m_view_id, id}, carried_index_in(id).has_value()};
    return placing;
}

gui::Element Drawing::moving_box(NodeId id, gui::Element drawn, props::Reader const& read) {
    auto const* n = view.m_tree.node(id);
    auto* div = std::get_if<gui::Div>(&drawn.value);
    if (!n || !div)
        return drawn;
    auto const& theme = paint.theme;
    auto const box = live_box(id, *n, read);
    std::optional<moves::Coming> coming;
    if (box.tracks && view.comes_new(id))
        coming = view.coming(id);
    auto shown = view.m_moves->shown(moves::NodeArgs{id, n->props, box.parent, box.stagger, std::move(coming)});
    gui::Point offset{shown.x, shown.y};
    if (auto dragged = pointer::drag_offset(*view.m_pointings, id))
        offset = offset + *dragged;
    if (box.carried)
        shown.opacity = 0;

    gui::Div out = std::move(*div);
    auto const layout = read.layout();
    auto const listens = pointer::Listens::read(n->props);
    bool const presses = listens.press && !view.m_faulted && !inert;
    std::optional<Painted> painted;
    if (box.leaving || box.parent_accepts || props::names_live_prop(n->props)) {
        painted = looks_of(shown, layout, presses, theme);
        out = without_looks(std::move(out));
    } else if (presses) {
        out = kit::press_looks(std::move(out), element_id(id), layout, theme);
    }
    auto const drawn_cell = std::make_shared<Drawn>();
    if (!box.leaving && !inert)
        out = on_the_board(id, *n, read, std::move(out), box.item.has_value(), drawn_cell);
    out = listening(std::move(out), id, *n, box, listens);
    if (shown.opacity != 1)
        out = std::move(out).opacity(shown.opacity);

    auto placing = placing_of(id, *n, box, offset, drawn_cell);
    bool const encloses = placing.encloses, may_clip = placing.may_clip;
    bool const places = box.tracks || placing.sliding || placing.growing;
    // The inert copy in a ghost is drawn whole, outside any room.
    if (!places && !painted && offset.x == 0 && offset.y == 0)
        return inert ? gui::Element(std::move(out)) : in_its_room(id, box.parent, std::move(out));
    out = std::move(out).on_place(std::move(placing));
    if (painted || places) {
        auto before = std::move(out.hooks().paint);
        out = std::move(out).on_paint(DrawnLooks{std::move(before), drawn_cell, painted, view.m_pointings, id});
        // Only a box that pushes its origin or may clip needs closing.
        if (encloses || may_clip)
            out = std::move(out).child(closing_child(view.m_moves, encloses, drawn_cell));
    }
    return inert ? gui::Element(std::move(out)) : in_its_room(id, box.parent, std::move(out));
}

std::optional<std::size_t> Drawing::carried_index_in(NodeId container) const {
    auto const& carry = view.m_board->carry;
    auto const* c = view.m_tree.node(container);
    if (!carry || !c)
        return std::nullopt;
    auto const& children = c->children;
    if (carry->source.first == view.m_view_id) {
        auto at = std::find(children.begin(), children.end(), carry->source.second);
        if (at != children.end())
            return static_cast<std::size_t>(at - children.begin());
    }
    for (std::size_t i = 0; i < children.size(); ++i)
        if (view.identity_of(children[i]) == carry->item.id)
            return i;
    return std::nullopt;
}

gui::Element Drawing::in_its_room(NodeId id, std::optional<NodeId> parent, gui::Div box) {
    auto const share = view.m_moves->room(id);
    if (share.kind == moves::RoomShare::Kind::None)
        return box;
    // Inside its room the row keeps the size it would have without one.
    auto room = gui::div().overflow_hidden().flex().flex_col().flex_shrink_none().child(std::move(box).flex_shrink_none());
    if (share.kind == moves::RoomShare::Kind::Part)
        room = std::move(room).h(share.height);
    auto const* p = parent ? view.m_tree.node(*parent) : nullptr;
    if (!p || moves::flow_of(p->props) != moves::Flow::Column)
        return room;
    auto const gap = props::finite(p->props.find("gap"));
    if (!gap)
        return room;
    // The gap before the row (after it, for the first row) closes with the room.
    float const step = kit::step_px(static_cast<unsigned>(std::clamp(std::round(*gap), 0.0, 12.0)), paint.theme);
    float const closed = (1 - std::clamp(share.fraction, 0.f, 1.f)) * step;
    auto const at = first_placed.find(*parent);
    bool const first = at != first_placed.end() && at->second == id;
    gui::Edges<gui::Length> margin{};
    (first ? margin.bottom : margin.top) = gui::px(-closed);
    return std::move(room).margin(margin);
}

}

namespace zorv_ui::app_view {

gui::Div Drawing::on_the_board(NodeId id, tree::Node const& node, props::Reader const& read, gui::Div box, bool lifted,
                               std::shared_ptr<DrawnBox const> drawn) {
    auto const* accepts = node.props.find("accepts");
    if (!accepts && !lifted)
        return box;
    auto board = view.m_board;
    drag::Key const key{view.m_view_id, id};
    std::optional<drag::Container> container;
    if (accepts) {
        auto const layout = read.layout();
        auto const& theme = paint.theme;
        auto step = [&](std::optional<std::uint8_t> s) { return kit::step_px(s.value_or(0), theme); };
        container = drag::Container{*accepts, node.children, {}, {}, 0, step(layout.gap), false,
                                    moves::flow_of(node.props), view.m_sink, view.m_running};
        if (auto const* landing = node.props.find("landing"); landing && landing->string() && *landing->string() == "line")
            container->line_landing = true;
        for (auto up = node.parent; up; up = view.m_tree.node(*up) ? view.m_tree.node(*up)->parent : std::nullopt)
            if (auto const* a = view.m_tree.node(*up); a && a->props.find("accepts"))
                ++container->depth;
        float const top = step(layout.padding_top), right = step(layout.padding_right);
        float const bottom = step(layout.padding_bottom), left = step(layout.padding_left);
        return pointer::also_on_prepaint(std::move(box), [board, key, container = std::move(*container), lifted, top,
                                                         right, bottom, left, drawn](gui::Bounds bounds, gui::Window& w,
                                                                                     gui::App&) mutable {
            bounds = drawn_bounds(bounds, *drawn);
            container.bounds = bounds;
            container.window = w.id().value;
            container.frame = w.frame_count();
            container.content = {{bounds.origin.x + left, bounds.origin.y + top},
                                 {std::max(0.f, bounds.size.width - left - right),
                                  std::max(0.f, bounds.size.height - top - bottom)}};
            board->enroll(key, container);
            if (lifted)
                board->lifted[key] = bounds;
        });
    }
    return pointer::also_on_prepaint(std::move(box), [board, key, drawn](gui::Bounds bounds, gui::Window&, gui::App&) {
        board->lifted[key] = drawn_bounds(bounds, *drawn);
    });
}

}
