// pictures: the product mark and the small drawn previews of the three window layouts on
// the welcome screen's cards: plain boxes in theme and app colours, and one canvas with a
// trend line. Drawn anew from the theme each frame, so they follow light and dark mode.
#pragma once

#include "app/live/space_file.h"

#include "ui/kit/style.h"

#include "gui/element.h"

#include <string_view>
#include <vector>

namespace zorv_mac::screens::pictures {

using zorv_ui::kit::Theme;

struct Trend {
    float width = 0, height = 0;  // the units box
    std::vector<gui::Point> points;
    bool filled = false;
};
Trend const& dock_trend();
Trend const& focus_trend();

// An app colour by name; "graphite" is the theme's own, so a neutral tile follows the mode.
gui::Hsla app_color(Theme const& theme, std::string_view name);

// The product mark: four small squares, 16 by 16.
gui::Div mark(Theme const& theme);
// The preview of one layout.
gui::Div picture(live::LayoutPreset preset, Theme const& theme);
// The trend as a canvas 100 % wide and its units tall, in the app colour "green".
gui::Div trend(Trend const& trend, Theme const& theme);
// The trend's paths at the canvas bounds: the filled area (empty when not filled), the line.
struct TrendPaths {
    std::vector<gui::Point> area, line;
};
TrendPaths trend_paths(Trend const& trend, gui::Bounds bounds);

}
