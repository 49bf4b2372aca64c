/*
 * Pins how a byte offset becomes a line and column, how a diagnostic is read from JSON, how a
 * report orders and words its problems, and how an app's files are sorted before checking.
 * CheckReport::make() does the ordering and the dropping of repeats, and for_agent() then words
 * the result, so the wording tests build their reports through make().
 */
#include "check/files.h"
#include "check/report.h"

#include <gtest/gtest.h>

namespace zorv_check {
namespace {

TEST(LineAndColumn, CountsLinesAndCharacters) {
    struct Case {
        std::string_view text;
        std::size_t offset;
        diagnostic::LineAndColumn want;
    };
    // Offsets count bytes and columns count characters, both results starting at 1. The emoji is
    // four bytes but one character, so x at offset 4 is column 2. An offset past the end, such as
    // 99, is taken as the end of the text.
    Case const cases[] = {
        {"ab\ncd", 4, {2, 2}},
        {"ab\ncd", 99, {2, 3}},
        {"ab\ncd", 0, {1, 1}},
        {"a\xC3\xA9z", 2, {1, 2}},  // inside é: its start
        {"a\xC3\xA9z", 3, {1, 3}},
        {"a\r\nb", 2, {1, 3}},      // '\r' is an ordinary character
        {"\xF0\x9F\x98\x80x", 4, {1, 2}},
    };
    for (auto const& c : cases)
        EXPECT_EQ(diagnostic::line_and_column(c.text, c.offset), c.want) << c.text << " @" << c.offset;
}

TEST(Diagnostic, ReadsTheWorkersFormAndRoundTripsProblems) {
    auto parsed = zorv_core::json::parse(R"({"file":"app.tsx","line":3,"column":7,"message":"No."})");
    ASSERT_TRUE(parsed);
    auto d = read_diagnostic(*parsed);
    ASSERT_TRUE(d);
    EXPECT_EQ(*d, (Diagnostic{"app.tsx", "No.", 3, 7}));
    EXPECT_EQ(from_problem(to_problem(*d)), *d);
    // Without a column the whole diagnostic is refused; no default is filled in.
    auto missing = zorv_core::json::parse(R"({"file":"app.tsx","line":3,"message":"No."})");
    EXPECT_FALSE(read_diagnostic(*missing));
}

TEST(CheckReport, SortsAndDropsRepeats) {
    // Order goes by file, then position, then message: a. precedes b. at schema.ts 1:1. Five
    // entries go in and four come out.
    auto report = CheckReport::make({
        {"schema.ts", "b.", 1, 1},
        {"app.tsx", "z.", 2, 1},
        {"app.tsx", "y.", 1, 5},
        {"schema.ts", "a.", 1, 1},
        {"schema.ts", "b.", 1, 1},
    });
    std::vector<Diagnostic> want = {
        {"app.tsx", "y.", 1, 5}, {"app.tsx", "z.", 2, 1}, {"schema.ts", "a.", 1, 1}, {"schema.ts", "b.", 1, 1}};
    EXPECT_EQ(report.problems, want);
}

// Gives every problem its own line, because make() would fold identical ones into one.
std::vector<Diagnostic> numbered(std::size_t n) {
    std::vector<Diagnostic> out;
    for (std::size_t i = 0; i < n; ++i)
        out.push_back({"app.tsx", "Problem.", static_cast<std::uint32_t>(i + 1), 1});
    return out;
}

TEST(CheckReport, WordsItselfForTheAgent) {
    EXPECT_EQ(CheckReport{}.for_agent(), "The check passed: the app builds and its types are right.");
    EXPECT_EQ(CheckReport::make({{"schema.ts", "Name it.", 2, 4}}).for_agent(),
              "The check found 1 problem. Fix it with your edit tools; the check runs again after your turn. "
              "The person never sees these problems, so leave them out of your reply.\n"
              "schema.ts:2:4 Name it.");
    // Twenty problems are still listed in full; with 21 the last is replaced by a count.
    auto twenty = CheckReport::make(numbered(20)).for_agent();
    EXPECT_EQ(twenty.find("...and"), std::string::npos);
    EXPECT_EQ(twenty.substr(0, 40), "The check found 20 problems. Fix them wi");
    auto many = CheckReport::make(numbered(21)).for_agent();
    EXPECT_TRUE(many.ends_with("\napp.tsx:20:1 Problem.\n...and 1 more.")) << many;
    EXPECT_EQ(many.find("app.tsx:21:1"), std::string::npos);
}

TEST(AppFiles, SortsFilesIntoSourcesForeignAndProblems) {
    // Paths decide before bytes do: logo.png isn't UTF-8 either, yet gives no problem because it
    // is skipped, while bad.ts is a source and is reported. Only the app.json at the top is the
    // manifest, so data/app.json is foreign. Sources come out ordered by path, with the double
    // slash kept.
    auto files = AppFiles::from_sources("notes", {
        {".gitignore", "x"},
        {".zorv/schema.d.ts", "x"},
        {"node_modules/x/index.ts", "x"},
        {"parts//list.tsx", "b"},
        {"App.TS", "x"},
        {"Page.HTML", "x"},
        {"notes.md", "x"},
        {"logo.png", "\xFF"},
        {"data/app.json", "{}"},
        {"app.tsx", "a"},
        {"bad.ts", "\xC3("},
        {"app.json", "{}"},
    });
    ASSERT_EQ(files.sources.size(), 2u);
    EXPECT_EQ(files.sources[0], files::Source::make("app.tsx", "a"));
    EXPECT_EQ(files.sources[1].path, "parts//list.tsx");
    EXPECT_EQ(files.foreign, (std::vector<std::string>{"Page.HTML", "data/app.json"}));
    EXPECT_EQ(files.problems, (std::vector<Diagnostic>{{"bad.ts", "bad.ts is not UTF-8 text; save it as UTF-8.", 1, 1}}));
    EXPECT_EQ(files.manifest, "{}");

    auto hidden_only = AppFiles::from_sources("x", {{".gitignore", ""}, {".zorv/schema.d.ts", ""}, {"node_modules/x/index.ts", ""}});
    EXPECT_TRUE(hidden_only.sources.empty() && hidden_only.foreign.empty() && hidden_only.problems.empty());
    EXPECT_FALSE(hidden_only.manifest);

    // An unreadable manifest is a problem and also leaves the manifest unset.
    auto bad_manifest = AppFiles::from_sources("x", {{"app.json", "\xFF"}});
    EXPECT_FALSE(bad_manifest.manifest);
    EXPECT_EQ(bad_manifest.problems.size(), 1u);
}

}
}
