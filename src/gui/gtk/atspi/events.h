// events: what changed from one frame to the next, told to listeners as AT-SPI's object
// events, whatever changed it. The bridge keeps what the last frame showed
// (AtspiBridge::choices, fields, focused_node); after each frame the new facts are read
// (drawn_facts) and compared with those, and the differences are emitted in this order:
// choice states and values, texts and carets, then focus.
#pragma once

#include "gui/gtk/atspi.h"

#include <map>
#include <string>

namespace gui::gtk::atspi {

// What the windows' last frames show that listeners follow, by node name.
struct DrawnFacts {
    std::string focused;  // the first focused object's node; "" when none has focus
    std::map<std::string, AtspiBridge::Field> fields;
    std::map<std::string, AtspiBridge::Choice> choices;
    std::map<std::string, std::string> holders;  // an active option's node: its list's
};

DrawnFacts drawn_facts(AtspiBridge& bridge);
// Checked, selected and expanded turned on or off, a slider's new number, and the option
// an open list highlights (its active descendant, told by the list).
void tell_choices(GDBusConnection* bus, std::map<std::string, AtspiBridge::Choice> const& before, DrawnFacts const& now);
// A field's text as it changed: what went, then what came, as characters at the place
// where the old and new texts part; then where the caret is.
void tell_texts(GDBusConnection* bus, std::map<std::string, AtspiBridge::Field> const& before,
                std::map<std::string, AtspiBridge::Field> const& now);
// Focus left `from` and came to `to` (either may be "": no object).
void tell_focus(GDBusConnection* bus, std::string const& from, std::string const& to);

}
