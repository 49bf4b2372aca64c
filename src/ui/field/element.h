// element: the custom element that sizes, lays out and paints one TextField.
//
// A one-line field is one line high; a multi-line field is measured: its wrapped rows
// clamped into the field's row range. Prepaint shapes the text at the element's width,
// scrolls the caret into view when asked (one axis: y for multi-line, x for one-line),
// clamps the scroll every frame and writes `last_layout`, the caret cell and the scroll
// back into the field. Paint registers the input-method handler, the drag listener, and
// draws others' selections, the own selection, the text, the own caret, then others'
// carets and labels outside the clip. The element keeps no state between frames.
#pragma once

#include "ui/field/text_field.h"

#include "gui/forward.h"

namespace zorv_ui::field {

gui::Div field_element(gui::Entity<TextField> const& field, gui::Window& window);

}
