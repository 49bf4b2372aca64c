/*
 * Compares the rows of WrappedLine with those of Pango's own layout, and checks that hit tests on
 * real glyphs land on grapheme boundaries. For the comparison both sides get the same text, size
 * and width and return the byte offset at which each row starts, so the two lists can be compared
 * directly. Differences that are accepted stand in a table keyed by text and width. The test fonts
 * must be in place first, as both sides look up real faces.
 */
#include "gui/pango_shaper.h"
#include "gui/text.h"
#include "gui/text_breaks.h"

#include "test_fonts.h"

#include <gtest/gtest.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace gui;

namespace {

// Used for Pango's layout and for ours; the rows are comparable only while both shape at the same
// size.
constexpr float size = 16;

// Row starts as Pango's own paragraph layout wraps the text (words, then characters), with
// the shaper's settings: no hinting, unrounded positions.
std::vector<std::size_t> pango_rows(std::string const& text, float width) {
    PangoFontMap* map = pango_cairo_font_map_new();
    // Fonts are looked up in fontconfig's current configuration, so the caller has to set up the
    // test fonts before calling.
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), FcConfigGetCurrent());
    PangoContext* context = pango_font_map_create_context(map);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* d = pango_font_description_from_string("Geist");
    // An absolute size is in device units and not points, so no resolution scales it: 16 px is 16
    // * 1024 = 16384 Pango units.
    pango_font_description_set_absolute_size(d, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    // Pango draws a hyphen where it cuts a word; rows here are cut without one.
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_insert_hyphens_new(FALSE));
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    std::vector<std::size_t> out;
    // The lines belong to the layout, so their start indices, which are byte offsets, are copied
    // out before it is released.
    for (GSList* l = pango_layout_get_lines_readonly(layout); l; l = l->next)
        out.push_back(static_cast<std::size_t>(static_cast<PangoLayoutLine*>(l->data)->start_index));
    g_object_unref(layout);
    g_object_unref(context);
    g_object_unref(map);
    return out;
}

std::vector<std::size_t> our_rows(PangoShaper& shaper, std::string const& text, float width) {
    TextRun run{text.size(), {}, black(), {}, {}, {}};
    // The text is shaped once as a single line and then cut into rows, so glyphs keep the advances
    // they got there. The row height of 20 has no part in the starts returned.
    WrappedLine line(shaper.shape_line(text, size, std::span(&run, 1)), text, width, 20);
    std::vector<std::size_t> out;
    for (std::size_t r = 0; r < line.row_count(); ++r)
        out.push_back(line.row_range(r).first);
    return out;
}

}

