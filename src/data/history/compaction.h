// compaction: older commits moved out of the store into archived history segments, files
// in the snapshot format beginning "zorvhist", and taken back in again.
//
// What must stay is decided before anything moves: the newest commits, the commits of
// recent days, every commit an app's Undo or Redo can reach, the first commit of every
// app, and every commit on an undo chain with one of those. Only commits below `bound`
// can go; those below it that stay are `kept`, and a segment names the kept ids inside
// its range so they are neither archived nor deleted.
//
// A segment moves through: planned (plan()) → written (its holder pulled every chunk,
// archive.h) → recorded (record(): the `_zorv_archived` row exists and the commits are
// gone from the store) → taken back (take_back(): the commits are back, the record gone).
// record() decides again what must stay and refuses when the history changed since the
// plan, so a commit made while the file was written never loses what it relies on.
//
// Everything here runs on the caller's connection; record() and take_back() inside the
// caller's write transaction, which rolls back whole when they fail.
#pragma once

#include "core/result.h"
#include "data/catalog.h"
#include "data/data_error.h"
#include "data/driver.h"
#include "data/snapshot/section.h"
#include "data/store/change.h"

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_data::history {

using store::ChangeId;

// What the caller of archive gives.
struct ArchivePolicy {
    std::uint64_t keep_newest = 1;  // how many of the newest commits always stay; 0 counts as 1
    std::uint64_t keep_for_ms = 0;  // commits younger than this, before now, stay
    std::uint64_t undo_depth = 0;   // undo steps of each app that stay reachable
    bool operator==(ArchivePolicy const&) const = default;
};

struct Keeping {
    std::vector<store::Change> reachable;  // what undo and redo of every app can reach
    ChangeId bound = 0;                    // every commit at or above it stays
    std::set<ChangeId> kept;               // commits below the bound that stay
};

// The commits chosen for one segment.
struct ArchivePlan {
    std::string name;  // "first-last"
    ChangeId first = 0;
    ChangeId last = 0;
    std::uint64_t commits = 0;
    std::int64_t from_ms = 0;      // the `at` of the first archived commit
    std::int64_t archived_at = 0;  // the now the caller gave
    std::string kept_json;         // the kept ids from first to last, a JSON array, ascending
    bool operator==(ArchivePlan const&) const = default;
};

// One archived segment as the store lists it.
struct Segment {
    std::string name;
    ChangeId first = 0;
    ChangeId last = 0;
    std::uint64_t commits = 0;
    std::int64_t from_ms = 0;
    std::int64_t archived_at = 0;

    // The first and last archived commit in decimal, joined by a hyphen.
    static std::string name_of(ChangeId first, ChangeId last);
    bool operator==(Segment const&) const = default;
};

// A segment holds these tables' rows in this order, each chosen by its filter column.
struct HistoryTable {
    std::string_view name;
    std::string_view column;
};
std::span<HistoryTable const> history_tables();

// Segments hold at most about this many bytes of row images, source files and catalogs;
// one commit larger than that makes a segment of its own.
inline constexpr std::uint64_t segment_bytes = 16'777'216;
// Candidate commits are read this many at a time.
inline constexpr std::int64_t plan_page = 512;

zorv_core::Result<std::optional<Keeping>, DataError> keeping(driver::Sql& sql,
                                                             std::span<catalog::CatalogTable const> tables,
                                                             ArchivePolicy const& policy, std::int64_t now);
zorv_core::Result<std::optional<ArchivePlan>, DataError> plan(driver::Sql& sql,
                                                              std::span<catalog::CatalogTable const> tables,
                                                              ArchivePolicy const& policy, std::int64_t now);
// The three arguments of every section and deletion: first and last as integers, the kept
// ids as JSON text.
std::vector<driver::SqlValue> bounds(ArchivePlan const& plan);
// The eight sections of the segment, in file order.
std::vector<snapshot::Section> sections(ArchivePlan const& plan);
// Every text value of the result's first column: the apps that ever had sources.
std::vector<std::string> apps_ever(driver::SqlRows const& rows);

// Records the written segment and removes its commits, with the versions of catalog,
// sources and space no commit left in the store reads any more.
zorv_core::Result<void, DataError> record(driver::Sql& sql, std::span<catalog::CatalogTable const> tables,
                                          ArchivePlan const& plan, ArchivePolicy const& policy);
// The versions whose commit is gone and that no point that must stay readable reads.
zorv_core::Result<void, DataError> forget_versions_no_longer_read(driver::Sql& sql, Keeping const& keeping);

// Puts the rows of a whole segment file back and drops its record.
zorv_core::Result<void, DataError> take_back(driver::Sql& sql, std::string_view bytes);

// The recorded segments, ordered by first commit; rows of another shape are skipped.
zorv_core::Result<std::vector<Segment>, DataError> segments(driver::Sql& sql);

}
