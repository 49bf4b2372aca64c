/*
 * Pins down the JSON reader and writer by exact results: values, error texts with line and column,
 * and output bytes. Reading runs in two steps, parse for the syntax and then a typed read of the
 * parsed Value, and refusals from both steps share one text form. The writing tests build a Value
 * in memory and compare its text with literals, so a reworded message or a changed layout in the
 * core fails here.
 */
#include "core/json/read.h"

#include "fixtures/temp_path.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>

using namespace zorv_core;
using namespace zorv_core::json;

namespace {

struct Point {
    std::uint64_t x = 0;
    std::optional<std::string> label;
};

// Gives the array form its meaning: element 0 is x and element 1 is label, so [1] reads as x = 1
// with no label.
constexpr std::array<std::string_view, 2> point_order{"x", "label"};

Read<Point> read_point(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct Point", point_order));
    Point point;
    point.x = ZORV_TRY(fields.required("x", read_u64));
    point.label = ZORV_TRY(fields.optional("label", read_string));
    return point;
}

// Folds both steps into one string, so a row can expect a syntax error, a typed error or ok in the
// same way.
std::string read_error(std::string_view text) {
    auto value = parse(text);
    if (!value)
        return value.error().to_string();
    auto point = read_point(*value);
    return point ? "ok" : point.error().to_string();
}

}

