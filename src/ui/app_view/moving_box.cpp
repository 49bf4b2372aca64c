#include "ui/app_view/drawing.h"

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

    gui::Div out = std::move(*box);
    auto const listens = pointer::Listens::read(n->props);
    if (listens.press && !view.m_faulted)
        out = kit::press_looks(std::move(out), element_id(id), read.layout(), paint.theme);
    if (listens.any() && !view.m_faulted && !motions.is_leaving(id))
        out = pointer::listen(std::move(out),
                              pointer::Listening{id, listens, paint.theme.scale, view.m_sink, view.m_pointings, view.m_moves});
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
