/*
 * Checks the preview of importing an exported space: which tables find a match, which row IDs are
 * kept, and what notice explains the ones that are not. ID decisions fall in two steps, first for
 * each row by its value and then for each table by duplicates, visibility and IDs already in use.
 * The last of these is asked through a callback, which the fixture answers from a prepared set
 * while recording the question. The catalog and that set must therefore be filled before the
 * preview is run.
 */
#include "data/import/export_preview.h"

#include <gtest/gtest.h>

namespace {

using namespace zorv_data::import;
using namespace zorv_data::import::preview;
using zorv_core::json::Object;
using zorv_core::json::Value;
using zorv_data::catalog::CatalogColumn;
using zorv_data::catalog::CatalogTable;
using zorv_data::catalog::ColumnKind;
using zorv_data::catalog::KindType;

// Stands in for the file lookup the preview requires: each path is reported missing and no hash is
// known.
struct NoFiles : FileCheck {
    PathCheck check_path(std::string_view) override { return PathMissing{}; }
    bool has_hash(std::string_view) override { return false; }
    std::optional<std::string> hash_of(std::string_view) override { return std::nullopt; }
};

// Builds a table with a single optional text column, title. There is no id column, as the ID of a
// row is dealt with apart from its fields.
CatalogTable table_of(std::string app, std::string name, bool hidden = false) {
    CatalogTable table;
    table.app = std::move(app);
    table.name = std::move(name);
    table.hidden = hidden;
    CatalogColumn title;
    title.name = "title";
    title.kind = ColumnKind{KindType::Text, ""};
    title.optional = true;
    table.columns = {title};
    return table;
}

// Builds one exported table with a row for each given ID. IDs are passed as JSON values, so a test
// can supply numbers of different sizes.
parse::ExportTableSource exported(std::string app, std::string table, std::vector<Value> ids) {
    parse::ExportTableSource source{std::move(app), std::move(table), {"id", "title"}, {}, {}};
    for (auto& id : ids) source.rows.push_back(Object{}.add("id", std::move(id)).add("title", "row"));
    return source;
}

// An empty entry means the row will get a new ID. A skipped table has no rows to list, and
// std::get then throws, which fails the test.
std::vector<std::optional<std::int64_t>> ids_of(ExportTablePreview const& table) {
    std::vector<std::optional<std::int64_t>> ids;
    for (auto const& row : std::get<export_state::Ready>(table.state).preview.rows) ids.push_back(row.id);
    return ids;
}

std::optional<std::string> notice_of(ExportTablePreview const& table) {
    return std::get<export_state::Ready>(table.state).preview.id_notice;
}

// The test framework builds a new fixture for each test, so calls starts at 0 and the recorded
// question never carries over.
struct Previewing : ::testing::Test {
    zorv_data::catalog::Catalog catalog;
    zorv_data::roles::Roles roles;
    NoFiles files;
    int calls = 0;
    std::vector<CandidateIds> asked;
    std::set<std::pair<std::string, std::string>> taken;

