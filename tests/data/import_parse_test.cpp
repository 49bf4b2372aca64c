/*
 * Checks how a CSV, TSV or JSON file turns into a list of rows or an export of several tables, or
 * is refused with a sentence for the user. Two small readers unwrap the result, one giving the
 * refusal text and the other the rows, and generated JSON feeds the larger cases. Limits on
 * nesting depth, keys in a row, rows in a file and bytes on disk are tried at their edge and one
 * step beyond it.
 */
#include "data/import/parse.h"

#include "data/exports/size_in_words.h"
#include "fixtures/temp_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace zorv_data::import::parse;
using zorv_core::json::Value;

// Gives a marker when the bytes are read, so a wrongly accepted input fails the comparison
// visibly.
std::string refusal(std::string_view name, std::string_view bytes) {
    auto got = parse_bytes(name, bytes);
    return got ? "(read)" : got.error();
}

Rows rows(std::string_view name, std::string_view bytes) {
    auto got = parse_bytes(name, bytes);
    EXPECT_TRUE(got) << (got ? "" : got.error());
    // An export file also ends here, without a failure of its own: the caller gets empty Rows, and
    // its own checks have to notice.
    if (!got || !std::holds_alternative<Rows>(*got)) return {};
    return std::get<Rows>(*got);
}

std::string json_list(std::size_t entries) {
    std::string text = "[";
    for (std::size_t i = 0; i < entries; ++i) text += (i ? ",{\"n\":" : "{\"n\":") + std::to_string(i) + "}";
    return text + "]";
}

TEST(ImportParse, RefusalsNameTheFile) {
    struct Case {
        std::string_view name, bytes, sentence;
    };
    // Row numbers in a refusal start at 1 and count empty objects: in the list of four, the number
    // 3 is named as row 3 and the later "x" isn't mentioned. A list of empty objects is refused
    // for having no columns instead.
    Case const cases[] = {
        {"a.csv", "", "\xE2\x80\x9C" "a.csv\xE2\x80\x9D is empty, so there is nothing to import."},
        {"a.csv", " ", "\xE2\x80\x9C" "a.csv\xE2\x80\x9D is empty, so there is nothing to import."},
        {"a.json", "x,y\n1,2", "\xE2\x80\x9C" "a.json\xE2\x80\x9D isn't valid JSON. Check the file or export it again before importing."},
        {"a.json", "[]", "\xE2\x80\x9C" "a.json\xE2\x80\x9D has no rows, so there is nothing to import."},
        {"a.json", "[{}, {}]", "\xE2\x80\x9C" "a.json\xE2\x80\x9D has no columns in its rows, so there is nothing to import."},
        {"a.json", "[{\"a\":1},{},3,\"x\"]",
         "Row 3 of \xE2\x80\x9C" "a.json\xE2\x80\x9D isn't an object. Each row in a JSON file needs column names and values."},
        {"a.json", "{\"rows\":[]}",
         "\xE2\x80\x9C" "a.json\xE2\x80\x9D isn't a list of rows or a tallowin export file. Choose a JSON array of objects, a "
         "tallowin JSON export, or a CSV file."},
        {"a.json", "{\"tables\":[{\"app\":\"a\",\"table\":\"t\"}]}",
         "\xE2\x80\x9C" "a.json\xE2\x80\x9D isn't a list of rows or a tallowin export file. Choose a JSON array of objects, a "
         "tallowin JSON export, or a CSV file."},
        {"a.json", "12",
         "\xE2\x80\x9C" "a.json\xE2\x80\x9D isn't a list of rows or a tallowin export file. Choose a JSON array of objects, a "
         "tallowin JSON export, or a CSV file."},
    };
    for (auto const& c : cases) EXPECT_EQ(refusal(c.name, c.bytes), c.sentence) << c.bytes;
    // Valid JSON nested deeper than 128 levels is refused as too deep, not as invalid; 128 levels read.
    auto const nested = [](int levels) {
        // The list and the object account for two levels, so 129 levels need 127 inner brackets. A
        // value below 2 would go negative and become a huge size in the cast.
        return "[{\"a\":" + std::string(static_cast<std::size_t>(levels - 2), '[') + "1" +
               std::string(static_cast<std::size_t>(levels - 2), ']') + "}]";
    };
    EXPECT_EQ(refusal("deep.json", nested(129)),
              "\xE2\x80\x9C" "deep.json\xE2\x80\x9D is nested too deeply: tallowin reads JSON up to 128 levels deep.");
    EXPECT_EQ(rows("deep.json", nested(128)).rows.size(), 1u);
    // The length is passed because the constructor would otherwise stop at the NUL and leave just
    // the letter a.
    EXPECT_EQ(refusal("a.csv", std::string("a\0b", 3)),
              "tallowin couldn't read this file as text. Save it as CSV (UTF-8 or Shift_JIS) or JSON and try again.");
}

