#include "ui/kit/scrollbar.h"

#include "ui/theme/theme.h"

#include "gui/window.h"

#include <algorithm>

namespace zorv_ui::kit {

gui::ScrollHandle kept_handle(std::string const& id, std::optional<gui::ScrollHandle> const& given, gui::Window& window) {
    if (given)
        return *given;
    return window.element_state<gui::ScrollHandle>("kit-scroll:" + id, [] { return gui::ScrollHandle(); });
}

std::optional<Thumb> thumb(float size, float max, float offset) {
    if (size <= 0 || max <= 0.5f)
        return std::nullopt;
    float track = std::max(size - 6, 0.f);
    float length = std::min(std::max(size * track / (size + max), 24.f), track);
    float position = (track - length) * std::clamp(-offset / max, 0.f, 1.f) + 3;
    return Thumb{length, position};
}

gui::Div scrolling(Request const& request, gui::Div viewport, gui::Div content, bool dark) {
    // A control brought into view by keyboard focus keeps 12 px free beside it.
    auto handle = request.handle;
    handle.state().reveal_margin = 12;
    auto scroll = std::move(content).id(request.id).track_scroll(handle).w(gui::percent(100)).h(gui::percent(100));
    scroll = request.horizontal ? std::move(scroll).overflow_x_scroll() : std::move(scroll).overflow_y_scroll();
    if (request.follows)
        scroll = followed(std::move(scroll), request.handle, *request.follows, request.horizontal);
    std::string group = "scroll-" + request.id;
    auto box = std::move(viewport).relative().group(group).child(std::move(scroll));
    // The handle holds what the last frame laid out: the thumb trails a resize by a frame.
    auto const& state = request.handle;
    float size = request.horizontal ? state.bounds().size.width : state.bounds().size.height;
    float max = request.horizontal ? state.max_offset().x : state.max_offset().y;
    float offset = request.horizontal ? state.offset().x : state.offset().y;
    auto t = thumb(size, max, offset);
    if (!t)
        return box;
    gui::StyleRefinement shown;
    shown.opacity = 1;
    auto bar = gui::div()
                   .id(request.id + "-thumb")
                   .absolute()
                   .rounded(9999)
                   .bg(theme::with_opacity(dark ? gui::white() : gui::black(), 0.28f))
                   .opacity(0)
                   .group_hover(group, shown);
    if (request.horizontal)
        bar = std::move(bar).h(6).w(t->length).bottom(gui::px(3)).left(gui::px(t->position));
    else
        bar = std::move(bar).w(6).h(t->length).right(gui::px(3)).top(gui::px(t->position));
    return std::move(box).child(std::move(bar));
}

}
