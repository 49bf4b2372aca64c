#include "ui/text/grapheme.h"
#include "ui/text/word.h"

#include "core/utf8.h"
#include "fixtures/unicode_break_cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using zorv_test::read_break_cases;

template<class F>
void expect_all_lines(std::string const& file, std::size_t at_least, F boundaries) {
    auto const cases = read_break_cases(file);
    ASSERT_GE(cases.size(), at_least) << "the unicode-data package gives " << file;
    std::size_t failures = 0;
    for (auto const& c : cases) {
        if (boundaries(c.text) != c.boundaries && ++failures <= 10)
            ADD_FAILURE() << c.line;
    }
    EXPECT_EQ(failures, 0u);
}

}

// Unicode 15.0's files, the version of ICU 72's property data.
TEST(GraphemeBreaks, MatchEveryLineOfUnicodeTestFile) {
    expect_all_lines("GraphemeBreakTest.txt", 600, zorv_ui::text::grapheme_boundaries);
}

TEST(WordBreaks, MatchEveryLineOfUnicodeTestFile) {
    expect_all_lines("WordBreakTest.txt", 1800, zorv_ui::text::word_boundaries);
}

TEST(GraphemeSteps, StepOverWholeClusters) {
    std::string const text = "e\xCC\x81x";  // e + combining acute, x
    EXPECT_EQ(zorv_ui::text::next_grapheme(text, 0), 3u);
    EXPECT_EQ(zorv_ui::text::previous_grapheme(text, 3), 0u);
    EXPECT_EQ(zorv_ui::text::next_grapheme(text, 4), 4u);
    EXPECT_EQ(zorv_ui::text::previous_grapheme(text, 0), 0u);
    EXPECT_EQ(zorv_ui::text::grapheme_boundaries(""), std::vector<std::size_t>{0});
}

namespace {

// The steps as the whole text's boundaries give them.
std::size_t next_of(std::vector<std::size_t> const& b, std::size_t size, std::size_t offset) {
    auto it = std::upper_bound(b.begin(), b.end(), offset);
    return it == b.end() ? size : *it;
}
std::size_t previous_of(std::vector<std::size_t> const& b, std::size_t offset) {
    auto it = std::lower_bound(b.begin(), b.end(), offset);
    return it == b.begin() ? 0 : *std::prev(it);
}

void expect_steps_as_whole_text(std::string const& text, std::string const& what) {
    auto const b = zorv_ui::text::grapheme_boundaries(text);
    for (std::size_t at = 0; at <= text.size() + 1; ++at) {
        ASSERT_EQ(zorv_ui::text::next_grapheme(text, at), next_of(b, text.size(), at)) << what << " at " << at;
        ASSERT_EQ(zorv_ui::text::previous_grapheme(text, at), previous_of(b, std::min(at, text.size()))) << what << " at " << at;
    }
}

}

// Steps read only a stretch around the caret; they must land where the whole text's
// boundaries are, also where the rules look far back (runs of flags, of marks, of joined
// emoji) and over bytes that are no UTF-8.
TEST(GraphemeSteps, AStretchAroundTheCaretGivesTheWholeTextsSteps) {
    for (auto const& c : read_break_cases("GraphemeBreakTest.txt"))
        expect_steps_as_whole_text(c.text, c.line);
    std::vector<std::string> const pieces = {"a", " ", "\r\n", "\n", "\xF0\x9F\x87\xAF", "\xF0\x9F\x87\xB5",  // regional indicators
                                             "\xCC\x81", "\xE2\x80\x8D", "\xF0\x9F\x91\xA9", "\xF0\x9F\x8F\xBD",    // mark, ZWJ, emoji, skin tone
                                             "\xE1\x84\x80", "\xE1\x85\xA1", "\xE1\x86\xA8", "\xED\x95\x9C",        // Hangul jamo, syllable
                                             "\xD8\x80", "\xE0\xA4\xBF", "\xFF", "\x80", "\xE6\x97"};               // prepend, spacing mark, bad bytes
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        std::string text;
        std::size_t const length = 50 + random() % 400;
        while (text.size() < length) {
            auto const& piece = pieces[random() % pieces.size()];
            // Long runs of one piece cross the stretch's first edges.
            std::size_t const repeat = random() % 6 == 0 ? 100 + random() % 200 : 1;
            for (std::size_t i = 0; i < repeat; ++i)
                text += piece;
        }
        expect_steps_as_whole_text(text, "round " + std::to_string(round));
    }
}
