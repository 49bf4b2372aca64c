/*
 * Forwards each call to the editing core, choosing the field's variant through Surface::Field, or
 * through register_field_actions for registration; no state is kept here.
 */
#include "ui/field/actions.h"

namespace zorv_ui::field {

std::span<Binding const> command_key_bindings() { return editing::command_key_bindings(editing::Surface::Field); }
std::span<Binding const> linux_bindings() { return editing::linux_bindings(editing::Surface::Field); }

void register_actions(gui::ActionRegistry& registry) { editing::register_field_actions(registry); }

void bind_keys(gui::App& app) { editing::bind_keys(app, editing::Surface::Field, key_context); }

}
