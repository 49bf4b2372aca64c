// Recording a written segment: the commits leave the store, and with them the versions of
// catalog, sources and space that nothing left in the store reads.
#include "data/history/compaction.h"

#include "data/history/commits.h"

#include <algorithm>
#include <array>
#include <map>

namespace zorv_data::history {

using driver::SqlValue;
using zorv_core::Result;

namespace {

// The refusal record() returns when its second look at the history no longer agrees with the plan.
constexpr std::string_view changed_meanwhile = "The history changed while it was being archived; archive it again";

// Whether a commit about to be archived must stay after all.
bool any_stays(driver::SqlRows const& ids, Keeping const& keeping) {
    // An id that is not an integer or is negative counts as one that must stay, so an unreadable
    // row makes record() refuse rather than delete.
    return std::any_of(ids.rows.begin(), ids.rows.end(), [&](auto const& row) {
        auto const* id = std::get_if<std::int64_t>(&row.at(0));
        return !id || *id < 0 || static_cast<ChangeId>(*id) >= keeping.bound ||
               keeping.kept.contains(static_cast<ChangeId>(*id));
    });
}

// The commit count stored here is what TakingBack::finish() later compares with the commit rows it
// read from the file, so it must be the number really removed.
Result<void, DataError> insert_record(driver::Sql& sql, ArchivePlan const& plan, std::size_t commits) {
    std::array<SqlValue, 6> const row{plan.name, history::change_id_value(plan.first),
                                      history::change_id_value(plan.last), static_cast<std::int64_t>(commits),
                                      plan.from_ms, plan.archived_at};
    return sql.execute("INSERT INTO _zorv_archived (name, first, last, commits, from_ms, archived_at) VALUES (?1, ?2, "
                       "?3, ?4, ?5, ?6)",
                       row);
}

// Only rows of commits still present go: those are exactly the rows the segment holds.
Result<void, DataError> remove_commits(driver::Sql& sql, std::span<SqlValue const> bounds) {
    // The commits go last: both earlier statements ask whether the commit still exists, so with
    // `_zorv_commits` emptied first they would match nothing and leave its row changes and table
    // names behind.
    constexpr std::array<std::string_view, 3> statements = {
        "DELETE FROM _zorv_row_changes WHERE commit_id BETWEEN ?1 AND ?2 AND commit_id NOT IN (SELECT value FROM "
        "json_each(?3)) AND EXISTS (SELECT 1 FROM _zorv_commits c WHERE c.id = commit_id)",
        "DELETE FROM _zorv_commit_tables WHERE commit_id BETWEEN ?1 AND ?2 AND commit_id NOT IN (SELECT value FROM "
        "json_each(?3)) AND EXISTS (SELECT 1 FROM _zorv_commits c WHERE c.id = commit_id)",
        "DELETE FROM _zorv_commits WHERE id BETWEEN ?1 AND ?2 AND id NOT IN (SELECT value FROM json_each(?3))",
    };
    for (auto const statement : statements)
        ZORV_TRY(sql.execute(statement, bounds));
    return {};
}

// Undoing or redoing a commit needs the state on both sides of it, so commit 7 adds points 6 and
// 7. Commit 0 has nothing before it and adds 0 twice, which is harmless because needed_at()
// collects into a set.
void add_around(std::vector<ChangeId>& points, ChangeId id) {
    points.push_back(id > 0 ? id - 1 : 0);
    points.push_back(id);
}

// The versions of one app (or of a whole-space table, with no app) read at the points.
Result<std::set<std::int64_t>, DataError> needed_at(driver::Sql& sql, std::string_view statement,
                                                    std::optional<std::string> const& app,
                                                    std::vector<ChangeId> const& points) {
    // A version is in force from its own commit until the next one. With versions at 3 and 8,
    // point 7 needs version 3 and point 9 needs version 8; a point before the first version makes
    // max() null and adds nothing.
    std::set<std::int64_t> needed;
    for (auto const point : points) {
        std::vector<SqlValue> values;
        // The app is bound first when there is one, so the point is ?2 in the sources statement
        // and ?1 in the whole-version statements.
        if (app)
            values.emplace_back(*app);
        values.push_back(history::change_id_value(point));
        if (auto const version = history::first_integer(ZORV_TRY(sql.query(statement, values))))
            needed.insert(*version);
    }
    return needed;
}

// `_zorv_catalogs` or `_zorv_spaces`: one version per commit.
Result<void, DataError> forget_whole_versions(driver::Sql& sql, std::string const& table,
                                              std::vector<ChangeId> const& points) {
    auto const needed =
        ZORV_TRY(needed_at(sql, "SELECT max(commit_id) FROM " + table + " WHERE commit_id <= ?1", std::nullopt, points));
    // Only versions without a commit are candidates. They include ones an earlier segment left
    // behind because they were needed then, so each run can drop what has since fallen out of use.
    auto const orphans = ZORV_TRY(sql.query("SELECT commit_id FROM " + table +
                                                " v WHERE NOT EXISTS (SELECT 1 FROM _zorv_commits c WHERE c.id = "
                                                "v.commit_id)",
                                            {}));
    for (auto const& row : orphans.rows) {
        auto const* commit = std::get_if<std::int64_t>(&row.at(0));
        if (!commit || needed.contains(*commit))
            continue;
        std::array<SqlValue, 1> const at{*commit};
        ZORV_TRY(sql.execute("DELETE FROM " + table + " WHERE commit_id = ?1", at));
    }
    return {};
}

Result<void, DataError> forget_sources(driver::Sql& sql, Keeping const& keeping, std::vector<ChangeId> const& points) {
    std::map<std::string, std::set<std::int64_t>> needed;
    for (auto const& app : apps_ever(ZORV_TRY(sql.query("SELECT DISTINCT app FROM _zorv_sources ORDER BY app", {})))) {
        // Each app starts from its own copy of the shared points, so a reachable change of one app
        // does not hold back old versions of another.
        auto at = points;
        for (auto const& change : keeping.reachable)
            if (std::find(change.apps.begin(), change.apps.end(), app) != change.apps.end())
                add_around(at, change.id);
        needed[app] = ZORV_TRY(needed_at(
            sql, "SELECT max(commit_id) FROM _zorv_sources WHERE app = ?1 AND commit_id <= ?2", app, at));
    }
    auto const orphans = ZORV_TRY(sql.query("SELECT app, commit_id FROM _zorv_sources v WHERE NOT EXISTS (SELECT 1 "
                                            "FROM _zorv_commits c WHERE c.id = v.commit_id)",
                                            {}));
    for (auto const& row : orphans.rows) {
        auto const* app = std::get_if<std::string>(&row.at(0));
        auto const* commit = std::get_if<std::int64_t>(&row.at(1));
        // The needed sets were filled from the apps of this same table, so an app's lookup here
        // finds the versions worked out for it above.
        if (!app || !commit || needed[*app].contains(*commit))
            continue;
        std::array<SqlValue, 2> const version{*app, *commit};
        // The three tables share the key of app and commit, and a version leaves all of them
        // together so that no files or templates outlive their sources row.
        for (std::string_view const table : {"_zorv_sources", "_zorv_source_files", "_zorv_templates"})
            ZORV_TRY(sql.execute("DELETE FROM " + std::string(table) + " WHERE app = ?1 AND commit_id = ?2", version));
    }
    return {};
}

}

// Must run after the commits are deleted, since a version counts as droppable only once its commit
// is gone. With bound 40 and newest 90 the points are 39 and 90: an orphaned version 31 survives
// if it is the latest at or below 39, because commit 40 builds on it.
Result<void, DataError> forget_versions_no_longer_read(driver::Sql& sql, Keeping const& keeping) {
    auto const newest = ZORV_TRY(history::last_commit(sql)).value_or(keeping.bound);
    std::vector<ChangeId> const points{keeping.bound > 0 ? keeping.bound - 1 : 0, newest};
    // Only reachable changes that touched the catalog add points here; the space versions below
    // use the two shared points alone.
    auto catalog_points = points;
    for (auto const& change : keeping.reachable)
        if (change.catalog_changed)
            add_around(catalog_points, change.id);
    ZORV_TRY(forget_whole_versions(sql, "_zorv_catalogs", catalog_points));
    ZORV_TRY(forget_whole_versions(sql, "_zorv_spaces", points));
    return forget_sources(sql, keeping, points);
}

// Every check comes before the first write. The ids are read with the same three arguments the
// deletion uses, so the rows counted and tested are the rows that go.
Result<void, DataError> record(driver::Sql& sql, std::span<catalog::CatalogTable const> tables,
                               ArchivePlan const& plan, ArchivePolicy const& policy) {
    auto const arguments = bounds(plan);
    auto const ids = ZORV_TRY(sql.query(
        "SELECT id FROM _zorv_commits WHERE id BETWEEN ?1 AND ?2 AND id NOT IN (SELECT value FROM json_each(?3))",
        arguments));
    // The plan's own time serves as now, so the age limit falls where it fell in plan() and only a
    // changed history can alter the answer.
    auto const again = ZORV_TRY(keeping(sql, tables, policy, plan.archived_at));
    // A differing count means commits in the range have appeared or gone since the plan, for
    // example when the segment was already recorded.
    if (!again || ids.rows.size() != plan.commits || any_stays(ids, *again))
        return zorv_core::make_unexpected(DataError::conflict(std::string(changed_meanwhile)));
    ZORV_TRY(insert_record(sql, plan, ids.rows.size()));
    ZORV_TRY(remove_commits(sql, arguments));
    return forget_versions_no_longer_read(sql, *again);
}

}
