/*
 * Checks how pictures get from a file or an SVG text to the pixels of a headless window: the
 * decoding, the caches that hold the results, and what a box shows while a load is pending or has
 * failed. The tests write PNGs to the temp folder or read fixtures, open a window whose builder
 * asks for them, then look at the display list, the raster or the size of the cache. A load does
 * not finish inside the frame that asks for it; the app's queues have to run first, which opening
 * a window and run_until_idle both do.
 */
#include "gui/headless/host.h"
#include "gui/image.h"
#include "fixtures/folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace gui;

namespace {
// The process id keeps test programs that run at the same time off one another's files. Within one
// process the name alone tells files apart, so tests pass different ones.
std::string temp_path(std::string const& name) {
    return (std::filesystem::temp_directory_path() / ("gui-test-" + std::to_string(getpid()) + "-" + name)).string();
}

// A picture 3 wide and 2 high in one colour; the caller removes the file. The Contain check below
// counts on this shape.
void write_png(std::string const& path, std::uint32_t argb) {
    headless::Raster r{3, 2, std::vector<std::uint32_t>(6, argb)};
    auto png = headless::encode_png(r);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<char const*>(png->data()), png->size());
}
}

TEST(Image, FilesLoadOnThePoolThenRedrawAndFailuresAreKept) {
    headless::Host host;
    auto good = temp_path("good.png"), bad = temp_path("bad.png");
    write_png(good, 0xff00ff00);
    std::ofstream(bad) << "not a picture";
    // A frame adds one look per path, the good one first. Four looks in total therefore mean that
    // the two loads led to a single redraw.
    std::vector<std::string> looks;
    auto w = host.open({100, 100}, [&](Window&, App& app) {
        auto& cache = app.global<ImageCache>();
        auto root = div().flex_row();
        for (auto const& path : {good, bad}) {
            auto status = cache.status(app, path);
            if (auto* loaded = std::get_if<ImageLoaded>(&status)) {
                looks.push_back("picture");
                root.child(image(loaded->image, ObjectFit::Contain).id("pic").size(30).rounded(4));
            } else {
                looks.push_back(std::holds_alternative<ImageLoading>(status) ? "loading" : "failed");
            }
        }
        return root;
    });
    // The first frame asked; the loads ran when the host ran the queues, and redrew.
    EXPECT_EQ(looks, (std::vector<std::string>{"loading", "loading", "picture", "failed"}));
    auto images = w->display_list().all<ImagePrimitive>();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0]->image->width, 3);
    EXPECT_EQ(images[0]->radii, Corners<float>::all(4));
    // Contain keeps the 3:2 picture whole inside the 30 px box.
    auto raster = w->raster();
    EXPECT_EQ(raster.pixel(15, 15), 0xff00ff00u);
    // At 30 px wide the 3:2 picture is 20 px high and sits in rows 5 to 24, so row 2 shows the
    // white window above it.
    EXPECT_EQ(raster.pixel(15, 2), 0xffffffffu);
    std::remove(good.c_str());
    std::remove(bad.c_str());
}

TEST(Image, SvgIsDrawnAsAMaskOfItsColour) {
    headless::Host host;
    std::string icon = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect x="0" y="0" width="5" height="10" fill="black"/></svg>)";
    // The view box of 10 units is drawn at 20 px, so the rectangle of 5 units covers columns 0 to
    // 9. Its black fill gives way to the red passed here.
    auto w = host.open({40, 20}, [&](Window&, App&) { return div().child(svg(icon, rgb(0xff0000)).size(20)); });
    auto raster = w->raster();
    EXPECT_EQ(raster.pixel(4, 10), 0xffff0000u);   // the left half, tinted
    EXPECT_EQ(raster.pixel(15, 10), 0xffffffffu);  // the right half is empty
    EXPECT_FALSE(render_svg("<not svg", 4, 4));
}

