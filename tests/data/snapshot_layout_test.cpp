/*
 * Pins the list of tables a snapshot keeps and the checks that hold a file to it. Each entry of
 * kept_tables() can judge a table part by name and columns with begins(), and a row by its values
 * with takes(); each_fits() does the row check for a table given by a name and column types. The
 * tests pick entries by position, so they rely on the order that the first one pins.
 */
#include "data/snapshot/layout.h"

#include "fixtures/snapshot/builders.h"

#include <gtest/gtest.h>

using namespace snapshot_fixtures;
namespace snapshot = zorv_data::snapshot;

TEST(SnapshotLayout, KeepsTwentyTablesInFileOrder) {
    std::vector<std::string> names;
    std::vector<std::string> nullable;
    for (auto const& kept : snapshot::kept_tables()) {
        names.emplace_back(kept.name);
        // Nullable columns are gathered as table.column in file order, so a column that gains or
        // loses null, or moves, shows up in the comparison below.
        for (auto const& c : kept.columns)
            if (c.nullable)
                nullable.push_back(std::string(kept.name) + "." + std::string(c.name));
    }
    EXPECT_EQ(names, (std::vector<std::string>{
                         "_zorv_catalogs", "_zorv_commits", "_zorv_commit_tables", "_zorv_row_changes", "_zorv_sources",
                         "_zorv_source_files", "_zorv_templates", "_zorv_spaces", "_zorv_members", "_zorv_roles",
                         "_zorv_changers", "_zorv_users", "_zorv_stored", "_zorv_file_refs", "_zorv_writes",
                         "_zorv_calls", "_zorv_archived", "_zorv_invitations", "_zorv_invitation_waits", "_zorv_audit"}));
    EXPECT_EQ(nullable, (std::vector<std::string>{
                            "_zorv_commits.parent", "_zorv_commits.turn", "_zorv_commits.conversation",
                            "_zorv_commits.undoes", "_zorv_commits.member", "_zorv_row_changes.before",
                            "_zorv_row_changes.after", "_zorv_members.left_at", "_zorv_writes.commit_id",
                            "_zorv_invitations.domain", "_zorv_invitations.taken_back_at"}));
}

TEST(SnapshotLayout, ATablePartMustBeTheKeptTableWithItsColumns) {
    auto const& catalogs = snapshot::kept_tables()[0];
    // An empty refusal means the part is accepted.
    struct Case { std::string name; std::vector<std::string> columns; std::string refusal; };
    // The second case has the right columns and only the wrong name. The last three have the right
    // name, with the columns swapped, one too few and one too many, and all get the same refusal.
    Case const cases[] = {
        {"_zorv_catalogs", {"commit_id", "catalog"}, ""},
        {"_zorv_commits", {"commit_id", "catalog"}, "_zorv_commits comes where _zorv_catalogs belongs"},
        {"_zorv_catalogs", {"catalog", "commit_id"}, "_zorv_catalogs has other columns than tallowin keeps in it"},
        {"_zorv_catalogs", {"commit_id"}, "_zorv_catalogs has other columns than tallowin keeps in it"},
        {"_zorv_catalogs", {"commit_id", "catalog", "more"}, "_zorv_catalogs has other columns than tallowin keeps in it"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.refusal);
        auto begun = catalogs.begins(c.name, c.columns);
        if (c.refusal.empty())
            EXPECT_TRUE(begun);
        else
            EXPECT_EQ(begun.error(), DataError::refused(damaged(c.refusal)));
    }
}

TEST(SnapshotLayout, ValuesFitTheirColumnsKind) {
    struct Case { std::string_view type; bool nullable; SqlValue value; bool fits; };
    // Null depends on the nullable flag alone. A whole number fits a REAL column, but 1.5 doesn't
    // fit an INTEGER one, and text and blobs never stand in for each other.
    Case const cases[] = {
        {"INTEGER", true, nullptr, true},   {"INTEGER", false, nullptr, false},
        {"INTEGER", false, std::int64_t{1}, true}, {"REAL", false, std::int64_t{1}, true},
        {"INTEGER", false, 1.5, false},     {"REAL", false, 1.5, true},
        {"TEXT", false, std::string("a"), true},  {"BLOB", false, std::string("a"), false},
        {"BLOB", false, Blob{{1}}, true},   {"TEXT", false, Blob{{1}}, false},
    };
    for (auto const& c : cases) {
        // The index tells which type the value holds, since the value itself may be null or a
        // blob.
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.value.index()));
        EXPECT_EQ(snapshot::fits(c.type, c.nullable, c.value), c.fits);
    }
    auto const& commits = snapshot::kept_tables()[1];
    // The five nulls sit in the five nullable columns of _zorv_commits, so the row is accepted
    // with every optional value left out.
    std::vector<SqlValue> row = {std::int64_t{1}, nullptr, std::int64_t{5}, std::string("a"), std::string("b"),
                                 nullptr, nullptr, std::string("write"), nullptr, nullptr};
    EXPECT_TRUE(commits.takes(row));
    // Changes just one value, in a column that must not be null, so the refusal can come from
    // nothing else. It names the table, not the column.
    row[2] = nullptr;
    EXPECT_EQ(commits.takes(row).error(),
              DataError::refused(damaged("a value in _zorv_commits isn't of the kind its column keeps")));
    std::vector<snapshot::ColumnType> const app = {{"INTEGER", false}, {"REAL", true}};
    // The 2 is an integer in a REAL column and fits, by the same rule as for kept tables.
    EXPECT_TRUE(snapshot::each_fits("notes", app, std::vector<SqlValue>{std::int64_t{1}, std::int64_t{2}}));
    // The second column may be null, but that doesn't let it take text.
    EXPECT_EQ(snapshot::each_fits("notes", app, std::vector<SqlValue>{std::int64_t{1}, std::string("x")}).error(),
              DataError::refused(damaged("a value in notes isn't of the kind its column keeps")));
}
