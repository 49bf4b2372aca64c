// colors: a palette, one colour for each of the 26 colour roles of the UI.
//
// The role names ("bg", "accent-ink", …) are the keys of theme files and the vocabulary
// of the whole UI; the roles keep this order everywhere a palette is listed.
#pragma once

#include "core/theme/color.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace zorv_core::theme {

enum class Mode : std::uint8_t { Light, Dark };

enum class Role : std::uint8_t {
    Bg, Panel, Raised, Sunk, Ink, Ink2, Muted, Faint, Line, Line2,
    Accent, AccentInk, AccentSoft, OnAccent, Ok, OkSoft, Warn, WarnSoft, Bad, BadSoft,
    Blue, BlueSoft, Scrim, Code, Sel, TileDark,
};

inline constexpr std::size_t role_count = 26;

inline constexpr std::array<std::string_view, role_count> role_names{
    "bg", "panel", "raised", "sunk", "ink", "ink2", "muted", "faint", "line", "line2",
    "accent", "accent-ink", "accent-soft", "on-accent", "ok", "ok-soft", "warn", "warn-soft", "bad", "bad-soft",
    "blue", "blue-soft", "scrim", "code", "sel", "tile-dark",
};

// The role with this exact name (case-sensitive), or nothing.
std::optional<Role> role_named(std::string_view name);

struct Colors {
    std::array<Color, role_count> values{};

    Color operator[](Role role) const { return values[static_cast<std::size_t>(role)]; }
    Color& operator[](Role role) { return values[static_cast<std::size_t>(role)]; }

    // Writes one colour by role name; an unknown name changes nothing and answers false.
    static bool set(Colors& colors, std::string_view role, Color color);

    bool operator==(Colors const&) const = default;
};

}
