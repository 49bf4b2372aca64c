#include "ui/text/grapheme.h"
#include "ui/text/word.h"

#include "core/utf8.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One line of Unicode's break test files: "÷ 0061 × 0308 ÷ 0020 ÷ # comment".
struct BreakCase {
    std::string text;
    std::vector<std::size_t> boundaries;
    std::string line;
};

std::vector<BreakCase> read_cases(std::string const& name) {
    std::ifstream in("/usr/share/unicode/auxiliary/" + name);
    std::vector<BreakCase> out;
    std::string line;
    while (std::getline(in, line)) {
        auto body = line.substr(0, line.find('#'));
        std::istringstream tokens(body);
        BreakCase c{{}, {}, line};
        std::string token;
        while (tokens >> token) {
            if (token == "÷")
                c.boundaries.push_back(c.text.size());
            else if (token != "×")
                zorv_core::utf8::append(c.text, static_cast<char32_t>(std::stoul(token, nullptr, 16)));
        }
        if (!c.boundaries.empty())
            out.push_back(std::move(c));
    }
    return out;
}

template<class F>
void expect_all_lines(std::string const& file, std::size_t at_least, F boundaries) {
    auto const cases = read_cases(file);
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
