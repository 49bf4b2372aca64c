// toast: the card of a transient notice: a tone icon, the text, an optional action
// button and a close button. Rebuilt every frame; its owner stacks the cards, times them
// and fades them, setting opacity, slide and live from its presence.
#pragma once

#include "ui/kit/button.h"

#include "gui/element.h"

#include <functional>
#include <optional>
#include <string>

namespace zorv_ui::kit::overlay {

enum class ToastTone : std::uint8_t { Neutral, Ok, Warn, Bad };

struct ToastCard {
    std::function<void(gui::Window&, gui::App&)> action_handler;
    std::function<void(gui::Window&, gui::App&)> on_close;
    std::function<void(bool hovered, gui::Window&, gui::App&)> on_hover;
    std::optional<std::string> action_label;
    std::string name;
    std::string text;
    std::string id;
    float opacity = 1;
    float slide = 0;
    ToastTone tone = ToastTone::Neutral;
    bool live = true;

    static ToastCard make(std::string id, std::string name, std::string text, ToastTone tone);
    ToastCard action(std::string label, std::function<void(gui::Window&, gui::App&)> handler) && {
        action_label = std::move(label);
        action_handler = std::move(handler);
        return std::move(*this);
    }

    gui::Div render(gui::Window& window, gui::App& app) &&;
};

}
