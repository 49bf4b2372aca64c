/*
 * Forwards the editor's entry points to the shared editing core, fixing the surface to Editor and,
 * for binding keys, the context to key_context.
 */
#include "ui/editor/actions.h"

namespace zorv_ui::editor {

std::span<Binding const> command_key_bindings() { return editing::command_key_bindings(editing::Surface::Editor); }
std::span<Binding const> linux_bindings() { return editing::linux_bindings(editing::Surface::Editor); }

void register_actions(gui::ActionRegistry& registry) { editing::register_editor_actions(registry); }

void init(gui::App& app) { editing::bind_keys(app, editing::Surface::Editor, key_context); }

}
