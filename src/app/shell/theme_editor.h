// theme_editor: the theme being edited on the Appearance page (one space's, the open
// space's or all spaces'), the two fields it shows (a description of a new theme and a
// custom accent) and the operations that change a theme, keep it through the live state
// and mirror it in the Shell's workspace so that the window redraws in the new look.
#pragma once

#include "app/screens/settings/keeping.h"
#include "app/shell/shell.h"

#include "core/result.h"
#include "core/theme/choice.h"

#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace zorv_mac::shell {

namespace theme_target {
struct AllSpaces { bool operator==(AllSpaces const&) const = default; };
struct OpenSpace { bool operator==(OpenSpace const&) const = default; };
struct Named { std::string space; bool operator==(Named const&) const = default; };
}
using ThemeTarget = std::variant<theme_target::AllSpaces, theme_target::OpenSpace, theme_target::Named>;

struct ThemeEditor {
    ThemeTarget target = theme_target::OpenSpace{};
    std::string description;  // "Like a paper notebook, with slightly larger text"
    std::string accent;       // "#2160E8"
    bool accent_open = false;
    // Kept for the Appearance page alone.
    std::optional<std::string> page_text;
    double page_number = 0;
};

inline constexpr char const* description_placeholder = "Like a paper notebook, with slightly larger text";
inline constexpr char const* accent_placeholder = "#2160E8";

namespace adjust {
struct Sans { std::string name; };
struct Mono { std::string name; };
struct Fallback { std::string name; };
struct Corners { float px = 0; };
struct TextSize { float px = 0; };
struct AppColors { bool on = true; };
struct Accent { zorv_core::theme::Accent accent; };
struct CustomAccent { std::string text; };
struct Density { zorv_core::theme::Density density = zorv_core::theme::Density::Regular; };
}
using Adjustment = std::variant<adjust::Sans, adjust::Mono, adjust::Fallback, adjust::Corners, adjust::TextSize,
                                adjust::AppColors, adjust::Accent, adjust::CustomAccent, adjust::Density>;

// How theme changes are kept: the Settings screen's keeping holds it.
using settings::ThemeKeeping;

// The font choices by their exact display names; any other name is none.
std::optional<zorv_core::theme::Sans> sans_named(std::string_view name);
std::optional<zorv_core::theme::Mono> mono_named(std::string_view name);
std::optional<zorv_core::theme::Fallback> fallback_named(std::string_view name);

// The adjustments with one field set; false when nothing is applied (a text that is no colour).
bool apply(zorv_core::theme::Adjustments& adjustments, Adjustment const& adjustment);

// Changes the edited theme, keeps it and mirrors it in the Shell's workspace; a theme that
// could not be kept is logged and left as it was.
void change_theme(Shell& shell, ThemeEditor const& editor, ThemeKeeping const& keeping,
                  std::function<void(zorv_core::theme::ThemeChoice&)> const& how);
void adjust_theme(Shell& shell, ThemeEditor& editor, ThemeKeeping const& keeping, Adjustment const& adjustment);
void reset_theme(Shell& shell, ThemeEditor& editor, ThemeKeeping const& keeping);
void choose_theme(Shell& shell, ThemeEditor& editor, ThemeKeeping const& keeping, std::string const& id);
void pick_custom_accent(Shell& shell, ThemeEditor& editor, ThemeKeeping const& keeping, zorv_core::theme::Color color);
void edit_theme_of(Shell& shell, ThemeEditor& editor, std::string const& space);
void describe_theme(Shell& shell, ThemeEditor& editor, std::string const& words);
void lay_out_edited_space(Shell& shell, ThemeEditor const& editor, ThemeKeeping const& keeping, live::LayoutPreset layout);
void use_theme_of_all_spaces(Shell& shell, ThemeKeeping const& keeping, std::string const& space);
// The fields' events: every change of the accent text, Enter in the description.
void accent_typed(Shell& shell, ThemeEditor& editor, ThemeKeeping const& keeping, std::string const& text);
void description_submitted(Shell& shell, ThemeEditor& editor, std::string const& text);

}
