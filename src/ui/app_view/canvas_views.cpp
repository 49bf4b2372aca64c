// Canvas and Zoom nodes' navigation: the shell's zoom command and the space bar go to the
// canvas or zoom view under the mouse (the zoom command, failing that, to the one used
// last); a Zoom node draws its children moved by its pan, and a press while the space bar
// is held over it drags the pan instead of reaching the children.
#include "ui/app_view/app_view.h"
#include "ui/app_view/canvas_shapes.h"
#include "ui/app_view/drawing.h"

#include "gui/app.h"
#include "gui/path.h"
#include "gui/window.h"

#include <memory>

namespace zorv_ui::app_view {

using tree::NodeId;

std::vector<std::shared_ptr<canvas::Navigation>> AppView::navigations() const {
    std::vector<std::shared_ptr<canvas::Navigation>> out;
    for (auto const* map : {&m_canvas_navigations, &m_zoom_navigations})
        for (auto const& [id, navigation] : *map)
            out.push_back(navigation);
    return out;
}

std::shared_ptr<canvas::Navigation> AppView::hovered_navigation(gui::Window const& window) const {
    auto const mouse = window.mouse_position();
    for (auto const& navigation : navigations())
        if (!navigation->still && navigation->hitbox && navigation->hitbox->contains(mouse))
            return navigation;
    return nullptr;
}

std::shared_ptr<canvas::Navigation const> AppView::navigation(NodeId node) const {
    for (auto const* map : {&m_canvas_navigations, &m_zoom_navigations})
        if (auto it = map->find(node); it != map->end())
            return it->second;
    return nullptr;
}

bool AppView::zoom(canvas::ZoomStep step, gui::Window const& window, Cx& cx) {
    if (m_faulted || menu_open())
        return false;
    auto target = hovered_navigation(window);
    if (!target) {
        // The latest use wins; on equal instants the one met later.
        for (auto const& navigation : navigations())
            if (!navigation->still && navigation->last_used && (!target || *navigation->last_used >= *target->last_used))
                target = navigation;
    }
    if (!target)
        return false;
    target->pending = step;
    target->last_used = cx.app().now();
    cx.notify();
    return true;
}

bool AppView::canvas_key_down(gui::KeyDownEvent const& event, gui::Window const& window, Cx& cx) {
    if (event.keystroke.key != "space" || event.keystroke.modifiers.any())
        return false;
    if (m_faulted || menu_open() || typing(window))
        return false;
    auto target = hovered_navigation(window);
    if (!target)
        return false;
    if (!target->space_held) {
        target->space_held = true;
        cx.notify();
    }
    return true;
}

bool AppView::canvas_key_up(gui::KeyUpEvent const& event, Cx& cx) {
    if (event.keystroke.key != "space")
        return false;
    bool any = false;
    for (auto const& navigation : navigations()) {
        any = any || navigation->space_held || navigation->drag;
        navigation->space_held = false;
        navigation->drag.reset();
    }
    if (any)
        cx.notify();
    return any;
}

namespace {

// Where the node was laid out in the last frame, its "still", and the zoom step waiting.
void prepare(canvas::Navigation& navigation, gui::Window& window, std::string const& element, props::Reader const& read) {
    navigation.hitbox = window.bounds_of(element);
    navigation.still = read.boolean("still") == true;
    canvas::settle(navigation);
}

// A press marks the navigation used; with the space bar held it starts a pan, which the
// pointer drags until the button is let go.
gui::Div navigable(gui::Div box, std::shared_ptr<canvas::Navigation> const& navigation) {
    box = std::move(box).capture_mouse_down(gui::MouseButton::Left, [navigation](gui::MouseDownEvent const& e, gui::EventControl& control,
                                                                              gui::Window& window, gui::App& app) {
        navigation->last_used = app.now();
        if (navigation->space_held && !navigation->still) {
            navigation->drag = e.position;
            control.stop_propagation();
            window.refresh();
        }
    });
    box = std::move(box).on_mouse_move([navigation](gui::MouseMoveEvent const& e, gui::EventControl&, gui::Window& window, gui::App&) {
        if (!navigation->drag)
            return;
        navigation->offset.x += e.position.x - navigation->drag->x;
        navigation->offset.y += e.position.y - navigation->drag->y;
        navigation->drag = e.position;
        window.refresh();
    });
    return std::move(box).on_mouse_up(gui::MouseButton::Left, [navigation](gui::MouseUpEvent const&, gui::EventControl&,
                                                                          gui::Window&, gui::App&) { navigation->drag.reset(); });
}

}

namespace {

// An ellipse as four quarter curves.
void ellipse(gui::PathBuilder& path, gui::Point c, float rx, float ry) {
    float const k = 0.5522848f;
    path.move_to({c.x + rx, c.y});
    path.cubic_to({c.x + rx, c.y + ry * k}, {c.x + rx * k, c.y + ry}, {c.x, c.y + ry});
    path.cubic_to({c.x - rx * k, c.y + ry}, {c.x - rx, c.y + ry * k}, {c.x - rx, c.y});
    path.cubic_to({c.x - rx, c.y - ry * k}, {c.x - rx * k, c.y - ry}, {c.x, c.y - ry});
    path.cubic_to({c.x + rx * k, c.y - ry}, {c.x + rx, c.y - ry * k}, {c.x + rx, c.y});
    path.close();
}

struct ShapePainter {
    gui::Window& window;
    theme::Theme const& theme;
    gui::Hsla app_colour;
    gui::Point origin;
    float zoom;

