// palette: a complete palette derived from five seed colours, and another accent put
// into a finished palette. Pure arithmetic on colours (see color.h for the rounding).
#pragma once

#include "core/theme/accent.h"
#include "core/theme/colors.h"

#include <optional>

namespace zorv_core::theme {

struct PaletteSeed {
    std::optional<Color> line;  // derived from panel and ink when absent
    Color bg;
    Color panel;
    Color ink;
    Color accent;
    bool operator==(PaletteSeed const&) const = default;
};

Colors derive(PaletteSeed const& seed, Mode mode);
// Replaces accent, accent-ink, accent-soft and on-accent; every other role is kept.
Colors with_accent(Colors colors, Accent const& accent, Mode mode);

}
