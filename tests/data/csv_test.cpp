/*
 * Checks CSV writing from a single field up to a whole line, and the text given to each type of
 * JSON value. The expected strings are exact, down to the quotes and line ends.
 */
#include "data/csv.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zorv_data;

// Guarding comes before quoting: =a,b first becomes '=a,b, and the comma then puts quotes around
// all of it.
TEST(Csv, FieldsAreMadeSafeThenQuoted) {
    struct Case {
        std::string_view text, written;
    } const cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"=SUM(A1)", "'=SUM(A1)"},
        {"+1", "'+1"},
        {"-1", "'-1"},
        {"@x", "'@x"},
        {"\tx", "'\tx"},
        {"\rx", "\"'\rx\""},        // the apostrophe goes inside the quotes
        {"=a,b", "\"'=a,b\""},
        {"a=b", "a=b"},             // only a leading sign counts
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(csv::field(c.text), c.written);
    }
}

TEST(Csv, LineJoinsFieldsAndEndsWithCrLf) {
    // The empty last field still gets its comma, so the line keeps three fields.
    std::vector<std::string> const fields{"a", "b,c", ""};
    EXPECT_EQ(csv::line(fields), "a,\"b,c\",\r\n");
    EXPECT_EQ(csv::line({}), "\r\n");
}

TEST(Csv, ValuesAreWrittenByTheirKind) {
    using zorv_core::json::Object;
    using zorv_core::json::Value;
    EXPECT_EQ(csv::value(Value(nullptr)), "");
    EXPECT_EQ(csv::value(Value(true)), "true");
    EXPECT_EQ(csv::value(Value(-3)), "-3");  // a number is never guarded
    // The same characters as text are guarded, because a spreadsheet could take them for a
    // formula.
    EXPECT_EQ(csv::value(Value("-3")), "'-3");
    EXPECT_EQ(csv::value(Value(1e20)), "1e20");
    EXPECT_EQ(csv::value(Value(Object{}.add("a", 1).add("b", "x"))), "\"{\"\"a\"\":1,\"\"b\"\":\"\"x\"\"}\"");
    EXPECT_EQ(csv::value(Value(zorv_core::json::Array{})), "[]");
}
