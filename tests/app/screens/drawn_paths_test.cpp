// The drawn pictures of the screens beside an independent renderer: the welcome's trend
// lines and the transcript's spinner arc, each painted alone on white, against rsvg-convert
// drawing the same path from SVG. They agree loosely: edge pixels may fall either way, so
// what is compared is which pixels carry ink.
#include "app/screens/pictures.h"
#include "app/screens/transcript.h"
#include "fixture.h"
#include "app/store_fixture.h"

#include "gui/color.h"
#include "gui/headless/raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numbers>
#include <sstream>

namespace zorv_mac::screens::drawn_paths_test {
namespace {

using gui::headless::Raster;

std::string hex(gui::Hsla color) {
    auto c = gui::to_rgba(color);
    auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
    return text;
}

std::string points(std::vector<gui::Point> const& at) {
    std::ostringstream d;
    for (std::size_t i = 0; i < at.size(); ++i)
        d << (i ? " L " : "M ") << at[i].x << ' ' << at[i].y;
    return d.str();
}

// The SVG drawn by rsvg-convert at its own size; none when it failed.
std::optional<Raster> rsvg(std::string const& name, gui::Size size, std::string const& body) {
    auto const svg = zorv_test::temp_path(name + ".svg"), png = zorv_test::temp_path(name + ".png");
    std::ofstream(svg) << "<svg xmlns='http://www.w3.org/2000/svg' width='" << size.width << "' height='" << size.height
                       << "'><rect width='100%' height='100%' fill='white'/>" << body << "</svg>";
    if (std::system(("rsvg-convert -o '" + png + "' '" + svg + "'").c_str()) != 0)
        return std::nullopt;
    std::ifstream in(png, std::ios::binary);
    auto decoded = gui::headless::decode_png({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    std::remove(svg.c_str());
    std::remove(png.c_str());
    if (!decoded)
        return std::nullopt;
    return std::move(*decoded);
}

// The element alone on white, at the window's top left.
Raster painted(gui::Size size, std::function<gui::Div(zorv_ui::theme::Theme const&)> draw) {
    gui::headless::Host host;
    auto theme = testing::theme_of(false);
    auto window = host.open(size, [&](gui::Window&, gui::App&) {
        return gui::Element(gui::div().size_full().bg(gui::rgb(0xFFFFFF)).flex().flex_col().child(draw(theme)));
    });
    window->run_until_idle();
    return window->raster();
}

// Pixels inked in one picture and not in the other, over those inked in either. A pixel
// is inked when one of its channels is `depth` or more below white.
double apart(Raster const& ours, Raster const& theirs, int depth) {
    auto inked = [depth](std::uint32_t p) {
        int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
        return 255 - std::min({r, g, b}) >= depth;
    };
    int either = 0, one = 0;
    for (int y = 0; y < ours.height; ++y)
        for (int x = 0; x < ours.width; ++x) {
            bool a = inked(ours.pixel(x, y)), b = inked(theirs.pixel(x, y));
            either += a || b;
            one += a != b;
        }
    return either ? static_cast<double>(one) / either : 1.0;
}

TEST(DrawnPaths, TrendsAgreeWithRsvg) {
    if (!zorv_test::have_tool("rsvg-convert"))
        GTEST_SKIP() << "rsvg-convert is not installed";
    gui::Size const size{300, 60};
    auto const green = pictures::app_color(testing::theme_of(false), "green");
    for (auto const* trend : {&pictures::dock_trend(), &pictures::focus_trend()}) {
        auto ours = painted(size, [&](auto const& theme) { return pictures::trend(*trend, theme); });
        auto const paths = pictures::trend_paths(*trend, {{0, 0}, {size.width, trend->height}});
        std::string body;
        if (!paths.area.empty())
            body += "<path d='" + points(paths.area) + " Z' fill='" + hex(green) + "' fill-opacity='0.16'/>";
        body += "<path d='" + points(paths.line) + "' fill='none' stroke='" + hex(green) +
                "' stroke-width='2' stroke-linecap='butt' stroke-linejoin='miter'/>";
        auto theirs = rsvg(trend->filled ? "focus-trend" : "dock-trend", size, body);
        ASSERT_TRUE(theirs);
        ASSERT_EQ(theirs->width, ours.width);
        // The line: pixels well inked.
        EXPECT_LT(apart(ours, *theirs, 96), 0.15) << (trend->filled ? "focus" : "dock");
        // The faint area under the focus trend, with the line.
        EXPECT_LT(apart(ours, *theirs, 12), 0.08) << (trend->filled ? "focus" : "dock");
    }
}

TEST(DrawnPaths, SpinnerArcAgreesWithRsvg) {
    if (!zorv_test::have_tool("rsvg-convert"))
        GTEST_SKIP() << "rsvg-convert is not installed";
    gui::Size const size{40, 40};
    for (int ms : {0, 300, 700}) {
        gui::headless::Host host;
        auto window = host.open(size, [&](gui::Window&, gui::App&) {
            return gui::Element(gui::div().size_full().bg(gui::rgb(0xFFFFFF)).p(11).child(transcript::spinner(gui::rgb(0x000000)).w(18).h(18)));
        });
        window->run_until_idle();  // the first spinner painted sets the epoch
        window->advance(gui::Duration::ms(ms));
        window->run_until_idle();
        auto ours = window->raster();
        double theta = ms / 900.0 * 2 * std::numbers::pi;
        double const cx = 20, cy = 20, r = 8;
        std::ostringstream d;
        d << "M " << cx + r * std::cos(theta) << ' ' << cy + r * std::sin(theta) << " A 8 8 0 1 1 "
          << cx + r * std::cos(theta + 1.5 * std::numbers::pi) << ' ' << cy + r * std::sin(theta + 1.5 * std::numbers::pi);
        auto theirs = rsvg("spinner", size, "<path d='" + d.str() + "' fill='none' stroke='black' stroke-width='2' stroke-linecap='butt'/>");
        ASSERT_TRUE(theirs);
        EXPECT_LT(apart(ours, *theirs, 96), 0.15) << ms << " ms";
        // A quarter of the circle stays empty: the arc is three quarters, not whole.
        double gap = theta + 1.75 * std::numbers::pi;
        auto const p = ours.pixel(static_cast<int>(cx + r * std::cos(gap)), static_cast<int>(cy + r * std::sin(gap)));
        EXPECT_EQ(p & 0xffffff, 0xffffffu) << ms << " ms";
    }
}

}
}
