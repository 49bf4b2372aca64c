// style: the named tokens every kit component is styled from, so that a component's look
// follows the theme in force instead of raw colours and sizes.
//
// Each vocabulary is a small enumeration numbered from 0; its name is the exact lower-case
// text an app writes in a prop, and from_name<V>(text) parses it (case-sensitive, whole
// text; anything else gives none and the caller keeps its default). The lengths here are
// resolved against a theme::Theme, taken once per draw with Theme::of.
#pragma once

#include "ui/theme/theme.h"

#include "gui/decimal.h"
#include "gui/element.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zorv_ui::kit {

using zorv_ui::theme::Theme;

enum class Radius : std::uint8_t { None, Sm, Md, Lg, Xl, Full };
enum class Surface : std::uint8_t { Bg, Panel, Raised, Sunk, Accent, AccentSoft, OkSoft, WarnSoft, BadSoft, BlueSoft, Code };
enum class ToneName : std::uint8_t { Ink, Ink2, Muted, Faint, Accent, Ok, Warn, Bad, Blue, OnAccent };
enum class TextVariant : std::uint8_t { Hero, Display, Title, Heading, BodyLarge, Body, Small, Caption };
enum class Weight : std::uint8_t { Regular, Medium, Semibold, Bold };
enum class ButtonVariant : std::uint8_t { Primary, Secondary, Ghost, Danger };
enum class ButtonSize : std::uint8_t { Sm, Md, Lg };

// The colour of text and icons: a named tone, or a colour given by code (it has no text form).
struct Tone {
    ToneName name = ToneName::Ink;
    std::optional<gui::Hsla> custom;

    Tone() = default;
    Tone(ToneName n) : name(n) {}
    static Tone of_color(gui::Hsla color) {
        Tone t;
        t.custom = color;
        return t;
    }
    bool operator==(Tone const&) const = default;
};

// Parsing by exact name; specialised for each vocabulary above (Tone gives only named tones).
template<class V>
std::optional<V> from_name(std::string_view text);
template<> std::optional<Radius> from_name<Radius>(std::string_view text);
template<> std::optional<Surface> from_name<Surface>(std::string_view text);
template<> std::optional<Tone> from_name<Tone>(std::string_view text);
template<> std::optional<TextVariant> from_name<TextVariant>(std::string_view text);
template<> std::optional<Weight> from_name<Weight>(std::string_view text);
template<> std::optional<ButtonVariant> from_name<ButtonVariant>(std::string_view text);
template<> std::optional<ButtonSize> from_name<ButtonSize>(std::string_view text);

float radius_px(Radius radius, Theme const& theme);
gui::Hsla surface_color(Surface surface, Theme const& theme);
// The tone named "accent" is the theme's accent-ink, which reads on ordinary surfaces.
gui::Hsla tone_color(Tone const& tone, Theme const& theme);
int weight_value(Weight weight);

struct VariantMetrics {
    float size = 13;         // px, from the theme's type scale
    float line_height = 1.45f;  // times the size
    int weight = 400;
};
VariantMetrics metrics(TextVariant variant, Theme const& theme);

// 0.85 compact, 1.0 regular, 1.15 roomy.
gui::Decimal density_factor(zorv_core::theme::Density density);
gui::Decimal density_factor(Theme const& theme);
// Rounds to the nearest whole number, halves away from zero.
float round_half_away(float v);
// A control length that follows density: round(base x density factor) x scale.
float dense(float base, Theme const& theme);
// A spacing step (0..12; above 12 counts as 12) as px: 0, 2, 4, 6, 8, 10, 12, 14, 16, 20,
// 24, 32, 40, scaled by density and the theme's scale.
float step_px(unsigned step, Theme const& theme);

// The colour `top` at `opacity` laid over the opaque-or-not `base` (alpha blending).
gui::Hsla over(gui::Hsla base, gui::Hsla top, float opacity);

// The OpenType feature set of tabular figures: exactly "tnum" = 1.
std::vector<gui::FontFeature> tabular_numbers();

// Text styling of a box's subtree.
gui::Div sans(gui::Div box, Theme const& theme);
gui::Div family(gui::Div box, std::string_view name, Theme const& theme);
gui::Div text_variant(gui::Div box, TextVariant variant, Theme const& theme);

}
