/*
 * Checks CSV reading stage by stage: the delimiter is guessed from sample lines, the text is split
 * into records, header names are cleaned up, and data rows are counted against a limit. Two
 * helpers reduce a parse result to a plain table or a plain string, so the record tests can
 * compare values directly. The last test needs python3 and mlr at run time, because what they
 * print is the expected value.
 */
#include "data/import/csv.h"

#include "fixtures/command_output.h"
#include "fixtures/temp_path.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace zorv_data::import::csv;

// Agreement is how many body lines hold as many of a delimiter as the header does. In the last
// case the header has two commas and one semicolon; the body lines have three commas and none, but
// one semicolon each, so the semicolon wins although the header favours the comma.
TEST(CsvDelimiter, ChoosesByAgreementThenCountThenWeight) {
    struct Case {
        std::vector<std::string_view> samples;
        char expected;
    };
    Case const cases[] = {
        {{}, ','},
        {{"a;b;c", "1;2;3", "4;5;6"}, ';'},
        {{"a,b;c", "1,2;3"}, ','},           // a tie on everything but the weight
        {{"a,b;c;d"}, ';'},                 // no body: the header's count decides
        {{"abc", "1"}, ','},                // no candidate in the header
        {{"\"a,b\";c", "\"1,2\";3"}, ';'},  // a comma inside quotes counts for nothing
        {{"a\tb", "1\t2", "3,4"}, '\t'},
        {{"a,b,c;d", "1;2,3,4,5", "6;7"}, ';'},  // every body line matches the semicolons
    };
    for (auto const& c : cases) {
        std::string shown;
        for (auto s : c.samples) shown += std::string(s) + " | ";
        EXPECT_EQ(detect_delimiter(c.samples), c.expected) << shown;
    }
}

TEST(CsvDelimiter, SamplesSkipBlankLinesKeepQuotedLineEndsAndStopAtTen) {
    // CRLF, LF and a lone CR all end a line here, and a line of spaces is as blank as an empty
    // one.
    EXPECT_EQ(sample_lines("a\r\n\r\n  \nb\rc"), (std::vector<std::string_view>{"a", "b", "c"}));
    EXPECT_EQ(sample_lines("\"x\ny\",1\nz"), (std::vector<std::string_view>{"\"x\ny\",1", "z"}));
    std::string many;
    for (int i = 0; i < 15; ++i) many += std::to_string(i) + "\n";
    auto const samples = sample_lines(many);
    // The lines hold 0 to 14 and the first ten are kept, so the last is 9. The size check is fatal
    // because back() on an empty vector is undefined.
    ASSERT_EQ(samples.size(), 10u);
    EXPECT_EQ(samples.back(), "9");
    // Of the three commas, the one after b is quoted. The doubled quote does not end the quoted
    // part, so only the commas before and after the whole field count.
    EXPECT_EQ(count_unquoted("a,\"b,\"\"c\",d", ','), 2u);
}

// A failed parse is recorded and an empty table returned, so the test runs on; callers must check
// the row count with ASSERT before indexing rows.
CsvTable read(std::string_view text, std::size_t limit = 10'000) {
    auto got = parse_csv(text, limit);
    EXPECT_TRUE(got);
    return got ? *got : CsvTable{};
}