    gui::Point at(float x, float y) const { return {origin.x + x * zoom, origin.y + y * zoom}; }

    std::optional<gui::Hsla> colour(std::optional<std::string> const& name, float opacity) const {
        if (!name)
            return std::nullopt;
        auto c = canvas::colour_of(*name, theme, app_colour);
        if (c)
            c->a *= opacity;
        return c;
    }

    // Lines draw in ink when their colour can't be read; closed shapes leave an unreadable
    // fill or outline out, and fill with ink when neither is left.
    void operator()(canvas::Shape const& shape) const {
        auto fill = colour(shape.fill, shape.opacity);
        auto stroke = colour(shape.stroke, shape.opacity);
        auto ink = theme.ink;
        ink.a *= shape.opacity;
        if (std::holds_alternative<canvas::LineShape>(shape.form) && !stroke)
            stroke = ink;
        else if (!fill && !stroke)
            fill = ink;
        gui::StrokeStyle style;
        style.width = shape.stroke_width * zoom;
        gui::PathBuilder path;
        if (auto const* r = std::get_if<canvas::RectShape>(&shape.form)) {
            path.move_to(at(r->x, r->y)).line_to(at(r->x + r->width, r->y)).line_to(at(r->x + r->width, r->y + r->height));
            path.line_to(at(r->x, r->y + r->height)).close();
        } else if (auto const* e = std::get_if<canvas::EllipseShape>(&shape.form)) {
            ellipse(path, at(e->cx, e->cy), e->rx * zoom, e->ry * zoom);
        } else if (auto const* l = std::get_if<canvas::LineShape>(&shape.form)) {
            if (l->points.size() == 1 && stroke) {
                // A stroke of one point is a dot of its width.
                ellipse(path, at(l->points[0].x, l->points[0].y), style.width / 2, style.width / 2);
                window.paint(path.fill(*stroke));
                return;
            }
            path.move_to(at(l->points[0].x, l->points[0].y));
            for (std::size_t i = 1; i < l->points.size(); ++i)
                path.line_to(at(l->points[i].x, l->points[i].y));
            if (l->round) {
                style.cap = gui::LineCap::Round;
                style.join = gui::LineJoin::Round;
            }
            if (stroke)
                window.paint(path.stroke(*stroke, style));
            return;
        }
        if (fill)
            window.paint(path.fill(*fill));
        if (stroke && style.width > 0)
            window.paint(path.stroke(*stroke, style));
    }
};

}

gui::Element Drawing::canvas(NodeId id, props::Reader const& read) {
    auto box = read.layout().apply(gui::div().id(element_id(id)), paint.theme).overflow_hidden();
    auto shapes = std::make_shared<std::vector<canvas::Shape> const>(canvas::read_shapes(read.value("shapes")));
    auto it = view.m_canvas_navigations.find(id);
    auto const navigation = it == view.m_canvas_navigations.end() ? std::make_shared<canvas::Navigation>() : it->second;
    prepare(*navigation, window, element_id(id), read);
    box = std::move(box).on_paint([shapes, navigation, theme = paint.theme, app_colour = paint.app_colour](
                                      gui::Bounds bounds, std::any&, gui::Window& w, gui::App&) {
        ShapePainter const painter{w, theme, app_colour, {bounds.left() + navigation->offset.x, bounds.top() + navigation->offset.y},
                                   navigation->zoom};
        for (auto const& shape : *shapes)
            painter(shape);
    });
    return navigable(std::move(box), navigation);
}

gui::Element Drawing::zoom(NodeId id, props::Reader const& read) {
    auto box = read.layout().apply(gui::div().id(element_id(id)), paint.theme).overflow_hidden();
    auto content = gui::div().relative().flex().flex_col();
    auto it = view.m_zoom_navigations.find(id);
    if (it != view.m_zoom_navigations.end()) {
        prepare(*it->second, window, element_id(id), read);
        content = std::move(content).left(gui::px(it->second->offset.x)).top(gui::px(it->second->offset.y));
        box = navigable(std::move(box), it->second);
        // While the space bar is held the content hears no pointer: presses pan it.
        if (it->second->space_held && !it->second->still)
            return std::move(box)
                .relative()
                .child(std::move(content).children(children(id)))
                .child(gui::div().absolute().inset(gui::Edges<gui::Length>::all(gui::px(0))).occlude());
    }
    return std::move(box).child(std::move(content).children(children(id)));
}

}
