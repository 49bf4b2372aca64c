/*
 * Checks the full-text search index of a table: which columns it covers, how commits keep it in
 * step with rows and catalog, what text is put into it, and which rows and titles a search over
 * two tables lists. The upkeep test writes through the store and reads the index over a second
 * connection to the same file. The found-rows tests share TwoTables, which fills its tables by
 * plain SQL and then has keep_indexes build the indexes from the finished rows.
 */
#include "data/search/found_rows.h"
#include "data/search/index.h"
#include "data/search/upkeep.h"
#include "data/search/words.h"
#include "data/store/sqlite_store.h"

#include "history_test_fixtures.h"

using namespace history_fixtures;
namespace search = zorv_data::search;
namespace json = zorv_core::json;
using zorv_core::host::FoundRow;
using zorv_data::store::Apply;
using zorv_data::store::GuardedRow;

namespace {

CatalogColumn searchable(CatalogColumn c) {
    c.searchable = true;
    return c;
}

// Notes of app "notes": title and body searchable, size (integer) marked too.
Catalog searchable_notes() {
    // Only title and size carry the mark here; tests set it on body later through columns[2]. Size
    // is marked so that index_of has a non-text column to leave out.
    Catalog catalog;
    catalog.tables.push_back(table(1, "Notes",
                                   {searchable(column(1, "title", kind(KindType::Text))),
                                    searchable(column(2, "size", kind(KindType::Integer), true)),
                                    column(3, "body", kind(KindType::Text), true)},
                                   "notes"));
    return catalog;
}

// Makes one step per table: CreateTable for the first catalog, ChangeSearch for later ones. The id
// in was names the catalog change this one builds on, and is empty for the first.
zorv_data::store::CatalogChange change_to(Catalog catalog, std::optional<zorv_data::store::ChangeId> was, bool create) {
    zorv_data::store::CatalogChange change;
    change.was = was;
    for (auto const& t : catalog.tables)
        change.steps.push_back(create ? zorv_data::store::Step{zorv_data::store::CreateTable{t.id}}
                                      : zorv_data::store::Step{zorv_data::store::ChangeSearch{t.id}});
    // Moved last, since the loop above still reads the table ids from it.
    change.catalog = std::move(catalog);
    return change;
}

zorv_data::store::Stamp stamp() { return zorv_data::store::Stamp::make("person:m1", "Change"); }

// A missing before makes the note an insert, a missing after a delete, and both present an edit.
// The body follows from the title, so "Pesto" also gives c3 "body of Pesto".
GuardedRow note(std::int64_t id, std::optional<std::string> before, std::optional<std::string> after) {
    auto image = [](std::optional<std::string> const& title) -> std::optional<zorv_data::values::RowImage> {
        if (!title)
            return std::nullopt;
        return json::Object{}.add("c1", *title).add("c3", "body of " + *title);
    };
    return GuardedRow{image(before), image(after), TableId{1}, id};
}

// Takes a finished FTS5 query and sets it between single quotes in the SQL, so the words must hold
// no single quote. Ordering by id keeps the expected rows in a fixed order.
Rows matching(SqliteFile& db, std::string const& words) {
    auto const sql = "SELECT id FROM t1 WHERE " + search::found("_zorv_search_t1", "t1", "'" + words + "'") +
                     " ORDER BY id";
    return rows(db, sql);
}

}

TEST(SearchIndexOf, TakesVisibleSearchableTextColumnsInOrder) {
    auto notes = searchable_notes().tables[0];
    auto index = search::index_of(notes);
    ASSERT_TRUE(index);
    EXPECT_EQ(*index, (search::SearchIndex{"_zorv_search_t1", {"c1"}, TableId{1}}));
    // With body marked too, c1 and c3 are taken and the marked integer c2 between them is still
    // skipped.
    notes.columns[2].searchable = true;
    EXPECT_EQ(search::index_of(notes)->columns, (std::vector<std::string>{"c1", "c3"}));
    notes.columns[0].hidden = true;
    notes.columns[2].searchable = false;
    EXPECT_EQ(search::index_of(notes), std::nullopt);  // the only searchable text column is hidden
    // Title is shown again, so the table's own hidden flag is the one reason left for having no
    // index.
    notes.columns[0].hidden = false;
    notes.hidden = true;
    EXPECT_EQ(search::index_of(notes), std::nullopt);
}