TEST(Image, SvgBoxesOfOneTextAndSizeShareOneRasterWithinABudget) {
    headless::Host host;
    std::string const icon = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect width="10" height="10"/></svg>)";
    std::string const broken = "<not svg";
    auto w = host.open({200, 40}, [&](Window&, App&) {
        auto row = div().flex_row();
        for (int i = 0; i < 12; ++i)
            row.child(svg(icon, rgb(0x0000ff)).size(10));
        return row.child(svg(icon, std::nullopt).size(20)).child(svg(broken, std::nullopt).size(10)).child(svg(broken, std::nullopt).size(10));
    });
    auto& rasters = host.app().global<SvgRasters>();
    // Twelve boxes at 10 px, one at 20 px, and the text that can't be rendered, kept as nothing.
    EXPECT_EQ(rasters.size(), 3u);
    // The 12 + 1 good boxes paint an image each; the two broken ones share one kept entry and
    // paint nothing.
    EXPECT_EQ(w->display_list().all<ImagePrimitive>().size(), 13u);
    EXPECT_EQ(w->raster().pixel(115, 5), 0xff0000ffu);  // the last of the tinted twelve

    // A budget of 150 pixels holds the 10 px raster (100) but not both.
    SvgRasters small(150);
    auto first = small.rendered(icon, 10, 10);
    ASSERT_TRUE(first);
    EXPECT_EQ(small.rendered(icon, 10, 10), first);  // the same raster, not rendered again
    // 100 + 144 = 244 pixels is over the budget of 150, while 144 alone fits.
    ASSERT_TRUE(small.rendered(icon, 12, 12));       // 144 more: the 10 px one goes
    EXPECT_EQ(small.size(), 1u);
    // Text and size are the same as for first, so the pixels would be too: the inequality is about
    // identity, not content.
    EXPECT_NE(small.rendered(icon, 10, 10), first);  // rendered anew
}

namespace {
// The file's bytes as they are. A file that can't be opened gives an empty vector, which then
// shows up as a failed decode in the test.
std::vector<unsigned char> fixture(char const* name) {
    std::ifstream in(zorv_fixtures::folder() + "/gui/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
// Colours are 0xAARRGGBB. The limits are loose because JPEG is lossy and does not give back an
// exact 255 or 0.
bool is_red(std::uint32_t argb) { return ((argb >> 16) & 0xff) > 200 && (argb & 0xff) < 60; }
bool is_blue(std::uint32_t argb) { return (argb & 0xff) > 200 && ((argb >> 16) & 0xff) < 60; }
}

// oriented.jpg is 4×2 (red left, blue right) with EXIF orientation 6: shown upright it is
// 2×4 with red on top. animated.gif has a red frame, then a blue one.
TEST(Image, DecodingTurnsPicturesUprightAndTakesTheFirstFrame) {
    auto upright = decode_image(fixture("oriented.jpg"));
    ASSERT_TRUE(upright) << upright.error().to_string();
    auto const& jpeg = **upright;
    ASSERT_EQ(jpeg.width, 2);
    ASSERT_EQ(jpeg.height, 4);
    EXPECT_TRUE(is_red(jpeg.pixels[0]));
    // Pixels are stored row by row, so in a picture 2 wide and 4 high index 7 (3 * 2 + 1) is the
    // bottom right one.
    EXPECT_TRUE(is_blue(jpeg.pixels[7]));

    auto first = decode_image(fixture("animated.gif"));
    ASSERT_TRUE(first) << first.error().to_string();
    EXPECT_EQ((*first)->width, 4);
    EXPECT_EQ((*first)->height, 2);
    for (auto p : (*first)->pixels)
        EXPECT_TRUE(is_red(p));

    auto bad = decode_image({'n', 'o', 'p', 'e'});
    ASSERT_FALSE(bad);
    // rfind with position 0 is a test for a prefix; what follows it in the message is left open.
    EXPECT_EQ(bad.error().to_string().rfind("the picture could not be decoded", 0), 0u) << bad.error().to_string();
}

namespace {
// A 400 × 300 picture: red left half, blue right half.
std::string halves_png(std::string const& name) {
    auto path = temp_path(name);
    headless::Raster r{400, 300, std::vector<std::uint32_t>(400 * 300)};
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            r.pixels[y * 400 + x] = x < 200 ? 0xffff0000u : 0xff0000ffu;
    auto png = headless::encode_png(r);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<char const*>(png->data()), png->size());
    return path;
}
}

// The box is 200 × 100 in device pixels and the file is 4:3. Cover scales to 200 × 150 and cuts 50
// rows; Contain is bound by the height, and 400 * 100 / 300 gives 133. The first and last pixels
// show that both halves are still there.
TEST(Image, FilesAreDecodedAtTheDeviceSizeOfTheirBox) {
    struct Case {
        ObjectFit fit;
        int width, height;  // of the decoded picture for a 100 × 50 box at scale 2
    } const cases[] = {
        {ObjectFit::Cover, 200, 100},   // the centre cut to the box's shape
        {ObjectFit::Contain, 133, 100}, // the whole picture inside 200 × 100
        {ObjectFit::Fill, 200, 100},
    };
    auto path = halves_png("halves.png");
    for (auto const& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fit));
        // A new host per case has its own app, so no picture decoded for an earlier fit is in its
        // cache.
        headless::Host host;
        WindowOptions options;
        options.scale_factor = 2;
        auto w = host.open({200, 100}, [&](Window&, App& app) { return div().child(image_file(app, path, c.fit).w(100).h(50)); },
                           options);
        auto images = w->display_list().all<ImagePrimitive>();
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0]->image->width, c.width);
        EXPECT_EQ(images[0]->image->height, c.height);
        EXPECT_EQ(images[0]->fit, c.fit);
        EXPECT_TRUE(is_red(images[0]->image->pixels[0]));
        EXPECT_TRUE(is_blue(images[0]->image->pixels.back()));
    }
    std::remove(path.c_str());
}

