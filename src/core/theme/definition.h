// definition: a theme as it is defined once (ThemeSpec: both palettes, fonts, corners, density,
// text size, offered accents) and the concrete Theme of one mode that a spec and a
// person's adjustments make. Built-in specs are in presets.h, theme files in file.h.
#pragma once

#include "core/result.h"
#include "core/theme/choice.h"
#include "core/theme/colors.h"
#include "core/theme/look.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_core::theme {

struct Theme;
struct ResolvedLook;

// The refusal of a theme file: one sentence, shown as it is.
using ThemeFileError = std::string;

struct ThemeSpec {
    std::string id;           // a preset key or a theme file's stem
    std::string name;         // shown on the theme's card
    std::string description;  // one line under the name
    std::vector<Accent> swatches;
    Colors light;
    Colors dark;
    float corners = 9;     // px
    float text_size = 13;  // px
    bool app_colors = true;
    Density density = Density::Regular;
    Mono mono = Mono::GeistMono;
    Fallback fallback = Fallback::System;
    Sans sans = Sans::Geist;

    static ThemeSpec zorv();
    // The first spec whose id equals `id` exactly.
    static std::optional<ThemeSpec> find(std::span<ThemeSpec const> list, std::string_view id);
    static Theme theme(ThemeSpec const& spec, Adjustments const& adjustments, Mode mode);
    static ResolvedLook resolved(ThemeSpec const& spec, Adjustments const& adjustments);
    // Validates one theme file completely (file.cpp); the error is one sentence.
    static Result<ThemeSpec, ThemeFileError> from_file(std::string_view stem, std::string_view bytes);

    bool operator==(ThemeSpec const&) const = default;
};

struct Radii {
    float small = 0;
    float medium = 0;
    float large = 0;
    float extra_large = 0;
    bool operator==(Radii const&) const = default;
};

struct Fonts {
    std::string sans;
    std::string mono;
    std::optional<std::string> fallback;  // none: the platform's own fallback
    bool operator==(Fonts const&) const = default;
};

// Nine sizes: 11.5, 12, t, 14, 16, 22, 26, 30 and 64 px scaled by t / 13 for the base text
// size t, each but t rounded to the nearest half pixel.
struct TextScale {
    std::array<float, 9> sizes{};
    bool operator==(TextScale const&) const = default;
};

struct Theme {
    Radii radii;
    Fonts fonts;
    Colors colors;
    TextScale text_scale;
    Density density = Density::Regular;
    bool is_dark = false;
    bool app_colors = true;

    // The built-in "zorv" theme with no adjustments.
    static Theme light();
    static Theme dark();
};

struct ResolvedLook {
    std::optional<Accent> accent;  // none when unset or equal to the theme's own accent
    float corners = 9;
    float text_size = 13;
    bool app_colors = true;
    Density density = Density::Regular;
    Mono mono = Mono::GeistMono;
    Fallback fallback = Fallback::System;
    Sans sans = Sans::Geist;
    bool operator==(ResolvedLook const&) const = default;
};

Radii radii_for(float corners);
TextScale text_scale_for(float text_size);

}
