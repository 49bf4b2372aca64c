// writes: an app's edits of its rows made one commit, and the look-up of ids that a
// write asks before it makes new rows.
#pragma once

#include "core/host.h"
#include "core/json.h"
#include "data/audit/log.h"
#include "data/store/answer.h"
#include "data/store/stamp.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zorv_data::store {

// The answer of a write: its commit, none when it changed nothing, and the rows its
// statements changed.
struct Written {
    std::optional<ChangeId> commit;
    std::uint64_t rows = 0;
    bool operator==(Written const&) const = default;
};

// The rows of an import for one table. With preserve_ids, ids holds one entry per row: the
// id the row keeps, or none for a new one.
struct ImportTable {
    std::string app;
    std::string table;
    std::vector<zorv_core::json::Object> rows;
    std::vector<std::optional<std::int64_t>> ids;
    bool preserve_ids = false;
};

// The answer of an import: its one commit, the rows given per table ("app/table"), the
// rows inserted and the distinct files the rows name.
struct ImportedRows {
    ChangeId commit = 0;
    std::vector<audit::Counted> tables;
    std::uint64_t rows = 0;
    std::uint64_t files = 0;
    bool operator==(ImportedRows const&) const = default;
};

inline constexpr std::size_t most_imported_rows = 10'000;

class Writes {
public:
    virtual ~Writes();

    // The edits of one write as one commit of kind write. The stamp's member is the one
    // whose rights are checked, unless the stamp is asked from outside.
    virtual Answer<Written> write_edits(Stamp const& stamp, std::string const& app,
                                        std::vector<zorv_core::host::Edit> const& edits) = 0;
    // The refusal write_edits would give the same edits, found without writing: the app, its
    // tables and columns, the values' kinds and the member's rights to use the app. What only
    // the write itself can tell (the rows it touches, the typing of splices) is not checked.
    virtual Answer<> check_edits(Stamp const& stamp, std::string const& app,
                                 std::vector<zorv_core::host::Edit> const& edits) = 0;
    // Every row of every table as one commit, with the activity-log entry of the import:
    // all of it lands or none of it. A repeated write id of the same member answers the
    // first import's commit and writes nothing.
    virtual Answer<ImportedRows> import_rows(Stamp const& stamp, audit::Asker const& asker,
                                             std::vector<ImportTable> const& tables) = 0;
    virtual Answer<bool> any_id_exists(std::string const& app, std::string const& table,
                                       std::vector<std::int64_t> const& ids) = 0;
};

}
