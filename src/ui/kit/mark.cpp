/*
 * Draws a mark at the theme's scale, either as a vector built afresh per call or as a raster
 * looked up in the application's Rasterized map. Rendering turns the logical side into device
 * pixels, lets raster_size choose the raster size, and rasterizes on the first request for that
 * pair. The element keeps its logical side whatever raster is behind it.
 */
#include "ui/kit/mark.h"

#include "gui/app.h"
#include "gui/image.h"
#include "gui/window.h"

#include <cmath>
#include <string_view>

namespace zorv_ui::kit {

namespace {

// A rounded burst of four strokes.
constexpr std::string_view burst_svg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><g stroke="#D97757" stroke-width="3" stroke-linecap="round">)svg"
    R"svg(<path d="M12 3v18"/><path d="M3 12h18"/><path d="M5.6 5.6l12.8 12.8"/><path d="M18.4 5.6L5.6 18.4"/></g></svg>)svg";
// A ring around a prompt chevron.
constexpr std::string_view prompt_svg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="#000" stroke-width="1.75" )svg"
    R"svg(stroke-linecap="round" stroke-linejoin="round"><circle cx="12" cy="12" r="9"/><path d="M8.5 9l3 3-3 3"/><path d="M13 15h3"/></svg>)svg";
// An arch on a blue-to-green field.
constexpr std::string_view arch_svg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="1">)svg"
    R"svg(<stop offset="0" stop-color="#3B82F6"/><stop offset="1" stop-color="#22C55E"/></linearGradient></defs>)svg"
    R"svg(<path d="M4 20L12 4l8 16h-4l-4-8-4 8z" fill="url(#g)"/></svg>)svg";

}

// For the kind with fixed sizes, 24 pixels use the 24 raster, 25 use 48, and 100 use 72 and are
// stretched.
std::uint32_t raster_size(MarkName name, std::uint32_t pixels) {
    if (name != MarkName::Antigravity)
        return pixels;
    return pixels < 25 ? 24 : pixels <= 48 ? 48 : 72;
}

gui::Div Mark::render(gui::Window& window, gui::App& app) const {
    auto theme = Theme::of(window, app);
    float side = size * theme.scale;
    if (name == MarkName::Codex)
        return gui::svg(std::string(prompt_svg), theme.ink).w(side).h(side).flex_shrink_none();
    // Rounding up keeps the raster from falling short of the screen: size 16 at theme scale 1.1
    // and window scale 1.5 is 26.4, so 27 pixels.
    auto pixels = static_cast<std::uint32_t>(std::ceil(side * window.scale_factor()));
    auto key = std::pair{name, raster_size(name, pixels)};
    auto& kept = app.global<Rasterized>();
    auto it = kept.images.find(key);
    if (it == kept.images.end()) {
        ++kept.attempts;
        int px = static_cast<int>(key.second);
        auto made = gui::render_svg(name == MarkName::ClaudeCode ? burst_svg : arch_svg, px, px);
        // A failed rasterization is stored as a null entry, which the next lookup still finds.
        it = kept.images.emplace(key, made ? *made : nullptr).first;
    }
    if (!it->second)
        return gui::div().w(side).h(side).flex_shrink_none();
    return gui::image(it->second, gui::ObjectFit::Contain).w(side).h(side).flex_shrink_none();
}

}
