// canvas: the readers of a Canvas node's "ink" and "cursors" props. The canvas and zoom
// components themselves (shapes, navigation, strokes) come with the graphics kit; until
// then a Canvas node keeps its room and counts the strokes the app has not answered.
#pragma once

#include "core/json.h"

#include <optional>
#include <string>

namespace zorv_ui::app_view::canvas {

struct Ink {
    std::string colour = "ink";
    float width = 3;
    bool erase = false;
    bool operator==(Ink const&) const = default;
};

// None unless the prop is an object: the pen is then its "color" (a string, else "ink"),
// its "width" (above 0 and finite, else 3) and "erase" (a boolean, else false).
std::optional<Ink> ink_of(zorv_core::json::Value const* value);

// Which members' pointers a canvas shows and shares: true gives the empty key, a number
// its written form, a string itself; anything else none.
std::optional<std::string> cursors_key(zorv_core::json::Value const* value);

}
