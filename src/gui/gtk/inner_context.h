// inner_context: a main context that the default one runs as one of its sources. Work
// attached to it runs as usual from the program's loop, and a wait can run it alone: the
// accessibility bridge answers the bus there while it waits for a reply, and no other
// work of the program (input, frames, timers) runs meanwhile.
#pragma once

#include <glib.h>

namespace gui::gtk {

struct InnerContext {
    GMainContext* context = nullptr;
    guint source = 0;  // its source on the default context
};

InnerContext start_inner_context();
// Removes the source and drops the context.
void stop_inner_context(InnerContext& inner);

}
