#include "gui/text.h"
#include "gui/text_block.h"
#include "gui/text_breaks.h"

#include "core/utf8.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace gui;

namespace {

WrappedLine wrapped(std::string const& s, float width) {
    MonospaceShaper shaper;
    TextRun run{s.size(), {}, black(), {}, {}, {}};
    return WrappedLine(shaper.shape_line(s, 10, std::span(&run, 1)), s, width, 12);
}

std::vector<std::string> rows_of(std::string const& s, float width) {
    auto line = wrapped(s, width);
    std::vector<std::string> out;
    for (std::size_t r = 0; r < line.row_count(); ++r) {
        auto [a, b] = line.row_range(r);
        out.push_back(s.substr(a, b - a));
    }
    return out;
}

// What a row must not start with: closing punctuation, small kana, marks that belong to the
// letter before them.
bool bad_row_start(char32_t c) {
    static constexpr char32_t closers[] = {U'，', U'。', U'、', U'」', U'）', U'っ', U'ッ', U'ゃ', U'ー', U'}', U')', U'!', U'?',
                                           U',', U'.', 0x0332, 0x20D7, 0x0301, 0x0E48, 0x0E33, 0x093F, 0x094D, 0x1F3FD, 0x200D};
    return std::find(std::begin(closers), std::end(closers), c) != std::end(closers);
}

}

// The monospace shaper gives 6 px per letter and 10 px per ideograph at size 10.
TEST(Wrapping, NoRowStartsWithAClosingOrCombiningMark) {
    std::string const texts[] = {
        "中文标点，不能在行首。这是第二句。",
        "ちょっと待ってください、ね",
        "see https://example.com/path/to for more",
        "a well-known word",
        "hyphen\u00ADation and tab\there",
        "日本\u3000語と\u200Bzero\u200Bwidth",
        "word } and word ! too",
        "ภาษาไทยไม่มีช่องว่างระหว่างคำ",
        "हिन्दी प्रिय भाषा",
        "한국어 문장입니다",
        "a\u0332b\u0332c\u0332 d x\u20D7 + y\u20D7",
        "👨\u200D👩\u200D👧👍🏽🇯🇵👍🏽",
    };
    for (auto const& text : texts)
        for (float width = 6; width <= 90; width += 4) {
            SCOPED_TRACE(text + " at " + std::to_string(width));
            auto line = wrapped(text, width);
            auto graphemes = grapheme_boundaries(text);
            std::string joined;
            for (std::size_t r = 0; r < line.row_count(); ++r) {
                auto [a, b] = line.row_range(r);
                joined += text.substr(a, b - a);
                if (r == 0 || a >= text.size())
                    continue;
                EXPECT_TRUE(std::binary_search(graphemes.begin(), graphemes.end(), a)) << "row " << r << " at " << a;
                EXPECT_FALSE(bad_row_start(zorv_core::utf8::decode(text, a)->scalar)) << text.substr(a);
            }
            EXPECT_EQ(joined, text);
        }
}

TEST(Wrapping, BreaksWhereLinesMayBreak) {
    struct Row {
        std::string text;
        float width;
        std::vector<std::string> rows;
    };
    Row const cases[] = {
        {"well-known", 40, {"well-", "known"}},
        {"see https://ex.com/path", 50, {"see ", "https://", "ex.com/", "path"}},
        {"hyphen\u00ADation", 50, {"hyphen\u00AD", "ation"}},
        {"zero\u200Bwidth", 40, {"zero\u200B", "width"}},
        {"ab\tcd", 20, {"ab\t", "cd"}},
        {"word }", 30, {"wor", "d }"}},  // no break before the brace: the piece is cut before it
        {"句。句。", 25, {"句。", "句。"}},
        {"ちょっと", 25, {"ちょっ", "と"}},  // the row is over-full rather than starting with "っ"
        {"abcdefgh", 20, {"abc", "def", "gh"}},  // no break fits: grapheme boundaries
        {"e\u0301e\u0301e\u0301", 7, {"e\u0301", "e\u0301", "e\u0301"}},
    };
    for (auto const& c : cases)
        EXPECT_EQ(rows_of(c.text, c.width), c.rows) << c.text;
}

// A mark drawn from another font than its base is a cluster of its own; a row never
// starts with it.
TEST(Wrapping, NeverCutsAGraphemeShapedAsSeveralClusters) {
    std::string const text = "a\u0332b\u0332";  // a, mark, b, mark: four clusters, two graphemes
    LineLayout layout;
    layout.font_size = 10;
    layout.length = text.size();
    layout.runs = {{0, {{'a', 0, 0, 6}, {0x332, 1, 6, 6}, {'b', 3, 12, 6}, {0x332, 4, 18, 6}}}};
    layout.width = 24;
    WrappedLine line(layout, text, 8, 12);
    ASSERT_EQ(line.row_count(), 2u);
    EXPECT_EQ(line.row_range(0), (std::pair<std::size_t, std::size_t>{0, 3}));
    EXPECT_EQ(line.row_range(1), (std::pair<std::size_t, std::size_t>{3, text.size()}));
}

TEST(Wrapping, MinContentWidthIsTheWidestUnbreakablePiece) {
    MonospaceShaper shaper;
    struct Case {
        std::string text;
        float width;
    };
    Case const cases[] = {
        {"日本語のテキスト", 10},        // any ideograph may end a row
        {"ภาษาไทยไม่มี", 4 * 6},         // the longest dictionary word, "ภาษา": four graphemes
        {"well-known words", 5 * 6},   // "known" and "words"
        {"a  b", 6},                   // spaces hang
    };
    for (auto const& c : cases) {
        TextBlock block;
        block.shaper = &shaper;
        block.content = c.text;
        block.style.size = 10;
        auto m = block.measure({}, {AvailableSpace::min_content(), AvailableSpace::max_content()});
        EXPECT_FLOAT_EQ(m.size.width, c.width) << c.text;
    }
}
