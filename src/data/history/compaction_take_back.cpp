// Taking a segment back: its rows go back into the eight history tables, checked part by
// part as a restore checks a snapshot, and its record is dropped. Rows already present are
// left alone; taken-back row changes get new sequence numbers after every present one.
#include "data/history/compaction.h"

#include "data/snapshot/format.h"
#include "data/snapshot/layout.h"
#include "data/snapshot/reader.h"
#include "data/sqlite/tables.h"

#include "core/overloaded.h"

#include <algorithm>
#include <array>

namespace zorv_data::history {

using driver::SqlValue;
using snapshot::SnapshotPart;
using snapshot::damaged;
using zorv_core::Result;

namespace {

// The reader copies what it is fed; feeding it in pieces keeps that copy small.
constexpr std::size_t piece = 1'048'576;

// Receives the parts of a segment file in file order, inserting rows as they come. The current
// table is kept between calls because its rows can run on into the next piece of the file.
class TakingBack {
public:
    // The header needs no work here, as finish() gets it from the reader once the whole file has
    // been read.
    Result<void, DataError> place(driver::Sql& sql, SnapshotPart const& part) {
        return std::visit(zorv_core::Overloaded{
                              [](SnapshotPart::Header const&) -> Result<void, DataError> { return {}; },
                              [&](SnapshotPart::Table const& table) { return begin_table(table); },
                              [&](SnapshotPart::Row const& row) { return place_row(sql, row.values); },
                          },
                          part.part);
    }

    // Runs after all rows are inserted, so an error here relies on the caller rolling its
    // transaction back. The empty check comes first because the smallest and largest ids used
    // below exist only once a commit row was counted.
    Result<void, DataError> finish(driver::Sql& sql, SnapshotPart::Header const& header) const {
        if (m_commit_rows == 0)
            return zorv_core::make_unexpected(damaged("it holds no commits"));
        // The header names the segment's last commit: a header saying 40 over rows that end at 38
        // is refused, as is a file with fewer tables than the eight.
        if (m_tables < history_tables().size() || header.commit != m_largest)
            return zorv_core::make_unexpected(damaged("the rows of some of its tables are missing"));
        // The name is rebuilt from the commits read, not taken from the caller: rows from 12 to 40
        // look for the record "12-40". Finding none means the segment was never recorded here or
        // was already taken back.
        std::array<SqlValue, 1> const name{
            Segment::name_of(static_cast<ChangeId>(*m_smallest), static_cast<ChangeId>(*m_largest))};
        auto const recorded = ZORV_TRY(sql.query("SELECT commits FROM _zorv_archived WHERE name = ?1", name));
        if (recorded.rows.empty())
            return zorv_core::make_unexpected(DataError::refused("This space doesn't miss the history in this archive"));
        auto const* commits = std::get_if<std::int64_t>(&recorded.rows.front().at(0));
        if (!commits || *commits < 0 || static_cast<std::uint64_t>(*commits) != m_commit_rows)
            return zorv_core::make_unexpected(damaged("it holds other commits than the space archived"));
        return sql.execute("DELETE FROM _zorv_archived WHERE name = ?1", name);
    }

private:
    struct Target {
        snapshot::Kept const* kept = nullptr;
        std::string insert;
        bool leaves_out_first = false;  // the change log's own sequence number
        bool commits = false;
    };

    // The position in the file decides which table is expected, so a table out of order fails the
    // check of its name and columns.
    Result<void, DataError> begin_table(SnapshotPart::Table const& table) {
        auto const archived = history_tables();
        if (m_tables >= archived.size())
            return zorv_core::make_unexpected(damaged(table.name + " is a table tallowin doesn't archive"));
        auto const* kept = snapshot::kept_table(archived[m_tables].name);
        ZORV_TRY(kept->begins(table.name, table.columns));
        Target target;
        target.kept = kept;
        target.leaves_out_first = kept->name == "_zorv_row_changes";
        target.commits = kept->name == "_zorv_commits";
        auto columns = kept->column_names();
        // The sequence number is dropped from the columns here and from the values in place_row();
        // the two must stay in step or values would land in the wrong columns.
        if (target.leaves_out_first)
            columns.erase(columns.begin());
        // Versions that forget_versions_no_longer_read() held back are still in the store, so the
        // same rows coming from the file must be passed over rather than fail the insert.
        target.insert = sqlite::tables::insert_into(kept->name, columns) + " ON CONFLICT DO NOTHING";
        m_target = std::move(target);
        ++m_tables;
        return {};
    }

    Result<void, DataError> place_row(driver::Sql& sql, std::vector<SqlValue> const& values) {
        if (!m_target)
            return zorv_core::make_unexpected(damaged("a row in it comes before its table"));
        ZORV_TRY(m_target->kept->takes(values));
        // Commits are counted as read, whether or not the insert adds a row, since finish()
        // compares the file with the record. A negative id counts as 0, which keeps the later
        // casts to ChangeId from wrapping.
        if (m_target->commits && !values.empty())
            if (auto const* id = std::get_if<std::int64_t>(&values.front()))
                count_commit(std::max<std::int64_t>(*id, 0));
        std::span<SqlValue const> inserted(values);
        if (m_target->leaves_out_first && !inserted.empty())
            inserted = inserted.subspan(1);
        return sql.execute(m_target->insert, inserted);
    }

    void count_commit(std::int64_t id) {
        m_smallest = std::min(m_smallest.value_or(id), id);
        m_largest = std::max(m_largest.value_or(id), id);
        ++m_commit_rows;
    }

    std::optional<Target> m_target;
    std::size_t m_tables = 0;  // table parts read
    std::optional<std::int64_t> m_smallest;
    std::optional<std::int64_t> m_largest;
    std::uint64_t m_commit_rows = 0;
};

}

Result<void, DataError> take_back(driver::Sql& sql, std::string_view bytes) {
    snapshot::SnapshotReader reader(snapshot::FileKind::History);
    TakingBack taking;
    auto const sink = [&](SnapshotPart&& part) { return taking.place(sql, part); };
    // A file of 2.5 MiB goes in as three pieces, the last one short because substr stops at the
    // end. Draining after each piece places its finished parts before more bytes are copied.
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        reader.take(bytes.substr(at, piece));
        ZORV_TRY(snapshot::drain(reader, sink));
    }
    auto const header = ZORV_TRY(reader.finish());
    return taking.finish(sql, header);
}

}
