/*
 * Checks the icon set as data and as pictures: names map to icons and back, each SVG keeps one
 * strict form, and the redrawn shapes look like the drawings they come from. The tests walk all
 * values below icon_count, so a new icon is covered without a change here unless it needs a circle
 * or a rect of its own. The last test switches the locale of the whole process and has to put it
 * back.
 */
#include "ui/icons/icon_name.h"

#include "gui/image.h"
#include "ui/icons/redraw.h"
#include "ui/kit/icon.h"

#include "fixtures/comma_locale.h"
#include "fixtures/occurrences.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace zorv_ui::icons;
using zorv_test::occurrences;

// Lookup neither trims nor folds case, nor does it take an underscore for a hyphen.
TEST(IconName, NamesAreExactAndInverse) {
    EXPECT_EQ(from_name("x"), IconName::X);
    for (auto text : {"X", " x", "arrow_right", "", "x "})
        EXPECT_FALSE(from_name(text)) << text;
    for (std::size_t i = 0; i < icon_count; ++i) {
        auto icon = static_cast<IconName>(i);
        EXPECT_EQ(from_name(name(icon)), icon);
        if (i > 0) {
            // Names rise strictly in enum order, so no two icons can share one, and a new icon
            // must be inserted at its alphabetical place.
            EXPECT_LT(name(static_cast<IconName>(i - 1)), name(icon));
        }
    }
    EXPECT_EQ(name(IconName::Yen), "yen");
    EXPECT_EQ(name(IconName::MessageAlert), "message-alert");
}

TEST(IconName, EverySvgHasTheOneRootFormAndOnePath) {
    std::string_view const root =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" fill="none" stroke="#000" stroke-width="1.75" stroke-linecap="round" stroke-linejoin="round">)";
    for (std::size_t i = 0; i < icon_count; ++i) {
        auto icon = static_cast<IconName>(i);
        auto text = svg(icon);
        SCOPED_TRACE(name(icon));
        EXPECT_EQ(text.substr(0, root.size()), root);
        EXPECT_EQ(occurrences(text, "stroke-width=\"1.75\""), 1u);
        EXPECT_EQ(occurrences(text, "\n"), 0u);
        EXPECT_EQ(occurrences(text, "<path "), 1u);
        // Camera may keep one circle and Sidebar one rect beside the path; these are the same two
        // icons for which the locale test passes true to redrawn.
        EXPECT_EQ(occurrences(text, "<circle "), icon == IconName::Camera ? 1u : 0u);
        EXPECT_EQ(occurrences(text, "<rect "), icon == IconName::Sidebar ? 1u : 0u);
        EXPECT_EQ(text.substr(text.size() - 6), "</svg>");
        EXPECT_LT(text.size(), 1000u);
    }
}

// librsvg draws each redrawn icon and the package's own drawing (at the same stroke): the
// masks must agree, so joining the shapes into one path changed nothing that shows.
TEST(IconName, RedrawnIconsDrawLikeThePackage) {
    constexpr int size = 48;
    for (std::size_t i = 0; i < icon_count; ++i) {
        auto icon = static_cast<IconName>(i);
        SCOPED_TRACE(name(icon));
        std::string original(drawing_source(icon));
        // Both drawings need the same colour and stroke width before their pixels can be compared.
        // If an attribute is absent, find returns npos and replace throws std::out_of_range, so a
        // changed source drawing fails the test instead of being compared at the wrong stroke.
        for (auto [from, to] : {std::pair<std::string, std::string>{"stroke=\"currentColor\"", "stroke=\"#000\""},
                                {"stroke-width=\"2\"", "stroke-width=\"1.75\""}})
            original.replace(original.find(from), from.size(), to);
        auto ours = gui::render_svg(svg(icon), size, size);
        auto theirs = gui::render_svg(original, size, size);
        ASSERT_TRUE(ours && theirs);
        long differing = 0, inked = 0;
        for (std::size_t p = 0; p < (*ours)->pixels.size(); ++p) {
            // The top byte is the pixel's alpha, which is enough to compare the masks.
            int a = static_cast<int>((*ours)->pixels[p] >> 24), b = static_cast<int>((*theirs)->pixels[p] >> 24);
            inked += b > 0;
            // Edges may be smoothed a little differently, so a pixel counts as differing only when
            // its alpha is off by more than 64 of 255.
            differing += std::abs(a - b) > 64;
        }
        // Two blank pictures would agree perfectly; this makes sure that something was drawn.
        EXPECT_GT(inked, 40);
        // The allowance grows with the ink: 500 inked pixels allow 500 / 50 + 2 = 12 differing
        // ones.
        EXPECT_LE(differing, inked / 50 + 2);
    }
}


// Icons are redrawn and their stroke written on first use, after the window host has taken
// the desktop's locale: a decimal-comma locale must give the very drawings C gives. The
// installed de_DE and fr_FR are tried (scripts/setup generates them); without either, a
// comma locale made for the test stands in.
TEST(IconName, DecimalCommaLocalesDrawEveryIconAsC) {
    // Collected before any setlocale call, while the program is still in the C locale it starts
    // in. The stroke of 1.5 has a fraction on purpose, since a whole number would look the same in
    // a comma locale.
    std::vector<std::string> under_c;
    for (std::size_t i = 0; i < icon_count; ++i)
        under_c.push_back(zorv_ui::kit::icon::svg_with_stroke(static_cast<IconName>(i), 1.5f));
    // Calls redrawn directly so that numbers are read and written again under the current locale.
    // A failed ASSERT leaves just this lambda, so the caller still gets to restore the C locale.
    auto same_as_c = [&] {
        for (std::size_t i = 0; i < icon_count; ++i) {
            auto icon = static_cast<IconName>(i);
            SCOPED_TRACE(name(icon));
            auto again = redrawn(drawing_source(icon), icon == IconName::Camera || icon == IconName::Sidebar);
            EXPECT_EQ(again, svg(icon));
            EXPECT_EQ(zorv_ui::kit::icon::svg_with_stroke(icon, 1.5f), under_c[i]);
            auto here = gui::render_svg(again, 24, 24);
            ASSERT_TRUE(here);
            EXPECT_EQ((*here)->pixels, (*gui::render_svg(svg(icon), 24, 24))->pixels);
        }
    };
    int tried = 0;
    for (char const* locale : {"de_DE.UTF-8", "fr_FR.UTF-8"}) {
        // setlocale returns null and changes nothing when the locale is not installed.
        if (!std::setlocale(LC_ALL, locale))
            continue;
        ++tried;
        SCOPED_TRACE(locale);
        same_as_c();
        // The locale belongs to the whole process; left in place, it would reach the next round
        // and later tests.
        std::setlocale(LC_ALL, "C");
    }
    if (tried > 0)
        return;
    zorv_test::CommaNumbers comma;
    if (!comma.ready())
        GTEST_SKIP() << "no decimal-comma locale: neither de_DE.UTF-8, fr_FR.UTF-8 nor localedef";
    same_as_c();
}

}
