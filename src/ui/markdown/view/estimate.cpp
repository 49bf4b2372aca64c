// Heights guessed for blocks that have not been laid out: wrapped lines from the number of
// characters at an average advance of half the text size, times the block's line height.
// A guess only keeps the scroll range near its true size until the block is measured.
#include "ui/markdown/view/drawer.h"

#include "core/overloaded.h"

#include <algorithm>
#include <cmath>

namespace zorv_ui::markdown {

namespace {

// Run lengths are summed in bytes, so text with multi-byte characters is guessed taller than plain
// ASCII.
float text_lines(parse::Runs const& runs, float size, float width) {
    std::size_t characters = 0, breaks = 0;
    for (auto const& run : runs) {
        characters += run.text.size();
        breaks += static_cast<std::size_t>(std::count(run.text.begin(), run.text.end(), '\n'));
    }
    // At size 13 and width 650 this gives 100 per line, so 250 bytes take 3 lines. The floor of
    // one keeps the division valid when nested insets leave a width near or below zero.
    float const per_line = std::max(1.0f, std::floor(width / (size * 0.5f)));
    return std::max(1.0f, std::ceil(static_cast<float>(characters) / per_line)) + static_cast<float>(breaks);
}

float blocks_height(parse::Blocks const& blocks, float size, float width, float gap) {
    float height = 0;
    for (auto const& b : blocks)
        height += estimated_height(b, size, width) + gap;
    // The loop adds a gap after the last block too. It is taken off here, and an empty list
    // returns 0 rather than a negative gap.
    return blocks.empty() ? 0 : height - gap;
}

}

float estimated_height(parse::Block const& block, float size, float width) {
    return std::visit(zorv_core::Overloaded{
        [&](parse::Heading const& h) {
            // Line height per level at text size 13, scaled by size / 13: a two-line level 1
            // heading at size 13 is 2 * 27.5 = 55.
            float const k = h.level == 1 ? 22 * 1.25f : h.level == 2 ? 16 * 1.3f : h.level == 3 ? 14 * 1.35f : 13 * 1.45f;
            return text_lines(h.runs, size, width) * size * k / 13;
        },
        [&](parse::Paragraph const& p) { return text_lines(p.runs, size, width) * size * 1.45f; },
        [&](parse::List const& l) {
            float height = 0;
            for (auto const& item : l.items)
                height += std::max(blocks_height(item, size, width - 18, 4), size * 1.45f) + 4;
            // An item is at least one text line high; a list without items would give -4, hence
            // the clamp.
            return std::max(0.0f, height - 4);
        },
        [&](parse::Code const& c) {
            // Code is counted by its line feeds alone, without wrapping: three lines at size 13
            // give 3 * 19.2 + 22 = 79.6.
            auto const lines = 1 + std::count(c.text.begin(), c.text.end(), '\n');
            return static_cast<float>(lines) * size * 12 / 13 * 1.6f + 22;
        },
        [&](parse::Quote const& q) { return blocks_height(q.blocks, size, width - 13, 10); },
        [&](parse::Alert const& a) { return blocks_height(a.blocks, size, width - 27, 10) + size * 1.45f + 26; },
        [&](parse::Table const& t) { return static_cast<float>(1 + t.rows.size()) * (12 + size * 1.45f + 1) + 1; },
        [&](parse::Rule const&) { return 9.0f; },
        [&](parse::Picture const&) { return 360.0f; },
        [&](parse::Anchor const&) { return 0.0f; },
        [&](parse::Notes const& n) {
            float height = 0;
            for (auto const& note : n.notes)
                height += blocks_height(note, size * 12 / 13, width - 18, 4) + 4;
            return height;
        },
    }, block.value);
}

}
