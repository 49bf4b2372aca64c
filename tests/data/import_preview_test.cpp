/*
 * Checks the preview of an import: source rows become typed rows, a few samples for display, and a
 * list of problems with column and line. The fixtures are a three-column table, rows built by
 * hand, a match that pairs the columns in order, and a fake file lookup that answers from maps.
 * The same call totals the files that the ready rows refer to. Who may add rows is a separate
 * check on the table's write access and the member's roles.
 */
#include "data/import/preview.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace zorv_data::import;
using namespace zorv_data::import::preview;
using zorv_data::catalog::CatalogColumn;
using zorv_data::catalog::CatalogTable;
using zorv_data::catalog::ColumnKind;
using zorv_data::catalog::KindType;

// Answers from a table of paths; counts how often each path is asked about.
struct FakeFiles : FileCheck {
    // With std::less<> a string_view can be looked up without building a temporary string.
    std::map<std::string, PathCheck, std::less<>> paths;
    std::map<std::string, std::string, std::less<>> hashes_of;
    std::map<std::string, int, std::less<>> asked;
    PathCheck check_path(std::string_view path) override {
        // Counted before the lookup, so a path that isn't found is recorded as well.
        ++asked[std::string(path)];
        auto const found = paths.find(path);
        // The first arm is wrapped in PathCheck because the conditional operator needs one common
        // type.
        return found == paths.end() ? PathCheck{PathMissing{}} : found->second;
    }
    bool has_hash(std::string_view) override { return false; }
    std::optional<std::string> hash_of(std::string_view path) override {
        auto const found = hashes_of.find(path);
        if (found == hashes_of.end()) return std::nullopt;
        return found->second;
    }
};

CatalogColumn column_of(std::string name, KindType type, bool optional = false) {
    CatalogColumn column;
    column.name = std::move(name);
    column.kind = ColumnKind{type, ""};
    column.optional = optional;
    return column;
}

CatalogTable tasks() {
    CatalogTable table;
    table.app = "todo";
    table.name = "tasks";
    // Only title is required: an empty cell there is a problem, while done and photo may stay
    // empty.
    table.columns = {column_of("title", KindType::Text), column_of("done", KindType::Boolean, true),
                     column_of("photo", KindType::File, true)};
    return table;
}

parse::SourceRow row(std::vector<std::string> cells, std::size_t line) {
    parse::Cells values;
    for (auto& cell : cells) values.emplace_back(parse::CellText{std::move(cell)});
    return parse::SourceRow{std::move(values), std::nullopt, line};
}

std::vector<matching::ColumnMatch> all_matched() { return {{"title", 0}, {"done", 1}, {"photo", 2}}; }

TEST(ImportPreview, ReadyRowsSamplesAndProblems) {
    std::vector<parse::SourceRow> rows{row({"", "yes"}, 2)};
    for (int i = 0; i < 6; ++i) rows.push_back(row({"task " + std::to_string(i), "no"}, 3 + i));
    // Both cells are wrong and give a problem of their own, so three bad rows make four problems.
    rows.push_back(row({"", "maybe"}, 9));
    auto wide = row({"a", "b", "c", "d"}, 10);
    // The mark for excess width is set by hand, since these rows don't come from the parser: 4
    // cells under a header of 3.
    wide.wider = parse::Wider{4, 3};
    rows.push_back(wide);
    FakeFiles files;
    auto const got = preview_single(rows, tasks(), all_matched(), {}, files);
    EXPECT_EQ(got.columns, (std::vector<std::string>{"title", "done", "photo"}));
    EXPECT_EQ(got.source_rows, 9u);
    ASSERT_EQ(got.rows.size(), 6u);
    ASSERT_EQ(got.samples.size(), 5u);
    // A sample holds display text, here No and a dash, while the ready row for the same line holds
    // false and null.
    EXPECT_EQ(got.samples[0], (PreviewRow{{"task 0", "No", "\xE2\x80\x94"}, 3}));
    EXPECT_EQ(got.rows[0].values, (zorv_core::json::Object{}.add("title", "task 0").add("done", false).add("photo", nullptr)));
    ASSERT_EQ(got.problems.size(), 4u);
    EXPECT_EQ(got.problems[0], (RowProblem{"title", "title is required, and this row leaves it empty.", 2}));
    EXPECT_EQ(got.problems[2], (RowProblem{"done", "done takes true or false, not \xE2\x80\x9Cmaybe\xE2\x80\x9D.", 9}));
    // The problem concerns the whole row, so its column name is empty.
    EXPECT_EQ(got.problems[3], (RowProblem{"", "This row has 4 columns, more than the 3 columns in the header.", 10}));
}

