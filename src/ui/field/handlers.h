// handlers: the field's 38 action handlers, installed on the field's root box in the
// order of the action table. Each holds the field weakly.
#pragma once

#include "ui/field/text_field.h"

#include "gui/forward.h"

namespace zorv_ui::field {

gui::Div with_action_handlers(gui::Div root, gui::WeakEntity<TextField> field);

}
