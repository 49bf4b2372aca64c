// number_field: the kit's input for one decimal number: the caller's TextField with a
// pair of step buttons, minus and plus, at its right end. A builder made afresh every
// frame that keeps nothing itself: every step goes through TextField::edit as one undo
// step, so the caller hears of it as of typing. The up and down keys in the field step
// too, taken before the text field sees them.
#pragma once

#include "ui/controls/number.h"
#include "ui/kit/input.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zorv_ui::controls {

struct NumberField {
    NumberLimits limits;
    std::optional<float> width;
    std::string id;
    std::optional<std::string> label;
    kit::Field field;
    std::optional<bool> disabled;

    using Nudger = std::shared_ptr<std::function<void(gui::App&)> const>;
    // One step of the field's text in that direction, shared by the button and the key.
    Nudger nudger(number_field::Nudge direction) const;

    gui::Div into_any_element(gui::Window& window, gui::App& app) &&;
};

}
