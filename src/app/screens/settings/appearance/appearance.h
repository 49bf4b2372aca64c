// appearance: the parts of the Appearance page: the edited theme resolved once per frame,
// the page's labelled row and section box, the adjustments panel and the three preview
// blocks (the live preview, the tokens apps see and the contrast check).
#pragma once

#include "app/screens/settings/calls.h"
#include "app/screens/settings/settings.h"

#include "core/theme/choice.h"
#include "core/theme/definition.h"
#include "ui/kit/style.h"

#include "gui/element.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_mac::settings::appearance {

using zorv_ui::kit::Theme;

struct Card {
    zorv_core::theme::ThemeSpec const* spec = nullptr;
    std::optional<std::string> made_in;  // the space the theme was made in
};

// The edited theme as this frame draws it.
struct Edited {
    std::vector<Card> cards;
    live::workspace::Look look;
    zorv_core::theme::Theme core;  // in the window's mode
    Theme theme;                    // the same as a window theme
    live::workspace::Space const* space = nullptr;
    zorv_core::theme::Adjustments adjustments;
    zorv_core::theme::ResolvedLook resolved;
    bool dark = false;
};

Edited resolve(View const& view, bool dark);

// The labels of the choices, in the order of their enumerations.
inline constexpr std::array<std::string_view, 3> density_labels{"Compact", "Regular", "Roomy"};
inline constexpr std::array<std::string_view, 6> sans_labels{"Geist", "System", "Helvetica Neue", "Avenir Next", "Charter", "Georgia"};
inline constexpr std::array<std::string_view, 4> mono_labels{"Geist Mono", "Menlo", "Monaco", "Courier New"};
// The Japanese fallback choices are named by their faces as this computer has them: a
// choice's label is the first of its faces installed (else its first face), and a choice
// with no face installed is offered only while it is the one in force.
using Installed = std::function<bool(std::string const&)>;
// A choice's faces, best first (the family list the text system is given); none for the
// system's own choice.
std::vector<std::string_view> fallback_faces(zorv_core::theme::Fallback fallback);
std::string fallback_label(zorv_core::theme::Fallback fallback, Installed const& installed);
std::vector<zorv_core::theme::Fallback> fallback_choices(zorv_core::theme::Fallback current, Installed const& installed);
// The font Japanese text uses with a fallback choice: its installed face, else the one the
// system chooses.
std::string japanese_font(zorv_core::theme::Fallback fallback, Installed const& installed);
std::string japanese_font(zorv_core::theme::Fallback fallback);

// A labelled row: the label 120 px wide, the control area growing from 250 px, wrapping.
gui::Div row(Theme const& theme, std::string label, bool first, gui::Div control);
gui::Div section_box(Theme const& theme);
gui::Div heading(Theme const& theme, std::string title, gui::Div right);

gui::Div adjust(Edited const& edited, View const& view, Theme const& theme, CallsRef const& calls, gui::Window& window,
                gui::App& app);

namespace preview {
gui::Element live(Edited const& edited, gui::Window& window, gui::App& app);
gui::Div tokens(Edited const& edited, Theme const& theme);
gui::Div contrast(Edited const& edited, Theme const& theme);
}

}
