// text: the kit's plain run of text, built anew by its caller every frame. The variant
// gives size, line height and weight from the theme's type scale; the other fields
// adjust it. render() takes the theme in force and gives the framework's box.
#pragma once

#include "ui/kit/style.h"

#include "gui/element.h"

#include <optional>
#include <string>

namespace zorv_ui::kit {

enum class TextAlign : std::uint8_t { Start, Center, End };

struct Text {
    std::string text;
    TextVariant variant = TextVariant::Body;
    Tone tone;
    std::optional<Weight> weight;  // none: the variant's weight
    TextAlign align = TextAlign::Start;
    bool truncate = false;  // one line ending in an ellipsis; `lines` is then not used
    std::optional<int> lines;
    bool mono = false;
    bool numeric = false;  // tabular figures
    bool strike = false;

    static Text make(std::string content) {
        Text t;
        t.text = std::move(content);
        return t;
    }

    gui::Div render(Theme const& theme) const;
    gui::Div render(gui::Window const& window, gui::App& app) const;
};

}