TEST(ImportParse, TheKindFollowsTheExtensionThenTheText) {
    EXPECT_FALSE(rows("a.TSV", "x\ty\n1\t2").json);
    EXPECT_EQ(rows("a.TSV", "x\ty\n1\t2").columns, (std::vector<std::string>{"x", "y"}));
    // Without an extension, the first character after white space decides, and [ means JSON. For
    // list.csv the extension settles it, so [x] is a plain header.
    EXPECT_TRUE(rows("notes", "  \n[{\"a\":1}]").json);
    EXPECT_FALSE(rows("notes", "a,b\n1,2").json);
    EXPECT_FALSE(rows("list.csv", "[x]\n1").json);
    auto const wide = rows("a.csv", "x,y\n1,2,3\n4");
    ASSERT_EQ(wide.rows.size(), 2u);
    EXPECT_EQ(wide.rows[0].wider, (Wider{3, 2}));
    EXPECT_EQ(wide.rows[0].line, 2u);
    EXPECT_FALSE(wide.rows[1].wider);
}

TEST(ImportParse, JsonColumnsComeInOrderOfFirstAppearance) {
    auto const got = rows("r.json", "[{\"b\":1,\"a\":null},{\"c\":true,\"a\":2}]");
    EXPECT_EQ(got.columns, (std::vector<std::string>{"b", "a", "c"}));
    ASSERT_EQ(got.rows.size(), 2u);
    // A sparse row pairs column indexes with values, ordered by index and not as written. The
    // second object has no b, so index 0 is left out rather than filled with null.
    EXPECT_EQ(got.rows[1].values, SourceValues(Sparse{{1, Value(2)}, {2, Value(true)}}));
    EXPECT_EQ(got.rows[1].line, 2u);
}

