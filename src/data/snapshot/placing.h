// placing: puts the parts of a snapshot into the tables of a fresh store, table by table.
//
// Parts must come in the file's order: the 20 kept tables in their fixed order, then the
// app tables in the order of the newest catalog the snapshot carries. The catalog rows
// come first of all, so the app tables are created (without change-log triggers) from the
// newest of them when the first app table part arrives, or at the finish. Every table
// part and row part is checked against the kept layout, the row checks and that catalog
// before anything is written; a refusal changes nothing of the Placing.
#pragma once

#include "core/result.h"
#include "data/catalog.h"
#include "data/data_error.h"
#include "data/driver.h"
#include "data/snapshot/layout.h"
#include "data/snapshot/part.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zorv_data::snapshot {

class Placing {
public:
    zorv_core::Result<void, DataError> place(driver::Sql& sql, SnapshotPart const& part);
    // The app tables of the restored catalog, created on first use.
    zorv_core::Result<catalog::Catalog const*, DataError> tables(driver::Sql& sql);

    std::size_t tables_placed() const { return m_placed; }
    // The newest commit among the `_zorv_commits` rows placed so far.
    std::optional<std::int64_t> newest_commit() const { return m_newest_commit; }

private:
    struct AppTable {
        std::string name;  // the logical name, for messages
        std::vector<ColumnType> columns;
    };
    struct Target {
        std::string insert;
        std::variant<Kept const*, AppTable> table;
    };
    struct NotedCatalog {
        std::int64_t commit = 0;
        std::string json;
    };

    zorv_core::Result<Target, DataError> target_of(driver::Sql& sql, SnapshotPart::Table const& part);
    zorv_core::Result<Target, DataError> app_target(driver::Sql& sql, SnapshotPart::Table const& part);
    zorv_core::Result<void, DataError> place_row(driver::Sql& sql, std::vector<driver::SqlValue> const& values);
    void note(Kept const& kept, std::vector<driver::SqlValue> const& values);

    std::optional<std::int64_t> m_newest_commit;
    std::optional<Target> m_target;
    std::optional<catalog::Catalog> m_tables;
    std::optional<NotedCatalog> m_catalog;
    std::size_t m_placed = 0;
};

}
