/*
 * Checks the bytes and the queries that Pages produces as it turns database tables into a file,
 * chunk by chunk. Each test that makes a file builds an in-memory database or a list of canned
 * answers, wraps it in a Source, and calls next_chunk until it has seen enough, often until
 * nullopt or an error. The Source lends its connection to one piece of work at a time; FileSource
 * puts a Recording in between, so tests can also see how many rows each page asked for. The bytes
 * are then compared with a fixture or decoded again by the reader.
 */
#include "data/snapshot/pages.h"

#include "data/snapshot/newest_commit.h"

#include "data/sqlite/file.h"
#include "fixtures/snapshot/builders.h"

#include <gtest/gtest.h>

#include <limits>

using namespace snapshot_fixtures;
using zorv_data::driver::Sql;
using zorv_data::driver::SqlRows;
using zorv_data::snapshot::Pages;
using zorv_data::snapshot::Section;
using zorv_data::snapshot::Source;
using zorv_data::snapshot::Work;
using zorv_data::sqlite::SqliteFile;
namespace snapshot = zorv_data::snapshot;

namespace {

template<class T>
using Result = zorv_core::Result<T, DataError>;

// The connection as the pages see it, noting the page size (the last argument) of each page query.
class Recording final : public Sql {
public:
    // Keeps references only: FileSource makes a new Recording for each read, so the list of sizes
    // has to live outside it to last over the whole file.
    Recording(Sql& inner, std::vector<std::int64_t>& page_sizes) : m_inner(inner), m_page_sizes(page_sizes) {}
    Result<void> execute(std::string_view sql, std::span<SqlValue const> values) override {
        return m_inner.execute(sql, values);
    }
    Result<SqlRows> query(std::string_view sql, std::span<SqlValue const> values) override {
        // back() on an empty span is undefined, so a query without arguments passes unrecorded.
        // Both page queries of a Section bind their LIMIT last; std::get throws if the last
        // argument isn't an integer.
        if (!values.empty())
            m_page_sizes.push_back(std::get<std::int64_t>(values.back()));
        return m_inner.query(sql, values);
    }
    // Not recorded, so a query made this way doesn't show up in the page sizes the tests compare.
    Result<SqlRows> query_at_most(std::string_view sql, std::span<SqlValue const> values, std::size_t most) override {
        return m_inner.query_at_most(sql, values, most);
    }

private:
    Sql& m_inner;
    std::vector<std::int64_t>& m_page_sizes;
};

// Lends an open database to the pages. It holds the file by reference, so the file must outlive
// it.
struct FileSource final : Source {
    explicit FileSource(SqliteFile& file) : file(file) {}
    Result<void> read_sql(Work const& work) override {
        // Reports success without running the work, so no error tells the pages that nothing was
        // read; they have to notice it themselves.
        if (!runs)
            return {};
        // The recording is gone when this call returns, so the work mustn't keep the connection it
        // is handed.
        Recording recording(file, page_sizes);
        return work(recording);
    }
    SqliteFile& file;
    std::vector<std::int64_t> page_sizes;
    bool runs = true;
};

// A connection whose n-th query answers the n-th page given, and every later one nothing.
// It holds what the store's own connection never would: values past its length limit.
class CannedPages final : public Sql {
public:
    explicit CannedPages(std::vector<std::vector<std::vector<SqlValue>>> pages) : m_pages(std::move(pages)) {}
    Result<void> execute(std::string_view, std::span<SqlValue const>) override { return {}; }
    Result<SqlRows> query(std::string_view, std::span<SqlValue const>) override {
        SqlRows rows;
        // The SQL and its arguments are ignored, so pages go out strictly in the order of the
        // calls. Once they run out, the empty result looks like the end of a table.
        if (m_next < m_pages.size())
            rows.rows = m_pages[m_next++];
        return rows;
    }
    Result<SqlRows> query_at_most(std::string_view sql, std::span<SqlValue const> values, std::size_t) override {
        // Draws on the same sequence as query and ignores the row limit, so a call here uses up a
        // page too.
        return query(sql, values);
    }

private:
    std::vector<std::vector<std::vector<SqlValue>>> m_pages;
    std::size_t m_next = 0;
};

struct CannedSource final : Source {
    explicit CannedSource(CannedPages sql) : sql(std::move(sql)) {}
    // Each call works on the same CannedPages, so the place in the sequence carries over from one
    // chunk to the next.
    Result<void> read_sql(Work const& work) override { return work(sql); }
    CannedPages sql;
};

// The parentheses matter: they ask for n zero bytes, where braces would ask for one element of
// value n.
Blob zeros(std::size_t n) { return Blob{std::vector<std::uint8_t>(n)}; }

Result<void> no_check(Sql&) { return {}; }

// Each call opens a new, empty in-memory database, so tests share no rows. A failed statement is
// reported with its text, and the ones after it still run.
SqliteFile database(std::vector<std::string> const& statements) {
    auto file = SqliteFile::open(":memory:").value();
    for (auto const& s : statements)
        EXPECT_TRUE(file.execute(s, {})) << s;
    return file;
}

// Without a condition or arguments the section takes in the whole table.
Section section(std::string table, std::vector<std::string> columns) {
    return Section::within(table, columns, std::nullopt, {});
}

// Every byte string of the file, until nothing or an error.
Result<std::string> whole_file(Pages& pages, Source& source, Work const& check = no_check) {
    std::string file;
    // An error returns from the function here and drops the bytes gathered so far, so the caller
    // gets a whole file or none.
    while (auto chunk = ZORV_TRY(pages.next_chunk(source, check)))
        file += *chunk;
    return file;
}

// Keeps the order of the file and leaves out headers and tables, so indexes count rows alone.
std::vector<SnapshotPart::Row> rows_of(std::vector<SnapshotPart> const& parts) {
    std::vector<SnapshotPart::Row> rows;
    for (auto const& p : parts)
        if (auto const* r = std::get_if<SnapshotPart::Row>(&p.part))
            rows.push_back(*r);
    return rows;
}

}

