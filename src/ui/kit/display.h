// display: small components that show a value and take no input: Avatar (an initial or a
// picture in a disc), Badge (a short label pill), Tile (an icon on a coloured square),
// Stat (a labelled figure), Spacer, Divider and Progress (a bar that glides to its
// value). Builders made anew each frame; only Progress keeps state, a Motion kept under
// its element id.
#pragma once

#include "ui/icons/icon_name.h"
#include "ui/kit/style.h"

#include "core/theme/color.h"
#include "gui/element.h"

#include <optional>
#include <string>
#include <variant>

namespace zorv_ui::kit {

namespace display {
// An app colour by name, or a colour the person picked.
using Fill = std::variant<std::string, zorv_core::theme::Color>;
// The first character of the trimmed name in upper case (the full mapping: a sharp s
// gives "SS"); empty for an empty or blank name.
std::string initial(std::string_view name);
}

struct Avatar {
    std::optional<std::string> picture;  // an image file
    std::string name;
    std::optional<display::Fill> colour;
    float size = 30;

    gui::Div render(gui::Window& window, gui::App& app) const;
};

struct Badge {
    std::optional<zorv_core::theme::Color> picked;
    std::string text;
    std::optional<Tone> tone;  // none: neutral
    std::optional<icons::IconName> icon;

    gui::Div render(Theme const& theme) const;
};

struct Tile {
    display::Fill colour = std::string("orange");
    float size = 34;
    icons::IconName icon = icons::IconName::Grid;

    gui::Div render(Theme const& theme) const;
};

struct Stat {
    std::string label;
    std::string value;
    std::optional<std::string> detail;
    Tone tone;

    gui::Div render(Theme const& theme) const;
};

struct Spacer {
    std::optional<unsigned> step;  // none: takes the free room
    gui::Div render(Theme const& theme) const;
};

struct Divider {
    bool vertical = false;
    gui::Div render(Theme const& theme) const;
};

struct Progress {
    std::string id;
    float value = 0;
    Tone tone = ToneName::Accent;
    bool animate = true;

    gui::Div render(gui::Window& window, gui::App& app) const;
};

}
