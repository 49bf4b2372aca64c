/*
 * Turns the kit's style vocabularies into concrete values. Text from a prop becomes an enum value
 * through its position in a name table, and that value then picks a colour, length or weight,
 * mostly out of the theme passed in. Nothing is kept between calls, so a result is only as current
 * as the theme given. Lengths that follow density go through dense(), and the functions that style
 * a box take it by value and hand it back, so callers must go on with the returned one.
 */
#include "ui/kit/style.h"

#include <array>
#include <cmath>
#include <string>

namespace zorv_ui::kit {

namespace {

// The index of the match is cast straight to V, so a table must list its names in the order the
// enum declares them: "md" sits at 2 in radius_names and gives Radius::Md.
template<class V, std::size_t N>
std::optional<V> find_name(std::array<std::string_view, N> const& names, std::string_view text) {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == text)
            return static_cast<V>(i);
    return std::nullopt;
}

// Keep each array's size equal to its count of names: a spare slot would be a blank name that
// blank text matches.
constexpr std::array<std::string_view, 6> radius_names{"none", "sm", "md", "lg", "xl", "full"};
constexpr std::array<std::string_view, 11> surface_names{"bg", "panel", "raised", "sunk", "accent", "accent-soft",
                                                         "ok-soft", "warn-soft", "bad-soft", "blue-soft", "code"};
constexpr std::array<std::string_view, 10> tone_names{"ink", "ink2", "muted", "faint", "accent",
                                                      "ok", "warn", "bad", "blue", "on-accent"};
constexpr std::array<std::string_view, 8> variant_names{"hero", "display", "title", "heading",
                                                        "body-large", "body", "small", "caption"};
constexpr std::array<std::string_view, 4> weight_names{"regular", "medium", "semibold", "bold"};
constexpr std::array<std::string_view, 4> button_variant_names{"primary", "secondary", "ghost", "danger"};
constexpr std::array<std::string_view, 3> button_size_names{"sm", "md", "lg"};

// Px before density and scale; step_px() caps its index at 12, the last entry here.
constexpr std::array<float, 13> spacing_scale{0, 2, 4, 6, 8, 10, 12, 14, 16, 20, 24, 32, 40};

}

template<> std::optional<Radius> from_name<Radius>(std::string_view t) { return find_name<Radius>(radius_names, t); }
template<> std::optional<Surface> from_name<Surface>(std::string_view t) { return find_name<Surface>(surface_names, t); }
// Parsed as a ToneName first and then wrapped, which leaves `custom` unset, so a parsed tone
// follows the theme.
template<> std::optional<Tone> from_name<Tone>(std::string_view t) {
    if (auto name = find_name<ToneName>(tone_names, t))
        return Tone(*name);
    return std::nullopt;
}
template<> std::optional<TextVariant> from_name<TextVariant>(std::string_view t) { return find_name<TextVariant>(variant_names, t); }
template<> std::optional<Weight> from_name<Weight>(std::string_view t) { return find_name<Weight>(weight_names, t); }
template<> std::optional<ButtonVariant> from_name<ButtonVariant>(std::string_view t) {
    return find_name<ButtonVariant>(button_variant_names, t);
}
template<> std::optional<ButtonSize> from_name<ButtonSize>(std::string_view t) { return find_name<ButtonSize>(button_size_names, t); }

// None and Full are the same in every theme; the others come back as the theme holds them, with no
// density or scale applied here.
float radius_px(Radius radius, Theme const& theme) {
    switch (radius) {
    case Radius::None: return 0;
    case Radius::Sm: return theme.radii.sm;
    case Radius::Md: return theme.radii.md;
    case Radius::Lg: return theme.radii.lg;
    case Radius::Xl: return theme.radii.xl;
    case Radius::Full: return 9999;
    }
    // Reached only by a number outside the enum, such as a bad cast.
    return 0;
}

gui::Hsla surface_color(Surface surface, Theme const& t) {
    switch (surface) {
    case Surface::Bg: return t.bg;
    case Surface::Panel: return t.panel;
    case Surface::Raised: return t.raised;
    case Surface::Sunk: return t.sunk;
    case Surface::Accent: return t.accent;
    case Surface::AccentSoft: return t.accent_soft;
    case Surface::OkSoft: return t.ok_soft;
    case Surface::WarnSoft: return t.warn_soft;
    case Surface::BadSoft: return t.bad_soft;
    case Surface::BlueSoft: return t.blue_soft;
    case Surface::Code: return t.code;
    }
    return t.bg;
}

