// accessible_object: one box of a drawn frame as assistive technology sees it: the role and
// states its component recorded, where it lies, whether it holds focus, what it says and
// what it does. The window host hands these to the desktop's accessibility service.
#pragma once

#include "gui/element.h"
#include "gui/geometry.h"

#include <optional>
#include <string>

namespace gui {

struct AccessibleObject {
    std::string key;           // the element's path of ids: the same object from frame to frame
    std::string id;            // the element id's own text
    Accessibility info;
    Bounds bounds;             // window coordinates, logical pixels
    bool shown = true;         // some of it lies inside its clip
    int parent = -1;           // index of the nearest accessible box around it; -1: the window
    bool focusable = false;    // it, or a box inside it, takes focus
    bool focused = false;      // that focus is the window's
    bool clickable = false;    // a click does something: the object's one action
    // The texts drawn inside it, in order, joined by spaces; for a text field the text it holds.
    std::string text;
    std::optional<std::size_t> caret;  // a text field's caret, in characters (code points)
};

}
