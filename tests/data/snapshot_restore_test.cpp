#include "data/store/restore.h"

#include "data/store/snapshot.h"
#include "fixtures/snapshot/builders.h"
#include "snapshot_space.h"

#include <random>

using namespace snapshot_space;
using snapshot_fixtures::damaged;
using zorv_data::DataError;
using zorv_data::driver::Sql;
namespace format = zorv_data::snapshot::format;
namespace sf = snapshot_fixtures;

namespace {

template<class T>
using Result = zorv_core::Result<T, DataError>;

Result<std::string> snapshot_bytes(std::shared_ptr<SqliteStore> store) {
    auto snapshot = ZORV_TRY(snapshot_of(std::move(store)));
    std::string bytes;
    while (auto chunk = ZORV_TRY(snapshot.next()))
        bytes += *chunk;
    return bytes;
}

// Restores `bytes` fed `piece` bytes at a time into the fresh file at `path`.
Result<std::shared_ptr<SqliteStore>> restored(std::string const& bytes, std::string const& path = ":memory:",
                                              std::size_t piece = 4096,
                                              std::optional<zorv_data::history::Mover> mover = std::nullopt) {
    auto file = ZORV_TRY(SqliteFile::open(path));
    auto restoring = ZORV_TRY(restore(std::move(file)));
    for (std::size_t at = 0; at < bytes.size(); at += piece)
        ZORV_TRY(restoring.take(std::string_view(bytes).substr(at, piece)));
    return std::move(restoring).finish_for(std::move(mover));
}

Rows query(SqliteStore& store, std::string const& statement) {
    Rows rows;
    auto done = store.read_sql([&](Sql& sql) -> Result<void> {
        rows = ZORV_TRY(sql.query(statement, {})).rows;
        return {};
    });
    EXPECT_TRUE(done) << statement << ": " << done.error().to_string();
    return rows;
}

std::vector<std::string> table_names(SqliteStore& store) {
    std::vector<std::string> names;
    for (auto const& row : query(store, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                        "'sqlite_%' ORDER BY name"))
        names.push_back(text_of(row[0]));
    return names;
}

std::string sentence(DataError const& error) { return error.to_string(); }

}

// Every table, system and app, comes back with the same rows under the same rowids; the
// membership index is queued anew, so only its two tables differ.
TEST(Restore, GivesBackEveryTableOfASpace) {
    TempFile from("from.sqlite");
    TempFile to("to.sqlite");
    auto store = rich_space(from.path());
    auto bytes = snapshot_bytes(store);
    ASSERT_TRUE(bytes) << bytes.error().to_string();
    auto copy = restored(*bytes, to.path(), 1000);
    ASSERT_TRUE(copy) << copy.error().to_string();

    auto const names = table_names(*store);
    ASSERT_EQ(table_names(**copy), names);
    EXPECT_EQ(names.size(), 25u + 3u);
    for (auto const& name : names) {
        SCOPED_TRACE(name);
        if (name == "_zorv_index_due")
            continue;
        // The plans are made again, so their rowids are new.
        auto const all = name == "_zorv_plans" ? "SELECT * FROM _zorv_plans ORDER BY app, fingerprint"
                                               : "SELECT rowid, * FROM \"" + name + "\" ORDER BY rowid";
        EXPECT_EQ(query(**copy, all), query(*store, all));
    }
    auto const schema = "SELECT type, name, tbl_name, sql FROM sqlite_master WHERE type IN ('index', 'trigger') "
                        "ORDER BY name";
    EXPECT_EQ(query(**copy, schema), query(*store, schema));
    EXPECT_EQ(query(**copy, "SELECT key FROM _zorv_index_due ORDER BY seq"),
              (Rows{{std::string("member:m1")}, {std::string("member:m2")}, {std::string("invitation:" + hash_of(1))},
                    {std::string("waits:acct")}}));
    EXPECT_EQ(text_of(query(**copy, "PRAGMA integrity_check")[0][0]), "ok");
    EXPECT_EQ((*copy)->catalog().value, store->catalog().value);
    EXPECT_EQ((*copy)->catalog().at, store->catalog().at);

    // The copy logs its changes as the original does.
    Apply more;
    more.rows = {note(1000, "after")};
    ASSERT_TRUE((*copy)->apply(stamp(), more));
    EXPECT_EQ(query(**copy, "SELECT count(*) FROM _zorv_row_changes"),
              (Rows{{std::int64_t{1} + std::get<std::int64_t>(query(*store, "SELECT count(*) FROM _zorv_row_changes")[0][0])}}));
}

TEST(Restore, RenamesAMemberEverywhereTheCopyKeepsThem) {
    auto store = rich_space(":memory:", 3);
    Apply asked;
    asked.rows = {note(500, "asked")};
    ASSERT_TRUE(store->apply(Stamp::make("app:notes", "Add").asked_by_member("m1"), asked));
    auto copy = restored(snapshot_bytes(store).value(), ":memory:", 4096, zorv_data::history::Mover{"m1", "m9"});
    ASSERT_TRUE(copy) << copy.error().to_string();
    EXPECT_EQ(query(**copy, "SELECT DISTINCT author FROM _zorv_commits ORDER BY author"),
              (Rows{{std::string("app:notes")}, {std::string("person:m9")}}));
    EXPECT_EQ(query(**copy, "SELECT member FROM _zorv_commits WHERE member IS NOT NULL"), (Rows{{std::string("m9")}}));
    EXPECT_EQ(query(**copy, "SELECT id FROM _zorv_members ORDER BY id"), (Rows{{std::string("m2")}, {std::string("m9")}}));
    EXPECT_EQ(query(**copy, "SELECT member FROM _zorv_stored"), (Rows{{std::string("m9")}}));
    EXPECT_EQ(query(**copy, "SELECT addedBy FROM t1 WHERE id = 500"), (Rows{{std::string("m9")}}));
    EXPECT_EQ(query(**copy, "SELECT json_extract(after, '$.\"addedBy\"') FROM _zorv_row_changes WHERE row = 500"),
              (Rows{{std::string("m9")}}));
    // Renaming left no trace in the change log.
    EXPECT_EQ(query(**copy, "SELECT count(*) FROM _zorv_row_changes"),
              query(*store, "SELECT count(*) FROM _zorv_row_changes"));
}

TEST(Restore, RefusesAStoreThatHoldsSomething) {
    auto file = SqliteFile::open(":memory:").value();
    ASSERT_TRUE(zorv_data::history::prepare(file));
    run(file, "INSERT INTO _zorv_members VALUES ('m1', 'Ada', 'red', 1, 1, NULL)");
    auto restoring = restore(std::move(file));
    ASSERT_FALSE(restoring);
    EXPECT_EQ(sentence(restoring.error()), "A snapshot is restored only into a store that holds nothing yet");
}
