// asked: one question the bus puts to one of our nodes, a method call or a property read,
// with what every interface's answer reads. Each interface's unit answers the names it
// knows and gives null for the others, which the bridge turns into the bus's error.
#pragma once

#include "gui/gtk/atspi/target.h"

#include <gio/gio.h>

#include <string>

namespace gui::gtk::atspi {

struct Asked {
    AtspiBridge& bridge;
    Target const& t;
    AccessibleObject const* o;  // the object, for an Object target
    std::string const& name;    // the method called, or the property read
    GVariant* args = nullptr;   // the method's arguments; none for a property
    std::string unique;         // the bus name that every reference to our objects carries

    // A reference to one of our nodes, "(so)", and one to no object.
    GVariant* reference(std::string const& node) const;
    GVariant* no_reference() const;
};

// A method's reply that holds the one value.
GVariant* reply_of(GVariant* value);

}
