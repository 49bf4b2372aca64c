/*
 * Registers the UI layer's fonts and actions, then binds its keys. Fonts come first because their
 * failure returns before any action is registered, and windows are refreshed last, once all the
 * bindings are in place.
 */
#include "ui/start.h"

#include "ui/controls/keys.h"
#include "ui/editor/actions.h"
#include "ui/field/actions.h"
#include "ui/fonts/fonts.h"
#include "ui/keys/paste_box.h"
#include "ui/kit/overlay/keys.h"
#include "ui/selection/selection.h"

#include "gui/app.h"

#include <cassert>

namespace zorv_ui::start {

namespace {

// The bind call stands outside the assert, which disappears under NDEBUG, so the key is bound in
// every build; maybe_unused covers the variable that is then never read.
void bind(gui::App& app, char const* keystroke, gui::AnyAction action, char const* context) {
    [[maybe_unused]] auto bound = app.keymap().bind(keystroke, std::move(action), std::string(context));
    assert(bound && "a fixed keystroke of the UI layer must parse");
}

}

zorv_core::Result<void> install(gui::App& app) {
    ZORV_TRY(fonts::register_fonts(app));
    auto& registry = app.actions();
    field::register_actions(registry);
    editor::register_actions(registry);
    registry.register_unit<selection::Copy>();
    registry.register_unit<keys::PasteHere>();
    kit::overlay::register_actions(registry);
    controls::register_actions(registry);

    field::bind_keys(app);
    editor::init(app);
    bind(app, "cmd-c", selection::Copy{}, "SelectableText");
    controls::bind_keys(app);
    // Escape while a thing is carried is taken by a keystroke interceptor that the app
    // view installs at its first carry (drag::put_back_on_escape_from).
    kit::overlay::bind_keys(app);
    bind(app, "cmd-v", keys::PasteHere{}, keys::paste_box_context);
    app.refresh_windows();
    return {};
}

}
