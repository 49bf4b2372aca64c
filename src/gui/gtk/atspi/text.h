// text: the Text interface, which reads what an object shows as text: a field's text and
// caret, or the value a combo box or a colour well shows. Offsets count characters (code
// points), as AT-SPI's do. Our fields are single lines with no attributes or selections
// to tell.
#pragma once

#include "gui/accessible_object.h"

#include <gio/gio.h>

#include <optional>
#include <string>

namespace gui::gtk::atspi {

struct Asked;

// What the object's Text interface reads: a field's text, or the value a combo box or a
// colour well shows (the chosen label, the hex code). Other objects have none.
std::optional<std::string> text_of(AccessibleObject const& o);
// The characters in a UTF-8 text.
int character_count(std::string const& text);
// The bytes of characters [start, end) of a UTF-8 text; end < 0 is the text's end.
std::string characters(std::string const& text, int start, int end);

GVariant* text_property(AccessibleObject const& o, std::string const& name);
GVariant* text_answer(Asked const& a);

}
