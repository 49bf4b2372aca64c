#include "core/ascii.h"

#include <gtest/gtest.h>

using namespace zorv_core;

namespace {

using Mapped = std::pair<std::string_view, std::string_view>;

// Each text of `cases` turned by `change` into its pair.
template<std::size_t N>
void expect_mapped(std::string (*change)(std::string_view), Mapped const (&cases)[N]) {
    for (auto [text, changed] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(change(text), changed);
    }
}

}

TEST(Ascii, LowersOnlyAsciiCapitals) {
    Mapped const cases[] = {
        {"", ""},
        {"HTTPS://Example.COM", "https://example.com"},
        {"@[`{", "@[`{"},                      // the bytes just outside A-Z and a-z
        {"ÀÉÎ Straße", "ÀÉÎ straße"},          // UTF-8 letters past ASCII keep their bytes
        {"\xC3\x80\x41\xFF", "\xC3\x80" "a\xFF"},  // invalid UTF-8 too
    };
    expect_mapped(ascii::lowered, cases);
}

TEST(Ascii, UppersOnlyAsciiSmallLetters) {
    Mapped const cases[] = {
        {"", ""},
        {"select * From t", "SELECT * FROM T"},
        {"@[`{", "@[`{"},                      // the bytes just outside A-Z and a-z
        {"àéî straße", "àéî STRAßE"},          // UTF-8 letters past ASCII keep their bytes
        {"\xC3\xA0\x61\xFF", "\xC3\xA0" "A\xFF"},  // invalid UTF-8 too
    };
    expect_mapped(ascii::uppered, cases);
}

TEST(Ascii, ComparesIgnoringAsciiCaseOnly) {
    struct Case {
        std::string_view a, b;
        bool equal, a_starts_with_b;
    };
    Case const cases[] = {
        {"", "", true, true},
        {"addedBy", "ADDEDBY", true, true},
        {"Content-Length", "content-length", true, true},
        {"ids", "id", false, true},
        {"id", "ids", false, false},  // a prefix longer than the text
        {"[", "{", false, false},     // 0x5B and 0x7B differ by the case bit but are no letters
        {"É", "é", false, false},     // no case rule past ASCII
        {"Www.x", "www.", false, true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + std::string(c.b));
        EXPECT_EQ(ascii::equal_ignoring_case(c.a, c.b), c.equal);
        EXPECT_EQ(ascii::equal_ignoring_case(c.b, c.a), c.equal);
        EXPECT_EQ(ascii::starts_with_ignoring_case(c.a, c.b), c.a_starts_with_b);
    }
}
