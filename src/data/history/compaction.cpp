/*
 * Decides which commits can leave the store for an archive segment, and describes the rows to be
 * written for them. keeping() finds the bound above which everything stays, then the older commits
 * that must stay too because undo or a remaining commit needs them. plan() walks the rest in id
 * order until a segment is full and records the range with its exceptions. sections() turns that
 * plan into one row selection per history table, using the arguments from bounds(). segments()
 * reads back what was archived before. The plan holds only for the history it was computed from.
 */
#include "data/history/compaction.h"

#include "core/json.h"
#include "data/history/commits.h"
#include "data/history/listing.h"
#include "data/history/undo_history.h"
#include "data/snapshot/layout.h"
#include "data/sqlite/tables.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <limits>

namespace zorv_data::history {

using driver::SqlValue;
using zorv_core::Result;
namespace json = zorv_core::json;

namespace {

constexpr auto most = std::numeric_limits<std::int64_t>::max();
constexpr auto least = std::numeric_limits<std::int64_t>::min();

// Each table is paired with the column that holds its commit id, which sections() filters on. Each
// name must also be known to snapshot::kept_table(), as sections() takes the column list from
// there.
constexpr std::array<HistoryTable, 8> tables_archived = {{
    {"_zorv_commits", "id"},
    {"_zorv_commit_tables", "commit_id"},
    {"_zorv_row_changes", "commit_id"},
    {"_zorv_catalogs", "commit_id"},
    {"_zorv_sources", "commit_id"},
    {"_zorv_source_files", "commit_id"},
    {"_zorv_templates", "commit_id"},
    {"_zorv_spaces", "commit_id"},
}};

// Gives id, time and estimated size of the commits strictly between two ids. The size adds up the
// row images, the source files and the catalog recorded under the commit; the coalesce calls make
// a missing part count as 0 instead of turning the whole sum into NULL.
constexpr std::string_view candidates_statement =
    "SELECT c.id, c.at, (SELECT coalesce(sum(coalesce(length(r.before), 0) + coalesce(length(r.after), 0)), 0) "
    "FROM _zorv_row_changes r WHERE r.commit_id = c.id) + (SELECT coalesce(sum(length(f.content)), 0) FROM "
    "_zorv_sources s JOIN _zorv_source_files f ON f.app = s.app AND f.commit_id = s.commit_id WHERE s.commit_id = "
    "c.id) + (SELECT coalesce(sum(length(k.catalog)), 0) FROM _zorv_catalogs k WHERE k.commit_id = c.id) FROM "
    "_zorv_commits c WHERE c.id > ?1 AND c.id < ?2 ORDER BY c.id LIMIT ?3";

// A larger number would turn negative in the cast. SQLite treats a negative OFFSET as 0, so a huge
// keep_newest would then protect just the newest commit.
SqlValue capped(std::uint64_t n) { return static_cast<std::int64_t>(std::min<std::uint64_t>(n, most)); }

// now − ms, saturating at the smallest signed 64-bit value.
std::int64_t before(std::int64_t now, std::uint64_t ms) {
    // `room` is the distance from `now` down to the smallest value, taken unsigned because it may
    // not fit a signed integer. For now = 1000 and ms = 5000 the room suffices and the result is
    // -4000.
    auto const room = static_cast<std::uint64_t>(now) - static_cast<std::uint64_t>(least);
    if (ms >= room)
        return least;
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(now) - ms);
}

std::uint64_t saturating_sum(std::uint64_t a, std::uint64_t b) {
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

// Lists commits as the store does, with the query's app resolved to its tables in `catalog`.
store::Lister lister_over(driver::Sql& sql, catalog::Catalog const& catalog) {
    // The lister holds references, so the connection and the catalog must outlive it; keeping()
    // declares its catalog first for that reason.
    return [&sql, &catalog](store::ChangeQuery const& query) {
        std::vector<catalog::TableId> app_tables;
        if (query.app)
            for (auto const* table : catalog.tables_of(*query.app))
                app_tables.push_back(table->id);
        return history::changes(sql, query, app_tables, catalog);
    };
}

// The commit at or above which everything stays; none when no commit lies below it.
Result<std::optional<std::int64_t>, DataError> bound_of(driver::Sql& sql, ArchivePolicy const& policy,
                                                        std::int64_t now) {
    // keep_newest 0 acts as 1, so the newest commit stays under any policy. With ids 1 to 10 and
    // keep_newest 3 the offset is 2 and `nth` is 8; with fewer commits than keep_newest there is
    // no such row and nothing can be archived.
    std::array<SqlValue, 1> const offset{capped(std::max<std::uint64_t>(policy.keep_newest, 1) - 1)};
    auto const nth = history::first_integer(
        ZORV_TRY(sql.query("SELECT id FROM _zorv_commits ORDER BY id DESC LIMIT 1 OFFSET ?1", offset)));
    if (!nth)
        return std::optional<std::int64_t>{};
    std::array<SqlValue, 1> const since{before(now, policy.keep_for_ms)};
    auto const young =
        history::first_integer(ZORV_TRY(sql.query("SELECT min(id) FROM _zorv_commits WHERE at >= ?1", since)));
    // The lower of the two limits wins, so a commit stays if either rule protects it. If `nth` is
    // 8 and the lowest id young enough is 6, the bound is 6 and commits 1 to 5 remain to be looked
    // at.
    auto const bound = std::max<std::int64_t>(young ? std::min(*nth, *young) : *nth, 0);
    std::array<SqlValue, 1> const below{bound};
    auto const any = ZORV_TRY(sql.query("SELECT EXISTS (SELECT 1 FROM _zorv_commits WHERE id < ?1)", below));
    if (history::first_integer(any) != 1)
        return std::optional<std::int64_t>{};
    return std::optional{bound};
}

// NULL cells are passed over, so a commit that undoes nothing or was never undone adds nothing to
// the work.
void push_integers(std::vector<std::int64_t>& work, driver::SqlRows const& rows) {
    for (auto const& row : rows.rows)
        for (auto const& value : row)
            if (auto const* n = std::get_if<std::int64_t>(&value))
                work.push_back(*n);
}

// Adds every commit below the bound that the work list names, and the commits on their
// undo chains, to `kept`; the newest added id is taken first.
Result<void, DataError> close_over_chains(driver::Sql& sql, Keeping& keeping, std::vector<std::int64_t> work) {
    while (!work.empty()) {
        auto const id = work.back();
        work.pop_back();
        // The insert comes last, so ids outside the range never enter `kept`. An id already there
        // isn't followed again, which ends the loop even where commits refer to each other.
        if (id < 0 || static_cast<ChangeId>(id) >= keeping.bound || !keeping.kept.insert(static_cast<ChangeId>(id)).second)
            continue;
        std::array<SqlValue, 1> const at{id};
        push_integers(work, ZORV_TRY(sql.query("SELECT c.undoes, (SELECT min(u.id) FROM _zorv_commits u WHERE "
                                               "u.undoes = c.id) FROM _zorv_commits c WHERE c.id = ?1",
                                               at)));
    }
    return {};
}

// Gathers the candidate commits of a plan in id order, until the next would make the
// segment pass its size.
struct Choosing {
    // A reference to the set inside Keeping, which must outlive this object.
    std::set<ChangeId> const& kept;
    std::uint64_t total = 0;
    std::uint64_t count = 0;
    ChangeId first = 0;
    ChangeId last = 0;
    std::int64_t from_ms = 0;

    // False once this commit and all later ones stay for another segment.
    bool take(ChangeId id, std::int64_t at, SqlValue const& size) {
        // A kept commit is stepped over without ending the segment, so it can lie between `first`
        // and `last`. The first commit taken is accepted at any size, or one larger than
        // segment_bytes would block archiving for good. If the limit were 100, sizes 60, 30 and 20
        // would give 60, then 90, and stop before the third.
        if (kept.contains(id))
            return true;
        auto const* bytes = std::get_if<std::int64_t>(&size);
        auto const sum = saturating_sum(total, bytes && *bytes > 0 ? static_cast<std::uint64_t>(*bytes) : 0);
        if (count > 0 && sum > segment_bytes)
            return false;
        total = sum;
        if (count++ == 0) {
            first = id;
            from_ms = at;
        }
        last = id;
        return true;
    }
};

// Reads the candidates below the bound page by page until the choosing stops or none is left.
Result<void, DataError> choose(driver::Sql& sql, ChangeId bound, Choosing& choosing) {
    // Paging goes by the last id seen, not by an offset, so each query starts right after the
    // previous page. A page shorter than plan_page means that no candidate is left.
    std::int64_t after = 0;
    for (;;) {
        std::array<SqlValue, 3> const arguments{after, capped(bound), plan_page};
        auto const page = ZORV_TRY(sql.query(candidates_statement, arguments));
        for (auto const& row : page.rows) {
            auto const* id = std::get_if<std::int64_t>(&row.at(0));
            auto const* at = std::get_if<std::int64_t>(&row.at(1));
            if (!id || !at)
                return zorv_core::make_unexpected(
                    DataError::failed("a commit in the history has a shape this store doesn't read"));
            after = *id;
            if (!choosing.take(static_cast<ChangeId>(*id), *at, row.at(2)))
                return {};
        }
        if (page.rows.size() < static_cast<std::size_t>(plan_page))
            return {};
    }
}

// Lists the exceptions inside the range, both ends included: of the kept ids 3, 7 and 12, the
// range 5 to 10 gives [7].
std::string kept_between(std::set<ChangeId> const& kept, ChangeId first, ChangeId last) {
    json::Array ids;
    for (auto it = kept.lower_bound(first); it != kept.end() && *it <= last; ++it)
        ids.emplace_back(*it);
    return json::compact(json::Value(std::move(ids)));
}

}

std::string Segment::name_of(ChangeId first, ChangeId last) { return std::to_string(first) + "-" + std::to_string(last); }

std::span<HistoryTable const> history_tables() { return tables_archived; }

std::vector<std::string> apps_ever(driver::SqlRows const& rows) {
    std::vector<std::string> apps;
    for (auto const& row : rows.rows)
        for (auto const& value : row)
            if (auto const* text = std::get_if<std::string>(&value))
                apps.push_back(*text);
    return apps;
}

// Gathers starting points for each app with recorded sources: the commits reach() gives for the
// policy's undo depth, and one more from a listing limited to 1. Ids at or above the bound may be
// among them; close_over_chains() drops those and adds the rest of each undo chain.
Result<std::optional<Keeping>, DataError> keeping(driver::Sql& sql, std::span<catalog::CatalogTable const> tables,
                                                  ArchivePolicy const& policy, std::int64_t now) {
    auto const bound = ZORV_TRY(bound_of(sql, policy, now));
    if (!bound)
        return std::optional<Keeping>{};
    Keeping keeping;
    keeping.bound = static_cast<ChangeId>(*bound);
    std::vector<std::int64_t> work;
    catalog::Catalog const catalog{{tables.begin(), tables.end()}};
    auto const lister = lister_over(sql, catalog);
    auto const apps = apps_ever(ZORV_TRY(sql.query("SELECT DISTINCT app FROM _zorv_sources ORDER BY app", {})));
    for (auto const& app : apps) {
        for (auto& change : ZORV_TRY(reach(lister, app, static_cast<std::size_t>(policy.undo_depth)))) {
            work.push_back(static_cast<std::int64_t>(change.id));
            keeping.reachable.push_back(std::move(change));
        }
        store::ChangeQuery oldest;
        oldest.app = app;
        oldest.limit = 1;
        for (auto const& change : ZORV_TRY(lister(oldest)))
            work.push_back(static_cast<std::int64_t>(change.id));
    }
    std::array<SqlValue, 1> const at{*bound};
    // A commit that stays may undo one below the bound, which then has to stay too. With bound 50,
    // commit 60 undoing 40 puts 40 on the list.
    push_integers(work, ZORV_TRY(sql.query("SELECT undoes FROM _zorv_commits WHERE id >= ?1 AND undoes < ?1", at)));
    ZORV_TRY(close_over_chains(sql, keeping, std::move(work)));
    return std::optional{std::move(keeping)};
}

// Nothing comes back when no commit lies below the bound or all of those must be kept. `now`
// serves both as the reference for the age rule and as the segment's archive time.
Result<std::optional<ArchivePlan>, DataError> plan(driver::Sql& sql, std::span<catalog::CatalogTable const> tables,
                                                   ArchivePolicy const& policy, std::int64_t now) {
    auto const keeping = ZORV_TRY(history::keeping(sql, tables, policy, now));
    if (!keeping)
        return std::optional<ArchivePlan>{};
    Choosing choosing{keeping->kept};
    ZORV_TRY(choose(sql, keeping->bound, choosing));
    if (choosing.count == 0)
        return std::optional<ArchivePlan>{};
    ArchivePlan plan;
    plan.name = Segment::name_of(choosing.first, choosing.last);
    plan.first = choosing.first;
    plan.last = choosing.last;
    plan.commits = choosing.count;
    plan.from_ms = choosing.from_ms;
    plan.archived_at = now;
    plan.kept_json = kept_between(keeping->kept, choosing.first, choosing.last);
    return std::optional{std::move(plan)};
}

// The order must match ?1, ?2 and ?3 in the conditions that sections() builds.
std::vector<SqlValue> bounds(ArchivePlan const& plan) {
    return {history::change_id_value(plan.first), history::change_id_value(plan.last), plan.kept_json};
}

std::vector<snapshot::Section> sections(ArchivePlan const& plan) {
    std::vector<snapshot::Section> sections;
    for (auto const& table : history_tables()) {
        auto const* kept = snapshot::kept_table(table.name);
        assert(kept && "every archived table is a kept table");
        auto const column = sqlite::tables::identifier(table.column);
        // The range alone would take in commits that stay, so the ids in kept_json are excluded.
        // For the plan 5 to 10 with [7], rows of 5, 6, 8, 9 and 10 match.
        auto condition = column + " BETWEEN ?1 AND ?2 AND " + column + " NOT IN (SELECT value FROM json_each(?3))";
        // Rows in the other tables count only while their commit has its own row, so none is
        // written without the commit it belongs to.
        if (table.name != "_zorv_commits")
            condition += " AND EXISTS (SELECT 1 FROM _zorv_commits c WHERE c.id = " + column + ")";
        sections.push_back(
            snapshot::Section::within(kept->name, kept->column_names(), condition, bounds(plan)));
    }
    return sections;
}

// A row with a cell that isn't an integer, or with a negative commit count, is left out instead of
// failing the list. The array follows the order of the selected columns, and the name is rebuilt
// from the range just as plan() builds it.
Result<std::vector<Segment>, DataError> segments(driver::Sql& sql) {
    auto const rows = ZORV_TRY(
        sql.query("SELECT first, last, commits, from_ms, archived_at FROM _zorv_archived ORDER BY first", {}));
    std::vector<Segment> found;
    for (auto const& row : rows.rows) {
        std::array<std::int64_t, 5> n{};
        bool whole = row.size() == n.size();
        for (std::size_t i = 0; whole && i < n.size(); ++i) {
            auto const* value = std::get_if<std::int64_t>(&row[i]);
            whole = value != nullptr;
            n[i] = value ? *value : 0;
        }
        if (!whole || n[2] < 0)
            continue;
        auto const first = static_cast<ChangeId>(std::max<std::int64_t>(n[0], 0));
        auto const last = static_cast<ChangeId>(std::max<std::int64_t>(n[1], 0));
        found.push_back(Segment{Segment::name_of(first, last), first, last, static_cast<std::uint64_t>(n[2]), n[3], n[4]});
    }
    return found;
}

}
