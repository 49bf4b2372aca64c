/*
 * Checks the 128-bit key made from a template's text parts: the first 16 bytes of a SHA-256 over
 * the parts, with a length put before each. of_template computes it, from_str reads it from hex
 * and fmt writes it back in lower case. The JSON form is that same text, and a refusal keeps
 * from_str's message and adds the place.
 */
#include "core/fingerprint.h"
#include "core/fingerprint_json.h"
#include "core/quoted.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zorv_core;

TEST(Fingerprint, TemplateVectors) {
    struct Case { std::vector<std::string_view> parts; std::string_view hex; };
    // Without the lengths, {"a", "bc"} and {"ab", "c"} would both hash the bytes "abc" and
    // collide. With them, each input is 19 bytes, 8+1+8+2 against 8+2+8+1, and the contents
    // differ.
    Case const cases[] = {
        {{}, "e3b0c44298fc1c149afbf4c8996fb924"},    // SHA-256 of nothing
        {{""}, "af5570f5a1810b7af78caf4bc70a660f"},  // eight zero bytes: differs from the empty list
        {{"abc"}, "ce91dc5eec0139adf091900d225971d6"},
        {{"a", "bc"}, "9a8acca1b6c6c0befd3fbc756aed625d"},  // the length prefixes keep the
        {{"ab", "c"}, "43ee655579de01ca739b3f95c1c2d3f4"},  // part boundaries apart
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(Fingerprint::of_template(c.parts).fmt(), c.hex);
    }
    // Owned strings must give the same result as views, since callers may hold their parts either
    // way.
    std::vector<std::string> const owned{"a", "bc"};
    EXPECT_EQ(Fingerprint::of_template(owned).fmt(), "9a8acca1b6c6c0befd3fbc756aed625d");
}

TEST(Fingerprint, ReadsEitherCaseAndWritesLower) {
    auto upper = Fingerprint::from_str("9A8ACCA1B6C6C0BEFD3FBC756AED625D");
    ASSERT_TRUE(upper);
    EXPECT_EQ(upper->fmt(), "9a8acca1b6c6c0befd3fbc756aed625d");
    EXPECT_EQ(*upper, Fingerprint::of_template(std::vector<std::string_view>{"a", "bc"}));
}

TEST(Fingerprint, RefusesTextsThatAreNotThirtyTwoHexDigits) {
    // The last four are 32 bytes long, so each digit has to be checked as well as the length. A
    // general number parser might take the sign or the "0x" prefix as part of a number.
    std::string_view const bad[] = {
        "abc",
        "9a8acca1b6c6c0befd3fbc756aed625",    // 31 digits
        "9a8acca1b6c6c0befd3fbc756aed625d0",  // 33 digits
        "+a8acca1b6c6c0befd3fbc756aed625d",   // a sign
        "9a8acca1b6c6c0be d3fbc756aed625d",   // a space
        "9a8acca1b6c6c0befd3fbc756aed62é",    // non-ASCII, 32 bytes
        "0x8acca1b6c6c0befd3fbc756aed625d",
    };
    for (auto text : bad) {
        SCOPED_TRACE(text);
        auto read = Fingerprint::from_str(text);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error(), quoted(text) + " is not a query's fingerprint, which is 32 hex digits");
    }
    EXPECT_EQ(Fingerprint::from_str("abc").error(), "\"abc\" is not a query's fingerprint, which is 32 hex digits");
    // The refused text is quoted with escapes, so a quote inside it cannot be taken for the end of
    // the text.
    EXPECT_EQ(Fingerprint::from_str("a\"b").error(), "\"a\\\"b\" is not a query's fingerprint, which is 32 hex digits");
}

TEST(Fingerprint, JsonIsItsTextAndRefusalsCarryTheMessage) {
    auto const fingerprint = Fingerprint::of_template(std::vector<std::string_view>{"abc"});
    EXPECT_EQ(json::compact(to_json(fingerprint)), R"("ce91dc5eec0139adf091900d225971d6")");
    EXPECT_EQ(json::read_text(R"("CE91DC5EEC0139ADF091900D225971D6")", read_fingerprint).value(), fingerprint);
    auto const bad = json::parse(R"(["abc"])").value();
    // The element keeps its own place within the array: `"abc"` fills columns 2 to 6, and the
    // error names its last column.
    EXPECT_EQ(read_fingerprint(bad.array()->front()).error().to_string(),
              "\"abc\" is not a query's fingerprint, which is 32 hex digits at line 1 column 6");
    EXPECT_EQ(read_fingerprint(json::parse("7").value()).error().to_string(),
              "invalid type: integer `7`, expected a string at line 1 column 1");
}