    // Runs the preview as one fixed person in a local space unless cloud is set. The callback
    // stores its candidates for later checks and reports the pairs in taken as in use; it always
    // succeeds, so a failing question needs a callback of its own.
    zorv_core::Result<ExportPreview, std::string> preview(std::vector<parse::ExportTableSource> tables, bool cloud = false) {
        parse::Export source{std::move(tables), "Home", "2026-12-16T10:00:00Z"};
        ExportTarget const target{catalog, roles, "m1", cloud};
        return try_preview_export(source, target, {}, files, [this](std::vector<CandidateIds> const& candidates) {
            ++calls;
            asked = candidates;
            return zorv_core::Result<std::set<std::pair<std::string, std::string>>, std::string>(taken);
        });
    }
};

TEST_F(Previewing, FindsTablesByExactAppAndCaselessName) {
    // The hidden orders comes first on purpose: a search that took the first name match would stop
    // there.
    catalog.tables = {table_of("shop", "orders", true), table_of("shop", "orders"), table_of("notes", "pages")};
    auto const got = preview({exported("shop", "Orders", {Value(1)}), exported("Notes", "pages", {Value(2)})});
    ASSERT_TRUE(got);
    EXPECT_EQ(got->space, "Home");
    ASSERT_EQ(got->tables.size(), 2u);
    EXPECT_EQ(got->tables[0].table, "orders");  // as the space writes it, and the hidden one passed over
    EXPECT_TRUE(std::holds_alternative<export_state::Ready>(got->tables[0].state));
    // The app name must match exactly, so Notes does not find notes. A skipped table keeps the
    // names from the export and its row count, so it can still be described.
    EXPECT_EQ(std::get<export_state::Skipped>(got->tables[1].state).reason,
              "This space has no table \u201cpages\u201d in \u201cNotes\u201d.");
    EXPECT_EQ(got->tables[1].app, "Notes");
    EXPECT_EQ(got->tables[1].source_rows, 1u);
}

TEST(ExportRows, IdDecisions) {
    constexpr std::uint64_t two_53 = std::uint64_t{1} << 53;
    struct Case {
        Value id;
        IdDecision local;
        IdDecision shared;
    };
    // None means the value is no usable ID, as with zero, negatives, fractions and strings, while
    // OutOfRange means a number that is too large. A shared space stops at 2^53 - 1, so
    // 9'007'199'254'740'992 is kept locally but not there. A local one goes further, yet 2^64 - 1
    // exceeds a signed 64-bit integer and is refused in both.
    std::vector<Case> const cases{
        {Value(two_53 - 1), id_decision::Keep{9'007'199'254'740'991}, id_decision::Keep{9'007'199'254'740'991}},
        {Value(two_53), id_decision::Keep{9'007'199'254'740'992}, id_decision::OutOfRange{}},
        {Value(std::uint64_t{18'446'744'073'709'551'615u}), id_decision::OutOfRange{}, id_decision::OutOfRange{}},
        {Value(1e20), id_decision::OutOfRange{}, id_decision::OutOfRange{}},
        {Value(0), id_decision::None{}, id_decision::None{}},
        {Value(-4), id_decision::None{}, id_decision::None{}},
        {Value(3.5), id_decision::None{}, id_decision::None{}},
        {Value("7"), id_decision::None{}, id_decision::None{}},
    };
    for (auto const& c : cases) {
        parse::ExportTableSource source{"a", "t", {"id"}, {Object{}.add("id", c.id)}, {}};
        EXPECT_EQ(export_rows(source, false).ids, std::vector<IdDecision>{c.local}) << zorv_core::json::compact(c.id);
        EXPECT_EQ(export_rows(source, true).ids, std::vector<IdDecision>{c.shared}) << zorv_core::json::compact(c.id);
    }
    // Declared columns come first and a repeated one is dropped; keys found only in rows follow.
    // So title, title with an undeclared note gives title, note, although note comes first in the
    // row.
    parse::ExportTableSource keyless{"a", "t", {"title", "title"}, {Object{}.add("note", 1).add("title", "x")}, {}};
    auto const rows = export_rows(keyless, false);
    EXPECT_EQ(rows.columns, (std::vector<std::string>{"title", "note"}));
    EXPECT_EQ(rows.ids, std::vector<IdDecision>{id_decision::None{}});
    EXPECT_EQ(rows.rows[0].line, 1u);
}

TEST_F(Previewing, ATableKeepsAllItsIdsOrNone) {
    catalog.tables = {table_of("shop", "orders"), table_of("shop", "items"), table_of("shop", "notes")};
    // Uses the catalog's spelling, orders, as the callback is asked about that name and not the
    // exported Orders.
    taken = {{"shop", "orders"}};
    auto const got = preview({exported("shop", "Orders", {Value(1), Value(2)}), exported("shop", "items", {Value(1), Value(2)}),
                              exported("shop", "notes", {Value(5), Value(5)})});
    ASSERT_TRUE(got);
    // All candidate tables go into a single question, which matters when the answer comes from a
    // remote service.
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(asked.size(), 2u);  // the table with a repeated id is no candidate
    EXPECT_EQ(asked[0], (CandidateIds{"shop", "orders", {1, 2}}));
    // Both rows lose their IDs because the answer concerns the table as a whole, not single rows.
    // The items table has the same numbers but is not in the set, so it keeps them.
    EXPECT_EQ(ids_of(got->tables[0]), (std::vector<std::optional<std::int64_t>>{std::nullopt, std::nullopt}));
    EXPECT_EQ(notice_of(got->tables[0]), "orders already has rows with some of these IDs, so imported rows will get new IDs "
                                         "and links between rows may not match.");
    EXPECT_EQ(ids_of(got->tables[1]), (std::vector<std::optional<std::int64_t>>{1, 2}));
    EXPECT_EQ(notice_of(got->tables[1]), std::nullopt);
    EXPECT_EQ(ids_of(got->tables[2]), (std::vector<std::optional<std::int64_t>>{std::nullopt, std::nullopt}));
    EXPECT_EQ(notice_of(got->tables[2]), "This export has duplicate IDs for notes, so imported rows will get new IDs and "
                                         "links between rows may not match.");
}

TEST_F(Previewing, IdsTooLargeForACloudSpace) {
    catalog.tables = {table_of("shop", "orders"), table_of("shop", "items")};
    // 2^60 fits a signed 64-bit integer but lies above 2^53 - 1, so it is too large only because
    // the preview below is for a cloud space.
    constexpr std::uint64_t big = std::uint64_t{1} << 60;
    std::vector<Value> some;
    for (int n = 1; n <= 7; ++n) some.emplace_back(n);
    for (int n = 0; n < 3; ++n) some.emplace_back(big + n);
    auto const got = preview({exported("shop", "orders", some), exported("shop", "items", {Value(big), Value(big + 1)})}, true);
    ASSERT_TRUE(got);
    EXPECT_EQ(notice_of(got->tables[0]), "Some rows in orders have IDs too large for a shared space, so those rows will get "
                                         "new IDs and links to them may not match.");
    // Index 6 is the last of the seven small IDs and index 7 the first large one. IDs out of range
    // cost only their own rows their number, unlike duplicates or IDs in use, which affect the
    // whole table.
    EXPECT_EQ(ids_of(got->tables[0])[6], 7);
    EXPECT_EQ(ids_of(got->tables[0])[7], std::nullopt);
    // When no row keeps its ID the notice speaks of all imported rows instead of some.
    EXPECT_EQ(notice_of(got->tables[1]), "Imported rows for items have IDs too large for a shared space, so they will get "
                                         "new IDs and links between rows may not match.");
}

TEST_F(Previewing, RowsHiddenFromThePersonGetNewIds) {
    auto table = table_of("shop", "orders");
    // Read access limited to own rows means this person may not see others, so the table is left
    // out of the question and its rows get new IDs, even though nothing is known to clash.
    table.access.read = {zorv_data::access::Own{}};
    catalog.tables = {table};
    auto const got = preview({exported("shop", "orders", {Value(1)})});
    ASSERT_TRUE(got);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(ids_of(got->tables[0]), (std::vector<std::optional<std::int64_t>>{std::nullopt}));
    EXPECT_EQ(notice_of(got->tables[0]), "Imported rows for orders will get new IDs because you can't see every row in it, "
                                         "so links between rows may not match.");
}

TEST_F(Previewing, NoCandidateNoQuestionAndAFailedQuestionEndsThePreview) {
    auto const empty = preview({});
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->tables.empty());
    // With no tables there are no candidates, and the callback must not run at all.
    EXPECT_EQ(calls, 0);

    catalog.tables = {table_of("shop", "orders")};
    // Builds the input by hand because this test needs its own callback. The table has to exist
    // and have a usable ID, or the question would not be asked and could not fail.
    parse::Export source{{exported("shop", "orders", {Value(1)})}, std::nullopt, std::nullopt};
    ExportTarget const target{catalog, roles, "m1", false};
    auto const failed = try_preview_export(source, target, {}, files, [](std::vector<CandidateIds> const&) {
        return zorv_core::Result<std::set<std::pair<std::string, std::string>>, std::string>(
            tl::make_unexpected(std::string("the cloud service could not be reached")));
    });
    ASSERT_FALSE(failed);
    // The error of the callback comes back unchanged and ends the whole preview, rather than
    // marking single tables.
    EXPECT_EQ(failed.error(), "the cloud service could not be reached");
}

}