// The two outcomes that carry no sentence come back as bracketed markers, so a failed comparison
// shows which one happened.
std::string problem(std::string_view text) {
    auto got = parse_csv(text, 10'000);
    if (got) return "(read)";
    auto const* p = std::get_if<Problem>(&got.error());
    return p ? p->sentence : "(too many rows)";
}

TEST(CsvRecords, QuotesFollowTheirRules) {
    auto const t = read("a,b,c\n\"x \"\"q\"\"\",y\"z, \"w\"\n\"ab\"cd,\"1,2\",\"l1\nl2\"\nlast,row");
    EXPECT_EQ(t.headers, (std::vector<std::string>{"a", "b", "c"}));
    ASSERT_EQ(t.rows.size(), 3u);
    // A quote opens a quoted field only as its first character. In the second field and after the
    // leading space of the third it is plain text, and that space is kept.
    EXPECT_EQ(t.rows[0].fields, (std::vector<std::string>{"x \"q\"", "y\"z", " \"w\""}));
    EXPECT_EQ(t.rows[1].fields, (std::vector<std::string>{"abcd", "1,2", "l1\nl2"}));
    EXPECT_EQ(t.rows[2].fields, (std::vector<std::string>{"last", "row"}));  // short rows stay short
    // Numbers count records from 1, header included, not physical lines: this row starts on the
    // fifth line of the text but is record 4.
    EXPECT_EQ(t.rows[2].line, 4u);  // the quoted line break is inside record 3
}

TEST(CsvRecords, LineEndsAndBlankRecordsKeepTheirNumbers) {
    // The six records are h, 1, an empty one, one of spaces, 2, and 3,4,5. Blank ones yield no row
    // but still use up a number, hence 2, 5 and 6.
    auto const t = read("h\r1\n\n  \r\n2\r\n3,4,5");
    ASSERT_EQ(t.rows.size(), 3u);
    EXPECT_EQ(t.rows[0].line, 2u);
    EXPECT_EQ(t.rows[1].line, 5u);
    EXPECT_EQ(t.rows[2].line, 6u);
    EXPECT_EQ(t.rows[2].fields, (std::vector<std::string>{"3", "4", "5"}));  // long rows keep every field
}

TEST(CsvRecords, HeaderNamesAreTrimmedNamedAndMadeUnique) {
    // An empty name becomes Column plus its position from 1. Repeats are found without regard to
    // case, yet each keeps its own spelling, so the third use of Name is name (3).
    EXPECT_EQ(read(" Name ,,NAME,name,\xE3\x80\x80\n").headers,
              (std::vector<std::string>{"Name", "Column 2", "NAME (2)", "name (3)", "Column 5"}));
    // A generated name can clash as well: the empty second header would be Column 2, which the
    // first already uses.
    EXPECT_EQ(read("Column 2,\n").headers, (std::vector<std::string>{"Column 2", "Column 2 (2)"}));
    EXPECT_EQ(read("\xC3\x89t\xC3\xA9,\xC3\xA9T\xC3\x89\n").headers,
              (std::vector<std::string>{"\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89 (2)"}));
}

TEST(CsvRecords, ProblemsAreSentences) {
    EXPECT_EQ(problem(""), "This CSV file is empty.");
    EXPECT_EQ(problem(" "), "The first row of this CSV file has no column names.");
    // A blank first record is still taken as the header; it is not skipped as blank data records
    // are.
    EXPECT_EQ(problem("\na,b"), "The first row of this CSV file has no column names.");
    EXPECT_EQ(problem("a\n\"open"),
              "This CSV file has an unclosed quote. Check the file in your spreadsheet app and save it again.");
}

TEST(CsvRecords, TheRowLimitCountsOnlyDataRows) {
    std::string text = "h\n";
    // Ten extra line breaks, before 0, 1000 and on to 9000, push the record count past the limit
    // while the data rows meet it exactly.
    for (int i = 0; i < 10'000; ++i) text += (i % 1000 == 0 ? "\n" : "") + std::to_string(i) + "\n";
    EXPECT_EQ(read(text).rows.size(), 10'000u);
    auto const over = parse_csv(text + "one more", 10'000);
    ASSERT_FALSE(over);
    EXPECT_TRUE(std::holds_alternative<TooManyRows>(over.error()));
    EXPECT_TRUE(parse_csv(text + "\n \n", 10'000));  // blank records past the limit are no rows
}

// Well-formed files read as python3's csv module and miller read them.
TEST(CsvRecords, WellFormedFilesAgreeWithPythonAndMiller) {
    std::string const files[] = {
        "name,amount,note\nAda,12,\"likes \"\"tea\"\"\"\nGrace,7,\"two\nlines\"\n",
        "a;b;c\r\n1;2;3\r\n\"x;y\";;z\r\n",
        "k\tv\nalpha\t1\nbeta\t\"quoted\ttab\"\n",
        "\xE5\x90\x8D\xE5\x89\x8D,\xE5\x80\xA4\n\xE6\x9D\xB1\xE4\xBA\xAC,1\n",
    };
    auto const script = zorv_test::temp_path("csv_oracle.py");
    // The temporary stream closes at the end of the statement, so the script is complete on disk
    // before it runs. Line breaks inside fields are escaped to keep one row per output line.
    std::ofstream(script) << "import csv, sys\n"
                             "text = open(sys.argv[1], encoding='utf-8', newline='').read()\n"
                             "for row in csv.reader(text.splitlines(keepends=True), delimiter=sys.argv[2]):\n"
                             "    print('\\x1f'.join(row).replace('\\n', '\\\\n').replace('\\r', '\\\\r'))\n";
    // miller's records as JSON lines, written as the python script writes its rows.
    auto const from_miller = zorv_test::temp_path("miller_rows.py");
    // The header is taken from the keys of the first record, so each file needs at least one data
    // row.
    std::ofstream(from_miller) << "import json, sys\n"
                                  "def line(fields):\n"
                                  "    print('\\x1f'.join(fields).replace('\\n', '\\\\n').replace('\\r', '\\\\r'))\n"
                                  "records = [json.loads(l) for l in sys.stdin if l.strip()]\n"
                                  "line(list(records[0].keys()))\n"
                                  "for r in records: line(list(r.values()))\n";
    // These arrays run parallel to files and serve only the other two programs; parse_csv is given
    // no delimiter and must find it.
    char const delimiters[] = {',', ';', '\t', ','};
    char const* const miller_names[] = {"comma", "semicolon", "tab", "comma"};
    for (std::size_t i = 0; i < std::size(files); ++i) {
        auto const path = zorv_test::temp_path("oracle_" + std::to_string(i) + ".csv");
        std::ofstream(path, std::ios::binary) << files[i];
        auto const t = read(files[i]);
        std::string ours;
        auto add = [&](std::vector<std::string> const& fields) {
            std::string line;
            for (std::size_t f = 0; f < fields.size(); ++f) line += (f ? "\x1f" : "") + fields[f];
            // One character becomes a two-character escape, so the search resumes two places
            // further on.
            for (std::size_t at = 0; (at = line.find_first_of("\r\n", at)) != std::string::npos; at += 2)
                line.replace(at, 1, line[at] == '\n' ? "\\n" : "\\r");
            ours += line + "\n";
        };
        add(t.headers);
        for (auto const& row : t.rows) add(row.fields);
        // The delimiter is quoted for the shell, which would otherwise end the command at a
        // semicolon and drop a tab.
        auto const python = zorv_test::command_output(std::string(ZORV_PYTHON3) + " " + script + " " + path + " '" +
                                                      std::string(1, delimiters[i]) + "'");
        EXPECT_EQ(ours, python) << files[i];
        // With --infer-none, values such as 12 stay strings; the script's join would fail on JSON
        // numbers.
        auto const miller = zorv_test::command_output("mlr --icsv --ifs " + std::string(miller_names[i]) +
                                                      " --ojsonl --infer-none cat " + path + " | " +
                                                      std::string(ZORV_PYTHON3) + " " + from_miller);
        EXPECT_EQ(ours, miller) << files[i];
    }
}

}
