// scrollbar: how the kit makes an area scroll. A scroll handle is kept per element id;
// scrolling() turns a viewport box and a content box into a scroll view with an overlay
// thumb that shows while the pointer is over the area. The wheel is the framework's
// scrolling of the content box. The view also answers:
//   - a press on the strip along its edge: on the thumb it grabs the thumb, elsewhere the
//     thumb jumps under the pointer first; moves with the button held drag it;
//   - Page Up and Page Down (nine tenths of the view), Home and End, while focus is in
//     the view: a click on the view itself focuses it (it is no Tab stop), and a focused
//     control inside that takes these keys (a text field's Home) keeps them; the arrows
//     along its axis move it by two wheel lines while the view itself holds focus, and
//     move among its controls otherwise (scroll_keys(), also for a scrolling box the
//     kit does not draw).
//
// Bringing a control into view when keyboard focus moves onto it is the framework's: a
// keyboard focus change asks for the focused element's bounds to be revealed, and every
// scrolling box around it moves no more than needed, the inner ones first. The kit's
// scroll views keep 12 px free beside the control (less when the view has less room).
#pragma once

#include "ui/kit/follow.h"

#include "gui/element.h"
#include "gui/scroll.h"

#include <optional>
#include <string>

namespace zorv_ui::kit {

// The given handle, or the one kept under the id (made empty on first ask).
gui::ScrollHandle kept_handle(std::string const& id, std::optional<gui::ScrollHandle> const& given, gui::Window& window);

struct Thumb {
    float length = 0;
    float position = 0;  // from the track's start, 3 px free at each end
};
// The thumb for a viewport of `size` over content reaching `max` past it, scrolled to
// `offset` (0 at the start, negative toward the end); none when nothing scrolls.
std::optional<Thumb> thumb(float size, float max, float offset);

struct Request {
    std::string id;
    gui::ScrollHandle handle;
    bool horizontal = false;
    std::optional<Follows> follows;  // a Scroll that follows its end
};

gui::Div scrolling(Request const& request, gui::Div viewport, gui::Div content, bool dark, gui::Window& window);

// `box`, the scrolling box of `handle` or one around it, made to take focus from a click
// on itself and to move the handle by the keys above; its focus is kept under `id`.
gui::Div scroll_keys(gui::Div box, std::string const& id, gui::ScrollHandle handle, bool horizontal, gui::Window& window);

// Where a key moves a view of `size` over content reaching `max` past it from `offset`
// (the same signs as thumb()): "back" and "on" by `line`, when it is above 0; none for
// keys the view leaves alone.
std::optional<float> key_offset(std::string const& key, float size, float max, float offset, float line = 0);

}
