// Damaged and foreign files are refused when a store opens them, and left byte for byte as
// they were; SQLite's troubles with the file itself reach the person as sentences that
// name the file.
#include "core/log.h"
#include "data/sqlite/trouble.h"
#include "data/store/sqlite_store.h"

#include "history_test_fixtures.h"

#include <sqlite3.h>

#include <fstream>
#include <iterator>

using namespace history_fixtures;
using namespace zorv_data::store;
using zorv_data::DataError;
namespace json = zorv_core::json;

namespace {

std::string bytes_of(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(std::string const& path, std::string const& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A closed store file (its write-ahead log folded in) of Notes with enough rows that the
// change log spans several pages.
void make_store_file(std::string const& path) {
    auto store = SqliteStore::open_path(path).value();
    Apply change;
    change.catalog = CatalogChange{};
    change.catalog->catalog = notes_catalog();
    for (auto const& t : notes_catalog().tables)
        change.catalog->steps.push_back(CreateTable{t.id});
    for (std::int64_t id = 1; id <= 400; ++id)
        change.rows.push_back(GuardedRow{std::nullopt, json::Object{}.add("c1", std::string(40, 'n')), TableId{1}, id});
    ASSERT_TRUE(store->apply(Stamp::make("person:m1", "Add"), change));
}

// The byte offset of the root page of `table` in the closed file at `path`.
std::size_t root_page_offset(std::string const& path, std::string const& table) {
    auto db = SqliteFile::open(path).value();
    auto const size = std::get<std::int64_t>(rows(db, "PRAGMA page_size").front().front());
    auto const root = std::get<std::int64_t>(
        rows(db, "SELECT rootpage FROM sqlite_schema WHERE name = '" + table + "'").front().front());
    return static_cast<std::size_t>((root - 1) * size);
}

std::string refusal_of(std::string const& path) {
    auto store = SqliteStore::open_path(path);
    if (store)
        return "opened";
    EXPECT_TRUE(store.error().refusal()) << store.error().diagnostic();
    return store.error().to_string();
}

}

TEST(StoreDamagedFiles, ADamagedFileIsRefusedAndLeftAsItIs) {
    TempFile file("space.sqlite");
    make_store_file(file.path());
    auto const whole = bytes_of(file.path());
    struct Case { char const* name; std::string bytes; };
    auto flipped = whole;
    flipped[root_page_offset(file.path(), "_zorv_row_changes") + 3] ^= 0x7f;  // the page's count of cells
    // SQLite reads a file whose header asks for a newer writer and refuses only its first write.
    auto newer_writer = whole, newer_reader = whole;
    ASSERT_EQ(whole[18], 0x02);
    newer_writer[18] = static_cast<char>(0xfd);
    newer_reader[19] = static_cast<char>(0xfd);
    Case const cases[] = {
        {"a flipped byte in a page of the change log", flipped},
        {"cut by 100 bytes", whole.substr(0, whole.size() - 100)},
        {"a flipped writer version in the header", newer_writer},
        {"a flipped reader version in the header", newer_reader},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        write_bytes(file.path(), c.bytes);
        EXPECT_EQ(refusal_of(file.path()), "The space file " + file.path() +
                                               " is damaged, so tallowin left it as it is; open a copy of the space "
                                               "from a backup or a snapshot instead.");
        EXPECT_EQ(bytes_of(file.path()), c.bytes);
    }
    write_bytes(file.path(), whole);
    EXPECT_EQ(refusal_of(file.path()), "opened") << "the whole file opens again";
}

TEST(StoreDamagedFiles, AnotherProgramsFileIsRefusedAndLeftAsItIs) {
    TempFile file("recipes.sqlite");
    {
        auto db = SqliteFile::open(file.path()).value();
        run(db, "CREATE TABLE recipes (name TEXT, minutes INTEGER)");
        run(db, "INSERT INTO recipes VALUES ('soup', 30)");
    }
    auto const before = bytes_of(file.path());
    EXPECT_EQ(refusal_of(file.path()), "The file " + file.path() +
                                           " holds another program's tables and is no tallowin space, so tallowin "
                                           "left it as it is.");
    EXPECT_EQ(bytes_of(file.path()), before);

    TempFile text("notes.txt");
    write_bytes(text.path(), std::string(8192, 'x'));
    EXPECT_EQ(refusal_of(text.path()), "The file " + text.path() +
                                           " is not a space file tallowin can read (it may be damaged), so tallowin "
                                           "left it as it is.");
    EXPECT_EQ(bytes_of(text.path()), std::string(8192, 'x'));
}

TEST(StoreDamagedFiles, SqlitesTroublesWithTheFileAreSentencesThatNameIt) {
    struct Case { int code; char const* sentence; };
    Case const cases[] = {
        {SQLITE_CORRUPT, "The space file /nowhere/s.sqlite is damaged, so tallowin left it as it is; open a copy of the "
                         "space from a backup or a snapshot instead."},
        {SQLITE_READONLY_DBMOVED, "The space file /nowhere/s.sqlite can't be written because the file or its folder "
                                  "is read-only; allow writing there and open the space again."},
        {SQLITE_FULL, "The disk that holds /nowhere/s.sqlite is full; make room on it and try again."},
    };
    std::vector<std::string> logged;
    zorv_core::log::set_sink([&](zorv_core::log::Level, std::string_view message) { logged.emplace_back(message); });
    for (auto const& c : cases) {
        SCOPED_TRACE(c.code);
        auto const error = zorv_data::sqlite::trouble(c.code, "SQLite's own words", "/nowhere/s.sqlite");
        ASSERT_TRUE(error.refusal());
        EXPECT_EQ(error.to_string(), c.sentence);
        // SQLite's own text is kept for the log.
        ASSERT_FALSE(logged.empty());
        EXPECT_EQ(logged.back(), "/nowhere/s.sqlite: SQLite's own words (SQLite " + std::to_string(c.code) + ")");
    }
    zorv_core::log::set_sink({});
    // What is not the file's trouble stays SQLite's failure, for the store to explain; so
    // do a file another connection keeps locked and a disk that reports an error.
    struct Failure { int code; char const* message; };
    for (auto const& [code, message] : {Failure{SQLITE_BUSY, "database is locked"}, Failure{SQLITE_LOCKED, "database table is locked"},
                                        Failure{SQLITE_IOERR_WRITE, "disk I/O error"}}) {
        auto const failed = zorv_data::sqlite::trouble(code, message, "/nowhere/s.sqlite");
        ASSERT_TRUE(failed.failure()) << message;
        EXPECT_EQ(failed.failure()->sqlite_code, code);
        EXPECT_EQ(failed.to_string(), message);
    }
    auto const constraint = zorv_data::sqlite::trouble(SQLITE_CONSTRAINT_NOTNULL, "NOT NULL constraint failed: t1.c1",
                                                       "/nowhere/s.sqlite");
    ASSERT_TRUE(constraint.failure());
    EXPECT_EQ(constraint.failure()->sqlite_code, SQLITE_CONSTRAINT_NOTNULL);
}
