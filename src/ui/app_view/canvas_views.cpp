// Canvas and Zoom nodes' navigation: the shell's zoom command and the space bar go to the
// canvas or Zoom under the mouse (the zoom command, failing that, to the one used last).
// A Zoom lays its children out again at every zoom, under a theme whose lengths and text
// sizes are multiplied by it, so its text stays sharp and its controls keep working.
#include "ui/app_view/app_view.h"
#include "ui/app_view/canvas_events.h"
#include "ui/app_view/drawing.h"

#include "ui/theme/themed.h"

#include "gui/app.h"
#include "gui/window.h"

#include <limits>
#include <memory>

namespace zorv_ui::app_view {

namespace g = graphics;
using tree::NodeId;

std::vector<canvas::Navigator> AppView::navigations() const {
    std::vector<canvas::Navigator> out;
    for (auto const& [id, node] : m_canvases)
        out.push_back(node->navigator);
    for (auto const& [id, navigator] : m_zoom_navigations)
        out.push_back(navigator);
    return out;
}

canvas::Navigator AppView::hovered_navigation(gui::Window const& window) const {
    auto const mouse = window.mouse_position();
    for (auto const& navigation : navigations())
        if (!navigation->still && navigation->hitbox && navigation->hitbox->contains(mouse))
            return navigation;
    return nullptr;
}

std::shared_ptr<canvas::Navigation const> AppView::navigation(NodeId node) const {
    if (auto it = m_canvases.find(node); it != m_canvases.end())
        return it->second->navigator;
    if (auto it = m_zoom_navigations.find(node); it != m_zoom_navigations.end())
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

theme::Theme zoomed_theme(theme::Theme theme, float scale) {
    theme.radii.sm *= scale;
    theme.radii.md *= scale;
    theme.radii.lg *= scale;
    theme.radii.xl *= scale;
    for (auto& size : theme.text_scale)
        size *= scale;
    theme.scale *= scale;
    return theme;
}

namespace {

// The box around what the children drew in the last frame, in px; empty until one is added.
struct DrawnExtent {
    float lo_x = std::numeric_limits<float>::infinity(), lo_y = lo_x, hi_x = -lo_x, hi_y = -lo_x;

    void add(gui::Bounds const& b) {
        lo_x = std::min(lo_x, b.left());
        lo_y = std::min(lo_y, b.top());
        hi_x = std::max(hi_x, b.right());
        hi_y = std::max(hi_y, b.bottom());
    }
};

// What the children covered in the last frame, in the plane's units: their bounds in px,
// taken back through the placement they were drawn at.
std::optional<g::navigate::PlaneRect> covered_plane(DrawnExtent const& drawn, g::navigate::Placement const& last,
                                                   gui::Point origin) {
    if (drawn.lo_x > drawn.hi_x)
        return std::nullopt;
    float const k = std::max(last.scale, std::numeric_limits<float>::epsilon());
    float const tiny = std::numeric_limits<float>::epsilon();
    return g::navigate::PlaneRect{(drawn.lo_x - (last.content_offset.x + origin.x)) / k,
                                  (drawn.lo_y - (last.content_offset.y + origin.y)) / k,
                                  std::max((drawn.hi_x - drawn.lo_x) / k, tiny), std::max((drawn.hi_y - drawn.lo_y) / k, tiny)};
}

// A Zoom's props split between its frame (size and looks, filling the width and 320 px
// tall unless it grows or says otherwise) and its content box (the arrangement).
struct ZoomLayouts {
    kit::Layout frame, content;
};

ZoomLayouts zoom_layouts(kit::Layout const& layout) {
    auto arrangement = kit::Layout{};
    arrangement.direction = layout.direction;
    arrangement.gap = layout.gap;
    arrangement.padding_top = layout.padding_top;
    arrangement.padding_right = layout.padding_right;
    arrangement.padding_bottom = layout.padding_bottom;
    arrangement.padding_left = layout.padding_left;
    arrangement.align = layout.align;
    arrangement.justify = layout.justify;
    arrangement.wrap = layout.wrap;
    arrangement.columns = layout.columns;
    auto look = layout;
    look.gap.reset();
    look.padding_top = look.padding_right = look.padding_bottom = look.padding_left = std::nullopt;
    look.columns.reset();
    if (!look.grow) {
        if (look.width.kind == kit::SizeSpec::Kind::None)
            look.width = kit::SizeSpec::fill();
        if (look.height.kind == kit::SizeSpec::Kind::None)
            look.height = kit::SizeSpec::of_px(320);
    }
    return {std::move(look), std::move(arrangement)};
}

// The content box at the zoom's offset and scale, with the zoomed theme's text.
gui::Div zoomed_content_box(kit::Layout const& arrangement, g::navigate::Placement const& place, theme::Theme const& zt) {
    return arrangement.apply(gui::div(), zt)
        .absolute()
        .left(gui::px(place.content_offset.x))
        .top(gui::px(place.content_offset.y))
        .w(gui::percent(100 * place.scale))
        .h(gui::percent(100 * place.scale))
        .font_family(theme::Theme::sans_font(zt).family)
        .text_size(zt.text_scale[2])
        .line_height(1.45f)
        .font_weight(400)
        .text_color(zt.ink);
}

// The layer under the content that learns the Zoom's area each frame, reports the view
// to the app and, unless the Zoom holds still, follows a pan's drag.
gui::Div zoom_overlay(canvas::Navigator const& navigator, std::optional<canvas_events::Handler> on_view, bool still) {
    auto overlay = gui::div().absolute().left(gui::px(0)).top(gui::px(0)).size_full();
    overlay = std::move(overlay).on_prepaint([navigator, on_view](gui::Bounds bounds, gui::Window& w, gui::App&) -> std::any {
        // A new area (or a fit waiting for one) is drawn again at once: nothing here waits on time.
        if (!navigator->area || !(*navigator->area == bounds) || navigator->pending)
            w.refresh();
        navigator->area = bounds;
        navigator->hitbox = bounds;
        if (on_view && *on_view)
            if (auto report = g::navigate::report(*navigator))
                w.defer([handler = *on_view, report = std::move(*report)](gui::Window&, gui::App& a) { (*handler)(report, a); });
        return {};
    });
    if (still)
        return overlay;
    return std::move(overlay).on_paint([navigator](gui::Bounds, std::any&, gui::Window& w, gui::App&) {
        canvas_events::follow_drag(navigator, w);
    });
}

// The frame: a press in it focuses the app's area; unless it holds still it pans and
// zooms, with the grab cursors while a pan is held or dragged.
gui::Div zoom_frame(gui::Div frame, canvas::Navigator const& navigator, std::optional<gui::FocusHandle> const& focus,
                    bool still) {
    if (focus)
        frame = std::move(frame).capture_mouse_down(gui::MouseButton::Left, [focus = *focus](auto const&, auto&, gui::Window& w, gui::App&) {
            w.focus(focus);
        });
    if (still)
        return frame;
    if (navigator->drag)
        frame = std::move(frame).cursor(gui::CursorStyle::Grabbing);
    else if (navigator->space_held)
        frame = std::move(frame).cursor(gui::CursorStyle::Grab);
    return canvas_events::pan_and_zoom(std::move(frame), navigator);
}

}

void Drawing::measure_zoom_content(NodeId id, canvas::Navigator const& navigator) {
    auto const* node = view.m_tree.node(id);
    if (!navigator->area || !node)
        return;
    DrawnExtent drawn;
    for (auto child : node->children)
        if (auto b = window.bounds_of(element_id(child)))
            drawn.add(*b);
    if (auto covered = covered_plane(drawn, view.m_zoom_placements[id], navigator->area->origin))
        navigator->content_bounds = *covered;
}

gui::Element Drawing::zoom(NodeId id, props::Reader const& read) {
    auto it = view.m_zoom_navigations.find(id);
    if (it == view.m_zoom_navigations.end())
        return empty_box();
    auto const navigator = it->second;
    bool const still = read.boolean("still") == true;
    g::navigate::ask(*navigator, read.value("view"), still);
    // The children as the last frame drew them, before a pending "fit" is placed by them.
    measure_zoom_content(id, navigator);
    auto const place = g::navigate::zoomed(*navigator, app.now(), app.reduce_motion());
    if (place.gliding)
        window.request_animation_frame();
    view.m_zoom_placements[id] = place;

    Paint zoomed = paint;
    zoomed.theme = zoomed_theme(paint.theme, place.scale);
    Drawing inner{view, zoomed, window, app, depth, {}, inert};
    auto const& zt = zoomed.theme;
    auto const layouts = zoom_layouts(read.layout());
    auto content = zoomed_content_box(layouts.content, place, zt);
    std::optional<canvas_events::Handler> on_view;
    if (read.listens("onView"))
        on_view = canvas_events::handlers(view.m_sink, id, read).view;
    auto overlay = zoom_overlay(navigator, std::move(on_view), still);
    auto frame = layouts.frame.apply(gui::div().id(element_id(id)), paint.theme).relative().overflow_hidden();
    frame = zoom_frame(std::move(frame), navigator, view.m_area_focus, still);
    // The children are built with the zoomed theme in force: kit builders read it.
    auto zoomed_content = theme::themed(app, zt, [&] { return gui::Element(std::move(content).children(inner.children(id))); });
    frame = std::move(frame).child(std::move(overlay)).child(std::move(zoomed_content));
    // While Space is held a press pans: the children hear no pointer at all.
    if (!still && navigator->space_held)
        frame = std::move(frame).child(gui::div().absolute().inset(gui::Edges<gui::Length>::all(gui::px(0))).occlude());
    return frame;
}

}