TEST(SnapshotSection, QuotesNamesAndNumbersItsArguments) {
    std::vector<std::string> columns = {"a", "say \"hi\""};
    auto plain = Section::within("t\"x", columns, std::nullopt, {});
    // A quote inside a name is doubled, as SQL asks. The rowid comes first in each row because the
    // next page starts after the last one seen, which also needs the fixed order.
    EXPECT_EQ(plain.first_page, "SELECT rowid, \"a\", \"say \"\"hi\"\"\" FROM \"t\"\"x\" ORDER BY rowid LIMIT ?1");
    EXPECT_EQ(plain.next_page,
              "SELECT rowid, \"a\", \"say \"\"hi\"\"\" FROM \"t\"\"x\" WHERE rowid > ?1 ORDER BY rowid LIMIT ?2");
    // The table part carries the names as they are, without SQL quoting, with the table's name
    // before its columns.
    EXPECT_EQ(plain.table_part, (std::vector<SqlValue>{std::string("t\"x"), std::string("a"), std::string("say \"hi\"")}));

    // The condition already uses ?1, so the section's own arguments are numbered after it: the
    // limit becomes ?2 on the first page, and the rowid ?2 and the limit ?3 on later ones.
    auto chosen = Section::within("c", std::vector<std::string>{"id"}, "commit_id <= ?1", {std::int64_t{5}});
    EXPECT_EQ(chosen.first_page, "SELECT rowid, \"id\" FROM \"c\" WHERE commit_id <= ?1 ORDER BY rowid LIMIT ?2");
    EXPECT_EQ(chosen.next_page,
              "SELECT rowid, \"id\" FROM \"c\" WHERE commit_id <= ?1 AND rowid > ?2 ORDER BY rowid LIMIT ?3");
    EXPECT_EQ(chosen.arguments, std::vector<SqlValue>{std::int64_t{5}});
}

