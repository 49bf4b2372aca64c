// contrast: the four text/fill pairs a palette is judged by, and how a ratio is shown.
//
// Each pair's foreground is blended over its background by its alpha before the WCAG
// ratio is taken, so a translucent ink is judged as it will be drawn.
#pragma once

#include "core/theme/colors.h"

#include <array>
#include <string>
#include <string_view>

namespace zorv_core::theme {

struct Contrast {
    enum class Pair : std::uint8_t { Text, SecondaryText, AccentText, AccentFill };
    static constexpr std::array<Pair, 4> pairs{Pair::Text, Pair::SecondaryText, Pair::AccentText, Pair::AccentFill};

    static std::string_view label(Pair pair);  // "Text", "Secondary text", …
    static Role foreground(Pair pair);
    static Role background(Pair pair);
    static float needed(Pair pair);            // 4.5, or 3 for the accent fill

    // The ratio of one pair in a palette.
    static float of(Pair pair, Colors const& colors);
    // "4.5 : 1": one decimal, never reading as reaching 3 or 4.5 when the ratio does not.
    static std::string ratio_text(float ratio);
};

namespace contrast {

struct Row {
    float ratio = 1;
    Contrast::Pair pair = Contrast::Pair::Text;
};

// The four pairs' ratios, in pair order.
std::array<Row, 4> contrasts(Colors const& colors);

}

}
