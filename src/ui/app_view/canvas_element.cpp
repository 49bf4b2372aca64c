// Canvas nodes: the app's shapes drawn at the navigator's pan and zoom, with the ink the
// person draws or erases, the other members' pointers, and the pointer, stroke and view
// reports the node listens for. What must outlive a frame lives in the canvas's state
// (kept per element id by the window) and in the node's companion (shapes, navigator,
// the count of unanswered strokes).
#include "ui/app_view/canvas_events.h"
#include "ui/app_view/drawing.h"
#include "ui/app_view/picture_named.h"

#include "ui/graphics/canvas_paint.h"
#include "ui/graphics/ink.h"

#include "gui/app.h"
#include "gui/image.h"
#include "gui/text_block.h"
#include "gui/window.h"

#include <cmath>
#include <deque>

namespace zorv_ui::app_view {

namespace g = graphics;
using tree::NodeId;
using zorv_core::json::Value;

namespace {

struct CanvasState {
    std::deque<g::live::Handed> handed;
    g::paint::Built built;
    std::optional<g::live::LiveInk> live;
    std::optional<Value> pending_move;
    bool move_scheduled = false;
    bool pointer_over = false;
    std::optional<gui::MouseButton> pressed;
    g::cursors::Glides glides;
    g::navigate::Mapping mapping;  // the last frame's
};

// What the listeners of one frame share.
struct Frame {
    std::shared_ptr<CanvasState> state;
    g::shapes::Shapes shapes;
    canvas::Navigator navigator;  // null when still
    std::optional<canvas::Ink> ink;
    canvas_events::Handlers handlers;
    std::shared_ptr<g::live::Unanswered> unanswered;
    // The picture an image shape's "src" names, when the view can resolve pictures.
    std::function<std::optional<kit::Picture>(Value const&)> pictures;
};

void paint_text(g::paint::TextMark const& t, theme::Theme const& theme, gui::Window& window) {
    auto font = t.mono ? theme::Theme::mono_font(theme) : theme::Theme::sans_font(theme);
    font.weight = t.weight;
    float const line_height = t.size * 1.3f;
    std::vector<gui::WrappedLine> lines;
    std::vector<std::vector<gui::TextRun>> runs;
    float widest = 0;
    std::size_t start = 0;
    while (start <= t.text.size()) {
        auto end = t.text.find('\n', start);
        if (end == std::string::npos)
            end = t.text.size();
        auto const piece = std::string_view(t.text).substr(start, end - start);
        runs.push_back({gui::TextRun{piece.size(), font, t.color, {}, {}, {}}});
        lines.emplace_back(window.text_shaper().shape_line(piece, t.size, runs.back()), piece, t.wrap_width, line_height);
        widest = std::max(widest, lines.back().size().width);
        start = end + 1;
    }
    float const block = t.wrap_width.value_or(widest);
    float const left = t.align == g::shapes::Align::End ? t.left - block : t.align == g::shapes::Align::Center ? t.left - block / 2 : t.left;
    float top = t.top;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        float const w = lines[i].size().width;
        float const x = t.align == g::shapes::Align::End ? left + block - w : t.align == g::shapes::Align::Center ? left + (block - w) / 2 : left;
        for (auto& p : gui::paint_wrapped_line(lines[i], runs[i], {x, top}, nullptr, line_height))
            window.paint(std::move(p));
        top += std::max<std::size_t>(lines[i].row_count(), 1) * line_height;
    }
}

void paint_label(g::paint::LabelMark const& l, theme::Theme const& theme, gui::Window& window) {
    float const size = std::round(theme.text_scale[2] * 11.5f / 13 * 2) / 2;
    float const line_height = size * 1.35f;
    auto font = theme::Theme::sans_font(theme);
    font.weight = 600;
    std::vector<gui::TextRun> runs{gui::TextRun{l.name.size(), font, l.ink, {}, {}, {}}};
    gui::WrappedLine line(window.text_shaper().shape_line(l.name, size, runs), l.name, std::nullopt, line_height);
    float const h = line_height + 6;
    gui::QuadPrimitive pill;
    pill.bounds = {{l.tip.x + 13, l.tip.y + 17}, {line.layout().width + 12, h}};
    pill.radii = gui::Corners<float>::all(h / 2);
    pill.fill = gui::Fill{l.fill, {}};
    window.paint(pill);
    for (auto& p : gui::paint_wrapped_line(line, runs, {l.tip.x + 19, l.tip.y + 20}, nullptr, line_height))
        window.paint(std::move(p));
}

// An image shape: the copy of its picture sharp enough for the drawn size (the original
// when the picture's size is not known), loaded through the window's image cache, which
// draws the window again once it has loaded. Until then, or when it cannot be read or
// decoded, nothing is drawn.
void paint_image(g::paint::ImageMark const& mark, Frame const& frame, gui::Window& window, gui::App& app) {
    if (!frame.pictures)
        return;
    auto picture = frame.pictures(mark.src);
    if (!picture)
        return;
    auto const fit = mark.fit == g::shapes::Fit::Cover ? kit::image::Fit::Cover : kit::image::Fit::Contain;
    auto const& path = picture->pixel_size
                           ? kit::image::wanted_copy(picture->sources, *picture->pixel_size, mark.target.size, window.scale_factor(), fit)
                           : picture->sources.original;
    auto const status = app.global<gui::ImageCache>().status(app, path);
    auto const* loaded = std::get_if<gui::ImageLoaded>(&status);
    if (!loaded || !loaded->image)
        return;
    auto const place = g::paint::place_image(mark, static_cast<float>(loaded->image->width), static_cast<float>(loaded->image->height));
    window.paint(gui::PushClip{place.clip, gui::Corners<float>::all(mark.radius)});
    window.paint(gui::ImagePrimitive{place.drawn, {}, gui::ObjectFit::Fill, false, loaded->image, std::nullopt});
    window.paint(gui::PopClip{});
}

void paint_marks(g::paint::Painting const& marks, Frame const& frame, theme::Theme const& theme, gui::Window& window, gui::App& app) {
    for (auto const& mark : marks) {
        if (auto const* p = std::get_if<gui::PathPrimitive>(&mark))
            window.paint(*p);
        else if (auto const* q = std::get_if<gui::QuadPrimitive>(&mark))
            window.paint(*q);
        else if (auto const* t = std::get_if<g::paint::TextMark>(&mark))
            paint_text(*t, theme, window);
        else if (auto const* l = std::get_if<g::paint::LabelMark>(&mark))
            paint_label(*l, theme, window);
        else if (auto const* i = std::get_if<g::paint::ImageMark>(&mark))
            paint_image(*i, frame, window, app);
    }
}

std::vector<g::cursors::Cursor> cursors_on(std::vector<zorv_core::host::Pointer> const& pointers, std::optional<std::string> const& key) {
    std::vector<g::cursors::Cursor> out;
    if (!key)
        return out;
    for (auto const& p : pointers)
        if (p.canvas == *key && std::isfinite(p.x) && std::isfinite(p.y))
            out.push_back({p.member, p.name, p.color, static_cast<float>(p.x), static_cast<float>(p.y)});
    return out;
}

// The press: over the canvas, with any button; the left one starts the ink.
void pressed(Frame const& f, gui::MouseDownEvent const& e, gui::EventControl& control, gui::Window& window, gui::App& app) {
    auto& s = *f.state;
    auto const at = s.mapping.to_plane(e.position);
    s.pressed = e.button;
    if (f.ink && e.button == gui::MouseButton::Left)
        s.live = g::live::LiveInk::start(*f.ink, *f.shapes, at);
    control.stop_propagation();
    window.refresh();
    // A move still waiting for the frame came before the press: the app hears it first.
    auto move = std::exchange(s.pending_move, std::nullopt);
    if (move && f.handlers.pointer_move)
        (*f.handlers.pointer_move)(std::move(*move), app);
    if (f.handlers.pointer_down)
        (*f.handlers.pointer_down)(canvas_events::pointer_value(*f.shapes, s.mapping, e.button, e.modifiers, e.position), app);
}

void moved(Frame const& f, gui::MouseMoveEvent const& e, gui::Window& window, gui::App&) {
    auto& s = *f.state;
    if (s.live && g::live::LiveInk::reach(*s.live, *f.shapes, s.mapping.scale, s.mapping.to_plane(e.position)))
        window.refresh();
    if (!f.handlers.pointer_move || (f.navigator && f.navigator->drag))
        return;
    if (!s.pressed && !s.mapping.bounds.contains(e.position))
        return;
    s.pending_move = canvas_events::pointer_value(*f.shapes, s.mapping, e.pressed_button, e.modifiers, e.position);
    if (std::exchange(s.move_scheduled, true))
        return;
    window.on_next_frame([state = f.state, handler = f.handlers.pointer_move](gui::Window&, gui::App& app) {
        state->move_scheduled = false;
        if (auto value = std::exchange(state->pending_move, std::nullopt))
            (*handler)(std::move(*value), app);
    });
    window.refresh();
}

void released(Frame const& f, gui::MouseUpEvent const& e, gui::Window& window, gui::App& app) {
    auto& s = *f.state;
    if (!s.pressed || *s.pressed != e.button)
        return;
    s.pressed.reset();
    std::optional<Value> stroke;
    if (auto live = std::exchange(s.live, std::nullopt)) {
        auto finished = g::live::LiveInk::finish(std::move(*live), *f.shapes, s.mapping.scale);
        stroke = std::move(finished.record);
        if (f.handlers.stroke) {
            ++f.unanswered->count;
            s.handed.push_back(std::move(finished.handed));
        }
    }
    auto move = std::exchange(s.pending_move, std::nullopt);
    if (move && f.handlers.pointer_move)
        (*f.handlers.pointer_move)(std::move(*move), app);
    if (stroke) {
        window.refresh();
        if (f.handlers.stroke)
            (*f.handlers.stroke)(std::move(*stroke), app);
    }
    if (f.handlers.pointer_up)
        (*f.handlers.pointer_up)(canvas_events::pointer_value(*f.shapes, s.mapping, e.button, e.modifiers, e.position), app);
}

// The marks at the frame's mapping: the shapes (dimming what an eraser takes), the strokes
// handed to the app and not answered yet, and the stroke being drawn.
g::paint::Painting marks_of(Frame const& frame, theme::Theme const& theme, gui::Hsla app_colour) {
    auto& s = *frame.state;
    std::vector<Value> dimmed;
    if (s.live && s.live->ink.erase)
        dimmed = s.live->erased;
    for (auto const& h : s.handed)
        dimmed.insert(dimmed.end(), h.erased.begin(), h.erased.end());
    g::paint::Painting marks;
    g::paint::draw({s.mapping, std::move(dimmed), frame.shapes, app_colour, &theme}, s.built, marks);
    for (auto const& h : s.handed)
        for (auto& p : g::paint::stroke(h.points, s.mapping, h.width)) {
            p.stroke = p.fill = g::shapes::CanvasColor::resolve(h.color, theme, app_colour);
            marks.push_back(std::move(p));
        }
    if (!s.live)
        return marks;
    if (s.live->ink.erase) {
        g::paint::eraser_trail(s.live->points, s.mapping, theme, marks, s.live->ink.width);
        return marks;
    }
    auto const colour = g::shapes::CanvasColor::resolve(
        g::shapes::CanvasColor::read(s.live->ink.color).value_or(g::shapes::CanvasColor::ink()), theme, app_colour);
    for (auto& p : g::paint::stroke(s.live->points, s.mapping, s.live->ink.width)) {
        p.stroke = p.fill = colour;
        marks.push_back(std::move(p));
    }
    return marks;
}

// Tells the others where this person's pointer is over the canvas, under `key`, and once
// that it left.
std::function<void(gui::MouseMoveEvent const&, gui::Window&, gui::App&)> pointer_reporter(std::shared_ptr<CanvasState> state,
                                                                                      PointerSink sink, std::string key) {
    return [state = std::move(state), sink = std::move(sink), key = std::move(key)](gui::MouseMoveEvent const& e, gui::Window&,
                                                                                   gui::App& app) {
        bool const over = state->mapping.bounds.contains(e.position);
        if (!over && !std::exchange(state->pointer_over, false))
            return;
        std::optional<std::pair<double, double>> at;
        if (over) {
            state->pointer_over = true;
            auto const plane = state->mapping.to_plane(e.position);
            at = std::pair<double, double>(g::ink::two_decimals(plane.x), g::ink::two_decimals(plane.y));
        }
        (*sink)(key, at, app);
    };
}

// Whether the canvas hears presses: it inks, or the app listens for the pointer.
bool hears_presses(Frame const& f) {
    return f.ink || f.handlers.pointer_down || f.handlers.pointer_move || f.handlers.pointer_up;
}

// The canvas's box: as wide as it may be and 240 px tall (or shaped as its view box)
// unless it grows or names its size.
gui::Div canvas_box(props::Reader const& read, std::string const& element, std::optional<g::geometry::ViewBox> const& view_box,
                    theme::Theme const& theme) {
    auto layout = read.layout();
    if (!layout.grow) {
        if (layout.width.kind == kit::SizeSpec::Kind::None)
            layout.width = kit::SizeSpec::fill();
        if (layout.height.kind == kit::SizeSpec::Kind::None && !view_box)
            layout.height = kit::SizeSpec::of_px(240);
    }
    auto outer = layout.apply(gui::div().id(element), theme);
    if (!layout.grow && read.layout().height.kind == kit::SizeSpec::Kind::None && view_box)
        outer = std::move(outer).aspect_ratio(view_box->width / view_box->height);
    return outer;
}

// The pictures image shapes name, found in the app's folder or among the kept files; none
// when the view has neither.
std::function<std::optional<kit::Picture>(Value const&)> canvas_pictures(std::optional<std::filesystem::path> const& folder,
                                                                         FilePaths const& paths) {
    if (!folder && !(paths && *paths))
        return nullptr;
    return [folder, paths](Value const& src) -> std::optional<kit::Picture> {
        auto named = picture_named(src, folder, paths);
        return named ? std::optional(std::move(named->first)) : std::nullopt;
    };
}

// The drawing's cursor (grabbing, grab, or a crosshair for ink), a press that focuses the
// app's area, the pan and zoom unless the canvas holds still, and the presses it hears.
gui::Div with_canvas_pointer(gui::Div drawing, std::shared_ptr<Frame> const& frame, canvas::Navigator const& nav,
                             std::optional<gui::FocusHandle> const& focus) {
    if (frame->navigator && nav->drag)
        drawing = std::move(drawing).cursor(gui::CursorStyle::Grabbing);
    else if (frame->navigator && nav->space_held)
        drawing = std::move(drawing).cursor(gui::CursorStyle::Grab);
    else if (frame->ink)
        drawing = std::move(drawing).cursor(gui::CursorStyle::Crosshair);
    if (focus)
        drawing = std::move(drawing).capture_mouse_down(gui::MouseButton::Left, [focus = *focus](auto const&, auto&, gui::Window& w, gui::App&) {
            w.focus(focus);
        });
    if (frame->navigator)
        drawing = canvas_events::pan_and_zoom(std::move(drawing), frame->navigator);
    if (!hears_presses(*frame))
        return drawing;
    for (auto button : {gui::MouseButton::Left, gui::MouseButton::Right, gui::MouseButton::Middle, gui::MouseButton::Back,
                        gui::MouseButton::Forward})
        drawing = std::move(drawing).on_mouse_down(button, [frame](gui::MouseDownEvent const& e, gui::EventControl& control,
                                                                   gui::Window& w, gui::App& app) { pressed(*frame, e, control, w, app); });
    return drawing;
}

// The prepaint of a canvas: the view at its bounds (reported to the app when it changed),
// the strokes the app has answered dropped, and the marks with the members' cursors.
struct Preparing {
    std::shared_ptr<Frame> frame;
    canvas::Navigator nav;
    std::optional<g::geometry::ViewBox> view_box;
    std::vector<g::cursors::Cursor> cursors;
    theme::Theme theme;
    gui::Hsla app_colour;