// The fixture is made by tests/fixtures/snapshot/make_fixtures.py from the byte layout alone,
// with Python's zlib at level 1 and hashlib.
TEST(SnapshotPages, WriteWhatAnIndependentEncoderWrites) {
    auto file = database({"CREATE TABLE notes (title TEXT, size INTEGER, ratio REAL, data BLOB)"});
    // The rows cover the edges of each type: empty and four-byte UTF-8 text, both ends of the
    // 64-bit integers, a very large and a negative real, and null in the first and the last
    // column.
    std::vector<std::vector<SqlValue>> rows = {
        {std::string("first"), std::int64_t{1}, 0.5, Blob{{0, 1, 2}}},
        {std::string(), std::int64_t{-1}, 0.25, Blob{{7}}},
        {std::string("caf\xC3\xA9 \xF0\x9F\x98\x80"), std::numeric_limits<std::int64_t>::min(), 1e300, nullptr},
        {nullptr, std::numeric_limits<std::int64_t>::max(), -2.25, Blob{{255, 255, 255, 255, 255}}},
    };
    for (auto const& r : rows)
        ASSERT_TRUE(file.execute("INSERT INTO notes VALUES (?1, ?2, ?3, ?4)", r));
    FileSource source(file);
    Pages pages(FileKind::Snapshot, 7, 1'700'000'000'000, {section("notes", {"title", "size", "ratio", "data"})});
    auto made = whole_file(pages, source);
    ASSERT_TRUE(made) << made.error().to_string();
    // Equality of the compressed bytes too, so a change of zlib's level can fail this even when
    // the content stays the same.
    EXPECT_EQ(*made, fixture("notes.zorvsnap"));
}

TEST(SnapshotPages, AnEmptyStoreGivesItsHeaderAndEveryTablePart) {
    auto file = database({"CREATE TABLE a (x)", "CREATE TABLE b (y, z)"});
    FileSource source(file);
    Pages pages(FileKind::History, std::nullopt, 5, {section("a", {"x"}), section("b", {"y", "z"})});
    auto first = pages.next_chunk(source, no_check).value();
    ASSERT_TRUE(first);
    // The first 12 bytes are eight letters and a four-byte version; the first chunk's bytes follow
    // them in the same string.
    EXPECT_EQ(first->substr(0, 12), snapshot::beginning(FileKind::History));
    // Header, both tables and the end share the first chunk, so nothing is left for a second call.
    EXPECT_EQ(pages.next_chunk(source, no_check).value(), std::nullopt);

    auto read = read_all(*first, SIZE_MAX, FileKind::History);
    ASSERT_TRUE(read.header) << read.header.error().to_string();
    using P = SnapshotPart;
    // The header reads as format 3, no commit and time 5. The end is checked by the reader but
    // isn't handed out as a part.
    EXPECT_EQ(read.parts, (std::vector<P>{P{P::Header{3, std::nullopt, 5}}, P{P::Table{"a", {"x"}}},
                                          P{P::Table{"b", {"y", "z"}}}}));
}

// Compares each LIMIT that was bound, in order. In the second case three rows take four queries:
// with pages of one row, the last query comes back empty and ends the table.
TEST(SnapshotPages, SizePagesFromTheLargestRowSoFar) {
    struct Case { char const* value; int rows; std::vector<std::int64_t> page_sizes; };
    Case const cases[] = {
        // One row first, then 256 at a time: 1 + 3 * 256 rows, then the last 231, which the
        // sizes of the rows ahead show to be the last.
        {"n", 1000, {1, 256, 256, 256, 231}},
        // 1,048,576 / 600,005 bytes leaves pages of one row.
        {"zeroblob(600000)", 3, {1, 1, 1, 1}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.value);
        // The recursive query counts from 1 to the wanted number of rows and stores the same value
        // once for each number.
        auto file = database({"CREATE TABLE t (v)", "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < " +
                                                        std::to_string(c.rows) + ") INSERT INTO t SELECT " + c.value +
                                                        " FROM s"});
        FileSource source(file);
        Pages pages(FileKind::Snapshot, 1, 0, {section("t", {"v"})});
        auto made = whole_file(pages, source);
        ASSERT_TRUE(made) << made.error().to_string();
        EXPECT_EQ(source.page_sizes, c.page_sizes);
        EXPECT_TRUE(read_all(*made).header);
    }
}

