/*
 * Checks font registration, Pango shaping, line wrapping and painting with real font files. The
 * helpers build on one another: a font goes into a run, the run into a shaped LineLayout, and that
 * layout into a WrappedLine for the caret and wrapping tests. Text offsets are UTF-8 byte offsets,
 * so the expected numbers count bytes, not characters. The font set is shared by the tests in a
 * process, so the test fonts have to be in place before text is shaped or painted.
 */
#include "gui/fonts.h"
#include "gui/headless/host.h"
#include "gui/pango_shaper.h"

#include "test_fonts.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace gui;

namespace {

Font face(std::string family, int weight = 400, std::vector<FontFeature> features = {}) {
    return Font{std::move(family), {}, weight, false, std::move(features)};
}

// The run's length is in bytes and spans all of `s`. For a line of several runs, each call gets
// just its own piece, as "Bold" (4) and " plain" (6) do for the 10 bytes of "Bold plain".
TextRun run_of(std::string_view s, Font font = {}) { return TextRun{s.size(), std::move(font), black(), {}, {}, {}}; }

LineLayout shape(std::string_view s, Font font = {}, float size = 16) {
    // One shaper serves all calls to this helper, across tests too, so it has to keep up when a
    // test registers other fonts in between.
    static PangoShaper shaper;
    EXPECT_TRUE(test_fonts::use_test_fonts());
    auto run = run_of(s, std::move(font));
    return shaper.shape_line(s, size, std::span(&run, 1));
}

// `s` goes in twice because the glyphs carry only byte offsets: the wrapped line needs the same
// string that was shaped. Rows are 20 px high, and an empty width sets no limit to wrap at.
WrappedLine wrapped(std::string const& s, std::optional<float> width = {}) { return WrappedLine(shape(s), s, width, 20); }

// Reads the starts in the order the layout stores them, which is logical order, so they rise even
// where right-to-left text runs to smaller x.
std::vector<std::size_t> cluster_starts(LineLayout const& layout) {
    std::vector<std::size_t> out;
    for (auto const& r : layout.runs)
        for (auto const& g : r.glyphs)
            out.push_back(g.index);
    return out;
}

float advance_of(std::string_view s, Font font = {}) { return shape(s, std::move(font)).width; }

}

TEST(FontFiles, ABadFileFailsNamingItAndAddsNothing) {
    // The good file comes first, so the error has to name the second path and not simply the first
    // one given.
    auto missing = register_font_files({test_fonts::geist_file("geist-sans/Geist-Regular.ttf"), std::filesystem::path("/nonexistent/Face.ttf")});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().to_string(), "add font /nonexistent/Face.ttf: no such font file");

    auto not_font = std::filesystem::temp_directory_path() / ("gui-not-a-font-" + std::to_string(::getpid()) + ".ttf");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // fontconfig reads the file.
    std::ofstream(not_font) << "plain text";
    auto bad = register_font_files({not_font});
    ASSERT_FALSE(bad);
    // `what()` is the bare reason; `to_string()` puts the step and the path in front of it, as the
    // other checks here show.
    EXPECT_EQ(bad.error().what(), "not a font fontconfig can read");

    // A bad file after a good one: the good one is taken back, the set before stays.
    ASSERT_TRUE(test_fonts::use_test_fonts());
    // Geist Thin has to be absent beforehand, or finding it absent after the failed call would
    // prove nothing about the good file being taken back.
    ASSERT_FALSE(has_font_family("Geist Thin"));
    auto const generation = font_generation();
    auto after_good = register_font_files({test_fonts::geist_file("geist-sans/Geist-Thin.ttf"), not_font});
    // Removed once the last registration has read it and before the assertion below, which would
    // leave the test early on failure.
    std::filesystem::remove(not_font);
    ASSERT_FALSE(after_good);
    EXPECT_EQ(after_good.error().to_string(), "add font " + not_font.string() + ": not a font fontconfig can read");
    EXPECT_FALSE(has_font_family("Geist Thin"));
    EXPECT_TRUE(has_font_family("Geist"));
    EXPECT_TRUE(has_font_family("Geist Mono"));
    EXPECT_GT(font_generation(), generation) << "shapers reload the set put back";
}