// A custom colour wins over the name, which of_color() leaves at Ink.
gui::Hsla tone_color(Tone const& tone, Theme const& t) {
    if (tone.custom)
        return *tone.custom;
    switch (tone.name) {
    case ToneName::Ink: return t.ink;
    case ToneName::Ink2: return t.ink2;
    case ToneName::Muted: return t.muted;
    case ToneName::Faint: return t.faint;
    case ToneName::Accent: return t.accent_ink;
    case ToneName::Ok: return t.ok;
    case ToneName::Warn: return t.warn;
    case ToneName::Bad: return t.bad;
    case ToneName::Blue: return t.blue;
    case ToneName::OnAccent: return t.on_accent;
    }
    return t.ink;
}

// Indexed by the enum's number with no fallback, so the value must be a declared one: Semibold is
// 2 and gives 600.
int weight_value(Weight weight) {
    constexpr std::array<int, 4> values{400, 500, 600, 700};
    return values[static_cast<std::size_t>(weight)];
}

// The variants run from large to small and the type scale from small to large with one slot
// unused, so each index is written out instead of computed.
VariantMetrics metrics(TextVariant variant, Theme const& theme) {
    auto const& s = theme.text_scale;  // caption, small, body, body-large, heading, title, -, display, hero
    switch (variant) {
    case TextVariant::Hero: return {s[8], 1.2f, 600};
    case TextVariant::Display: return {s[7], 1.2f, 600};
    case TextVariant::Title: return {s[5], 1.2f, 600};
    case TextVariant::Heading: return {s[4], 1.3f, 600};
    case TextVariant::BodyLarge: return {s[3], 1.45f, 400};
    case TextVariant::Body: return {s[2], 1.45f, 400};
    case TextVariant::Small: return {s[1], 1.45f, 400};
    case TextVariant::Caption: return {s[0], 1.4f, 400};
    }
    return {s[2], 1.45f, 400};
}

// Built from text because a float can only approximate 0.85 or 1.15, which matters when a product
// lands on a half, as 10 x 1.15 = 11.5 does.
gui::Decimal density_factor(zorv_core::theme::Density density) {
    using zorv_core::theme::Density;
    switch (density) {
    case Density::Compact: return gui::Decimal("0.85");
    case Density::Regular: return gui::Decimal("1");
    case Density::Roomy: return gui::Decimal("1.15");
    }
    return gui::Decimal("1");
}

gui::Decimal density_factor(Theme const& theme) { return density_factor(theme.density); }

float round_half_away(float v) { return std::round(v); }

// Rounding comes before the scale, so the result may be fractional: 16 at compact is 13.6, rounded
// to 14, and a scale of 1.25 makes it 17.5.
float dense(float base, Theme const& theme) { return gui::rounded_times(base, density_factor(theme)) * theme.scale; }

// Step 9 is 20 px, so 17 at compact and 23 at roomy when the scale is 1.
float step_px(unsigned step, Theme const& theme) {
    return dense(spacing_scale[step > 12 ? 12 : step], theme);
}

// The opacity multiplies the alpha `top` already has: 0.5 at opacity 0.5 is laid on at 0.25.
gui::Hsla over(gui::Hsla base, gui::Hsla top, float opacity) { return gui::over(base, top.with_alpha(top.a * opacity)); }

std::vector<gui::FontFeature> tabular_numbers() { return {gui::FontFeature{"tnum", 1}}; }

gui::Div sans(gui::Div box, Theme const& theme) { return family(std::move(box), theme.fonts.sans, theme); }

// The fallbacks depend on the theme alone, whatever the name; when it gives none, an empty list is
// set.
gui::Div family(gui::Div box, std::string_view name, Theme const& theme) {
    auto fallbacks = Theme::font_fallbacks(theme);
    return std::move(box).font_family(std::string(name)).font_fallbacks(fallbacks ? *fallbacks : std::vector<std::string>{});
}

// Sets family, size, line height and weight, and leaves the colour to the caller.
gui::Div text_variant(gui::Div box, TextVariant variant, Theme const& theme) {
    auto m = metrics(variant, theme);
    return family(std::move(box), theme.fonts.sans, theme).text_size(m.size).line_height(m.line_height).font_weight(m.weight);
}

}
