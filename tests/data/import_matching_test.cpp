/*
 * Checks how the header of an imported file is paired with the columns of a catalog table, and how
 * an import is described in a sentence. Tables are built from plain names, and a helper keeps just
 * the source index of the matches. An expected list therefore reads in table order: an entry is
 * the index of the file column that feeds that table column, or nullopt. Hidden columns leave no
 * entry.
 */
#include "data/import/matching.h"

#include <gtest/gtest.h>

namespace {

using namespace zorv_data::import::matching;
using zorv_data::catalog::CatalogColumn;
using zorv_data::catalog::CatalogTable;

CatalogTable table_of(std::vector<std::string> names, std::vector<std::string> hidden = {}) {
    CatalogTable table;
    for (auto const& name : names) {
        CatalogColumn column;
        column.name = name;
        column.hidden = std::find(hidden.begin(), hidden.end(), name) != hidden.end();
        table.columns.push_back(column);
    }
    return table;
}

std::vector<std::optional<std::size_t>> sources(std::vector<std::string> const& file, CatalogTable const& table) {
    std::vector<std::optional<std::size_t>> out;
    for (auto const& match : match_columns(file, table)) out.push_back(match.source);
    return out;
}

using Sources = std::vector<std::optional<std::size_t>>;

TEST(ImportMatching, ExactNamesWinOverFoldedOnes) {
    EXPECT_EQ(sources({" title "}, table_of({"title"})), (Sources{0}));
    // No name here equals its column, but the six fold to the same text, so they pair off in order
    // and no file column is used twice.
    EXPECT_EQ(sources({"Due Date", "Due.Date", "due-date"}, table_of({"due_date", "dueDate", "DUE_DATE"})),
              (Sources{0, 1, 2}));
    // The exact name is served first: e_mail stands earlier in the table and folds to the same
    // text, yet it gets nothing.
    EXPECT_EQ(sources({"email"}, table_of({"e_mail", "email"})), (Sources{std::nullopt, 0}));
    EXPECT_EQ(sources({"email", "EMAIL"}, table_of({"email", "e-mail"})), (Sources{0, 1}));
}

TEST(ImportMatching, SomeColumnsAreNeverMatched) {
    EXPECT_EQ(sources({"ID", " addedby "}, table_of({"id", "addedBy"})), (Sources{std::nullopt, std::nullopt}));
    EXPECT_EQ(sources({"__"}, table_of({"_"})), (Sources{std::nullopt}));  // "_" folds to nothing
    EXPECT_EQ(sources({"_"}, table_of({"_"})), (Sources{0}));
    EXPECT_EQ(sources({"a"}, table_of({"a", "b"}, {"a"})), (Sources{std::nullopt}));  // hidden: no match at all
    // An empty header still yields an entry for the column.
    EXPECT_EQ(match_columns({}, table_of({"a"})).size(), 1u);
    EXPECT_EQ(normalized("First Name"), "firstname");
    EXPECT_EQ(normalized("\xC3\x89T\xC3\x89"), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(normalized("\xCE\xA3\xCE\xA3"), "\xCF\x83\xCF\x83");  // each character alone: no final sigma
}

TEST(ImportMatching, IntentNamesRowsFilesAndTables) {
    std::vector<std::string> const one{"Tasks"}, three{"A", "B", "C"}, none{};
    EXPECT_EQ(import_intent(1, 0, one), "Import 1 row into Tasks");
    EXPECT_EQ(import_intent(12, 3, three), "Import 12 rows and 3 files into A, B and C");
    EXPECT_EQ(import_intent(5, 0, none), "Import 5 rows into the space");
    EXPECT_EQ(import_intent(0, 1, std::vector<std::string>{"A", "B"}), "Import 0 rows and 1 file into A and B");
}

}