TEST(PangoShaper, ShapesGeistWithGlyphIndicesAndFractionalAdvances) {
    auto line = shape("Hello");
    ASSERT_EQ(cluster_starts(line), (std::vector<std::size_t>{0, 1, 2, 3, 4}));
    ASSERT_EQ(line.fonts.size(), 1u);
    auto const& glyphs = line.runs[0].glyphs;
    EXPECT_NE(glyphs[0].id, static_cast<std::uint32_t>('H'));  // a glyph index, not the scalar
    EXPECT_EQ(glyphs[2].id, glyphs[3].id);                     // both "l"
    float x = 0;
    // Each glyph's x must be the sum of the advances before it, and the line's width the sum of
    // them all, so no gap or rounding creeps in between glyphs.
    for (auto const& g : glyphs) {
        EXPECT_FLOAT_EQ(g.x, x);
        x += g.advance;
    }
    EXPECT_FLOAT_EQ(line.width, x);
    EXPECT_GT(line.ascent, 10);
    EXPECT_GT(line.descent, 2);
    EXPECT_NEAR(shape("Hello", {}, 32).width, 2 * line.width, 0.01);  // no hinting: widths scale
}

TEST(PangoShaper, FaceChoiceFollowsWeightFamilyAndFeatures) {
    EXPECT_GT(advance_of("Weight", face("Geist", 700)), advance_of("Weight", face("Geist", 400)));
    // Geist Mono: every glyph the same advance.
    auto mono = shape("il WM", face("Geist Mono"));
    // The text mixes narrow letters, wide letters and a space, so equal advances can't come from a
    // proportional face chosen by mistake.
    for (auto const& g : mono.runs[0].glyphs)
        EXPECT_FLOAT_EQ(g.advance, mono.runs[0].glyphs[0].advance);
    // Tabular figures make "1" as wide as "0".
    Font tabular = face("Geist", 400, {{"tnum", 1}});
    // The default figures must differ in width first; only then does the equality below show that
    // the feature reached the shaper.
    EXPECT_NE(advance_of("1"), advance_of("0"));
    EXPECT_FLOAT_EQ(advance_of("1", tabular), advance_of("0", tabular));
}

TEST(PangoShaper, MarksJoinTheirBaseInOneCluster) {
    // The hex escape ends at "z" because that is no hex digit. The accent takes bytes 2 and 3, so
    // "z" starts at 4 and no cluster starts at 2.
    auto line = shape("ae\xCC\x81z");  // "e" and a combining acute accent
    EXPECT_EQ(cluster_starts(line), (std::vector<std::size_t>{0, 1, 4}));
    if (!test_fonts::has_emoji_font())
        GTEST_SKIP() << "no Noto Color Emoji";
    // The thumb and its modifier take 4 + 4 bytes, 1 to 9. The family is three emoji of 4 bytes
    // and two joiners of 3, 18 in all, 10 to 28.
    auto emoji = shape("a👍🏽b👨‍👩‍👧c");  // a modifier and a joined family are one glyph each
    EXPECT_EQ(cluster_starts(emoji), (std::vector<std::size_t>{0, 1, 9, 10, 28}));
    EXPECT_EQ(emoji.fonts.size(), 2u);  // Geist, and the emoji face it fell back to
}

TEST(PangoShaper, RightToLeftClustersRunLeftward) {
    auto line = shape("ab שלום");
    auto const& glyphs = line.runs[0].glyphs;
    // Three glyphs for "ab " and four Hebrew letters, all in one run although the direction
    // changes inside it. Glyph 3 is the first Hebrew letter, the rightmost of its word.
    ASSERT_EQ(glyphs.size(), 7u);
    EXPECT_TRUE(glyphs[3].rtl);
    for (std::size_t i = 4; i < glyphs.size(); ++i)
        EXPECT_LT(glyphs[i].x, glyphs[i - 1].x);  // logical order, visual x falls
    EXPECT_FALSE(glyphs[0].rtl);
    EXPECT_LT(glyphs[0].x, glyphs[1].x);
}

TEST(PangoShaper, RunsSplitByByteLengthsKeepTheirFonts) {
    PangoShaper shaper;
    ASSERT_TRUE(test_fonts::use_test_fonts());
    std::string s = "Bold plain";
    TextRun runs[] = {run_of("Bold", face("Geist", 700)), run_of(" plain")};
    auto line = shaper.shape_line(s, 16, runs);
    ASSERT_EQ(line.runs.size(), 2u);
    EXPECT_EQ(line.runs[0].glyphs.size(), 4u);
    EXPECT_EQ(line.runs[1].glyphs.size(), 6u);
    EXPECT_EQ(line.fonts.size(), 2u);
    // Glyph 1 of the second run is the "p"; glyph 0 is the space.
    EXPECT_NE(line.runs[0].glyphs[0].font, line.runs[1].glyphs[1].font);
}

