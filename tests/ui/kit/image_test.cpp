/*
 * Checks how a picture picks one of its copies, how it resolves them from a file record, and what
 * is drawn while files load or fail. The first tests call the choice and the resolving directly.
 * The others write small one-colour PNG files, a different colour for each copy, so the colour
 * found in the display list tells which copy is on screen. Loading finishes in run_until_idle,
 * while a bare draw shows the state before that.
 */
#include "ui/kit/image.h"

#include "gui/headless/host.h"
#include "gui/headless/raster.h"
#include "gui/image.h"
#include "gui/window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace zorv_ui::kit;
using image::Fit;

namespace {

image::Sources const all{"original", "display", "thumbnail"};
image::Sources const no_display{"original", {}, "thumbnail"};
image::Sources const no_thumbnail{"original", "display", {}};

}

// The drawn length of the longest side in device pixels is the box's factor × the ratio × that
// side. The thumbnail is enough up to 512, or up to the picture's own longest side when that is
// smaller. For 300 × 200 in 150 × 100 this gives 0.5 × 2 × 300 = 300, just within; in 151 × 101
// cover takes 101 / 200 = 0.505, giving 303, so the display copy is wanted. A missing copy falls
// to the next larger one.
TEST(KitImage, WantsTheSmallestCopySharpEnough) {
    struct Case {
        char const* what;
        image::Sources sources;
        image::PixelSize pixels;
        gui::Size bounds;
        Fit fit;
        char const* wanted;
    } const cases[] = {
        // 2 × 0.05 × 4000 = 400 <= 512.
        {"200 wide at ratio 2", all, {4000, 3000}, {200, 150}, Fit::Cover, "thumbnail"},
        // 2 × 0.075 × 4000 = 600 > 512.
        {"300 wide at ratio 2", all, {4000, 3000}, {300, 225}, Fit::Cover, "display"},
        {"300 wide without a display copy", no_display, {4000, 3000}, {300, 225}, Fit::Cover, "original"},
        {"no thumbnail", no_thumbnail, {4000, 3000}, {20, 15}, Fit::Cover, "display"},
        // A small picture: the limit is its longest side, 300.
        {"small picture at its limit", all, {300, 200}, {150, 100}, Fit::Cover, "thumbnail"},
        {"small picture past its limit", all, {300, 200}, {151, 101}, Fit::Cover, "display"},
        // A wide picture in a tall box: cover takes the larger factor (2 × 0.1 × 4000 =
        // 800), contain the smaller (2 × 0.05 × 4000 = 400).
        {"wide in tall, cover", all, {4000, 1000}, {200, 100}, Fit::Cover, "display"},
        {"wide in tall, contain", all, {4000, 1000}, {200, 100}, Fit::Contain, "thumbnail"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(image::wanted_copy(c.sources, c.pixels, c.bounds, 2, c.fit), c.wanted);
    }
}

TEST(KitImage, PictureOfAFileResolvesWhatItCan) {
    using zorv_core::files::Hash;
    // The result of from_str is dereferenced unchecked, so the text has to be a valid hash: 64
    // characters, here one hex digit repeated. That digit then identifies the copy in the
    // resolver.
    auto h = [](char c) { return *Hash::from_str(std::string(64, c)); };
    zorv_core::files::FileRef file{h('a'), "cat.png", "image/png", 10, 0, 200, zorv_core::files::FileCopy{h('b'), 5},
                                   zorv_core::files::FileCopy{h('c'), 2}};
    auto resolve = [](Hash const& hash) -> std::optional<std::string> {
        if (hash.text()[0] == 'c')
            return std::nullopt;  // the thumbnail is not on disk
        return "/kept/" + hash.text().substr(0, 1);
    };
    auto p = Picture::of_file(file, resolve);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->sources.original, "/kept/a");
    EXPECT_EQ(p->sources.display, "/kept/b");
    EXPECT_FALSE(p->sources.thumbnail);
    ASSERT_TRUE(p->pixel_size);
    EXPECT_EQ(p->pixel_size->width, 1u);  // a zero side is raised to 1
    // Both sides are needed: with the height unset, the width alone gives no size.
    file.height.reset();
    EXPECT_FALSE(Picture::of_file(file, resolve)->pixel_size);
    // A thumbnail that does not resolve only leaves its place empty, but when nothing resolves
    // there is no picture at all.
    EXPECT_FALSE(Picture::of_file(file, [](Hash const&) -> std::optional<std::string> { return std::nullopt; }));
}

namespace {

// Writes an 8 × 6 PNG (48 pixels) of one colour and returns its path; the caller removes the file.
// The process id in the name keeps test processes running side by side from overwriting each
// other's files. The stream is a temporary, so it is flushed and closed before the path is
// returned.
std::string temp_png(std::string const& name, std::uint32_t argb) {
    auto path = (std::filesystem::temp_directory_path() / ("kit-image-" + std::to_string(getpid()) + "-" + name)).string();
    gui::headless::Raster r{8, 6, std::vector<std::uint32_t>(48, argb)};
    auto png = gui::headless::encode_png(r);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<char const*>(png->data()), png->size());
    return path;
}

