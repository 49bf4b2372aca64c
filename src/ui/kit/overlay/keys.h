// keys: the overlay actions, their key bindings and contexts, keeping Tab focus inside an
// open overlay, and the panel look every overlay shares.
//
// Bindings go in once at start-up, in a fixed order: the focus steps for the four
// contexts, then Escape, Enter and the menu keys. A key no handler takes falls through
// to the enclosing contexts as the key map does.
#pragma once

#include "ui/kit/style.h"

#include "gui/element.h"
#include "gui/focus.h"

namespace gui {
class ActionRegistry;
}

namespace zorv_ui::kit::overlay {

struct FocusNextInside {
    static constexpr char const* name = "zorv_overlays::FocusNextInside";
    bool operator==(FocusNextInside const&) const = default;
};
struct FocusPreviousInside {
    static constexpr char const* name = "zorv_overlays::FocusPreviousInside";
    bool operator==(FocusPreviousInside const&) const = default;
};
struct CloseOverlay {
    static constexpr char const* name = "zorv_overlays::CloseOverlay";
    bool operator==(CloseOverlay const&) const = default;
};
struct PressDefault {
    static constexpr char const* name = "zorv_overlays::PressDefault";
    bool operator==(PressDefault const&) const = default;
};
struct MenuUp {
    static constexpr char const* name = "zorv_overlays::MenuUp";
    bool operator==(MenuUp const&) const = default;
};
struct MenuDown {
    static constexpr char const* name = "zorv_overlays::MenuDown";
    bool operator==(MenuDown const&) const = default;
};
struct MenuFirst {
    static constexpr char const* name = "zorv_overlays::MenuFirst";
    bool operator==(MenuFirst const&) const = default;
};
struct MenuLast {
    static constexpr char const* name = "zorv_overlays::MenuLast";
    bool operator==(MenuLast const&) const = default;
};
struct MenuIn {
    static constexpr char const* name = "zorv_overlays::MenuIn";
    bool operator==(MenuIn const&) const = default;
};
struct MenuOut {
    static constexpr char const* name = "zorv_overlays::MenuOut";
    bool operator==(MenuOut const&) const = default;
};
struct MenuChoose {
    static constexpr char const* name = "zorv_overlays::MenuChoose";
    bool operator==(MenuChoose const&) const = default;
};

inline constexpr char const* area_context = "ZorvArea";
inline constexpr char const* dialog_context = "ZorvDialog";
inline constexpr char const* popover_context = "ZorvPopover";
inline constexpr char const* menu_context = "ZorvMenu";

void register_actions(gui::ActionRegistry& registry);
// The 28 bindings, in their fixed order; once per process.
void bind_keys(gui::App& app);

// Steps focus until something inside `overlay` holds it and answers true; after a whole
// cycle of tab stops without one (or when nothing can take focus) gives focus back to
// where it was and answers false.
bool go_round_inside(gui::FocusHandle overlay, bool backward, gui::Window& window);

// The shared panel look: panel fill, a 1 px border, md radius x 10 / 9, menu shadows.
gui::Div panel(Theme const& theme);

}
