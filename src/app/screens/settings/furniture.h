// furniture: what every Settings page is built from: the page column with its title and
// subtitle, the bordered section card with its header, the labelled setting row with an
// optional hint under its control, the section's footer note, the page of a feature that
// is not there yet, and a coloured run of text.
#pragma once

#include "app/nav.h"

#include "ui/icons/icon_name.h"
#include "ui/kit/style.h"

#include "gui/element.h"

#include <optional>
#include <string>

namespace zorv_mac::settings {

using zorv_ui::icons::IconName;
using zorv_ui::kit::Theme;

// A text in a colour and a size in px.
gui::Div text(std::string content, gui::Hsla color, float size);
// The same cut to one line with an ellipsis.
gui::Div line(std::string content, gui::Hsla color, float size);
gui::Div icon(IconName name, float size, gui::Hsla color, std::optional<float> stroke = std::nullopt);
// A round dot of a size in a colour.
gui::Div dot(float size, gui::Hsla color);
// The theme's fill behind a hovered row.
gui::Hsla hover_fill(Theme const& theme);

// The page column: the page's label as title and the subtitle; the caller adds sections.
gui::Div page(Theme const& theme, nav::SettingsPage which, std::string subtitle);
// The header row of a card: callers may append children.
gui::Div section_header(Theme const& theme, std::string title);
// A card whose first child is its header.
gui::Div section(Theme const& theme, std::string title);
// The card alone, for sections whose header carries more.
gui::Div section_card(Theme const& theme);
// The footer strip of a section.
gui::Div section_note(Theme const& theme, IconName name, std::string note);
// A padded text inside a section.
gui::Div section_text(std::string content, gui::Hsla color);
// A notice row: the icon, then the body taking the rest of the width.
gui::Div notice_line(Theme const& theme, IconName name, std::string body);

struct SettingRow {
    std::optional<std::string> hint;
    std::string label;
    gui::Div control;
    Theme theme;
    bool first = false;

    gui::Div render() &&;
};

gui::Div not_in_tallowin_yet(nav::SettingsPage which, std::string sentence, Theme const& theme);

}