std::string json_row(std::size_t keys, std::string_view repeated = "") {
    std::string text = "{";
    // Two keys give "k0":0,"k1":1. The repeated text goes in before the closing brace as it
    // stands, so it must bring its own leading comma.
    for (std::size_t i = 0; i < keys; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    return text + std::string(repeated) + "}";
}

// A key given twice keeps its last value in the column of its first appearance.
TEST(ImportParse, ARepeatedKeyKeepsItsLastValue) {
    auto const got = rows("r.json", "[{\"a\":1,\"b\":2,\"a\":3,\"c\":4,\"a\":5},{\"c\":6,\"c\":7}]");
    EXPECT_EQ(got.columns, (std::vector<std::string>{"a", "b", "c"}));
    ASSERT_EQ(got.rows.size(), 2u);
    EXPECT_EQ(got.rows[0].values, SourceValues(Sparse{{0, Value(5)}, {1, Value(2)}, {2, Value(4)}}));
    EXPECT_EQ(got.rows[1].values, SourceValues(Sparse{{2, Value(7)}}));
}

// A table holds at most 98 columns: a row with more than a thousand keys is refused before
// its values are built, repeated keys counted too.
TEST(ImportParse, ARowWithFarMoreKeysThanATableHoldsIsRefused) {
    auto const wide = rows("r.json", "[" + json_row(3) + "," + json_row(most_row_keys) + "]");
    ASSERT_EQ(wide.rows.size(), 2u);
    EXPECT_EQ(wide.columns.size(), most_row_keys);
    std::string const sentence = "Row 2 of \xE2\x80\x9C" "r.json\xE2\x80\x9D has more than 1,000 keys, far more than the 98 "
                                 "columns a table holds. Keep the columns you need and import the file again.";
    // Dropping the opening brace with substr(1) puts 2000 keys into an object inside row 1. They
    // don't count toward that row, which has the single key a, so the refusal names row 2.
    EXPECT_EQ(refusal("r.json", "[{\"a\":{" + json_row(2000).substr(1) + "}," + json_row(most_row_keys + 1) + "]"),
              sentence);
    // The distinct keys are exactly at the limit here; the repeated k0 takes the count over it.
    EXPECT_EQ(refusal("r.json", "[{}," + json_row(most_row_keys, ",\"k0\":1") + "]"), sentence);
    EXPECT_EQ(refusal("r.json", "[{}," + json_row(200'000) + "]"), sentence);
    EXPECT_TRUE(parse_bytes("e.json", "{\"tables\":[],\"x\":" + json_row(2000) + "}")) << "only rows of a list count";
}

TEST(ImportParse, RowLimits) {
    EXPECT_EQ(rows("r.json", json_list(10'000)).rows.size(), 10'000u);
    EXPECT_EQ(refusal("r.json", json_list(10'001)),
              "\xE2\x80\x9C" "r.json\xE2\x80\x9D has 10,001 rows; tallowin imports up to 10,000 rows at a time. Split it "
              "into smaller files and import them one by one.");
    std::string csv = "n\n";
    // The inclusive bound makes 10,001 data rows. The CSV sentence says "more than 10,000",
    // whereas the JSON one gives the exact number.
    for (int i = 0; i <= 10'000; ++i) csv += std::to_string(i) + "\n";
    EXPECT_EQ(refusal("r.csv", csv),
              "\xE2\x80\x9C" "r.csv\xE2\x80\x9D has more than 10,000 rows; tallowin imports up to 10,000 rows at a time. "
              "Split it into smaller files and import them one by one.");
    std::string tables = "{\"tables\":[";
    for (int t = 0; t < 3; ++t) {
        // A table of 4,000 rows is within the limit on its own; the sum, 3 x 4,000 = 12,000, is
        // what gets refused.
        tables += std::string(t ? "," : "") + "{\"app\":\"a\",\"table\":\"t" + std::to_string(t) + "\",\"rows\":" +
                  json_list(4'000) + "}";
    }
    EXPECT_EQ(refusal("e.json", tables + "]}"),
              "\xE2\x80\x9C" "e.json\xE2\x80\x9D has 12,000 rows; tallowin imports up to 10,000 rows at a time. Split it "
              "into smaller files and import them one by one.");
    EXPECT_EQ(grouped_count(999), "999");
    EXPECT_EQ(grouped_count(1'200'000), "1,200,000");
}

TEST(ImportParse, AnExportReadsItsTables) {
    auto got = parse_bytes("e.json",
                           "{\"space\":\"Home\",\"tables\":[{\"app\":\"todo\",\"table\":\"tasks\",\"columns\":[\"id\",\"title\"],"
                           "\"rows\":[{\"id\":7,\"title\":\"x\"}],\"money_columns\":{\"price\":\"JPY\"},\"file_columns\":[]}]}");
    ASSERT_TRUE(got) << got.error();
    auto const& file = std::get<Export>(*got);
    EXPECT_EQ(file.space, "Home");
    EXPECT_FALSE(file.exported_at);
    ASSERT_EQ(file.tables.size(), 1u);
    EXPECT_EQ(file.tables[0].columns, (std::vector<std::string>{"id", "title"}));
    EXPECT_EQ(file.tables[0].money_columns.at("price"), "JPY");
    EXPECT_EQ(file.tables[0].rows.size(), 1u);
}

TEST(ImportParse, FilesAreReadWithinTheSizeLimit) {
    auto const path = zorv_test::temp_path("limit.csv");
    // The first two bytes make a header h on its own line and the remaining letters one long cell,
    // so the file has a row to import.
    std::string text(most_bytes, 'a');
    text[0] = 'h';
    text[1] = '\n';
    // The temporary stream is closed at the end of the statement, so the bytes are written out
    // before parse_path opens the file.
    std::ofstream(path, std::ios::binary) << text;
    EXPECT_TRUE(parse_path(path)) << "exactly 25 MiB is read";
    std::ofstream(path, std::ios::binary | std::ios::app) << "a";
    auto const over = parse_path(path);
    ASSERT_FALSE(over);
    auto const name = std::filesystem::path(path).filename().string();
    // One byte over the limit still rounds to 25.0 MB, so both sizes in the sentence look the
    // same.
    EXPECT_EQ(over.error(), "\xE2\x80\x9C" + name + "\xE2\x80\x9D is 25.0 MB; tallowin imports CSV and JSON files up to 25.0 MB.");
    EXPECT_EQ(parse_path(path + ".missing").error(),
              "\xE2\x80\x9C" + name + ".missing\xE2\x80\x9D couldn't be opened. Check that the file is still there and try again.");
}

TEST(ImportParse, SizesInWords) {
    using zorv_data::exports::size_in_words;
    EXPECT_EQ(size_in_words(0), "0 bytes");
    EXPECT_EQ(size_in_words(1), "1 byte");
    EXPECT_EQ(size_in_words(1'023), "1023 bytes");
    EXPECT_EQ(size_in_words(1'024), "1 KB");
    // Kilobytes are rounded to whole numbers, 1536 / 1024 = 1.5 becoming 2, while MB and GB keep
    // one decimal.
    EXPECT_EQ(size_in_words(1'536), "2 KB");
    EXPECT_EQ(size_in_words(1'048'576), "1.0 MB");
    EXPECT_EQ(size_in_words(1'610'612'736), "1.5 GB");
}

}