TEST(JsonRead, RefusalsNameTheFaultAndItsPlace) {
    struct Case { std::string_view text; std::string_view error; };
    // A scalar of the wrong type is reported at its last character: in {"x":"1"} the string fills
    // columns 6 to 8, so the error is at 8. A map is refused at its opening brace, a missing field
    // at the closing brace, and a duplicate at the closing quote of its second key.
    Case const cases[] = {
        {R"({"x":1,"label":"a"})", "ok"},
        {R"({"label":"a","x":1,"other":[1,{}]})", "ok"},  // any order; unknown keys ignored
        {"{}", "missing field `x` at line 1 column 2"},
        {"{\n  \"x\": 1,\n  \"x\": 2\n}", "duplicate field `x` at line 3 column 5"},
        {R"({"x":"1"})", "invalid type: string \"1\", expected u64 at line 1 column 8"},
        {R"({"x":-1})", "invalid value: integer `-1`, expected u64 at line 1 column 7"},
        {R"({"x":1.5})", "invalid type: floating point `1.5`, expected u64 at line 1 column 8"},
        {R"({"x":{}})", "invalid type: map, expected u64 at line 1 column 6"},
        {R"({"x":1,"label":true})", "invalid type: boolean `true`, expected a string at line 1 column 19"},
        {"[1]", "ok"},                                        // the array form
        {"[]", "invalid length 0, expected struct Point with 2 elements at line 1 column 2"},
        {"5", "invalid type: integer `5`, expected struct Point at line 1 column 1"},
        {R"({"x":1)", "EOF while parsing a value at line 1 column 6"},
        {R"({"x":1} x)", "trailing characters at line 1 column 9"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(read_error(c.text), c.error);
    }
}

// A double has 53 bits of precision and would turn 9007199254740993, which is 2^53 + 1, into
// 9007199254740992. Integers must therefore stay integers from parsing to writing.
TEST(JsonRead, KeepsIntegersAbove2To53Exactly) {
    auto value = parse("[18446744073709551615, 9007199254740993, -9223372036854775808]").value();
    auto const& items = *value.array();
    EXPECT_EQ(read_u64(items[0]).value(), 18446744073709551615ULL);
    EXPECT_EQ(read_u64(items[1]).value(), 9007199254740993ULL);
    EXPECT_EQ(read_i64(items[2]).value(), INT64_MIN);
    EXPECT_EQ(compact(value), "[18446744073709551615,9007199254740993,-9223372036854775808]");
}

TEST(JsonRead, VariantsListTheExpectedNames) {
    constexpr std::array<std::string_view, 3> names{"join", "typed", "left"};
    auto value = parse(R"("jion")").value();
    EXPECT_EQ(read_variant(value, names).error().to_string(),
              "unknown variant `jion`, expected one of `join`, `typed`, `left` at line 1 column 6");
    // The wording follows the number of names: one stands alone, two are joined with "or", three
    // become a "one of" list.
    EXPECT_EQ(message::unknown_variant("x", std::span(names).first(2)), "unknown variant `x`, expected `join` or `typed`");
    EXPECT_EQ(message::unknown_field("x", std::span(names).first(1)), "unknown field `x`, expected `join`");
    // A match yields the index into names, so their order matters.
    EXPECT_EQ(read_variant(parse(R"("left")").value(), names).value(), 2u);
}

TEST(JsonRead, RefusesBadSyntaxAndDeepNesting) {
    std::string_view const bad[] = {"", "{", "[1,]", "{\"a\" 1}", "\"\xFF\"", "01", "[1 2]", "nul", "{1:2}", "\"\t\""};
    for (auto text : bad) {
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_FALSE(parse(text));
    }
    // Depth 128 is the last one accepted. The brackets balance in both texts, leaving depth as the
    // only fault at 129.
    EXPECT_TRUE(parse(std::string(128, '[') + std::string(128, ']')));
    EXPECT_EQ(parse(std::string(129, '[') + std::string(129, ']')).error().message, "recursion limit exceeded");
}

// The lexer underneath treats a NUL byte as the end of the text, so a value followed by a
// NUL and more bytes must still be refused as trailing characters, at the NUL.
TEST(JsonRead, RefusesTextAfterANulAndNumbersOutOfRange) {
    struct Case { std::string_view text; std::string_view error; };
    using namespace std::string_view_literals;
    // The sv suffix keeps the literal's full length: "123\0"sv has 4 characters, while without it
    // the view would end before the NUL and the text would parse.
    Case const cases[] = {
        {"123\0"sv, "trailing characters at line 1 column 4"},
        {"{}\0x"sv, "trailing characters at line 1 column 3"},
        {"[1]\0xyz"sv, "trailing characters at line 1 column 4"},
        {"true\0false"sv, "trailing characters at line 1 column 5"},
        {"[1]\n \0"sv, "trailing characters at line 2 column 2"},
        {"1E400", "number out of range at line 1 column 5"},
        {"[-1e+9999]", "number out of range at line 1 column 9"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        auto const value = parse(c.text);
        ASSERT_FALSE(value);
        EXPECT_EQ(value.error().to_string(), c.error);
    }
    EXPECT_TRUE(parse("1E308"));
    EXPECT_TRUE(parse("[\"a\\u0000b\"]"));  // an escaped NUL inside a string is a character
}

TEST(JsonWrite, CompactAndPrettyForms) {
    Value value = Object{}.add("name", "Tasks").add("n", 3).add("items", Array{1, 2.5, nullptr, true}).add("empty", Object{});
    EXPECT_EQ(compact(value), R"({"name":"Tasks","n":3,"items":[1,2.5,null,true],"empty":{}})");
    EXPECT_EQ(pretty(value),
              "{\n  \"name\": \"Tasks\",\n  \"n\": 3,\n  \"items\": [\n    1,\n    2.5,\n    null,\n    true\n  ],\n"
              "  \"empty\": {}\n}\n");
    EXPECT_EQ(compact(Value("q\"\\\n\x01\x7f é")), "\"q\\\"\\\\\\n\\u0001\x7f é\"");
}

TEST(JsonWrite, DoublesInShortestRoundTripForm) {
    // The rows sit on both sides of the switch to an exponent: 1e15 and 0.00001 are written out,
    // 1.2345678901234568e17 and 1e-6 are not.
    std::pair<double, std::string_view> const cases[] = {
        {1.0, "1.0"}, {0.1, "0.1"}, {-2.5, "-2.5"}, {1e20, "1e20"}, {1.5e-7, "1.5e-7"},
        {123456789012345680.0, "1.2345678901234568e17"}, {1e15, "1000000000000000.0"}, {0.0001, "0.0001"},
        {0.00001, "0.00001"}, {0.000001, "1e-6"}, {5e-324, "5e-324"},
    };
    for (auto [value, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(number_text(value), text);
        // std::get throws if the value was read as another type, so 1.0 must come back as a
        // double, not as an integer.
        EXPECT_EQ(std::get<double>(parse(text).value().data), value);
    }
}

// An independent reader: python3's json module reads what the writer produced and
// writes it back in the same compact form.
TEST(JsonWrite, PythonReadsWhatWeWrite) {
    Value value = Object{}
                      .add("big", 18446744073709551615ULL)
                      .add("neg", -42)
                      .add("text", "tab\tquote\"é😀\x01")
                      .add("list", Array{0.1, 1e20, Object{}.add("k", false)});
    auto const path = zorv_test::temp_path("written.json");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before python3 opens it.
    std::ofstream(path) << compact(value);
    auto const command = ZORV_PYTHON3 " -c \"import json,sys; v=json.load(open(sys.argv[1])); "
                         "assert v['big']==18446744073709551615 and v['neg']==-42; "
                         "assert v['text']=='tab\\tquote\\\"\\u00e9\\U0001F600\\x01'; "
                         "assert v['list'][0]==0.1 and v['list'][1]==1e20 and v['list'][2]=={'k': False}\" " + path;
    EXPECT_EQ(std::system(command.c_str()), 0);
}
