#include "core/theme/definition.h"

#include "core/theme/palette.h"
#include "core/theme/presets.h"

#include <algorithm>
#include <cmath>

namespace zorv_core::theme {

namespace {

// An accent adjustment equal to the theme's own accent pair counts as none, so the theme's
// hand-set accent-ink, accent-soft and on-accent are kept.
std::optional<Accent> applied_accent(ThemeSpec const& spec, Adjustments const& adjustments) {
    if (!adjustments.accent)
        return std::nullopt;
    Accent const own{Accent::Custom{spec.light[Role::Accent], spec.dark[Role::Accent]}};
    if (*adjustments.accent == own)
        return std::nullopt;
    return adjustments.accent;
}

}

Radii radii_for(float c) { return Radii{2.0f * c / 3.0f, c, 4.0f * c / 3.0f, 16.0f * c / 9.0f}; }

// Each size is rounded to the half pixel from its exact value: 2 x base x t is exact in a
// double, and its one division by 13 leaves a true quarter pixel exactly on the half that
// rounds away from zero (a float factor t / 13 can land a hair on either side of it).
TextScale text_scale_for(float t) {
    static constexpr std::array<double, 9> base{11.5, 12, 0, 14, 16, 22, 26, 30, 64};
    TextScale scale;
    for (std::size_t i = 0; i < base.size(); ++i)
        scale.sizes[i] = i == 2 ? t : static_cast<float>(std::round(2.0 * base[i] * t / 13.0) / 2.0);
    return scale;
}

std::optional<ThemeSpec> ThemeSpec::find(std::span<ThemeSpec const> list, std::string_view id) {
    for (auto const& spec : list) {
        if (spec.id == id)
            return spec;
    }
    return std::nullopt;
}

ThemeSpec ThemeSpec::zorv() { return theme::zorv(); }

ResolvedLook ThemeSpec::resolved(ThemeSpec const& spec, Adjustments const& adj) {
    ResolvedLook look;
    look.accent = applied_accent(spec, adj);
    look.corners = std::clamp(adj.corners.value_or(spec.corners), 0.0f, 20.0f);
    look.text_size = std::clamp(adj.text_size.value_or(spec.text_size), 11.0f, 17.0f);
    look.app_colors = adj.app_colors.value_or(spec.app_colors);
    look.density = adj.density.value_or(spec.density);
    look.mono = adj.mono.value_or(spec.mono);
    look.fallback = adj.fallback.value_or(spec.fallback);
    look.sans = adj.sans.value_or(spec.sans);
    return look;
}

Theme ThemeSpec::theme(ThemeSpec const& spec, Adjustments const& adjustments, Mode mode) {
    auto const look = resolved(spec, adjustments);
    Theme theme;
    theme.colors = mode == Mode::Light ? spec.light : spec.dark;
    if (look.accent)
        theme.colors = with_accent(theme.colors, *look.accent, mode);
    theme.radii = radii_for(look.corners);
    theme.text_scale = text_scale_for(look.text_size);
    theme.fonts.sans = family(look.sans);
    theme.fonts.mono = family(look.mono);
    if (auto fallback = family(look.fallback))
        theme.fonts.fallback = std::string(*fallback);
    theme.density = look.density;
    theme.app_colors = look.app_colors;
    theme.is_dark = mode == Mode::Dark;
    return theme;
}

Theme Theme::light() { return ThemeSpec::theme(theme::zorv(), {}, Mode::Light); }
Theme Theme::dark() { return ThemeSpec::theme(theme::zorv(), {}, Mode::Dark); }

}
