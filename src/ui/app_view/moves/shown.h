// shown: how a Box is drawn in one frame, from the sampled channels of its motion.
#pragma once

#include "ui/motion/moving.h"
#include "ui/theme/theme.h"

#include "gui/style.h"

#include <optional>
#include <vector>

namespace zorv_ui::app_view::moves {

struct Shown {
    std::optional<gui::Hsla> background;  // none when the bg channel is (nearly) clear
    float x = 0, y = 0;
    float opacity = 1;
    float radius = 0;
    float shadow = 0;  // 0 none, 1 a panel's shadow, 2 lifted; in between they blend

    static Shown of(motion::Moving const& moving);
    // The box shadows to draw at the shown shadow level.
    static std::vector<gui::Shadow> shadows(Shown const& shown, theme::Theme const& theme);
};

// The shadows of level 0..2: up to 1 the panel shadows fading in, above 1 the panel
// shadows turning into the pop shadows.
std::vector<gui::Shadow> shadows_at(float level, theme::Theme const& theme);
// One shadow between a (t = 0) and b (t = 1); colours mix in red, green and blue.
gui::Shadow blend(gui::Shadow const& a, gui::Shadow const& b, float t);
// A premultiplied red, green, blue, alpha colour back as hue, saturation, lightness;
// none when its alpha is 0.001 or less.
std::optional<gui::Hsla> unpremultiplied(float r, float g, float b, float a);

}
