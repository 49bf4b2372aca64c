// The media surface: frames pushed from another thread, drawn latest first, buffers
// reused once no drawn frame holds them.
#include "gui/headless/host.h"
#include "gui/media_surface.h"

#include <gtest/gtest.h>

#include <thread>

using namespace gui;

namespace {
// A width × height frame of one straight RGBA colour, rows padded to `stride`.
std::vector<std::uint8_t> frame_of(int width, int height, std::size_t stride, std::array<std::uint8_t, 4> rgba) {
    std::vector<std::uint8_t> bytes(stride * height, 0xee);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            std::copy(rgba.begin(), rgba.end(), bytes.begin() + y * stride + x * 4);
    return bytes;
}
}

TEST(MediaSurface, DrawsTheLatestFramePushedFromAnotherThread) {
    headless::Host host;
    auto surface = std::make_shared<MediaSurface>();
    auto w = host.open({40, 40}, [&](Window&, App& app) {
        return div().child(media_surface(app, surface, ObjectFit::Fill).size(20).rounded(3));
    });
    EXPECT_TRUE(w->display_list().all<ImagePrimitive>().empty());  // no frame yet

    auto half_red = frame_of(2, 2, 12, {255, 0, 0, 128});
    std::thread([&] { surface->push_rgba(2, 2, half_red, 12); }).join();
    w->run_until_idle();  // draws only because the push asked for a redraw
    auto images = w->display_list().all<ImagePrimitive>();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0]->image->width, 2);
    EXPECT_EQ(images[0]->radii, Corners<float>::all(3));
    EXPECT_EQ(images[0]->image->pixels[0], 0x80800000u);  // premultiplied: red at half alpha
}

TEST(MediaSurface, ReusesABufferOnceNoDrawnFrameHoldsIt) {
    auto surface = std::make_shared<MediaSurface>();
    auto blue = frame_of(4, 1, 16, {0, 0, 255, 255});
    surface->push_rgba(4, 1, blue, 16);
    surface->push_rgba(4, 1, blue, 16);
    auto held = surface->frame();  // as a drawn display list holds it
    surface->push_rgba(4, 1, blue, 16);  // the spare is free: written in place
    surface->push_rgba(4, 1, blue, 16);  // the spare is `held`: a new buffer
    EXPECT_NE(surface->frame().get(), held.get());
    EXPECT_EQ(held->pixels[0], 0xff0000ffu);  // the held frame was not written over
    auto latest = surface->frame().get();
    held.reset();
    surface->push_rgba(4, 1, blue, 16);
    surface->push_rgba(4, 1, blue, 16);
    EXPECT_EQ(surface->frame().get(), latest);  // round again into the same buffers
    EXPECT_EQ(surface->frame_count(), 6u);
}

TEST(MediaSurface, FramesTooShortForTheirSizeAreDropped) {
    auto surface = std::make_shared<MediaSurface>();
    std::vector<std::uint8_t> short_frame(10);
    surface->push_rgba(2, 2, short_frame, 8);
    surface->push_rgba(4, 1, std::vector<std::uint8_t>(16), 8);  // stride below the width
    EXPECT_EQ(surface->frame(), nullptr);
    EXPECT_EQ(surface->frame_count(), 0u);
}
