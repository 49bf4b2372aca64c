#include "ui/controls/look.h"

namespace zorv_ui::controls {

gui::Hsla blend(gui::Hsla from, gui::Hsla to, float t) {
    auto const a = gui::to_rgba(from), b = gui::to_rgba(to);
    auto const mix = [t](float x, float y) { return x + (y - x) * t; };
    return gui::from_rgba({mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)});
}

}
