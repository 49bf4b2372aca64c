/*
 * Checks that marks are rasterized once for each name and device pixel size, and which sizes are
 * used. The cache is a global of the app, so its counter covers all frames drawn under one host.
 */
#include "ui/kit/mark.h"

#include "gui/headless/host.h"

#include <gtest/gtest.h>

using namespace zorv_ui::kit;

TEST(KitMark, RastersAreMadeOncePerPixelSize) {
    gui::headless::Host host;
    float scale = 2;
    // Two equal marks over two frames need one raster: 16 × 2 = 32 pixels.
    auto w = host.open({100, 100}, [](gui::Window& win, gui::App& app) {
        return gui::Element(gui::div().child(Mark{MarkName::ClaudeCode, 16}.render(win, app)).child(Mark{MarkName::ClaudeCode, 16}.render(win, app)));
    }, gui::WindowOptions{{100, 100}, scale});
    w->run_until_idle();
    w->window().refresh();
    w->run_until_idle();
    auto& kept = host.app().global<Rasterized>();
    EXPECT_EQ(kept.attempts, 1u);
    ASSERT_TRUE(kept.images.count({MarkName::ClaudeCode, 32}));
    EXPECT_EQ(kept.images.at({MarkName::ClaudeCode, 32})->width, 32);
    w->window().set_scale_factor(1);
    w->run_until_idle();
    EXPECT_EQ(kept.attempts, 2u);
    EXPECT_TRUE(kept.images.count({MarkName::ClaudeCode, 16}));
}

// This mark takes the first of 24, 48 and 72 that is not below the wanted size, so 25 gives 48;
// the other mark is made at exactly the size asked for.
TEST(KitMark, TheThirdKindHasOnlyThreeSizes) {
    EXPECT_EQ(raster_size(MarkName::Antigravity, 60), 72u);
    EXPECT_EQ(raster_size(MarkName::Antigravity, 24), 24u);
    EXPECT_EQ(raster_size(MarkName::Antigravity, 25), 48u);
    EXPECT_EQ(raster_size(MarkName::Antigravity, 48), 48u);
    EXPECT_EQ(raster_size(MarkName::ClaudeCode, 60), 60u);
}
