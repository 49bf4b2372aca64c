// theme: the window theme every drawn element reads, made from the core theme of one mode.
//
// A Theme is a fixed-size plain value (its font names are static text), copied freely.
// Per application the UI keeps three globals on the framework's App, keyed by window id:
// WindowThemes (the light and dark theme of each window), ForcedModes (a forced light or
// dark mode) and ScopedThemes (a stack that Themed elements push around their child).
// Theme::of is what drawing code asks: the innermost scoped theme, or else the window's
// theme for its mode with the kit's fixed metrics (radii, text sizes, density).
//
// Everything here runs on the UI thread.
#pragma once

#include "core/theme/look.h"
#include "gui/color.h"
#include "gui/style.h"
#include "gui/text.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace zorv_core::theme {
struct Theme;
}

namespace gui {
class App;
class Window;
struct WindowId;
}

namespace zorv_ui::theme {

struct Radii {
    float sm = 6, md = 9, lg = 12, xl = 16;
    bool operator==(Radii const&) const = default;
};

// Family names as static text: a theme owns no heap memory.
struct Fonts {
    std::string_view sans = "Geist";
    std::string_view mono = "Geist Mono";
    std::optional<std::string_view> fallback;
    bool operator==(Fonts const&) const = default;
};

// The nine text sizes, smallest first: caption, small, body, body-large, heading, title,
// (by position only), display, hero.
using TextScale = std::array<float, 9>;

inline constexpr Radii fixed_radii{6, 9, 12, 16};
inline constexpr TextScale fixed_text_scale{11.5f, 12, 13, 14, 16, 22, 26, 30, 64};

enum class Mode : std::uint8_t { Light, Dark, System };

struct Theme {
    // The 26 colour roles of the core palette, in role order.
    gui::Hsla bg, panel, raised, sunk, ink, ink2, muted, faint, line, line2;
    gui::Hsla accent, accent_ink, accent_soft, on_accent, ok, ok_soft, warn, warn_soft, bad, bad_soft;
    gui::Hsla blue, blue_soft, scrim, code, sel, tile_dark;
    Radii radii;
    Fonts fonts;
    TextScale text_scale = fixed_text_scale;
    float scale = 1;
    zorv_core::theme::Density density = zorv_core::theme::Density::Regular;
    bool dark = false;
    bool app_colors = true;

    bool operator==(Theme const&) const = default;

    static Theme from_core(zorv_core::theme::Theme const& core);
    // The window's theme for its current mode (no fixed metrics).
    static Theme for_apps(gui::Window const& window, gui::App& app);
    // The theme in force where an element is being drawn.
    static Theme of(gui::Window const& window, gui::App& app);

    // The built-in "zorv" themes, built once.
    static Theme const& built_in_light();
    static Theme const& built_in_dark();

    static gui::Hsla focus_ring(Theme const& theme);
    static std::vector<gui::Shadow> shadow_pop(Theme const& theme);
    static std::vector<gui::Shadow> shadow_menu(Theme const& theme);
    static std::vector<gui::Shadow> shadow_panel(Theme const& theme);
    static std::vector<gui::Shadow> shadow_control(Theme const& theme);
    static std::vector<gui::Shadow> shadow_selected(Theme const& theme);
    static gui::Font sans_font(Theme const& theme);
    static gui::Font mono_font(Theme const& theme);
    static std::optional<std::vector<std::string>> font_fallbacks(Theme const& theme);
    // (fill, ink) of an app's tile.
    static std::pair<gui::Hsla, gui::Hsla> app_tile(Theme const& theme, std::string_view color_name);
};

// A window's pair: light first, dark second.
struct Themes {
    Theme light;
    Theme dark;
    bool operator==(Themes const&) const = default;
    static Themes from_core(zorv_core::theme::Theme const& light, zorv_core::theme::Theme const& dark);
};

// The per-application globals (std::uint64_t is the window id's value).
struct WindowThemes {
    std::map<std::uint64_t, Themes> by_window;
};
struct ForcedModes {
    std::map<std::uint64_t, bool> dark_by_window;
};
struct ScopedThemes {
    std::vector<Theme> stack;  // the last is the innermost
};

// Sets the window's themes; redraws it only when they changed.
void use_themes(gui::Window& window, Themes themes, gui::App& app);
void force_mode(gui::Window& window, Mode mode, gui::App& app);
bool mode_of(gui::Window const& window, gui::App& app);

// 0xRRGGBBAA to HSLA.
gui::Hsla hsla(std::uint32_t rgba);
// The colour with its alpha multiplied by the opacity clamped into 0..1.
gui::Hsla with_opacity(gui::Hsla color, float opacity);
// The fixed near-black ink #0D0D0F at an opacity.
gui::Hsla ink(float opacity);

}
