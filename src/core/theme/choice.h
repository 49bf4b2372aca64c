// choice: the theme a person chose and the adjustments they made to each theme.
//
// Adjustments are kept per theme id in `forks`, so switching to another theme and back
// brings earlier adjustments back, and resetting one theme leaves the others alone.
// Choosing another theme only changes `id`.
#pragma once

#include "core/json/read.h"
#include "core/theme/accent.h"
#include "core/theme/look.h"

#include <array>
#include <map>
#include <optional>
#include <string>

namespace zorv_core::theme {

// Every field optional; an unset field leaves the theme's own value.
struct Adjustments {
    std::optional<float> corners;    // px
    std::optional<float> text_size;  // px
    std::optional<Accent> accent;
    std::optional<bool> app_colors;
    std::optional<Density> density;
    std::optional<Mono> mono;
    std::optional<Fallback> fallback;
    std::optional<Sans> sans;

    static bool is_empty(Adjustments const& adjustments);
    bool operator==(Adjustments const&) const = default;
};

// Only the set fields, in the order accent, corners, density, textSize, sans, mono,
// fallback, appColors; empty adjustments are {}.
json::Value adjustments_json(Adjustments const& adjustments);
// Every key optional; unknown keys are ignored.
json::Read<Adjustments> read_adjustments(json::Value const& value);

struct ThemeChoice {
    std::string id = "zorv";
    std::map<std::string, Adjustments> forks;  // theme id -> adjustments, keys in byte order

    static ThemeChoice default_choice() { return {}; }
    // A copy of the chosen theme's adjustments, or empty ones.
    static Adjustments adjustments(ThemeChoice const& choice);
    // Replaces the chosen theme's adjustments; empty adjustments remove its entry.
    static void adjust(ThemeChoice& choice, Adjustments adjustments);

    bool operator==(ThemeChoice const&) const = default;
};

// {"id": …, "forks": {…}}, forks left out when empty.
json::Value choice_json(ThemeChoice const& choice);
// A missing id is "zorv"; missing forks are none.
json::Read<ThemeChoice> read_choice(json::Value const& value);

// A named tile colour for apps, avatars and cursors.
struct AppColor {
    std::string_view name;
    Color fill;
    Color ink;  // for text and icons on the fill
    bool operator==(AppColor const&) const = default;
};

// The nine app colours in their fixed order (also the order pickers offer them).
std::array<AppColor, 9> const& app_colors();
// The entry of exactly this name; any other name gives "orange".
AppColor app_color(std::string_view name);

}