    std::any operator()(gui::Bounds bounds, gui::Window& w, gui::App& app) const {
        auto const now = app.now();
        auto const shown = g::navigate::view(*nav, bounds, view_box, [shapes = frame->shapes] { return g::navigate::reach_of(*shapes); },
                                             now, app.reduce_motion());
        if (shown.gliding)
            w.request_animation_frame();
        nav->hitbox = bounds;
        if (auto const& on_view = frame->handlers.view)
            if (auto report = g::navigate::report(*nav))
                w.defer([on_view, report = std::move(*report)](gui::Window&, gui::App& a) { (*on_view)(report, a); });
        auto& s = *frame->state;
        s.mapping = shown.mapping;
        std::size_t const unanswered = frame->handlers.stroke ? frame->unanswered->count : 0;
        while (s.handed.size() > unanswered)
            s.handed.pop_front();
        auto marks = marks_of(*frame, theme, app_colour);
        auto const placed = g::cursors::placed(s.glides, cursors, now, !app.reduce_motion());
        for (auto const& [cursor, at] : placed.shown)
            g::paint::cursor(cursor, at, shown.mapping, theme, marks);
        if (placed.moving)
            w.request_animation_frame();
        return marks;
    }
};

// The paint of a canvas: the prepared marks clipped to it, and while it is drawn the
// window's pointer moves and releases for the ink, the reports and the pan's drag.
struct Painter {
    std::shared_ptr<Frame> frame;
    theme::Theme theme;
    std::function<void(gui::MouseMoveEvent const&, gui::Window&, gui::App&)> report_pointer;

