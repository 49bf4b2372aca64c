// swatch: a round dot of a colour the person picked, with a thin inner ring so that even
// a clear or pale colour shows; Picked turns such a colour into a fill and a readable ink.
#pragma once

#include "ui/kit/style.h"

#include "core/theme/color.h"
#include "gui/element.h"

namespace zorv_ui::kit {

struct Swatch {
    zorv_core::theme::Color colour;
    float size = 12;  // px before the theme's scale

    gui::Div render(Theme const& theme) const;
};

namespace swatch {
struct Picked {
    gui::Hsla fill;
    gui::Hsla ink;
    static Picked of(zorv_core::theme::Color colour);
};
}

}
