// mark: the small mark of a coding-agent kind, drawn beside agent rows and notices.
// The drawings are our own simple shapes. One kind is drawn as a vector in the theme's
// ink; the others are rasterized once per pixel size into an application-wide map
// (a failure is kept as none and draws an empty box, never retried).
#pragma once

#include "ui/kit/style.h"

#include "gui/display_list.h"
#include "gui/element.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

namespace zorv_ui::kit {

enum class MarkName : std::uint8_t { ClaudeCode, Codex, Antigravity };

// (kind, pixel size) to the raster made for it; kept for the application's life.
struct Rasterized {
    std::map<std::pair<MarkName, std::uint32_t>, std::shared_ptr<gui::ImageData const>> images;
    std::size_t attempts = 0;  // rasterizations tried, for tests
};

// The pixel size the raster of a kind is made at for `pixels` device pixels: the
// third kind comes in three sizes only (24, 48, 72).
std::uint32_t raster_size(MarkName name, std::uint32_t pixels);

struct Mark {
    MarkName name = MarkName::Codex;
    float size = 16;  // px before the theme's scale

    gui::Div render(gui::Window& window, gui::App& app) const;
};

}
