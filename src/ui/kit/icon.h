// icon: one of the named line icons, drawn in one colour at a square size. The stroke
// width of the 24 x 24 drawing may be replaced.
#pragma once

#include "ui/icons/icon_name.h"
#include "ui/kit/style.h"

#include "gui/element.h"

#include <optional>
#include <string>

namespace zorv_ui::kit {

struct Icon {
    icons::IconName name;
    float size = 16;  // px before the theme's scale
    Tone tone;
    std::optional<float> stroke_width;

    gui::Div render(Theme const& theme) const;
};

namespace icon {
// The icon's SVG text with every `stroke-width="1.75"` given the width in its shortest form.
std::string svg_with_stroke(icons::IconName name, std::optional<float> stroke_width);
}

}
