/*
 * Turns core themes into the UI's Theme values and decides which one applies to a window.
 * use_themes() and force_mode() store entries under the window's id and ask for a redraw;
 * mode_of() and Theme::for_apps() read them, falling back to the window's own appearance and the
 * built-in pair. Theme::of() looks at the scoped stack before any of that. The shadow, font and
 * tile helpers compute their values from the Theme they are given.
 */
#include "ui/theme/theme.h"

#include "gui/shown_appearance.h"

#include "core/theme/choice.h"
#include "core/theme/definition.h"
#include "gui/app.h"
#include "gui/window.h"

#include <algorithm>
#include <cmath>

namespace zorv_ui::theme {

namespace core = zorv_core::theme;

namespace {

// The core's family names are static text of its look table; a name it does not list
// (none today) falls back to the default family of its kind.
std::string_view static_family(std::string const& name, std::string_view otherwise) {
    // The table's own text is returned rather than a view of `name`, which belongs to the caller's
    // theme and would dangle in Fonts once that theme is gone.
    for (auto sans : {core::Sans::Geist, core::Sans::System, core::Sans::HelveticaNeue, core::Sans::AvenirNext,
                      core::Sans::Charter, core::Sans::Georgia})
        if (core::family(sans) == name)
            return core::family(sans);
    for (auto mono : {core::Mono::GeistMono, core::Mono::Menlo, core::Mono::Monaco, core::Mono::CourierNew})
        if (core::family(mono) == name)
            return core::family(mono);
    for (auto fallback : {core::Fallback::HiraginoSans, core::Fallback::HiraginoMaru, core::Fallback::HiraginoMincho})
        if (core::family(fallback) == name)
            return *core::family(fallback);
    return otherwise;
}

gui::Hsla white_at(float opacity) { return with_opacity({0, 0, 1, 1}, opacity); }
gui::Hsla black_at(float opacity) { return with_opacity({0, 0, 0, 1}, opacity); }

// The offset is vertical only: y moves the shadow down, blur softens it and spread widens it.
gui::Shadow outer(gui::Hsla color, float y, float blur, float spread = 0) { return {color, {0, y}, blur, spread, false}; }
gui::Shadow inset(gui::Hsla color, float y) { return {color, {0, y}, 0, 0, true}; }

std::uint64_t key_of(gui::Window const& window) { return window.id().value; }

}

// The ink 0x0D0D0FFF has channels 13, 13 and 15, so l = 28/510 (about 0.055), s = 2/28 (about
// 0.071), h = 4/6 (about 0.667) and a = 1. All four results lie in 0..1, the hue being a fraction
// of a turn rather than degrees.
gui::Hsla hsla(std::uint32_t rgba) {
    float r = ((rgba >> 24) & 0xFF) / 255.f;
    float g = ((rgba >> 16) & 0xFF) / 255.f;
    float b = ((rgba >> 8) & 0xFF) / 255.f;
    float a = (rgba & 0xFF) / 255.f;
    float max = std::max({r, g, b}), min = std::min({r, g, b});
    float d = max - min;
    float l = (max + min) / 2;
    // Pure black and pure white would divide zero by zero here, so they get saturation 0 directly.
    float s = (l == 0 || l == 1) ? 0 : l < 0.5f ? d / (2 * l) : d / (2 - 2 * l);
    float h = 0;
    // Greys have no spread between channels; they keep hue 0 and skip the divisions by d.
    if (d != 0) {
        if (max == r) {
            h = std::fmod((g - b) / d, 6.f);
            // With red largest and blue above green the result is negative, and adding 6 wraps it
            // round: 0xFF0080FF gives about -0.50, then 5.50, and a hue of about 0.92.
            if (h < 0)
                h += 6;
            h /= 6;
        } else if (max == g) {
            h = ((b - r) / d + 2) / 6;
        } else {
            h = ((r - g) / d + 4) / 6;
        }
    }
    return {h, s, l, a};
}

gui::Hsla with_opacity(gui::Hsla color, float opacity) {
    // Multiplying keeps a colour's own transparency: alpha 0.5 at opacity 0.4 becomes 0.2. Because
    // of the clamp the result is never more opaque than the colour passed in.
    color.a *= std::clamp(opacity, 0.f, 1.f);
    return color;
}

gui::Hsla ink(float opacity) { return with_opacity(hsla(0x0D0D0FFF), opacity); }

Theme Theme::from_core(core::Theme const& c) {
    Theme t;
    // Position alone ties a field to its core role, so this list must follow the core's role
    // order. The assertion below notices a missing or extra entry, but not two that are swapped.
    gui::Hsla* fields[] = {&t.bg, &t.panel, &t.raised, &t.sunk, &t.ink, &t.ink2, &t.muted, &t.faint, &t.line,
                           &t.line2, &t.accent, &t.accent_ink, &t.accent_soft, &t.on_accent, &t.ok, &t.ok_soft,
                           &t.warn, &t.warn_soft, &t.bad, &t.bad_soft, &t.blue, &t.blue_soft, &t.scrim, &t.code,
                           &t.sel, &t.tile_dark};
    static_assert(std::size(fields) == core::role_count);
    for (std::size_t i = 0; i < core::role_count; ++i)
        *fields[i] = hsla(c.colors.values[i].rgba);
    t.radii = {c.radii.small, c.radii.medium, c.radii.large, c.radii.extra_large};
    t.fonts.sans = static_family(c.fonts.sans, "Geist");
    t.fonts.mono = static_family(c.fonts.mono, "Geist Mono");
    if (c.fonts.fallback)
        t.fonts.fallback = static_family(*c.fonts.fallback, "");
    t.text_scale = c.text_scale.sizes;
    t.scale = 1;
    t.density = c.density;
    t.dark = c.is_dark;
    t.app_colors = c.app_colors;
    return t;
}

Themes Themes::from_core(core::Theme const& light, core::Theme const& dark) {
    return {Theme::from_core(light), Theme::from_core(dark)};
}

Theme const& Theme::built_in_light() {
    // Built on the first call and kept until the program ends, so the reference can be held.
    static Theme const theme = from_core(core::Theme::light());
    return theme;
}

Theme const& Theme::built_in_dark() {
    static Theme const theme = from_core(core::Theme::dark());
    return theme;
}

bool mode_of(gui::Window const& window, gui::App& app) {
    // A forced mode wins over the appearance the window reports.
    auto const& forced = app.global<ForcedModes>().dark_by_window;
    if (auto it = forced.find(key_of(window)); it != forced.end())
        return it->second;
    return window.appearance() == gui::Appearance::Dark;
}

Theme Theme::for_apps(gui::Window const& window, gui::App& app) {
    bool dark = mode_of(window, app);
    auto const& themes = app.global<WindowThemes>().by_window;
    if (auto it = themes.find(key_of(window)); it != themes.end())
        return dark ? it->second.dark : it->second.light;
    return dark ? built_in_dark() : built_in_light();
}

Theme Theme::of(gui::Window const& window, gui::App& app) {
    // A scoped theme is returned as it stands, with its own radii, text sizes and density; the
    // fixed metrics below replace only those of a window's theme.
    auto const& scoped = app.global<ScopedThemes>().stack;
    if (!scoped.empty())
        return scoped.back();
    auto theme = for_apps(window, app);
    theme.radii = fixed_radii;
    theme.text_scale = fixed_text_scale;
    theme.density = core::Density::Regular;
    return theme;
}

void use_themes(gui::Window& window, Themes themes, gui::App& app) {
    auto& by_window = app.global<WindowThemes>().by_window;
    auto it = by_window.find(key_of(window));
    // Equal themes return early, so callers may pass the same pair repeatedly without causing
    // redraws.
    if (it != by_window.end() && it->second == themes)
        return;
    by_window.insert_or_assign(key_of(window), std::move(themes));
    window.refresh();
}

void force_mode(gui::Window& window, Mode mode, gui::App& app) {
    // The forced mode is held in two maps, one read by mode_of() and one in the gui layer's
    // ShownAppearance. Both must change together, or the two would disagree about the window.
    auto& forced = app.global<ForcedModes>().dark_by_window;
    auto& shown = app.global<gui::ShownAppearance>();
    if (mode == Mode::System) {
        forced.erase(key_of(window));
        shown.dark_by_window.erase(key_of(window));
    } else {
        forced.insert_or_assign(key_of(window), mode == Mode::Dark);
        shown.dark_by_window.insert_or_assign(key_of(window), mode == Mode::Dark);
    }
    // The version rises on every call, even when the mode stays the same.
    ++shown.version;
    window.refresh();
}

gui::Hsla Theme::focus_ring(Theme const& t) { return with_opacity(t.accent, t.dark ? 0.45f : 0.35f); }

std::vector<gui::Shadow> Theme::shadow_pop(Theme const& t) {
    if (t.dark)
        return {inset(white_at(0.06f), 1), outer(black_at(0.65f), 30, 90)};
    // Within Theme a bare `ink` names the colour field, so the free function has to be qualified.
    return {outer(theme::ink(0.08f), 2, 6), outer(theme::ink(0.22f), 28, 70)};
}

std::vector<gui::Shadow> Theme::shadow_menu(Theme const& t) {
    // The last shadow has no offset or blur and a spread of 1, which makes it a thin outline in
    // the line2 colour.
    if (t.dark)
        return {inset(white_at(0.05f), 1), outer(black_at(0.55f), 10, 30), outer(t.line2, 0, 0, 1)};
    return {outer(theme::ink(0.07f), 2, 6), outer(theme::ink(0.14f), 12, 32)};
}

std::vector<gui::Shadow> Theme::shadow_panel(Theme const& t) {
    if (t.dark)
        return {inset(white_at(0.035f), 1), outer(black_at(0.45f), 8, 24)};
    return {outer(theme::ink(0.05f), 1, 2), outer(theme::ink(0.05f), 6, 20)};
}

std::vector<gui::Shadow> Theme::shadow_control(Theme const& t) {
    return {outer(black_at(t.dark ? 0.24f : 0.04f), 1, 1)};
}

std::vector<gui::Shadow> Theme::shadow_selected(Theme const& t) {
    return {outer(black_at(t.dark ? 0.30f : 0.06f), 1, 2), outer(t.line, 0, 0, 1)};
}

std::optional<std::vector<std::string>> Theme::font_fallbacks(Theme const& t) {
    if (!t.fonts.fallback)
        return std::nullopt;
    return std::vector<std::string>{std::string(*t.fonts.fallback)};
}

namespace {
gui::Font font_of(std::string_view family, Theme const& t) {
    gui::Font font;
    font.family = std::string(family);
    // A theme without a fallback gives the font an empty list.
    font.fallbacks = Theme::font_fallbacks(t).value_or(std::vector<std::string>{});
    font.weight = 400;
    font.italic = false;
    return font;
}
}

gui::Font Theme::sans_font(Theme const& t) { return font_of(t.fonts.sans, t); }
gui::Font Theme::mono_font(Theme const& t) { return font_of(t.fonts.mono, t); }

std::pair<gui::Hsla, gui::Hsla> Theme::app_tile(Theme const& t, std::string_view color_name) {
    // With app colours off, every tile takes the accent pair and color_name is ignored.
    if (!t.app_colors)
        return {t.accent, t.on_accent};
    auto color = core::app_color(color_name);
    return {hsla(color.fill.rgba), hsla(color.ink.rgba)};
}

}