TEST(SearchIndexUpkeep, FollowsCommitsAndCatalogChanges) {
    TempFile file("search.sqlite");
    auto store = zorv_data::store::SqliteStore::open_path(file.path()).value();
    // The table and its first rows arrive in one commit, so the index must exist by the time the
    // rows are indexed.
    Apply first;
    first.catalog = change_to(searchable_notes(), std::nullopt, true);
    first.rows = {note(1, std::nullopt, "Pasta sauce"), note(2, std::nullopt, "Tomato soup"),
                  note(3, std::nullopt, "東京都の地図")};
    ASSERT_TRUE(store->apply(stamp(), first));
    auto db = SqliteFile::open(file.path()).value();
    EXPECT_EQ(matching(db, "\"sau\"*"), (Rows{{std::int64_t{1}}}));
    // The text is indexed as overlapping pairs (東京, 京都, 都の and so on), which is why a word from
    // the middle of the run is found.
    EXPECT_EQ(matching(db, *search::query("京都")), (Rows{{std::int64_t{3}}}));
    EXPECT_EQ(matching(db, "\"body\"*"), Rows{});  // body is not searchable yet

    Apply edit;
    // One commit with an edit and a delete: the old words of both rows must go, not just the new
    // ones come in.
    edit.rows = {note(1, "Pasta sauce", "Pesto"), note(2, "Tomato soup", std::nullopt)};
    ASSERT_TRUE(store->apply(stamp(), edit));
    EXPECT_EQ(matching(db, "\"sau\"*"), Rows{});
    EXPECT_EQ(matching(db, "\"soup\"*"), Rows{});  // the deleted row left the index
    EXPECT_EQ(matching(db, "\"pesto\"*"), (Rows{{std::int64_t{1}}}));

    auto wider = searchable_notes();
    wider.tables[0].columns[2].searchable = true;
    Apply mark;
    // The current catalog id is read from the store just before each change, here and for the
    // hiding below, because every catalog change names the one it follows.
    mark.catalog = change_to(wider, store->catalog().at, false);
    ASSERT_TRUE(store->apply(stamp(), mark));
    EXPECT_EQ(matching(db, "\"body\"*"), (Rows{{std::int64_t{1}}, {std::int64_t{3}}}));  // rebuilt from every row

    auto hidden = wider;
    hidden.tables[0].hidden = true;
    Apply hide;
    hide.catalog = change_to(hidden, store->catalog().at, false);
    ASSERT_TRUE(store->apply(stamp(), hide));
    // Hiding the table drops the index table itself, so it is looked up in sqlite_master rather
    // than searched.
    EXPECT_EQ(rows(db, "SELECT count(*) FROM sqlite_master WHERE name = '_zorv_search_t1'"), (Rows{{std::int64_t{0}}}));
}

TEST(SearchIndexUpkeep, PutsTheWordsOfTextAndNothingForOtherValues) {
    auto db = database();
    search::SearchIndex const index{"_zorv_search_t9", {"c1", "c2"}, TableId{9}};
    run(db, "CREATE VIRTUAL TABLE \"_zorv_search_t9\" USING fts5(\"c1\", \"c2\", tokenize = 'unicode61 remove_diacritics 2')");
    // The values are the row id and then one per index column. The halfwidth kana is folded to
    // がっこう and stored as pairs plus the last character; the integer 12 leaves an empty string.
    ASSERT_TRUE(search::put(db, index, {std::int64_t{4}, std::string("ｶﾞｯｺｳ"), std::int64_t{12}}));
    // An empty list of values succeeds and adds no row, as the single row below shows.
    ASSERT_TRUE(search::put(db, index, {}));
    EXPECT_EQ(rows(db, "SELECT rowid, c1, c2 FROM _zorv_search_t9"),
              (Rows{{std::int64_t{4}, std::string("がっ っこ こう う"), std::string("")}}));
    // The select gives the id and then the columns in index order, the same order put takes its
    // values in.
    EXPECT_EQ(search::words_of("t9", index.columns), "SELECT \"id\", \"c1\", \"c2\" FROM \"t9\"");
}

namespace {

// Two apps with one searchable table each; tasks are read by their own members only.
struct TwoTables {
    // Must stay declared before db: members are initialized in this order, and db is prepared from
    // the catalog.
    Catalog catalog;
    SqliteFile db;

    TwoTables() : catalog(make_catalog()), db(prepared(catalog)) {
        begin_commit(db, 1, "m1");
        for (int i = 1; i <= 25; ++i)
            run(db, "INSERT INTO t1 (id, c1, c2, addedBy) VALUES (" + std::to_string(i) + ", 'apple " +
                        std::to_string(i) + "', 'x', 'm1')");
        // Rows 1 to 20 get a title of white space alone, so they match "apple" just once, in the
        // detail; rows 21 to 25 also match twice in the title.
        for (int i = 1; i <= 25; ++i) {
            auto const twice = i > 20;  // rows 21 to 25 hold the word twice
            auto const by = i > 23 ? "m2" : "m1";  // and m1 can't see 24 and 25
            run(db, "INSERT INTO t2 (id, c1, addedBy) VALUES (" + std::to_string(i) + ", '" +
                        (twice ? "apple apple" : "  \n ") + "', '" + by + "')");
            run(db, "UPDATE t2 SET c2 = 'apple pie ' || id WHERE id = " + std::to_string(i));
        }
        // The empty list stands for the tables before, so both indexes are built anew from the
        // rows inserted above.
        auto const kept = search::keep_indexes(db, {}, catalog.tables);
        EXPECT_TRUE(kept) << kept.error().to_string();
    }

