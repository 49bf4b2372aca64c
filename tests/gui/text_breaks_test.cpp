#include "gui/text_breaks.h"

#include "core/utf8.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A line of Unicode's break test files ("× 0061 ÷ 0020 × 0308 ÷ # comment") as UTF-8 with
// its break offsets, 0 and the end always among them.
struct Case {
    std::string text;
    std::vector<std::size_t> breaks{0};
    std::vector<char32_t> scalars;
    std::string line;
};

std::vector<Case> cases_of(std::string const& file) {
    std::ifstream in("/usr/share/unicode/auxiliary/" + file);
    std::vector<Case> out;
    for (std::string line; std::getline(in, line);) {
        std::istringstream tokens(line.substr(0, line.find('#')));
        Case c;
        c.line = line;
        for (std::string t; tokens >> t;) {
            if (t == "÷" && !c.text.empty())
                c.breaks.push_back(c.text.size());
            else if (t != "÷" && t != "×")
                zorv_core::utf8::append(c.text, c.scalars.emplace_back(static_cast<char32_t>(std::stoul(t, nullptr, 16))));
        }
        if (!c.text.empty())
            out.push_back(std::move(c));
    }
    return out;
}

// The known tailoring of the line iterator: numbers are kept whole by the regular
// expression form of the numeric rule, so "-", "," or "." stays with what follows ("-#",
// ",0", "a.2") where the plain pair table breaks, and " .35" may break before the number.
bool is_numeric_tailoring(Case const& c, std::vector<std::size_t> const& got) {
    std::size_t at = 0;
    char32_t before = 0;
    for (std::size_t i = 0; i < c.scalars.size(); ++i) {
        char32_t s = c.scalars[i];
        bool expected = std::binary_search(c.breaks.begin(), c.breaks.end(), at);
        bool found = std::binary_search(got.begin(), got.end(), at);
        bool kept_after_sign = expected && (before == '-' || before == ',' || before == '.');
        bool broken_before_number = !expected && before == ' ' && s == '.' && i + 1 < c.scalars.size() &&
                                    c.scalars[i + 1] >= '0' && c.scalars[i + 1] <= '9';
        if (at > 0 && expected != found && !kept_after_sign && !broken_before_number)
            return false;
        if (s != 0x0308)
            before = s;
        at += zorv_core::utf8::encode(s).size();
    }
    return true;
}

}

// Unicode 15.0's line breaking file. ICU's own line iterator passes 7,632 of its 7,654
// lines (Pango's log attributes 7,608: they break Thai next to other letters); what does
// not pass must be the numeric tailoring.
TEST(LineBreaks, PassUnicodeTestFileButForTheNumericTailoring) {
    auto const cases = cases_of("LineBreakTest.txt");
    ASSERT_GE(cases.size(), 7000u) << "the unicode-data package gives LineBreakTest.txt";
    std::size_t passed = 0, tailored = 0;
    for (auto const& c : cases) {
        auto got = gui::line_break_opportunities(c.text);
        if (got == c.breaks)
            ++passed;
        else if (is_numeric_tailoring(c, got))
            ++tailored;
        else
            ADD_FAILURE() << c.line;
    }
    EXPECT_GE(passed, 7632u);
    EXPECT_EQ(passed + tailored, cases.size());
    std::cout << "LineBreakTest.txt: " << passed << " of " << cases.size() << " lines pass, " << tailored
              << " differ by the numeric tailoring\n";
}

TEST(GraphemeBreaks, PassUnicodeTestFile) {
    auto const cases = cases_of("GraphemeBreakTest.txt");
    ASSERT_GE(cases.size(), 600u);
    for (auto const& c : cases)
        EXPECT_EQ(gui::grapheme_boundaries(c.text), c.breaks) << c.line;
}

TEST(LineBreaks, EmptyAndInvalidText) {
    EXPECT_EQ(gui::line_break_opportunities(""), std::vector<std::size_t>{0});
    EXPECT_EQ(gui::grapheme_boundaries(""), std::vector<std::size_t>{0});
    // Bytes that are no UTF-8 still give ascending offsets that end at the text's end.
    auto b = gui::line_break_opportunities("a \xff\xfe b");
    EXPECT_EQ(b.front(), 0u);
    EXPECT_EQ(b.back(), 6u);
    EXPECT_TRUE(std::is_sorted(b.begin(), b.end()));
}
