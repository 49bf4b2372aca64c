/*
 * Enters each action type of the header into the given registry; a type added there needs its own
 * line here.
 */
#include "app/actions.h"

namespace zorv_mac::actions {

void register_all(gui::ActionRegistry& registry) {
    registry.register_unit<Quit>();
    registry.register_unit<Hide>();
    registry.register_unit<HideOthers>();
    registry.register_unit<ShowAll>();
    registry.register_unit<Undo>();
    registry.register_unit<Redo>();
    registry.register_unit<Cut>();
    registry.register_unit<Copy>();
    registry.register_unit<Paste>();
    registry.register_unit<SelectAll>();
}

}
