#include "gui/gtk/text_offsets.h"

#include <gtest/gtest.h>

namespace gui::gtk {
namespace {

// "a", "é" (two bytes), "😀" (four bytes, a surrogate pair), "b".
constexpr char const* mixed = "a\xc3\xa9\xf0\x9f\x98\x80" "b";

TEST(ImeOffsets, CharactersAndUtf16UnitsAndBytes) {
    EXPECT_EQ(utf16_of_chars(mixed, 0), 0u);
    EXPECT_EQ(utf16_of_chars(mixed, 2), 2u);
    EXPECT_EQ(utf16_of_chars(mixed, 3), 4u);   // the emoji counts two units
    EXPECT_EQ(utf16_of_chars(mixed, 99), 5u);  // past the end: the whole text
    EXPECT_EQ(bytes_of_utf16(mixed, 2), 3u);
    EXPECT_EQ(bytes_of_utf16(mixed, 3), 3u);   // inside the pair rounds down
    EXPECT_EQ(bytes_of_utf16(mixed, 4), 7u);
    EXPECT_EQ(bytes_of_utf16(mixed, 5), 8u);
}

struct DeleteCase {
    char const* what;
    std::size_t caret;
    int offset;
    int n;
    std::optional<Utf16Range> range;
};

// The text "a é 😀 b" starts at UTF-16 offset 10 of the component's text.
const DeleteCase delete_cases[] = {
    {"one character before the caret", 14, -1, 1, Utf16Range{12, 14}},
    {"the emoji and the b after the caret", 12, 0, 2, Utf16Range{12, 15}},
    {"reaching before the text", 11, -2, 1, std::nullopt},
    {"reaching past the text", 14, 0, 2, std::nullopt},
    {"a caret inside a surrogate pair", 13, -1, 1, std::nullopt},
    {"nothing to delete", 14, -1, 0, std::nullopt},
};

TEST(ImeOffsets, DeleteSurroundingCountsCharactersFromTheCaret) {
    for (auto const& c : delete_cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(surrounding_range(mixed, 10, c.caret, c.offset, c.n), c.range);
    }
}

}
}