    static Catalog make_catalog() {
        Catalog c;
        c.tables.push_back(table(1, "notes", {searchable(column(1, "title", kind(KindType::Text))),
                                              column(2, "body", kind(KindType::Text))}, "alpha"));
        c.tables.push_back(table(2, "tasks", {searchable(column(1, "title", kind(KindType::Text))),
                                              searchable(column(2, "detail", kind(KindType::Text), true))}, "beta"));
        c.tables[1].access.read = {zorv_data::access::Own{}};
        return c;
    }

    // Searches as member m1. A failure is reported here and gives an empty list, so the calling
    // test can go on without reading a missing value.
    std::vector<FoundRow> search(std::string const& text, std::vector<std::string> apps = {"alpha", "beta"}) {
        auto found = search::found_rows(db, catalog.tables, apps, text, "m1");
        EXPECT_TRUE(found) << found.error().to_string();
        return found ? *found : std::vector<FoundRow>{};
    }
};

}

TEST(SearchFoundRows, KeepsTheTwentyBestOfTwoTablesByRelevanceThenAppTableAndNewest) {
    TwoTables space;
    auto const found = space.search("apple");
    std::vector<FoundRow> expected;
    for (int id = 23; id >= 21; --id)  // two matches in the first column, visible to m1
        expected.push_back(FoundRow{"beta", "tasks", id, "apple apple"});
    // Fills the list up to 20 with 17 notes, ids 25 down to 9. Tasks 1 to 20 match only in their
    // second column, which ranks below a match in a note's title, so none of them gets in.
    for (int id = 25; expected.size() < 20; --id)
        expected.push_back(FoundRow{"alpha", "notes", id, "apple " + std::to_string(id)});
    EXPECT_EQ(found, expected);
}

TEST(SearchFoundRows, TitlesComeFromTheFirstValueWithWords) {
    TwoTables space;
    // "pie" stands once in the detail of each task, so all tie and the newest id decides. Of the
    // 23 tasks m1 can see, the limit of 20 leaves 23 down to 4.
    auto const found = space.search("pie", {"beta"});
    ASSERT_EQ(found.size(), 20u);
    EXPECT_EQ(found.front(), (FoundRow{"beta", "tasks", 23, "apple apple"}));
    EXPECT_EQ(found.back(), (FoundRow{"beta", "tasks", 4, "apple pie 4"}));  // the white-space title is passed over
    // The empty first value is passed over, and 130 characters are cut to 119 plus the ellipsis,
    // 120 in all.
    std::vector<SqlValue> const long_text{std::string(""), std::string(130, 'x')};
    EXPECT_EQ(search::title_of(long_text), std::string(119, 'x') + "…");
    EXPECT_EQ(search::title_of(std::vector<SqlValue>{nullptr, std::string(" \t")}), std::nullopt);
}

// Words are parted by any Unicode white space, and the length counts characters, not bytes.
TEST(SearchFoundRows, TitlesJoinWordsAtUnicodeWhiteSpaceAndCutPastOneHundredTwenty) {
    // 120 characters but 240 bytes in UTF-8, so a limit counted in bytes would cut it.
    std::string e_acute_120;
    for (int i = 0; i < 120; ++i)
        e_acute_120 += "\u00e9";
    struct Case {
        std::vector<SqlValue> values;
        std::optional<std::string> title;
    } const cases[] = {
        {{std::string("\u00a0\u3000"), std::string("next")}, "next"},
        {{std::string("\u2003tea\u00a0\u00a0for\u3000two\u202f")}, "tea for two"},
        {{std::string(120, 'x')}, std::string(120, 'x')},
        {{std::string(121, 'x')}, std::string(119, 'x') + "\u2026"},
        {{e_acute_120}, e_acute_120},
    };
    // The message reads the first value as a string, and std::get throws on another type, so each
    // case must begin with a string.
    for (auto const& c : cases)
        EXPECT_EQ(search::title_of(c.values), c.title) << std::get<std::string>(c.values.front());
}

TEST(SearchFoundRows, TextWithoutWordsListsNothingAndRunsNoSelect) {
    TwoTables space;
    run(space.db, "DROP TABLE _zorv_search_t1");  // a select on it would fail
    EXPECT_TRUE(space.search("?! ... --").empty());
    // The text has a word, but no table belongs to the app asked for, so the dropped index isn't
    // touched here either.
    EXPECT_TRUE(space.search("apple", {"nobody"}).empty());
}
