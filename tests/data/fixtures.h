// Small builders of catalog tables and real SQLite databases for the data tests.
#pragma once

#include "data/catalog.h"
#include "data/sqlite/change_log.h"
#include "data/sqlite/file.h"
#include "fixtures/temp_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>


namespace fixtures {

using namespace zorv_data::catalog;
using zorv_data::driver::SqlValue;
using zorv_data::sqlite::SqliteFile;
using Rows = std::vector<std::vector<SqlValue>>;

inline CatalogColumn column(ColumnId id, std::string name, ColumnKind kind, bool optional = false,
                            std::optional<ColumnDefault> fallback = std::nullopt) {
    CatalogColumn c;
    c.id = id;
    c.name = std::move(name);
    c.physical = "c" + std::to_string(id);
    c.kind = std::move(kind);
    c.optional = optional;
    c.default_value = std::move(fallback);
    return c;
}

inline ColumnKind kind(KindType type) { return ColumnKind{type, {}}; }
inline ColumnDefault value_default(zorv_core::json::Value value) { return DefaultValue{std::move(value)}; }

// A table whose `next` is one past its highest column id.
inline CatalogTable table(std::uint64_t id, std::string name, std::vector<CatalogColumn> columns,
                          std::string app = "app") {
    CatalogTable t;
    t.id = TableId{id};
    t.app = std::move(app);
    t.name = std::move(name);
    t.physical = "t" + table_id_text(t.id);
    for (auto const& c : columns)
        t.next = std::max(t.next, c.id + 1);
    t.columns = std::move(columns);
    return t;
}

// An in-memory database with the change-log tables, or a file one when `path` is given.
inline SqliteFile database(std::string const& path = ":memory:") {
    auto db = SqliteFile::open(path);
    EXPECT_TRUE(db) << db.error().to_string();
    // The tests look at what is in the file, not at its durability: skip the fsyncs.
    EXPECT_TRUE(db->execute("PRAGMA synchronous = OFF", {}));
    auto made = zorv_data::sqlite::create_change_log(*db);
    EXPECT_TRUE(made) << made.error().to_string();
    return std::move(db).value();
}

inline void run(zorv_data::driver::Sql& sql, std::string const& statement) {
    auto done = sql.execute(statement, {});
    ASSERT_TRUE(done) << statement << ": " << done.error().to_string();
}

inline Rows rows(zorv_data::driver::Sql& sql, std::string const& statement) {
    auto answer = sql.query(statement, {});
    EXPECT_TRUE(answer) << statement << ": " << answer.error().to_string();
    return answer ? answer->rows : Rows{};
}

inline std::string text_of(SqlValue const& value) {
    auto const* text = std::get_if<std::string>(&value);
    return text ? *text : std::string("<not text>");
}

// Names the commit being written, as the history does when a commit begins.
inline void begin_commit(zorv_data::driver::Sql& sql, int commit, std::string const& member) {
    run(sql, "UPDATE _zorv_writing SET commit_id = " + std::to_string(commit) + ", member = '" + member + "'");
}

inline std::string integrity(zorv_data::driver::Sql& sql) {
    auto answer = rows(sql, "PRAGMA integrity_check");
    return answer.empty() ? "" : text_of(answer[0][0]);
}

// A database file in the test's temporary folder (temp_path), removed when the test ends
// with the journal files SQLite keeps beside it.
class TempFile {
public:
    explicit TempFile(std::string const& name) {
        auto const* info = testing::UnitTest::GetInstance()->current_test_info();
        m_path = zorv_test::temp_path(std::string(info->test_suite_name()) + "-" + info->name() + "-" + name);
        remove_all_of_it();
    }
    ~TempFile() { remove_all_of_it(); }
    std::string path() const { return m_path.string(); }

private:
    void remove_all_of_it() const {
        std::error_code ignored;  // a file that is not there is what we want
        for (char const* suffix : {"", "-wal", "-shm", "-journal"})
            std::filesystem::remove(m_path.string() + suffix, ignored);
    }

    std::filesystem::path m_path;
};

}