// The builder reads side by reference, so changing it and asking for a refresh gives the next
// frame another box size and with it another request to the cache.
TEST(Image, AResizedBoxShowsTheOldSizeUntilTheNewOneIsIn) {
    headless::Host host;
    auto path = halves_png("resized.png");
    float side = 100;
    auto w = host.open({200, 200}, [&](Window&, App& app) {
        return div().child(image_file(app, path, ObjectFit::Cover).size(side));
    });
    ASSERT_EQ(w->display_list().all<ImagePrimitive>().size(), 1u);
    side = 50;
    w->window().refresh();
    w->window().draw();  // one frame, before the pool has run the new load
    auto images = w->display_list().all<ImagePrimitive>();
    ASSERT_EQ(images.size(), 1u);
    // Still the 100 px decode, scaled down into the 50 px box.
    EXPECT_EQ(images[0]->image->width, 100);
    EXPECT_EQ(images[0]->bounds.size.width, 50);
    w->run_until_idle();
    EXPECT_EQ(w->display_list().all<ImagePrimitive>()[0]->image->width, 50);
    // The sizes are separate entries, and the old one stays after the new one is in.
    EXPECT_EQ(host.app().global<ImageCache>().size(), 2u);
    std::remove(path.c_str());
}

TEST(Image, UnreadableFilesShowTheirFailureLook) {
    headless::Host host;
    auto bad = temp_path("unreadable.png");
    std::ofstream(bad) << "not a picture";
    auto w = host.open({100, 100}, [&](Window&, App& app) {
        // The last argument builds what stands in for a picture that failed; finding the bounds of
        // "broken" proves that it was laid out.
        return div().child(image_file(app, bad, ObjectFit::Cover, [] { return Element(div().id("broken").size(20)); }).size(40));
    });
    EXPECT_TRUE(w->bounds("broken"));
    EXPECT_TRUE(w->display_list().all<ImagePrimitive>().empty());
    std::remove(bad.c_str());
}

TEST(Image, TheCacheDropsTheLeastRecentlyAskedPicturesPastItsBudget) {
    headless::Host host;
    auto path = halves_png("budget.png");
    auto& app = host.app();
    // The budget is counted in pixels: 20000 here. 100² + 99² = 19801 fits; 98² = 9604 more makes
    // 29405, so the oldest goes and 19405 is left. The reference to the cache is taken after this
    // call so that it means the new one.
    app.set_global(ImageCache(2 * 100 * 100));  // room for two 100 × 100 pictures
    auto& cache = app.global<ImageCache>();
    // Fill makes the decoded picture exactly side × side; another fit could bring in the file's
    // 4:3 shape and upset the sums.
    auto ask = [&](int side) { return cache.status(app, ImageRequest{path, side, side, ObjectFit::Fill}); };
    for (int side : {100, 99, 98}) {
        (void)ask(side);
        // Finishing each load before the next request keeps the order of use plain: 100, 99, 98.
        app.run_until_idle();
    }
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<ImageLoaded>(ask(98)));
    EXPECT_TRUE(std::holds_alternative<ImageLoaded>(ask(99)));
    // Asked last, because this starts a load again, and its result would push out another picture.
    EXPECT_TRUE(std::holds_alternative<ImageLoading>(ask(100)));  // gone, asked again
    std::remove(path.c_str());
}