TEST(PangoShaper, InvalidTextGivesAnEmptyLayout) {
    // The byte 0xFF never occurs in UTF-8. The valid "a" before it is dropped too: the line comes
    // back empty rather than cut short.
    auto line = shape("a\xFF");
    EXPECT_TRUE(line.runs.empty());
    EXPECT_EQ(line.width, 0);
}

TEST(PangoWrappedLine, HitTestsRoundTripWithCaretPositions) {
    struct Case { char const* name; std::string text; std::optional<float> width; } const cases[] = {
        {"latin", "Hello, world", {}},
        {"cjk", "日本語のテキスト", {}},
        {"emoji", "a👍🏽b👨‍👩‍👧c", {}},
        {"wrapped", "one two three four five", 70},
        {"rtl", "שלום עולם", {}},  // one direction: one caret per boundary
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto line = wrapped(c.text, c.width);
        std::vector<std::size_t> boundaries = cluster_starts(line.layout());
        // The end of the text is a caret place too, though no cluster starts there.
        boundaries.push_back(line.layout().length);
        for (auto index : boundaries) {
            SCOPED_TRACE(index);
            auto p = line.position_for_index(index);
            // One pixel down puts the point inside the caret's row instead of on its top edge,
            // which matters once the text has wrapped.
            EXPECT_EQ(line.closest_index_for_position({p.x, p.y + 1}), index);
        }
    }
}

TEST(PangoWrappedLine, WrapsAtSpacesWithinTheWidth) {
    auto line = wrapped("one two three four five", 70);
    ASSERT_GT(line.row_count(), 2u);
    for (std::size_t r = 0; r < line.row_count(); ++r) {
        EXPECT_LE(line.row_width(r), 70.001);
        auto [start, end] = line.row_range(r);
        // A row may start only just after a space, so the space at a break belongs to the row
        // before.
        EXPECT_TRUE(start == 0 || std::string("one two three four five")[start - 1] == ' ') << start;
    }
    // A point inside "three" hits one of its bytes.
    auto three = line.position_for_index(8);
    // Byte 8 is the "t" of "three", after "one " and "two ". Two pixels in is still within that
    // letter, so the hit is its first byte.
    auto hit = line.index_for_position({three.x + 2, three.y + 5});
    ASSERT_TRUE(hit);
    EXPECT_EQ(*hit, 8u);
}

TEST(PangoHost, PaintsRealGlyphsWithTheirFace) {
    ASSERT_TRUE(test_fonts::use_test_fonts());
    headless::Host host(std::make_shared<PangoShaper>());
    auto w = host.open({200, 60}, [](Window&, App&) {
        return div().size_full().p(10).child(text("Geist").id("label").text_size(24).text_color(rgb(0x000000)));
    });
    auto runs = w->display_list().all<GlyphRunPrimitive>();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_NE(runs[0]->font, nullptr);
    auto raster = w->raster();
    auto b = *w->bounds("label");
    int dark = 0;
    for (int y = int(b.top()); y < int(b.top() + b.size.height); ++y)
        for (int x = int(b.left()); x < int(b.left() + b.size.width); ++x)
            dark += (raster.pixel(x, y) & 0xff) < 0x80;
    EXPECT_GT(dark, 40);  // ink of five letters at 24 px
    EXPECT_LT(dark, int(b.size.width * b.size.height / 2));
}

// Devanagari is in none of the test fonts: each character takes a hex box's width and
// shows the box, not an empty gap.
TEST(PangoHost, PaintsBoxesForCharactersNoFaceHas) {
    ASSERT_TRUE(test_fonts::use_test_fonts());
    headless::Host host(std::make_shared<PangoShaper>());
    auto w = host.open({300, 60}, [](Window&, App&) {
        return div().size_full().p(10).child(text("नमस्ते").id("label").text_size(24).text_color(rgb(0x000000)));
    });
    auto raster = w->raster();
    auto b = *w->bounds("label");
    ASSERT_GT(b.size.width, 40);
    // Columns are counted, not pixels: a box's thin outline inks few pixels but spreads over its
    // width, while empty gaps would leave the count near zero.
    int inked_columns = 0;
    for (int x = int(b.left()); x < int(b.left() + b.size.width); ++x) {
        bool inked = false;
        for (int y = int(b.top()); y < int(b.top() + b.size.height); ++y)
            inked = inked || (raster.pixel(x, y) & 0xff) < 0x80;
        inked_columns += inked;
    }
    EXPECT_GT(inked_columns, int(b.size.width / 3));
}
