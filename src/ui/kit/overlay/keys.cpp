/*
 * Connects the overlays to the keyboard and supplies their shared panel look. Actions are
 * registered by type, then bound to keystrokes per key context; an overlay takes part by setting
 * one of those contexts and handling the actions, as dialogs and dropdowns do. Their Tab handlers
 * call go_round_inside, which keeps focus cycling within one overlay.
 */
#include "ui/kit/overlay/keys.h"

#include "gui/app.h"
#include "gui/window.h"

#include <cassert>
#include <optional>

namespace zorv_ui::kit::overlay {

void register_actions(gui::ActionRegistry& registry) {
    registry.register_unit<FocusNextInside>();
    registry.register_unit<FocusPreviousInside>();
    registry.register_unit<CloseOverlay>();
    registry.register_unit<PressDefault>();
    registry.register_unit<MenuUp>();
    registry.register_unit<MenuDown>();
    registry.register_unit<MenuFirst>();
    registry.register_unit<MenuLast>();
    registry.register_unit<MenuIn>();
    registry.register_unit<MenuOut>();
    registry.register_unit<MenuChoose>();
}

void bind_keys(gui::App& app) {
    auto& keymap = app.keymap();
    // The area context gets the Tab bindings but none for Escape, which is bound below for
    // dialogs, popovers and menus.
    for (char const* context : {area_context, dialog_context, popover_context, menu_context}) {
        for (auto [keys, action] : {std::pair<char const*, gui::AnyAction>{"tab", FocusNextInside{}},
                                    {"ctrl-tab", FocusNextInside{}},
                                    {"shift-tab", FocusPreviousInside{}},
                                    {"ctrl-shift-tab", FocusPreviousInside{}}}) {
            // The bind call stays outside the assert so that it still runs when NDEBUG removes the
            // check; the attribute quiets the unused variable then.
            [[maybe_unused]] auto bound = keymap.bind(keys, action, std::string(context));
            assert(bound && "a fixed keystroke of the kit must parse");
        }
    }
    auto binding = [](char const* keys, gui::AnyAction action, char const* context) {
        auto stroke = gui::parse_keystroke(keys);
        assert(stroke && "a fixed keystroke of the kit must parse");
        return gui::KeyBinding{*stroke, std::move(action), std::string(context)};
    };
    // The context keeps equal keys apart: Enter presses the default in a dialog and chooses in a
    // menu, while popovers leave it unbound here.
    keymap.bind_all({
        binding("escape", CloseOverlay{}, dialog_context),
        binding("enter", PressDefault{}, dialog_context),
        binding("escape", CloseOverlay{}, popover_context),
        binding("escape", CloseOverlay{}, menu_context),
        binding("up", MenuUp{}, menu_context),
        binding("down", MenuDown{}, menu_context),
        binding("home", MenuFirst{}, menu_context),
        binding("end", MenuLast{}, menu_context),
        binding("right", MenuIn{}, menu_context),
        binding("left", MenuOut{}, menu_context),
        binding("enter", MenuChoose{}, menu_context),
        binding("space", MenuChoose{}, menu_context),
    });
}

// Steps through the window's focus order until it lands inside the overlay. With A and B inside
// and C and D outside, going forward from B passes C and D and stops at A.
bool go_round_inside(gui::FocusHandle overlay, bool backward, gui::Window& window) {
    auto before = window.focused();
    std::optional<gui::FocusHandle> first_met;
    for (;;) {
        if (backward)
            window.focus_previous();
        else
            window.focus_next();
        auto now = window.focused();
        if (!now)
            break;
        if (window.contains_focused(overlay)) {
            window.reveal_focused();
            return true;
        }
        // Meeting the first stop again means a full round found nothing inside. The starting focus
        // cannot serve as that mark, since it may be empty or not be a stop in the order.
        if (!first_met)
            first_met = now;
        else if (*first_met == *now)
            break;
    }
    // A failed walk has already moved focus, so it is put back before reporting false.
    if (before)
        window.focus(*before, gui::InputSource::Keyboard);
    else
        window.blur();
    return false;
}

gui::Div panel(Theme const& t) {
    // In the dark theme the border takes the panel's own colour, so it disappears yet still
    // occupies its 1 px. A medium radius of 9 becomes 10.
    return gui::div().bg(t.panel).border(1, t.dark ? t.panel : t.line).rounded(t.radii.md * 10 / 9).shadow(Theme::shadow_menu(t));
}

}
