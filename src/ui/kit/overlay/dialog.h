// dialog: the kit's modal card, a dimming backdrop over its whole area with a card
// centred on it: a header (optional app tile and title), a body and a row of action
// buttons. Rebuilt every frame; opening, closing and fading belong to the owner, which
// keeps the focus handle and sets opacity, slide and live from its presence each frame.
// The dialog only reports the index of a pressed action, or that it was dismissed.
//
// Enter presses the default action, the first primary one; Escape dismisses; Tab and
// Shift+Tab go round inside the card.
#pragma once

#include "ui/icons/icon_name.h"
#include "ui/kit/style.h"

#include "gui/element.h"
#include "gui/focus.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zorv_ui::kit::overlay {

struct DialogAction {
    std::string label;
    ButtonVariant variant = ButtonVariant::Secondary;
};

struct AppTile {
    icons::IconName icon;
    std::string colour;
};

struct Dialog {
    std::vector<DialogAction> actions;
    std::vector<gui::Element> children;
    gui::FocusHandle focus;
    std::string id;
    std::string name;
    std::optional<std::string> title;
    std::optional<AppTile> app;
    std::function<void(std::size_t, gui::Window&, gui::App&)> on_action;
    std::function<void(gui::Window&, gui::App&)> on_dismiss;
    float width = 420;
    float opacity = 1;
    float slide = 0;
    bool live = true;

    static Dialog make(std::string id, std::string name, gui::FocusHandle focus);
    Dialog child(gui::Element e) && { children.push_back(std::move(e)); return std::move(*this); }

    // The index of the first primary action.
    std::optional<std::size_t> default_action() const;

    gui::Div render(gui::Window& window, gui::App& app) &&;
};

}
