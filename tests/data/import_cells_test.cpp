/*
 * Checks parse_cell, which turns one imported cell into a value for its column, a request for the
 * column's default, a file to fetch by path, or a sentence saying why it was refused. Cells arrive
 * as raw text or as JSON values, and the same content can be judged differently in each form. The
 * helpers build a column named Field and flatten the result to one string, so a case is just an
 * input and its expected text. Every refusal below therefore speaks of Field.
 */
#include "data/import/values/cells.h"

#include "fixtures/desktop_locale.h"

#include <gtest/gtest.h>

namespace {

using namespace zorv_data::import::values;
using zorv_core::json::Value;
using zorv_data::catalog::CatalogColumn;
using zorv_data::catalog::ColumnKind;
using zorv_data::catalog::KindType;
using zorv_data::import::parse::CellText;
using zorv_data::import::parse::CellValue;

// The default is 1 whatever the kind. Its value never shows, since outcome prints only the word
// "default".
CatalogColumn column_of(KindType type, std::string currency = "", bool optional = false, bool with_default = false) {
    CatalogColumn column;
    column.name = "Field";
    column.kind = ColumnKind{type, std::move(currency)};
    column.optional = optional;
    if (with_default) column.default_value = zorv_data::catalog::DefaultValue{Value(1)};
    return column;
}

// The stored JSON, "default", "file <path> <name>", or the sentence.
std::string outcome(Converted const& got) {
    if (!got) return got.error();
    // Values are printed as JSON, so stored text keeps its quotes: an empty text gives two quote
    // marks, and the text null can't be mistaken for a null.
    if (auto const* v = std::get_if<converted::Value>(&*got)) return zorv_core::json::compact(v->value);
    if (std::holds_alternative<converted::Default>(*got)) return "default";
    if (auto const* f = std::get_if<converted::FileAtPath>(&*got)) return "file " + f->path + " " + f->name;
    return "kept";
}

// The column is required, without a default or currency, and no currency hint is given.
std::string text_cell(KindType type, std::string text, ConversionSettings settings = {}) {
    // Wrapping the string in CellText marks it as raw text; a plain JSON string, as json_cell can
    // pass, takes the other form of CellValue.
    CellValue const cell{CellText{std::move(text)}};
    return outcome(parse_cell(&cell, column_of(type), settings, {}));
}

std::string json_cell(KindType type, Value value, CurrencyHint hint = {}, std::string currency = "") {
    CellValue const cell{std::move(value)};
    return outcome(parse_cell(&cell, column_of(type, std::move(currency)), {}, hint));
}

// Puts curly quotes around a literal, as the refusals do. The argument must itself be a string
// literal, because the three pieces are joined at compile time. Separate pieces also stop a hex
// escape from swallowing a following digit.
#define Q(text) "\xE2\x80\x9C" text "\xE2\x80\x9D"

TEST(ImportCells, TextCellsByKind) {
    struct Case {
        KindType kind;
        std::string_view cell, expected;
    };
    // Full-width digits and commas count as plain ones, but grouping must be in threes: "1,234"
    // would pass where "12,34" doesn't. A whole number column refuses a decimal point even in
    // "1,234.0". Text keeps its outer spaces while a file path loses them. In the Real case with a
    // Unicode minus, the literal is split because the digit 1 would otherwise join the hex escape
    // before it.
    Case const cases[] = {
        {KindType::Text, "  Tokyo  ", "\"  Tokyo  \""},
        {KindType::Integer, "\xEF\xBC\x91\xEF\xBC\x8C\xEF\xBC\x92\xEF\xBC\x93\xEF\xBC\x94", "1234"},
        {KindType::Integer, "1,234.0", "Field takes a whole number, not " Q("1,234.0") "."},
        {KindType::Integer, "12,34", "Field takes a whole number, not " Q("12,34") "."},
        {KindType::Integer, "+7", "7"},
        {KindType::Integer, "-", "Field takes a whole number, not " Q("-") "."},
        {KindType::Integer, "99999999999999999999", "Field takes a whole number, not " Q("99999999999999999999") "."},
        {KindType::Real, "\xE2\x88\x92" "1,234.5", "-1234.5"},
        {KindType::Real, ".5", "0.5"},
        {KindType::Real, "1e3", "Field takes a number, not " Q("1e3") "."},
        {KindType::Real, "12.", "Field takes a number, not " Q("12.") "."},
        {KindType::Boolean, "YES", "true"},
        {KindType::Boolean, "\xEF\xBC\xB9", "Field takes true or false, not " Q("\xEF\xBC\xB9") "."},
        {KindType::Boolean, "\xE2\x9C\x94", "true"},
        {KindType::Boolean, "\xC3\x97", "false"},
        {KindType::Color, "3b82f6", "\"#3B82F6\""},
        {KindType::Color, "#0f0", "\"#00FF00\""},
        {KindType::Color, "#12345", "Field takes a hex color like #3B82F6, not " Q("#12345") "."},
        {KindType::Color, "# 3b82f6", "Field takes a hex color like #3B82F6, not " Q("# 3b82f6") "."},
        {KindType::Color, "red", "Field takes a hex color like #3B82F6, not " Q("red") "."},
        {KindType::Json, "[1,2]", "[1,2]"},
        {KindType::Json, "hello", "Field takes JSON, and " Q("hello") " isn't valid JSON."},
        {KindType::Date, "Dec 3, 2026", "\"2026-12-03\""},
        {KindType::Date, "soon", "Field: " Q("soon") " isn't a date (try 2026-12-03 or Dec 3, 2026)."},
        {KindType::Datetime, "2026-12-03 09:30", "\"2026-12-03T09:30:00Z\""},
        {KindType::File, " photos/a.jpg ", "file photos/a.jpg a.jpg"},
    };
    for (auto const& c : cases) EXPECT_EQ(text_cell(c.kind, std::string(c.cell)), c.expected) << c.cell;
}

TEST(ImportCells, JsonCellsByKind) {
    using zorv_core::json::Object;
    // A JSON number has no separate whole type for every source, so 3.0 is taken as 3, while 3.5
    // would lose its fraction and is refused.
    EXPECT_EQ(json_cell(KindType::Integer, Value(3.0)), "3");
    EXPECT_EQ(json_cell(KindType::Integer, Value(3.5)), "Field takes a whole number, not 3.5.");
    // This is 2 to the power 53. As a double it can't be told from the whole number after it,
    // which rounds to the same value, so it is refused as inexact.
    EXPECT_EQ(json_cell(KindType::Integer, Value(9007199254740992.0)), "Field takes a whole number, not 9007199254740992.0.");
    // One more than the largest signed 64-bit integer, so it doesn't fit although it is whole.
    EXPECT_EQ(json_cell(KindType::Integer, Value(std::uint64_t{1} << 63)),
              "Field takes a whole number, not 9223372036854775808.");
    EXPECT_EQ(json_cell(KindType::Boolean, Value(2)), "Field takes true or false, not 2.");
    EXPECT_EQ(json_cell(KindType::Boolean, Value(1.0)), "true");
    EXPECT_EQ(json_cell(KindType::Text, Value(true)), "Field takes text, not true.");
    EXPECT_EQ(json_cell(KindType::Text, Value("")), "\"\"");
    // A JSON string is already a valid value for a Json column. The same word as raw text is
    // parsed first and refused, as the text cases show.
    EXPECT_EQ(json_cell(KindType::Json, Value("hello")), "\"hello\"");
    EXPECT_EQ(json_cell(KindType::Date, Value(zorv_core::json::Array{})), "Field takes a date, not a list.");
    EXPECT_EQ(json_cell(KindType::Money, Value(Object{}), {}, "usd"), "Field takes USD, not an object.");
    EXPECT_EQ(json_cell(KindType::File, Value(Object{}.add("path", "photos/a.jpg"))), "file photos/a.jpg a.jpg");
    // The name is normally the last part of the path. After a trailing slash that part is empty,
    // so the whole path serves as the name; a blank name, as in the next case, is passed over too.
    EXPECT_EQ(json_cell(KindType::File, Value(Object{}.add("path", "dir/"))), "file dir/ dir/");
    EXPECT_EQ(json_cell(KindType::File, Value(Object{}.add("path", "a.jpg").add("name", "  "))), "file a.jpg a.jpg");
    EXPECT_EQ(json_cell(KindType::File, Value(Object{}.add("hash", "x"))), "Field takes a file, not this object.");
    // Without a hint, 12.5 dollars become 1250 cents. With the hint the amount is already in the
    // smallest unit, so 1250 stays 1250 and 12.5 is refused as not whole. Currency codes match in
    // either letter case, but a hint for another currency than the column's is refused, not
    // converted.
    EXPECT_EQ(json_cell(KindType::Money, Value(12.5), {}, "USD"), "1250");
    EXPECT_EQ(json_cell(KindType::Money, Value(12.5), CurrencyHint{true, "USD"}, "USD"),
              "Field takes a whole amount, not 12.5.");
    EXPECT_EQ(json_cell(KindType::Money, Value(1250), CurrencyHint{true, "usd"}, "USD"), "1250");
    EXPECT_EQ(json_cell(KindType::Money, Value(1250), CurrencyHint{true, "usd"}, "JPY"),
              "Field is in JPY, but this export keeps it in USD.");
}

TEST(ImportCells, EmptyCellsFollowTheColumn) {
    // The middle character is the ideographic space, which counts as blank like an ordinary one.
    CellValue const blank{CellText{" \xE3\x80\x80 "}};
    CellValue const null{Value(nullptr)};
    auto const required = column_of(KindType::Integer);
    auto const optional = column_of(KindType::Integer, "", true);
    auto const with_default = column_of(KindType::Integer, "", false, true);
    // A missing cell and a blank one both take the default. An explicit null doesn't: it is
    // refused in a required column even if that has a default, and stored as null in an optional
    // one.
    EXPECT_EQ(outcome(parse_cell(nullptr, with_default, {}, {})), "default");
    EXPECT_EQ(outcome(parse_cell(&blank, with_default, {}, {})), "default");
    EXPECT_EQ(outcome(parse_cell(&null, with_default, {}, {})), "Field is required, and this row leaves it empty.");
    EXPECT_EQ(outcome(parse_cell(&null, optional, {}, {})), "null");
    EXPECT_EQ(outcome(parse_cell(&blank, required, {}, {})), "Field is required, and this row leaves it empty.");
    EXPECT_EQ(outcome(parse_cell(&blank, column_of(KindType::Text, "", true), {}, {})), "null");
}

TEST(ImportCells, ASharedSpaceKeepsWholeNumbersWithinADoublesReach) {
    ConversionSettings shared;
    // The limit applies only with this setting: 9007199254740991 passes, the next number is
    // refused, and without the setting that same number is kept.
    shared.shared = true;
    EXPECT_EQ(text_cell(KindType::Integer, "9007199254740991", shared), "9007199254740991");
    EXPECT_EQ(text_cell(KindType::Integer, "9007199254740992", shared),
              "Field has 9007199254740992, which is outside the whole numbers a shared space keeps accurately (from "
              "-9007199254740991 to 9007199254740991).");
    EXPECT_EQ(text_cell(KindType::Integer, "9007199254740992"), "9007199254740992");
}

}

// A cell is read with a point whatever the desktop's locale: GTK sets a decimal-comma
// LC_NUMERIC in the program, under which the C library's strtod stops at the point.
TEST(ImportCells, RealCellsUnderDecimalCommaLocales) {
    for (char const* name : zorv_test::decimal_comma_locales) {
        zorv_test::DesktopLocale locale(name);
        if (!locale.ready())
            GTEST_SKIP() << name << " is not installed";
        EXPECT_EQ(text_cell(KindType::Real, "1.5"), "1.5") << name;
        // The comma must go on grouping digits. Read by the locale's rules it would be the decimal
        // mark, and the number would begin as 1.234.
        EXPECT_EQ(text_cell(KindType::Real, "1,234.5"), "1234.5") << name;
    }
}
