/*
 * Checks how a version of three numbers is read from text, written back, compared and carried in
 * JSON. Reading is strict about the shape but lenient about leading zeros, so the written text can
 * differ from what was read. The JSON reader gives the same refusal as the plain one, with the
 * position added.
 */
#include "core/version_json.h"

#include <gtest/gtest.h>

using namespace zorv_core;
using version::Version;

TEST(Version, ReadsThreeNumbersAndWritesThemWithoutLeadingZeros) {
    struct Case { std::string_view text; Version version; std::string_view written; };
    // 4294967295 is the largest value a 32-bit part holds. Leading zeros do not mean octal: "010"
    // is ten, not eight.
    Case const cases[] = {
        {"0.0.0", {0, 0, 0}, "0.0.0"},
        {"4294967295.0.1", {4294967295u, 0, 1}, "4294967295.0.1"},
        {"2.1.331", {2, 1, 331}, "2.1.331"},
        {"007.010.000", {7, 10, 0}, "7.10.0"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        auto const read = version::read(c.text);
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, c.version);
        EXPECT_EQ(version::text(*read), c.written);
    }
}

TEST(Version, RefusesWhatIsNotThreeNumbers) {
    // The last entry is too large even for 64 bits, so a part cannot slip through by wrapping
    // around.
    std::string_view const bad[] = {
        "", "1.2", "1.2.3.4", "1..3", ".1.2", "1.2.", "v1.2.3", "1.2.3-beta", " 1.2.3", "1.2.3+x",
        "4294967296.0.0",  // one past u32
        "99999999999999999999.0.0",
    };
    for (auto text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(version::read(text));
    }
    EXPECT_EQ(version::read("1.2").error().to_string(), "\"1.2\" is not a version: major.minor.patch, in numbers");
    // The refused text is quoted with its quote mark and newline escaped, which keeps the message
    // on one line.
    EXPECT_EQ(version::read("a\"b\n").error().to_string(), "\"a\\\"b\\n\" is not a version: major.minor.patch, in numbers");
}

TEST(Version, ComparesPartByPartAsNumbers) {
    // Compared as text, "1.10.0" would come before "1.9.9", because '1' sorts before '9'.
    EXPECT_GT(version::read("1.10.0").value(), version::read("1.9.9").value());
    EXPECT_GT(version::read("2.0.0").value(), version::read("1.99.99").value());
    EXPECT_EQ(version::read("01.2.3").value(), (Version{1, 2, 3}));
}

TEST(Version, JsonIsTheTextAsAString) {
    EXPECT_EQ(json::compact(version::to_json(Version{1, 2, 3})), R"("1.2.3")");
    EXPECT_EQ(json::read_text(R"("1.2.3")", version::read_version).value(), (Version{1, 2, 3}));
    // The two leading spaces count: the string takes columns 3 to 7, and the error points at its
    // closing quote.
    auto bad = json::read_text(R"(  "1.2")", version::read_version);
    EXPECT_EQ(bad.error().to_string(), "\"1.2\" is not a version: major.minor.patch, in numbers at line 1 column 7");
    EXPECT_EQ(json::read_text("123", version::read_version).error().to_string(),
              "invalid type: integer `123`, expected a string at line 1 column 3");
}
