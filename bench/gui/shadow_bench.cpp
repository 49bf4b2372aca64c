// Blurring the shadow masks a first frame draws: a card of the home, the sidebar and a
// sheet, each a rounded rectangle in its margin as the painter fills it. The blur of every
// pixel runs beside the blur that does the repeated middle once, over the same masks.
#include "gui/headless/shadow_blur.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct Mask {
    int width, height, radius;
    std::vector<unsigned char> bytes;
};

// A rounded rectangle of soft edges `pad` pixels inside its mask.
Mask rounded(int width, int height, float pad, float corner, int radius) {
    Mask mask{width, height, radius, std::vector<unsigned char>(static_cast<std::size_t>(width) * height)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            float dx = std::max({pad + corner - px, px - (width - pad - corner), 0.f});
            float dy = std::max({pad + corner - py, py - (height - pad - corner), 0.f});
            float cover = std::clamp(0.5f - (std::sqrt(dx * dx + dy * dy) - corner), 0.f, 1.f);
            mask.bytes[static_cast<std::size_t>(y) * width + x] = static_cast<unsigned char>(std::lround(cover * 255));
        }
    return mask;
}

std::vector<Mask> const& first_frame_masks() {
    static std::vector<Mask> const masks = {
        rounded(300, 150, 26, 12, 7),    // a card of the home
        rounded(290, 930, 18, 0, 5),     // the sidebar
        rounded(680, 560, 34, 16, 9),    // a sheet
    };
    return masks;
}

void blur_all(benchmark::State& state, gui::headless::Repeats repeats) {
    auto const& masks = first_frame_masks();
    for (auto _ : state)
        for (auto const& mask : masks) {
            auto bytes = mask.bytes;
            gui::headless::blur_mask(bytes.data(), mask.width, mask.width, mask.height, mask.radius, repeats);
            benchmark::DoNotOptimize(bytes.data());
        }
}

void BM_FirstFrameShadowMasks_BlurEachPixel(benchmark::State& state) { blur_all(state, gui::headless::Repeats::BlurEach); }
void BM_FirstFrameShadowMasks_BlurRepeatsOnce(benchmark::State& state) { blur_all(state, gui::headless::Repeats::BlurOnce); }

BENCHMARK(BM_FirstFrameShadowMasks_BlurEachPixel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstFrameShadowMasks_BlurRepeatsOnce)->Unit(benchmark::kMillisecond);

}
