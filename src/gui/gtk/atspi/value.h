// value: the Value interface of a slider: the number it records with its bounds and step,
// and the text it shows. A reader's new value is set through the bridge (set_value).
#pragma once

#include "gui/accessible_object.h"

#include <gio/gio.h>

#include <string>

namespace gui::gtk::atspi {

GVariant* value_property(AccessibleObject const& o, std::string const& name);

}
