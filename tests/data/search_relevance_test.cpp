// Relevance and found rows against the plain form they are defined by: a fresh FTS5 match
// per row, with highlight() counting the matched spans of each column. Both the app SQL's
// relevance(…) and the store's search must give exactly what that form gives.
#include "data/search/found_rows.h"
#include "data/search/index.h"
#include "data/search/upkeep.h"
#include "data/search/words.h"

#include "history_test_fixtures.h"

#include <algorithm>

using namespace history_fixtures;
namespace search = zorv_data::search;
using zorv_core::host::FoundRow;

namespace {

constexpr int column_count = 8;  // past the six columns that have digit pairs of their own

// The defining form, spelled out: for each row, a match of the words restricted to its
// rowid, and per column the number of "[" that highlight() inserts, capped at 99.
std::string plain_relevance(std::string const& index, std::string const& source) {
    std::string sum;
    for (int k = 0; k < column_count; ++k) {
        std::string const weight = k >= 6 ? "1" : "1" + std::string(2 * (6 - k), '0');
        sum += (k ? " + " : "") + ("min(coalesce(length(highlight(" + index + ", " + std::to_string(k) +
                                   ", '[', '')) - length(" + index + ".c" + std::to_string(k + 1) +
                                   "), 0), 99) * " + weight);
    }
    return "CASE WHEN ?1 IS NULL THEN 0 ELSE coalesce((SELECT " + sum + " FROM " + index + " WHERE " + index +
           " MATCH ?1 AND " + index + ".rowid = " + source + ".id), 0) END";
}

std::string plain_found(std::string const& index, std::string const& source) {
    return "CASE WHEN ?1 IS NULL THEN TRUE ELSE " + source + ".id IN (SELECT rowid FROM " + index + " WHERE " +
           index + " MATCH ?1) END";
}

Catalog docs_catalog() {
    std::vector<CatalogColumn> columns;
    for (int k = 1; k <= column_count; ++k) {
        auto c = column(static_cast<ColumnId>(k), "text" + std::to_string(k), kind(KindType::Text), true);
        c.searchable = true;
        columns.push_back(c);
    }
    Catalog catalog;
    catalog.tables.push_back(table(1, "docs", columns, "alpha"));
    catalog.tables[0].access.read = {zorv_data::access::Own{}};
    return catalog;
}

char const* const vocabulary[] = {"apple", "applesauce", "apricot", "banana", "band", "東京都", "京都", "kiwi", "Ápple"};

struct Docs {
    Catalog catalog = docs_catalog();
    SqliteFile db = prepared(catalog);

    Docs() {
        begin_commit(db, 1, "m1");
        std::uint64_t seed = 7;
        auto next = [&](std::uint64_t n) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            return (seed >> 33) % n;
        };
        for (int id = 1; id <= 80; ++id) {
            std::vector<SqlValue> row{std::int64_t{id}, std::string(id % 7 == 0 ? "m2" : "m1")};
            for (int k = 0; k < column_count; ++k) {
                std::string text;
                for (auto n = next(5); n > 0; --n)
                    text += std::string(text.empty() ? "" : " ") + vocabulary[next(std::size(vocabulary))];
                row.emplace_back(std::move(text));
            }
            insert(row);
        }
        std::string many;
        for (int i = 0; i < 120; ++i)
            many += "kiwi ";
        // more than 99 matches in one column; matches only in the columns past the sixth;
        // a title from the second column; a title cut at 120 characters; a value that isn't text
        insert({std::int64_t{81}, std::string("m1"), many, std::string("apple")});
        insert({std::int64_t{82}, std::string("m1"), std::string(""), std::string(""), std::string(""),
                std::string(""), std::string(""), std::string(""), std::string("apple band apple"),
                std::string("apple apple")});
        insert({std::int64_t{83}, std::string("m1"), std::string(" \t "), std::string("band   of\nkiwi")});
        insert({std::int64_t{84}, std::string("m1"), std::string(200, 'k') + " apple"});
        insert({std::int64_t{85}, std::string("m1"), std::int64_t{12}, std::string("東京都 京都 東京"),
                std::string("東京都")});
        auto const kept = search::keep_indexes(db, {}, catalog.tables);
        EXPECT_TRUE(kept) << kept.error().to_string();
    }

    void insert(std::vector<SqlValue> values) {
        std::string sql = "INSERT INTO t1 (id, addedBy";
        for (std::size_t k = 1; k + 2 <= values.size(); ++k)
            sql += ", c" + std::to_string(k);
        sql += ") VALUES (?1";
        for (std::size_t k = 2; k <= values.size(); ++k)
            sql += ", ?" + std::to_string(k);
        auto done = db.execute(sql + ")", values);
        ASSERT_TRUE(done) << done.error().to_string();
    }