// Pages sized from small rows alone would read the 20 large rows after them in one page of
// 6 MB; the sizes of the rows ahead cut the page where the chunk reaches its target.
TEST(SnapshotPages, BoundAPageByTheBytesOfTheRowsAhead) {
    auto file = database({"CREATE TABLE t (v)",
                          "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 30) "
                          "INSERT INTO t SELECT CASE WHEN n <= 10 THEN 'x' ELSE zeroblob(300000) END FROM s"});
    FileSource source(file);
    Pages pages(FileKind::Snapshot, 1, 0, {section("t", {"v"})});
    auto made = whole_file(pages, source);
    ASSERT_TRUE(made) << made.error().to_string();
    // Stops here if there are too few pages, since the next lines index the list.
    ASSERT_GE(source.page_sizes.size(), 2u);
    EXPECT_EQ(source.page_sizes[0], 1);
    EXPECT_EQ(source.page_sizes[1], 12);  // 9 small rows and 3 large ones make about 900,000 bytes
    auto const read = read_all(*made);
    ASSERT_TRUE(read.header);
    // One header, one table and 30 rows.
    EXPECT_EQ(read.parts.size(), 1u + 1u + 30u);
}

// Pages sized from small rows would put these three rows into one chunk of 18 MB, past what
// any reader unpacks; each waits for a chunk of its own instead.
TEST(SnapshotPages, CloseAChunkBeforeARowWouldPassTheLimit) {
    // The one-byte row comes first so that the pages begin with a small estimate. The other rows
    // are random because the limit concerns unpacked content, and such bytes hardly shrink when
    // packed.
    auto file = database({"CREATE TABLE t (v)", "INSERT INTO t VALUES (x'00')",
                          "INSERT INTO t SELECT randomblob(6000000) FROM (SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3)"});
    FileSource source(file);
    Pages pages(FileKind::Snapshot, 1, 0, {section("t", {"v"})});
    auto made = whole_file(pages, source);
    ASSERT_TRUE(made) << made.error().to_string();
    // Measured before compression, which is the size a reader has to unpack.
    EXPECT_LE(pages.largest_content(), snapshot::content_limit);
    auto read = read_all(*made);
    ASSERT_TRUE(read.header) << read.header.error().to_string();
    auto rows = rows_of(read.parts);
    ASSERT_EQ(rows.size(), 4u);
    // Starts at 1 because row 0 is the one-byte value.
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_EQ(std::get<Blob>(rows[i].values[0]).bytes.size(), 6'000'000u);
}

TEST(SnapshotPages, RefuseWhatNoReaderWouldTake) {
    std::vector<std::string> wide_columns;
    // Runs to 100 inclusive, which makes 101 names, one more than a table may have.
    for (int i = 0; i <= 100; ++i)
        wide_columns.push_back("c" + std::to_string(i));
    using Page = std::vector<std::vector<SqlValue>>;
    struct Case { std::vector<Page> pages; Section section; std::string sentence; };
    // Each canned row starts with its rowid. The first case has a value of exactly 8,000,000 bytes
    // pass before one byte more is refused. In the second each value fits but the row doesn't:
    // 18,000,000 bytes plus a kind, a count, and for each of three values a tag and a four-byte
    // length make 18,000,017. The third has no rows at all, so the columns alone must cause the
    // refusal.
    Case const cases[] = {
        {{Page{{std::int64_t{1}, zeros(8'000'000)}}, Page{{std::int64_t{2}, zeros(8'000'001)}}}, section("t", {"v"}),
         "This space can't go into a snapshot: a value in \"t\" is 8000001 bytes long, and a snapshot keeps values of "
         "at most 8,000,000 bytes"},
        {{Page{{std::int64_t{1}, zeros(6'000'000), zeros(6'000'000), zeros(6'000'000)}}}, section("t", {"a", "b", "c"}),
         "This space can't go into a snapshot: a row of \"t\" takes 18000017 bytes, and a snapshot keeps rows of at "
         "most 16711680 bytes"},
        {{}, section("w", wide_columns),
         "This space can't go into a snapshot: \"w\" has 101 columns, and a snapshot keeps at most 100 in a table"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.sentence);
        CannedSource source{CannedPages(c.pages)};
        Pages pages(FileKind::Snapshot, 1, 0, {c.section});
        auto made = whole_file(pages, source);
        ASSERT_FALSE(made);
        EXPECT_EQ(made.error(), DataError::refused(c.sentence));
        // The error is given once; after it the pages count as ended and give nothing, without an
        // error.
        EXPECT_EQ(pages.next_chunk(source, no_check).value(), std::nullopt);
    }
}

