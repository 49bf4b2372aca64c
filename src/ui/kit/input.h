// input: the kit's text inputs, Input (one line) and TextArea (several lines). They do
// not edit text: each wraps a TextField entity the caller owns and draws the field box
// around it (border, background, hover look, focus ring, disabled look) with an optional
// label above. The kit reads the field's focus and disabled state each frame and hands a
// press on the box to the field.
#pragma once

#include "ui/field/text_field.h"
#include "ui/kit/style.h"

#include "gui/element.h"
#include "gui/entity.h"

#include <optional>
#include <string>
#include <string_view>

namespace zorv_ui::kit {

enum class InputKind : std::uint8_t { Text, Number, Password, Search };
std::optional<InputKind> input_kind_from_name(std::string_view name);

using Field = gui::Entity<field::TextField>;

struct FieldLook {
    gui::FocusHandle focus;
    Theme theme;
    bool focused = false;
    bool disabled = false;
    std::string placeholder;  // the field's, which names it to assistive technology when it has no label

    // Brings the field's disabled flag in line with the one given, if any.
    static FieldLook read(Field const& field, std::optional<bool> disabled, gui::Window& window, gui::App& app);
};

namespace input {
gui::Div field_box(Field const& field, FieldLook const& look);
gui::Div labeled(std::optional<std::string> const& label, gui::Div box, std::optional<float> width, FieldLook const& look);
}

struct Input {
    std::optional<float> width;
    std::optional<std::string> label;
    Field field;
    std::optional<bool> disabled;
    InputKind kind = InputKind::Text;
    std::optional<std::string> name;  // what a screen reader calls it where its label is drawn beside it

    static Input make(Field field) { return Input{std::nullopt, std::nullopt, std::move(field), std::nullopt, InputKind::Text, std::nullopt}; }
    gui::Div render(gui::Window& window, gui::App& app) &&;
};

struct TextArea {
    std::optional<float> width;
    std::optional<std::string> label;
    Field field;
    std::optional<bool> disabled;
    // What a screen reader calls an area drawn without a label (the label names it otherwise).
    std::optional<std::string> name = std::nullopt;

    static TextArea make(Field field) { return TextArea{std::nullopt, std::nullopt, std::move(field), std::nullopt, std::nullopt}; }
    gui::Div render(gui::Window& window, gui::App& app) &&;
};

}