    void operator()(gui::Bounds bounds, std::any& prepared, gui::Window& w, gui::App& app) const {
        if (report_pointer)
            w.on_mouse_event(report_pointer);
        w.paint(gui::PushClip{bounds, {}});
        if (auto const* marks = std::any_cast<g::paint::Painting>(&prepared))
            paint_marks(*marks, *frame, theme, w, app);
        w.paint(gui::PopClip{});
        if (hears_presses(*frame)) {
            w.on_mouse_event([frame = frame](gui::MouseMoveEvent const& e, gui::Window& win, gui::App& app) { moved(*frame, e, win, app); });
            w.on_mouse_up([frame = frame](gui::MouseUpEvent const& e, gui::Window& win, gui::App& app) { released(*frame, e, win, app); });
        }
        if (frame->navigator)
            canvas_events::follow_drag(frame->navigator, w);
    }
};

}

gui::Element Drawing::canvas(NodeId id, props::Reader const& read) {
    auto it = view.m_canvases.find(id);
    if (it == view.m_canvases.end())
        return empty_box();
    auto& node = *it->second;
    auto const element = element_id(id);
    auto const shapes = node.shapes_for(read.value("shapes"), view.m_tree_version);
    std::optional<g::geometry::ViewBox> view_box;
    if (auto const* v = read.value("viewBox"))
        view_box = g::geometry::ViewBox::read(*v);
    auto const* view_prop = read.value("view");
    bool const still = read.boolean("still") == true;
    g::navigate::ask(*node.navigator, view_prop, still);
    auto outer = canvas_box(read, element, view_box, paint.theme);

    auto state = window.element_state<std::shared_ptr<CanvasState>>("canvas-state:" + element, [] { return std::make_shared<CanvasState>(); });
    Frame f;
    f.state = state;
    f.shapes = shapes;
    f.navigator = still ? nullptr : node.navigator;
    f.ink = canvas::ink_of(read.value("ink"));
    f.handlers = canvas_events::handlers(view.m_sink, id, read);
    f.unanswered = node.unanswered;
    f.pictures = canvas_pictures(view.m_app_folder, view.m_file_paths);
    auto const cursors_key = canvas::cursors_key(read.value("cursors"));
    auto const cursors = cursors_on(view.m_pointers, cursors_key);
    auto frame = std::make_shared<Frame>(std::move(f));
    // Where this person's pointer is over a canvas that shows the members' pointers goes to
    // the others under its key (the space paces the messages).
    std::function<void(gui::MouseMoveEvent const&, gui::Window&, gui::App&)> report_pointer;
    if (cursors_key && view.m_pointer_sink && *view.m_pointer_sink)
        report_pointer = pointer_reporter(frame->state, view.m_pointer_sink, *cursors_key);

    auto const& nav = node.navigator;
    auto drawing = with_canvas_pointer(gui::div().size_full(), frame, nav, view.m_area_focus);
    drawing = std::move(drawing).on_prepaint(Preparing{frame, nav, view_box, cursors, paint.theme, paint.app_colour});
    drawing = std::move(drawing).on_paint(Painter{frame, paint.theme, report_pointer});
    return std::move(outer).child(std::move(drawing));
}

}