TEST(SnapshotPages, AFailedCheckEndsTheFile) {
    // Two rows of 700,000 bytes together pass the chunk target, so one is still waiting after the
    // first chunk.
    auto file = database({"CREATE TABLE t (v)", "INSERT INTO t SELECT zeroblob(700000) FROM (SELECT 1 UNION ALL SELECT 2)"});
    FileSource source(file);
    Pages pages(FileKind::Snapshot, 1, 0, {section("t", {"v"})});
    int checks = 0;
    Work check = [&](Sql&) -> Result<void> {
        // Counts on one check for each chunk: the first call passes and the second fails.
        if (++checks == 2)
            return zorv_core::make_unexpected(DataError::conflict("changed"));
        return {};
    };
    EXPECT_TRUE(pages.next_chunk(source, check));
    EXPECT_EQ(pages.next_chunk(source, check).error(), DataError::conflict("changed"));
    // A third check would pass, so getting nothing here shows that the pages remember the failure.
    EXPECT_EQ(pages.next_chunk(source, check).value(), std::nullopt);
}

TEST(SnapshotPages, FailWhenTheStoreGivesNothingOrRowsWithoutRowid) {
    auto file = database({"CREATE TABLE t (v)"});
    FileSource idle(file);
    idle.runs = false;
    Pages pages(FileKind::Snapshot, 1, 0, {section("t", {"v"})});
    auto nothing = pages.next_chunk(idle, no_check);
    ASSERT_FALSE(nothing);
    EXPECT_EQ(nothing.error().to_string(), "the store gave nothing to make a snapshot of");

    FileSource source(file);
    Section odd = section("t", {"v"});
    // Puts text where the rowid belongs. It keeps ?1 so that the page size still has a place to
    // bind.
    odd.first_page = "SELECT 'no rowid', 1 LIMIT ?1";
    Pages odd_pages(FileKind::Snapshot, 1, 0, {odd});
    auto without = odd_pages.next_chunk(source, no_check);
    ASSERT_FALSE(without);
    EXPECT_EQ(without.error().to_string(), "a row of the space came without its rowid");
}

