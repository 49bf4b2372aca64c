/*
 * Judges a palette by four foreground and background pairs, all described in one table that the
 * accessors read through info. contrasts runs Contrast::of over the pairs and returns the raw
 * ratios, while rounding happens only in ratio_text.
 */
#include "core/theme/contrast.h"

#include <cmath>

namespace zorv_core::theme {

namespace {

struct PairInfo {
    std::string_view label;
    Role foreground;
    Role background;
    float needed;
};

// Indexed by the value of Contrast::Pair, so the rows must stay in the enum's order.
constexpr std::array<PairInfo, 4> pair_info{{
    {"Text", Role::Ink, Role::Panel, 4.5f},
    {"Secondary text", Role::Muted, Role::Panel, 4.5f},
    {"Accent text", Role::AccentInk, Role::Panel, 4.5f},
    {"Accent fill", Role::OnAccent, Role::Accent, 3.0f},
}};

PairInfo const& info(Contrast::Pair pair) { return pair_info[static_cast<std::size_t>(pair)]; }

}

std::string_view Contrast::label(Pair pair) { return info(pair).label; }
Role Contrast::foreground(Pair pair) { return info(pair).foreground; }
Role Contrast::background(Pair pair) { return info(pair).background; }
float Contrast::needed(Pair pair) { return info(pair).needed; }

float Contrast::of(Pair pair, Colors const& colors) {
    Color const bg = colors[background(pair)];
    return Color::contrast(blend(colors[foreground(pair)], bg), bg);
}

std::string Contrast::ratio_text(float ratio) {
    float shown = std::round(ratio * 10.0f) / 10.0f;
    // Rounding may not lift a ratio over a limit it misses: 2.97 rounds to 3.0, so it is floored
    // and shown as "2.9 : 1", while 3.04 is shown as "3.0 : 1".
    if ((ratio < 3.0f && shown >= 3.0f) || (ratio < 4.5f && shown >= 4.5f))
        shown = std::floor(ratio * 10.0f) / 10.0f;
    // Written from whole tenths, not with printf, whose decimal mark follows the C locale.
    auto const tenths = static_cast<long long>(std::round(shown * 10.0f));
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " : 1";
}

namespace contrast {

std::array<Row, 4> contrasts(Colors const& colors) {
    std::array<Row, 4> rows;
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = Row{Contrast::of(Contrast::pairs[i], colors), Contrast::pairs[i]};
    return rows;
}

}

}