TEST(ImportPreview, FilesBesideTheImportedFile) {
    FakeFiles files;
    files.paths["photos/a.png"] = PathFound{100};
    // 25 MiB is 26,214,400 bytes, and this is one more.
    files.paths["big.png"] = PathFound{26'214'401};
    files.paths["at 10:30.png"] = PathFound{20};  // a colon is a plain character in a file name here
    // Rows a, b and j are ready, and the other seven give one message each, in row order. A path
    // that climbs out with "..", is absolute, holds a backslash or starts with a drive letter gets
    // the export folder sentence; gone.png and files/a.png are merely not found. Row h carries an
    // object, so its message shows the name with the path.
    std::vector<parse::SourceRow> rows{
        row({"a", "", "photos/a.png"}, 2), row({"b", "", "photos/a.png"}, 3), row({"c", "", "../a.png"}, 4),
        row({"d", "", "/tmp/a.png"}, 5),   row({"e", "", "dir\\a.png"}, 6),   row({"f", "", "gone.png"}, 7),
        row({"g", "", "big.png"}, 8),
        parse::SourceRow::sparse({{0, zorv_core::json::Value("h")},
                                  {2, zorv_core::json::Value(zorv_core::json::Object{}.add("path", "files/a.png").add("name", "Receipt.png"))}},
                                 9),
        row({"i", "", "C:/a.png"}, 10), row({"j", "", "at 10:30.png"}, 11),
    };
    auto const got = preview_single(rows, tasks(), all_matched(), {}, files);
    ASSERT_EQ(got.rows.size(), 3u);
    EXPECT_EQ(got.file_count, 2u);  // one path named twice
    // 100 for the shared photo plus 20, not 220.
    EXPECT_EQ(got.file_bytes, 120u);
    EXPECT_EQ(files.asked["photos/a.png"], 1);
    EXPECT_EQ(got.rows[0].files.size(), 1u);
    std::vector<std::string> messages;
    for (auto const& problem : got.problems) messages.push_back(problem.message);
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "\xE2\x80\x9C" "a.png\xE2\x80\x9D must live inside the export folder beside this file.",
                            "\xE2\x80\x9C" "a.png\xE2\x80\x9D must live inside the export folder beside this file.",
                            "\xE2\x80\x9C" "dir\\a.png\xE2\x80\x9D must live inside the export folder beside this file.",
                            "\xE2\x80\x9C" "gone.png\xE2\x80\x9D wasn't found in the files folder beside this file.",
                            "\xE2\x80\x9C" "big.png\xE2\x80\x9D is 25.0 MB; files up to 25.0 MB can be imported.",
                            "\xE2\x80\x9C" "Receipt.png (files/a.png)\xE2\x80\x9D wasn't found in the files folder beside this file.",
                            "\xE2\x80\x9C" "a.png\xE2\x80\x9D must live inside the export folder beside this file.",
                        }));
    EXPECT_FALSE(got.too_many_files);
    EXPECT_EQ(file_limit_problem(500), std::nullopt);
    EXPECT_EQ(file_limit_problem(501), "This import refers to 501 files; tallowin imports up to 500 files at a time.");
}

TEST(ImportPreview, WhoMayAddRows) {
    auto table = tasks();
    zorv_data::roles::Roles roles;
    EXPECT_EQ(writable_issue(table, roles, "m1"), std::nullopt);
    table.access.write = zorv_data::access::Members{{zorv_data::access::Role{"admin-team"}, zorv_data::access::Role{"editors"}}};
    EXPECT_EQ(writable_issue(table, roles, "m1"), "Only members with the admin-team or editors role may add rows to tasks.");
    // Being in this set lets m1 pass without holding either of the named roles.
    roles.every_app_role.insert("m1");
    EXPECT_EQ(writable_issue(table, roles, "m1"), std::nullopt);
    // The member is still in that set, yet a table written by functions refuses the rows.
    table.access.write = zorv_data::access::Functions{};
    EXPECT_EQ(writable_issue(table, roles, "m1"),
              "Only todo's own actions update tasks, so rows can't be imported into it directly.");
}

}
