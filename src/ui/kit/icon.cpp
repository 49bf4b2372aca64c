/*
 * Builds an icon's element from its SVG text, with the stroke width swapped in the text before
 * drawing and the size scaled by the theme.
 */
#include "ui/kit/icon.h"

#include "gui/image.h"

#include <charconv>
#include <string_view>

namespace zorv_ui::kit {

namespace icon {

namespace {
// The shortest decimal text that reads back as the same float (2, 1.5, 0.3), with a
// point whatever the desktop's locale.
std::string shortest(float v) {
    char buf[32];
    auto written = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, written.ptr);
}
}

std::string svg_with_stroke(icons::IconName name, std::optional<float> stroke_width) {
    std::string svg(icons::svg(name));
    if (!stroke_width)
        return svg;
    constexpr std::string_view from = "stroke-width=\"1.75\"";
    std::string to = "stroke-width=\"" + shortest(*stroke_width) + "\"";
    // The search resumes after the inserted text. Starting again at the same place would never end
    // for a width of 1.75, where the replacement equals the pattern.
    for (auto at = svg.find(from); at != std::string::npos; at = svg.find(from, at + to.size()))
        svg.replace(at, from.size(), to);
    return svg;
}

}

gui::Div Icon::render(Theme const& theme) const {
    // Size 16 at a theme scale of 1.25 gives a 20 px square.
    float side = size * theme.scale;
    return gui::svg(icon::svg_with_stroke(name, stroke_width), tone_color(tone, theme)).w(side).h(side).flex_shrink_none();
}

}
