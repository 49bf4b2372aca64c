// near_rows: what the editor keeps between frames to lay out and draw only the rows near
// the window's visible part: each row's height as last laid out, at the column's width
// then, and where the column stood in the window.
#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace zorv_ui::editor::element {

struct NearRows {
    struct Measured {
        float width = 0, height = 0;
    };
    std::vector<std::optional<Measured>> heights;  // by row, in block order
    float width = 0;  // the column's width at the last paint; 0 before the first
    float top = 0;    // the column's top in the window then
    float offset = 0; // the editor's scroll offset that frame was laid out at, when it has one
    // This frame: the rows drawn because they lie near the visible part (none when the
    // column was far from it), their edges in the window once laid out, and the heights
    // of the rows drawn.
    std::optional<std::pair<std::size_t, std::size_t>> near;
    float laid_offset = 0;  // the scroll offset this frame is laid out at
    float near_top = 0, near_bottom = 0;
    std::vector<std::pair<std::size_t, float>> fresh;
    // How much rows laid out above the visible part for the first time grew past their
    // guesses this frame: the scroll moves by as much, so what shows stays put.
    float shift = 0;
};

}