// The same text at the same width wraps into the same rows as Pango lays them out, but for
// the differences named below.
TEST(PangoWrapping, RowsMatchPangosOwnWrapping) {
    ASSERT_TRUE(test_fonts::use_test_fonts());
    PangoShaper shaper;
    std::string const texts[] = {
        "a well-known word and a longer one",
        "see https://example.com/path/to/page for more",
        "word } and word ! too, with tab\there",
        "zero\u200Bwidth\u200Bspaces\u200Bbetween\u200Bwords",
        "中文标点，不能在行首。这是第二句。",
        "ちょっと待ってください、ね。",
        "日本\u3000語とテキスト",
        "한국어 문장입니다 그리고 더",
        "ภาษาไทยไม่มีช่องว่างระหว่างคำ",
        "ภาษาไทย คำ ช่องว่าง",
    };
    struct Known {
        // An index into `texts`: adding a text anywhere but at the end shifts the entries after
        // it.
        std::size_t text;
        float width;
        char const* why;
    };
    Known const known[] = {
        {1, 40, "a word too wide is cut: Pango's cut starts a row with \"://\", ours never before \":\""},
        {2, 40, "Pango starts rows with \"}\" and \"!\"; ours keep them with the word before"},
        {2, 100, "a tab keeps the advance it was shaped with; Pango measures it from the row's start"},
        {2, 140, "the same tab"},
        {5, 40, "Pango starts a row with the small kana \"っ\"; ours keeps \"ちょっ\" whole"},
        // The Thai dictionaries differ: Pango's keeps "ช่องว่าง" (a gap) one word, ICU's
        // has "ช่อง" and "ว่าง".
        {8, 40, "Thai dictionary"},
        {8, 80, "Thai dictionary"},
        {8, 140, "Thai dictionary"},
        {9, 40, "Thai dictionary"},
        {9, 140, "Thai dictionary"},
    };
    std::size_t compared = 0, differ = 0;
    for (std::size_t t = 0; t < std::size(texts); ++t)
        for (float width = 40; width <= 200; width += 20) {
            auto const& text = texts[t];
            auto ours = our_rows(shaper, text, width), theirs = pango_rows(text, width);
            ++compared;
            bool expected = std::any_of(std::begin(known), std::end(known), [&](Known const& k) { return k.text == t && k.width == width; });
            if (ours != theirs)
                ++differ;
            // Fails both ways: for a difference the table doesn't list, and for a listed one that
            // no longer occurs, so outdated entries have to be taken out.
            if ((ours != theirs) != expected) {
                std::string o, p;
                for (auto a : ours) o += std::to_string(a) + " ";
                for (auto a : theirs) p += std::to_string(a) + " ";
                ADD_FAILURE() << text << " at " << width << ": ours " << o << "Pango's " << p;
            }
        }
    std::cout << differ << " of " << compared << " wraps differ from Pango's, each named\n";
}

// With real fonts a mark the base's face lacks comes from a fallback face, as a cluster of
// its own: a point never gives a place between it and its base.
TEST(PangoWrapping, PointsGiveGraphemeBoundariesOnRealGlyphs) {
    ASSERT_TRUE(test_fonts::use_test_fonts());
    PangoShaper shaper;
    std::string const texts[] = {
        "a\u0332b\u0332c\u0332 d", "x\u20D7 + y\u20D7", "e\u0301\u0302\u0303z", "\u0600\u0661\u0662",
        "\U0001F3FD\U0001F3FD", "ภาษาไทยไม่มีช่องว่างระหว่างคำ", "\u092A\u094D\u0930\u093F\u092F",
    };
    std::size_t split = 0;  // texts with a grapheme shaped as several clusters
    for (auto const& text : texts) {
        SCOPED_TRACE(text);
        TextRun run{text.size(), {}, black(), {}, {}, {}};
        WrappedLine line(shaper.shape_line(text, size, std::span(&run, 1)), text, 60, 20);
        auto const bounds = grapheme_boundaries(text);
        // n graphemes have n + 1 boundaries, counting 0 and the end, so more glyphs than graphemes
        // means one was split. "x⃗ + y⃗" has 5 graphemes and 6 boundaries; with both arrows as
        // clusters of their own it has 7 glyphs, and 8 > 6.
        split += line.glyphs().size() + 1 > bounds.size();
        auto on_boundary = [&](std::size_t at) { return std::binary_search(bounds.begin(), bounds.end(), at); };
        for (std::size_t r = 0; r < line.row_count(); ++r) {
            EXPECT_TRUE(on_boundary(line.row_range(r).first));
            // Runs from left of the row to beyond the wrap width of 60, so points outside the text
            // are tried too.
            for (float x = -2; x < 70; x += 0.5f) {
                // The middle of row r, given the row height of 20 passed above.
                Point p{x, r * 20 + 10.f};
                EXPECT_TRUE(on_boundary(line.closest_index_for_position(p))) << x;
                // A point may hit no text at all; only an index that is given has to be a
                // boundary.
                if (auto hit = line.index_for_position(p)) {
                    EXPECT_TRUE(on_boundary(*hit)) << x;
                }
            }
        }
    }
    // Without some split graphemes the checks above would pass without meeting the case they are
    // for. This also fails if the fonts in use come to cover these marks themselves.
    EXPECT_GE(split, 2u);
}
