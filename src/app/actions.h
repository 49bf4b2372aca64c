// actions: the application's own actions (namespace zorv_app), which carry no data.
// Quit, Hide, HideOthers and ShowAll have handlers from launch; the edit actions have
// none: their keystrokes reach focused components through those components' bindings.
#pragma once

#include "gui/app.h"

namespace zorv_mac::actions {

#define ZORV_APP_ACTION(Type, Name)                          \
    struct Type {                                            \
        static constexpr char const* name = "zorv_app::" Name; \
        bool operator==(Type const&) const = default;        \
    }
ZORV_APP_ACTION(Quit, "Quit");
ZORV_APP_ACTION(Hide, "Hide");
ZORV_APP_ACTION(HideOthers, "HideOthers");
ZORV_APP_ACTION(ShowAll, "ShowAll");
ZORV_APP_ACTION(Undo, "Undo");
ZORV_APP_ACTION(Redo, "Redo");
ZORV_APP_ACTION(Cut, "Cut");
ZORV_APP_ACTION(Copy, "Copy");
ZORV_APP_ACTION(Paste, "Paste");
ZORV_APP_ACTION(SelectAll, "SelectAll");
#undef ZORV_APP_ACTION

// Registers all ten by name.
void register_all(gui::ActionRegistry& registry);

}