    Rows query(std::string const& sql, std::vector<SqlValue> values) {
        auto answer = db.query(sql, values);
        EXPECT_TRUE(answer) << sql << ": " << answer.error().to_string();
        return answer ? answer->rows : Rows{};
    }

    // What the store's search lists when every table is ranked by the defining form.
    std::vector<FoundRow> plain_found_rows(std::string const& query, std::string const& member) {
        std::string columns;
        for (int k = 1; k <= column_count; ++k)
            columns += ", R.c" + std::to_string(k);
        auto const rows = this->query("SELECT R.id, " + plain_relevance("_zorv_search_t1", "R") + columns +
                                          " FROM t1 AS R WHERE " + plain_found("_zorv_search_t1", "R") +
                                          " AND R.addedBy = ?2 ORDER BY 2 DESC, 1 DESC LIMIT 20",
                                      {query, member});
        std::vector<FoundRow> found;
        for (auto const& row : rows)
            if (auto title = search::title_of(std::span(row).subspan(2)))
                found.push_back(FoundRow{"alpha", "docs", std::get<std::int64_t>(row[0]), *title});
        return found;
    }
};

// Prefixes of one and two letters, repeated words, phrases of paired CJK characters that
// overlap other phrases, diacritics, and words that match nothing.
char const* const searches[] = {"a", "ap", "app apple", "apple", "apple apple", "東京都 京都", "京都", "東京都",
                                "ban", "kiwi", "b a", "apple band", "ÁPPLE", "zzz", "k"};

}

TEST(SearchRelevance, AppSqlRanksEveryRowAsTheDefiningForm) {
    Docs docs;
    auto const index = search::index_of(docs.catalog.tables[0]);
    ASSERT_TRUE(index);
    auto const plain = "SELECT id, " + plain_relevance("_zorv_search_t1", "t1") + " FROM t1 WHERE " +
                       plain_found("_zorv_search_t1", "t1") + " ORDER BY id";
    // both forms of the match: any source, and a source whose id is never null
    for (auto const& found : {search::found(index->name, "t1", "?1"), search::found_by_id(index->name, "t1", "?1")}) {
        auto const ranked = "SELECT id, " + search::relevance(index->name, index->columns, "t1", "?1") +
                            " FROM t1 WHERE " + found + " ORDER BY id";
        for (auto const* text : searches) {
            SCOPED_TRACE(text);
            auto const query = search::query(text);
            ASSERT_TRUE(query);
            auto const expected = docs.query(plain, {*query});
            EXPECT_EQ(docs.query(ranked, {*query}), expected);
        }
        // null words match every row and rank each 0
        EXPECT_EQ(docs.query(ranked, {nullptr}), docs.query(plain, {nullptr}));
    }
}

TEST(SearchRelevance, StoreSearchListsWhatTheDefiningFormRanks) {
    Docs docs;
    for (auto const* member : {"m1", "m2"})
        for (auto const* text : searches) {
            SCOPED_TRACE(std::string(member) + ": " + text);
            auto const found = search::found_rows(docs.db, docs.catalog.tables, std::vector<std::string>{"alpha"},
                                                  text, member);
            ASSERT_TRUE(found) << found.error().to_string();
            EXPECT_EQ(*found, docs.plain_found_rows(*search::query(text), member));
        }
}

// The defining form's own figures on rows built to show them, so that the form above is
// itself pinned.
TEST(SearchRelevance, CountsMatchedSpansPerColumnCappedAtNinetyNine) {
    Docs docs;
    auto const plain = "SELECT id, " + plain_relevance("_zorv_search_t1", "t1") + " FROM t1 WHERE id = ?2";
    struct Case {
        char const* text;
        std::int64_t id;
        std::int64_t relevance;
    };
    Case const cases[] = {
        {"kiwi", 81, 99'00'00'00'00'00'00},        // 120 matches count 99
        {"apple", 82, 4},                           // two in the seventh column and two in the eighth add up
        {"apple apple", 82, 4},                     // a repeated word marks the same spans once
        {"東京都 京都", 85, 2'01'00'00'00'00},      // in the third column the pair inside the phrase adds no span
        {"東京", 85, 2'01'00'00'00'00},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(docs.query(plain, {*search::query(c.text), c.id}),
                  (Rows{{std::int64_t{c.id}, std::int64_t{c.relevance}}}));
    }
}