Image image_of(Picture picture, float width) {
    Image img;
    img.picture = std::move(picture);
    img.width = width;
    return img;
}

// Gives 0 when no image or more than one is drawn, so a test colour must not be 0. One pixel is
// enough because the files are of a single colour.
std::uint32_t drawn_colour(gui::headless::TestWindow& w) {
    auto images = w.display_list().all<gui::ImagePrimitive>();
    return images.size() == 1 ? images[0]->image->pixels[0] : 0;
}

}

TEST(KitImage, KeepsTheCopyItShowedWhileABetterOneLoads) {
    gui::headless::Host host;
    auto thumb = temp_png("thumb.png", 0xffff0000), display = temp_png("display.png", 0xff00ff00),
         original = temp_png("original.png", 0xff0000ff), other = temp_png("other.png", 0xff00ffff);
    float width = 200;
    // The stated size, not the 8 × 6 of the files, drives the choice: at ratio 2, a width of 200
    // needs 400 pixels (thumbnail) and 300 needs 600 (display copy).
    Picture picture = Picture{{original, display, thumb}, {}}.pixels(4000, 3000);
    gui::WindowOptions options;
    options.scale_factor = 2;
    auto w = host.open({400, 400}, [&](gui::Window& win, gui::App& app) {
        return gui::div().child(image_of(picture, width).render(win, app));
    }, options);
    // The height comes from the stated shape: 200 × 3000 / 4000 = 150.
    EXPECT_EQ(w->bounds("image")->size.height, 150);
    EXPECT_EQ(drawn_colour(*w), 0xffff0000u);  // the thumbnail

    width = 300;
    w->window().refresh();
    w->window().draw();  // the new bounds are seen
    w->window().draw();  // the display copy is wanted and starts loading
    EXPECT_EQ(drawn_colour(*w), 0xffff0000u);  // still the thumbnail
    w->run_until_idle();
    EXPECT_EQ(drawn_colour(*w), 0xff00ff00u);

    // Another picture under the same id never shows this one's copy.
    picture = Picture{{other, {}, {}}, {}}.pixels(100, 100);
    w->window().refresh();
    // Only a draw, without run_until_idle, so the new file is still loading and the frame has to
    // be empty rather than show the old copy.
    w->window().draw();
    EXPECT_EQ(drawn_colour(*w), 0u);
    w->run_until_idle();
    EXPECT_EQ(drawn_colour(*w), 0xff00ffffu);
    for (auto const& p : {thumb, display, original, other})
        std::remove(p.c_str());
}

TEST(KitImage, APictureOfUnknownSizeDrawsItsOriginal) {
    gui::headless::Host host;
    auto thumb = temp_png("u-thumb.png", 0xffff0000), original = temp_png("u-original.png", 0xff0000ff);
    auto w = host.open({400, 400}, [&](gui::Window& win, gui::App& app) {
        // Without a size there is nothing to compare with the limit, so the thumbnail is passed
        // over although 80 wide is small.
        return gui::div().child(image_of(Picture{{original, {}, thumb}, {}}, 80).render(win, app));
    });
    EXPECT_EQ(drawn_colour(*w), 0xff0000ffu);
    EXPECT_EQ(w->bounds("image")->size.height, 60);  // the 8 × 6 file's shape
    std::remove(thumb.c_str());
    std::remove(original.c_str());
}

TEST(KitImage, AnUnreadableFileShowsItsIconAboveItsCutName) {
    gui::headless::Host host;
    auto w = host.open({400, 400}, [&](gui::Window& win, gui::App& app) {
        // The name is 84 characters long in a box 120 wide, so it has to be cut to stay inside the
        // edges checked below.
        return gui::div().child(image_of(Picture{{"/no/such/file.png", {}, {}}, {}}.pixels(400, 300), 120)
                                    .named(std::string(80, 'n') + ".png", zorv_ui::icons::IconName::File)
                                    .render(win, app));
    });
    auto box = *w->bounds("image"), name = *w->bounds("unreadable-name");
    EXPECT_LE(name.right(), box.right());
    EXPECT_GE(name.left(), box.left());
    auto t = Theme::of(w->window(), host.app());
    auto runs = w->display_list().all<gui::GlyphRunPrimitive>();
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs.back()->color, t.muted);
    EXPECT_EQ(runs.back()->glyphs.back().id, 0x2026u);  // ends with the ellipsis
    auto icons = w->display_list().all<gui::ImagePrimitive>();
    ASSERT_EQ(icons.size(), 1u);
    // Half a pixel of overlap is allowed for rounding in the layout.
    EXPECT_LT(icons[0]->bounds.bottom(), name.top() + 0.5f);
    EXPECT_EQ(icons[0]->bounds.size.width, 22);
}
