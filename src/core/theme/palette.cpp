/*
 * Builds a palette in a fixed order: the seed roles are stored first, then the accent and status
 * roles are worked out against the panel, and last the remaining roles are mixed from background,
 * panel, ink and line. Later steps read roles that earlier ones wrote, so the order matters.
 * Swapping the accent of a finished palette reuses the accent step, or writes the four accent
 * roles directly when the accent is the ink itself.
 */
#include "core/theme/palette.h"

#include "core/overloaded.h"

#include <array>

namespace zorv_core::theme {

namespace {

constexpr Color rgb(std::uint32_t value) { return Color::from_rgb(value); }
constexpr Color rgba(std::uint32_t value) { return Color::from_rgba(value); }

// A secondary text colour: starts between ink and panel and moves back toward ink
// until it reads at 4.5 against the panel (ink itself when even ink does not).
Color text_toward_ink(Color ink, Color panel, float start) {
    return Color::until_contrast(mix(ink, panel, start), panel, ink, 4.5f);
}

// White is preferred and gives way to a near-black only when it does not reach 3.0 on the fill.
Color on_fill(Color fill) { return white_reaches(fill, 3.0f) ? white : rgb(0x111113); }

// Reads Panel from the palette, so Panel must be set before this runs; derive and with_accent
// share it so that both give the same four roles for one accent.
void put_accent(Colors& c, Color accent, Mode mode) {
    bool const light = mode == Mode::Light;
    c[Role::Accent] = accent;
    // Starts at the accent and darkens it in light mode or lightens it in dark mode until it reads
    // at 5.0 on the panel.
    c[Role::AccentInk] = Color::until_contrast(accent, c[Role::Panel], light ? black : white, 5.0f);
    c[Role::AccentSoft] = light ? mix(c[Role::Panel], accent, 0.12f) : accent.with_alpha(0x26);
    c[Role::OnAccent] = on_fill(accent);
}

// The status colours are fixed: opaque tints of the panel in light mode, translucent
// veils of the colour itself in dark mode.
struct Status {
    Role role;
    Role soft;
    std::uint32_t light;
    std::uint32_t dark;
    std::uint8_t dark_soft_alpha;
};

constexpr std::array<Status, 4> statuses{{
    {Role::Ok, Role::OkSoft, 0x0E8A51, 0x38C682, 0x24},
    {Role::Warn, Role::WarnSoft, 0xA15F00, 0xF2AA3D, 0x24},
    {Role::Bad, Role::BadSoft, 0xCC2A1E, 0xFF5F53, 0x24},
    {Role::Blue, Role::BlueSoft, 0x2160E8, 0x6E98FF, 0x26},
}};

void put_statuses(Colors& c, Mode mode) {
    for (auto const& status : statuses) {
        if (mode == Mode::Light) {
            c[status.role] = rgb(status.light);
            c[status.soft] = mix(c[Role::Panel], rgb(status.light), 0.12f);
        } else {
            c[status.role] = rgb(status.dark);
            // An alpha of 0x24 is 36 of 255, about 14 percent of the colour over whatever lies
            // beneath.
            c[status.soft] = rgb(status.dark).with_alpha(status.dark_soft_alpha);
        }
    }
}

void derive_light(Colors& c) {
    Color const bg = c[Role::Bg], panel = c[Role::Panel], ink = c[Role::Ink];
    c[Role::Raised] = mix(panel, bg, 0.33f);
    c[Role::Sunk] = mix(panel, bg, 0.62f);
    c[Role::Ink2] = text_toward_ink(ink, panel, 0.19f);
    c[Role::Muted] = text_toward_ink(ink, panel, 0.38f);
    // Unlike Ink2 and Muted, Faint is a plain mix with no contrast floor.
    c[Role::Faint] = mix(ink, panel, 0.62f);
    // Starts from Line, so a line given in the seed also shifts this one.
    c[Role::Line2] = mix(c[Role::Line], ink, 0.07f);
    c[Role::Scrim] = rgba(0x18181A57);
    c[Role::Code] = mix(panel, bg, 0.42f);
    c[Role::Sel] = mix(panel, bg, 0.75f);
    c[Role::TileDark] = mix(ink, panel, 0.06f);
}

void derive_dark(Colors& c) {
    Color const bg = c[Role::Bg], panel = c[Role::Panel], ink = c[Role::Ink];
    // Raised moves toward ink here, where light mode moves it toward the background.
    c[Role::Raised] = mix(panel, ink, 0.027f);
    c[Role::Sunk] = mix(panel, bg, 0.5f);
    c[Role::Ink2] = text_toward_ink(ink, panel, 0.19f);
    c[Role::Muted] = text_toward_ink(ink, panel, 0.45f);
    c[Role::Faint] = mix(ink, panel, 0.7f);
    c[Role::Line2] = mix(c[Role::Line], ink, 0.068f);
    c[Role::Scrim] = rgba(0x00000094);
    c[Role::Code] = mix(panel, bg, 0.6f);
    c[Role::Sel] = mix(panel, ink, 0.063f);
    c[Role::TileDark] = mix(panel, ink, 0.10f);
}

}

Colors derive(PaletteSeed const& seed, Mode mode) {
    Colors c;
    c[Role::Bg] = seed.bg;
    c[Role::Panel] = seed.panel;
    c[Role::Ink] = seed.ink;
    // Without a seed line, the line is the panel with 10 percent ink in light mode and 6.8 percent
    // in dark mode.
    c[Role::Line] = seed.line ? *seed.line : mix(seed.panel, seed.ink, mode == Mode::Light ? 0.10f : 0.068f);
    put_accent(c, seed.accent, mode);
    put_statuses(c, mode);
    if (mode == Mode::Light)
        derive_light(c);
    else
        derive_dark(c);
    return c;
}

Colors with_accent(Colors colors, Accent const& accent, Mode mode) {
    std::visit(Overloaded{
        [&](Accent::Custom const& custom) { put_accent(colors, mode == Mode::Light ? custom.light : custom.dark, mode); },
        [&](Accent::Ink const&) {
            // Panel serves as the text colour on an ink fill, so the pair stays right in both
            // modes without choosing between white and near-black.
            Color const ink = colors[Role::Ink], panel = colors[Role::Panel];
            colors[Role::Accent] = ink;
            colors[Role::AccentInk] = ink;
            colors[Role::OnAccent] = panel;
            colors[Role::AccentSoft] = mode == Mode::Light ? mix(panel, ink, 0.08f) : ink.with_alpha(0x1E);
        }}, accent.form);
    return colors;
}

}
