#include "ui/app_view/drawing.h"

#include "ui/app_view/drag/board.h"
#include "ui/app_view/moves/flow.h"
#include "ui/app_view/moves/motions.h"
#include "ui/app_view/pointer/listeners.h"

#include "gui/window.h"

namespace zorv_ui::app_view {

using tree::NodeId;

gui::Element Drawing::moving_box(NodeId id, gui::Element drawn, props::Reader const& read) {
    auto const* n = view.m_tree.node(id);
    auto* box = std::get_if<gui::Div>(&drawn.value);
    if (!n || !box)
        return drawn;
    auto& motions = *view.m_moves;
    float stagger = 0;
    std::optional<NodeId> parent = n->parent;
    if (!parent)  // an aside draws among its old siblings
        for (auto const& aside : view.m_asides)
            if (aside.id == id)
                parent = aside.parent;
    if (parent)
        if (auto const* p = view.m_tree.node(*parent))
            stagger = static_cast<float>(props::finite(p->props.find("stagger")).value_or(0));
    std::optional<moves::Coming> coming;
    if (view.comes_new(id))
        coming = view.coming(id);
    auto shown = motions.shown(moves::NodeArgs{id, n->props, parent, stagger, std::move(coming)});
    if (auto offset = pointer::drag_offset(*view.m_pointings, id)) {
        shown.x += offset->x;
        shown.y += offset->y;
    }
    // The box a carry was lifted from keeps its place, unseen, while its ghost is carried.
    if (!inert && drag::lifted_from(*view.m_board, view.m_view_id, id))
        shown.opacity = 0;

    gui::Div out = std::move(*box);
    auto const listens = pointer::Listens::read(n->props);
    auto item = drag::Item::read(n->props.find("dragItem"));
    if (listens.press && !view.m_faulted && !inert)
        out = kit::press_looks(std::move(out), element_id(id), read.layout(), paint.theme);
    if (!motions.is_leaving(id) && !inert)
        out = on_the_board(id, *n, read, std::move(out), item.has_value());
    if ((listens.any() || item) && !view.m_faulted && !motions.is_leaving(id) && !inert) {
        pointer::Listening listening{id, listens, paint.theme.scale, view.m_sink, view.m_pointings, view.m_moves, {}};
        if (item) {
            pointer::Lifting lifting{std::move(*item), view.m_board, view.m_view_id, {}, n->parent, 0,
                                     drag::Carry::put_back_how(n->props)};
            if (view.m_manifest)
                lifting.from_app = view.m_manifest->id;
            // Sortable in a parent that takes such items: the drop tells where it came from.
            if (n->parent) {
                if (auto const* p = view.m_tree.node(*n->parent); p && p->props.find("accepts")) {
                    auto const& siblings = p->children;
                    lifting.index = static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), id) - siblings.begin());
                } else {
                    lifting.parent.reset();
                }
            }
            listening.lifting = std::move(lifting);
        }
        out = pointer::listen(std::move(out), std::move(listening));
    }
    if (shown.x != 0 || shown.y != 0)
        out = std::move(out).relative().left(gui::px(shown.x)).top(gui::px(shown.y));
    if (shown.opacity != 1)
        out = std::move(out).opacity(shown.opacity);
    // Looks only move for a box that names motion; any other box keeps the kit's.
    if (read.has("animate") || read.has("enter") || read.has("exit") || motions.is_leaving(id)) {
        if (shown.background)
            out = std::move(out).bg(*shown.background);
        out = std::move(out).rounded(shown.radius);
        out = std::move(out).shadow(moves::Shown::shadows(shown, paint.theme));
    }
    return out;
}

}

namespace zorv_ui::app_view {

gui::Div Drawing::on_the_board(NodeId id, tree::Node const& node, props::Reader const& read, gui::Div box, bool lifted) {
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
                                    moves::flow_of(node.props), view.m_sink};
        if (auto const* landing = node.props.find("landing"); landing && landing->string() && *landing->string() == "line")
            container->line_landing = true;
        for (auto up = node.parent; up; up = view.m_tree.node(*up) ? view.m_tree.node(*up)->parent : std::nullopt)
            if (auto const* a = view.m_tree.node(*up); a && a->props.find("accepts"))
                ++container->depth;
        float const top = step(layout.padding_top), right = step(layout.padding_right);
        float const bottom = step(layout.padding_bottom), left = step(layout.padding_left);
        box = std::move(box).on_mouse_up(gui::MouseButton::Left, [board](gui::MouseUpEvent const& e, gui::EventControl&,
                                                                          gui::Window& w, gui::App& a) {
            drag::put_down_at(*board, e.position, w, a);
        });
        return pointer::also_on_prepaint(std::move(box), [board, key, container = std::move(*container), lifted, top,
                                                         right, bottom, left](gui::Bounds bounds, gui::Window&,
                                                                              gui::App&) mutable {
            container.bounds = bounds;
            container.content = {{bounds.origin.x + left, bounds.origin.y + top},
                                 {std::max(0.f, bounds.size.width - left - right),
                                  std::max(0.f, bounds.size.height - top - bottom)}};
            board->enroll(key, container);
            if (lifted)
                board->lifted[key] = bounds;
        });
    }
    return pointer::also_on_prepaint(std::move(box), [board, key](gui::Bounds bounds, gui::Window&, gui::App&) {
        board->lifted[key] = bounds;
    });
}

}
