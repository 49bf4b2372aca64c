// hsv: the colour picker's model. A person edits hue, saturation and value; the caller
// keeps an opaque RGB colour.
#pragma once

#include "core/theme/color.h"

#include <optional>
#include <string_view>

namespace zorv_ui::controls {

struct Hsv {
    double h = 0;  // degrees, read modulo 360
    double s = 0;  // 0 to 1
    double v = 0;  // 0 to 1
    bool operator==(Hsv const&) const = default;

    // The opaque colour; saturation and value are clamped to 0..1 first.
    static zorv_core::theme::Color color(Hsv const& hsv);
    // The Hsv to show for `color`: `previous` itself when it gives that colour, else the
    // colour's own, keeping the previous hue for a grey or black colour and the previous
    // saturation for black.
    static Hsv showing(zorv_core::theme::Color color, std::optional<Hsv> previous);
};

namespace hsv {

// "#RGB" or "#RRGGBB", the "#" optional, either case, white space around it ignored;
// alpha digits are refused.
std::optional<zorv_core::theme::Color> parse_hex(std::string_view text);

}

}
