#include "ui/editing/text_input.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace editing = zorv_ui::editing;

namespace {

struct MarkedCase {
    std::string_view marked;
    std::optional<gui::Utf16Range> selected;
    editing::ByteRange expected;  // in the whole text, the marked text put at 10
};

constexpr std::string_view kanji = "\xE6\xBC\xA2\xE5\xAD\x97";  // 漢字: three bytes, one unit each
constexpr std::string_view emoji = "a\xF0\x9F\x98\x80";          // a😀: the emoji is two units

const MarkedCase marked_cases[] = {
    {kanji, std::nullopt, {16, 16}},              // no selection given: a caret after the marked text
    {kanji, gui::Utf16Range{0, 2}, {10, 16}},     // the whole clause
    {kanji, gui::Utf16Range{2, 1}, {13, 16}},     // either order in, in order out
    {kanji, gui::Utf16Range{1, 99}, {13, 16}},    // an end past the marked text stops at its end
    {emoji, gui::Utf16Range{2, 2}, {11, 11}},     // inside the surrogate pair: the emoji's start
    {"", gui::Utf16Range{0, 3}, {10, 10}},        // empty marked text
};

}

TEST(TextInput, SelectionInMarkedTextCountsUtf16WithinIt) {
    for (auto const& c : marked_cases) {
        SCOPED_TRACE(testing::Message() << c.marked << " " << (c.selected ? c.selected->start : 0) << "-"
                                        << (c.selected ? c.selected->end : 0));
        EXPECT_EQ(editing::selection_in_marked(c.marked, 10, c.selected), c.expected);
    }
}
