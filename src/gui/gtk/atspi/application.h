// application: the Application interface of the root node, which stands for the program
// on the bus: its toolkit, the protocol version it speaks and the id the registry gave it.
#pragma once

#include <gio/gio.h>

namespace gui::gtk::atspi {

struct Asked;

GVariant* application_property(Asked const& p);
GVariant* application_answer(Asked const& a);

}
