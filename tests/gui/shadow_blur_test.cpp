#include "gui/headless/shadow_blur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using namespace gui::headless;

namespace {

// A mask as a shadow's is: a rounded rectangle of soft edges inside an empty margin, or the
// frame around one for an inset shadow; `left` and `top` put it between pixels.
struct MaskCase {
    std::string name;
    int width, height, stride;
    float left, top, right, bottom, corner;
    bool inset;
    int radius;
};

std::vector<unsigned char> mask_of(MaskCase const& c) {
    std::vector<unsigned char> data(static_cast<std::size_t>(c.stride) * c.height, 0x5a);  // padding bytes stay
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            float dx = std::max({c.left + c.corner - px, px - (c.right - c.corner), 0.f});
            float dy = std::max({c.top + c.corner - py, py - (c.bottom - c.corner), 0.f});
            float outside = std::sqrt(dx * dx + dy * dy) - c.corner;
            float cover = std::clamp(0.5f - outside, 0.f, 1.f);
            if (c.inset)
                cover = 1 - cover;
            data[static_cast<std::size_t>(y) * c.stride + x] = static_cast<unsigned char>(std::lround(cover * 255));
        }
    return data;
}

std::vector<unsigned char> blurred(std::vector<unsigned char> data, MaskCase const& c, Repeats repeats) {
    blur_mask(data.data(), c.stride, c.width, c.height, c.radius, repeats);
    return data;
}

// Where two blurred masks first differ, or -1: the whole masks would not fit a message.
long first_difference(std::vector<unsigned char> const& a, std::vector<unsigned char> const& b) {
    auto at = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return at.first == a.end() && at.second == b.end() ? -1 : static_cast<long>(at.first - a.begin());
}

}

// Blurring the repeated middle once gives the bytes of blurring every pixel: wide, tall and
// square cards, sharp and round corners, shapes between pixels, inset frames, runs too short
// to leave anything out, and shapes that reach the mask's edge.
TEST(ShadowBlur, RepeatsBlurredOnceGiveTheSameBytesAsEveryPixel) {
    std::vector<MaskCase> cases = {
        {"wide card", 420, 140, 420, 30.f, 30.f, 390.f, 110.f, 12.f, false, 7},
        {"tall sidebar", 160, 700, 160, 14.f, 14.f, 146.f, 686.f, 0.f, false, 4},
        {"sheet between pixels", 600, 460, 604, 26.3f, 26.7f, 573.4f, 433.2f, 16.f, false, 7},
        {"round corners", 300, 300, 300, 20.f, 20.f, 280.f, 280.f, 60.f, false, 5},
        {"inset frame", 320, 200, 320, 10.5f, 10.5f, 309.5f, 189.5f, 8.f, true, 3},
        {"short run, nothing left out", 60, 50, 64, 12.f, 12.f, 48.f, 38.f, 6.f, false, 4},
        {"shape at the edges", 260, 180, 260, -4.f, 30.f, 264.f, 150.f, 10.f, false, 6},
        {"large blur at scale 2", 900, 520, 900, 60.f, 60.f, 840.f, 460.f, 24.f, false, 14},
    };
    for (auto const& c : cases) {
        auto mask = mask_of(c);
        EXPECT_EQ(first_difference(blurred(mask, c, Repeats::BlurOnce), blurred(mask, c, Repeats::BlurEach)), -1) << c.name;
    }
}

// A mask with no repeats (noise) and one of a single line blur the same both ways too.
TEST(ShadowBlur, MasksWithoutRepeatsAreBlurredWhole) {
    MaskCase noise{"noise", 180, 120, 180, 0, 0, 0, 0, 0, false, 5};
    std::vector<unsigned char> data(static_cast<std::size_t>(noise.stride) * noise.height);
    std::uint32_t seed = 12345;
    for (auto& byte : data) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<unsigned char>(seed >> 24);
    }
    EXPECT_EQ(first_difference(blurred(data, noise, Repeats::BlurOnce), blurred(data, noise, Repeats::BlurEach)), -1);

    MaskCase line{"one row", 300, 1, 300, 20.f, -5.f, 280.f, 6.f, 0.f, false, 3};
    auto row = mask_of(line);
    EXPECT_EQ(first_difference(blurred(row, line, Repeats::BlurOnce), blurred(row, line, Repeats::BlurEach)), -1);
}