// A 16 MB table streams from the store to the reader in chunks of about 1 MiB: neither the
// pages' content nor the reader's buffers ever hold more than about two of them.
TEST(SnapshotPages, StreamALargeFileInBoundedBuffers) {
    // Random bytes don't compress, so the file stays about as large as the table and the size
    // checks below mean something.
    auto file = database({"CREATE TABLE t (n, v)",
                          "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 4000) "
                          "INSERT INTO t SELECT n, randomblob(4000) FROM s"});
    FileSource source(file);
    Pages pages(FileKind::Snapshot, 1, 0, {section("t", {"n", "v"})});
    SnapshotReader reader;
    std::size_t total = 0, largest_piece = 0, most_held = 0, rows = 0;
    std::int64_t last_n = 0;
    while (auto chunk = pages.next_chunk(source, no_check).value()) {
        total += chunk->size();
        largest_piece = std::max(largest_piece, chunk->size());
        for (std::size_t at = 0; at < chunk->size(); at += 65'536) {
            reader.take(std::string_view(*chunk).substr(at, 65'536));
            // Measured right after a piece goes in and before parts are taken out, when the reader
            // holds the most.
            most_held = std::max(most_held, reader.held_bytes());
            while (auto part = reader.next_part().value()) {
                if (auto const* row = std::get_if<SnapshotPart::Row>(&part->part)) {
                    ++rows;
                    last_n = std::get<std::int64_t>(row->values[0]);
                }
            }
        }
    }
    ASSERT_TRUE(reader.finish());
    EXPECT_EQ(rows, 4000u);
    EXPECT_EQ(last_n, 4000);
    EXPECT_GT(total, 16'000'000u);
    // A chunk may pass its target by at most one page: 256 rows of up to 4,010 bytes, 1,026,560
    // bytes in all.
    auto const bound = snapshot::page_target + 256 * 4'010u;
    EXPECT_LE(pages.largest_content(), bound);
    // The extra 16 KiB is room for what packing adds to bytes that don't shrink.
    EXPECT_LE(largest_piece, bound + 16 * 1024);
    // Room for two chunks' content and two input pieces of 65,536 bytes.
    EXPECT_LE(most_held, 2 * bound + 2 * 65'536);
}

// Content that doesn't compress grows a little in zlib, so the largest content allowed must still
// fit a chunk in the worst case.
TEST(SnapshotPages, LeaveRoomForZlibWithinTheChunkLimit) {
    EXPECT_LE(zorv_data::snapshot::bound(snapshot::content_limit), snapshot::chunk_limit);
}

TEST(SnapshotNewestCommit, ReadsTheHighestIdOrNone) {
    auto file = database({"CREATE TABLE _zorv_commits (id INTEGER PRIMARY KEY)"});
    EXPECT_EQ(snapshot::newest_commit(file).value(), std::nullopt);
    ASSERT_TRUE(file.execute("INSERT INTO _zorv_commits VALUES (3), (1)", {}));
    // The highest id counts, not the one inserted last.
    EXPECT_EQ(snapshot::newest_commit(file).value(), 3);
    ASSERT_TRUE(file.execute("DELETE FROM _zorv_commits", {}));
    ASSERT_TRUE(file.execute("INSERT INTO _zorv_commits VALUES (-4)", {}));
    // A highest id below zero reads as 0 and not as nullopt, which is kept for a table without
    // commits. The reader refuses a header with a negative commit.
    EXPECT_EQ(snapshot::newest_commit(file).value(), 0);
}

// A commit made before the snapshot began is simply in it; one made between two chunks
// stops it with the conflict, after which it gives nothing more.
TEST(SnapshotNewestCommit, ACommitBetweenChunksStopsTheSnapshot) {
    auto file = database({"CREATE TABLE _zorv_commits (id INTEGER PRIMARY KEY)", "INSERT INTO _zorv_commits VALUES (1)",
                          "CREATE TABLE t (v)",
                          "INSERT INTO t SELECT zeroblob(700000) FROM (SELECT 1 UNION ALL SELECT 2)"});
    // Noted before the first chunk, since each later check compares the store with this value. The
    // same value goes into the file's header.
    auto const noted = snapshot::newest_commit(file).value();
    auto const check = snapshot::unchanged_since(noted);
    FileSource source(file);
    Pages pages(FileKind::Snapshot, noted, 0, {section("_zorv_commits", {"id"}), section("t", {"v"})});
    ASSERT_TRUE(pages.next_chunk(source, check));
    // Raises the highest id from 1 to 2 while the second large row is still unread.
    ASSERT_TRUE(file.execute("INSERT INTO _zorv_commits VALUES (2)", {}));
    EXPECT_EQ(pages.next_chunk(source, check).error(),
              DataError::conflict("The space changed while its snapshot was being made; make the snapshot again"));
    EXPECT_EQ(pages.next_chunk(source, check).value(), std::nullopt);
}
