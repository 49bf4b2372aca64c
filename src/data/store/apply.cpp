// The store's apply: one commit out of a change set. The parts are applied in a fixed
// order (catalog, sources, space, rows), each after checking that the version it was
// prepared against is still current, so a version check sees only what this change set
// has not touched yet. The in-memory catalog is replaced only after the transaction
// committed, and before any watcher is told.
#include "data/store/sqlite_store.h"

#include "data/members.h"

#include "data/sqlite/tables/reconcile.h"
#include "data/store/guarded_rows.h"
#include "data/store/plans.h"
#include "data/store/undo_check.h"

#include <algorithm>

namespace zorv_data::store {

using zorv_core::Result;

namespace {

Result<void, DataError> apply_catalog(driver::Sql& sql, ChangeId id, Versioned<catalog::Catalog> const& current,
                                      CatalogChange const& change, history::Made& made) {
    if (change.was != current.at)
        return zorv_core::make_unexpected(DataError::conflict(
            "The tables changed while this change was being made; read them again and make it again"));
    if (change.catalog == current.value)
        return {};
    ZORV_TRY(sqlite::tables::reconcile_all(sql, current.value, change.catalog, change.steps));
    for (auto const& step : change.steps)
        made.tables.insert(table_of(step));
    ZORV_TRY(history::record_catalog(sql, id, change.catalog));
    made.catalog = change.catalog;
    return {};
}

Result<void, DataError> apply_sources(driver::Sql& sql, ChangeId id, SourcesChange const& change,
                                      history::Made& made) {
    auto const version = ZORV_TRY(history::sources_version(sql, change.app, std::nullopt));
    if (version != change.was)
        return zorv_core::make_unexpected(DataError::conflict(
            change.app + " changed while this change was being made; read it again and make the change again"));
    if (ZORV_TRY(history::sources_of(sql, change.app, version)) == change.files)
        return {};
    ZORV_TRY(history::record_sources(sql, change.app, id, change.files));
    ZORV_TRY(history::record_templates(sql, change.app, id, change.templates));
    made.apps.push_back(change.app);
    return {};
}

Result<void, DataError> apply_space(driver::Sql& sql, ChangeId id, SpaceChange const& change, history::Made& made) {
    auto const current = ZORV_TRY(history::space(sql));
    auto const version = current ? current->at : std::nullopt;
    if (version != change.was)
        return zorv_core::make_unexpected(DataError::conflict(
            "The space changed while this change was being made; read it again and make the change again"));
    if (current && current->definition == change.definition)
        return {};
    ZORV_TRY(history::record_space(sql, id, change.definition));
    made.space_changed = true;
    return {};
}

// The apps whose sources changed, in that order, then, after a new catalog, every other app.
Result<void, DataError> remake_plans(driver::Sql& sql, history::Made const& made, catalog::Catalog const& catalog) {
    auto apps = made.apps;
    if (made.catalog)
        for (auto& app : ZORV_TRY(history::apps(sql)))
            if (std::find(apps.begin(), apps.end(), app) == apps.end())
                apps.push_back(std::move(app));
    for (auto const& app : apps)
        ZORV_TRY(remake(sql, app, catalog));
    return {};
}

Changed changed_by(ChangeId id, std::vector<catalog::TableId> tables, history::Made const& made) {
    Changed changed;
    changed.change = id;
    changed.tables = std::move(tables);
    changed.apps = made.apps;
    changed.catalog = made.catalog.has_value();
    changed.space = made.space_changed;
    return changed;
}

}

Result<std::optional<ChangeId>, DataError> SqliteStore::apply(Stamp const& stamp, Apply const& change) {
    std::optional<Committed> committed;
    {
        std::scoped_lock lock(m_connection_mutex);
        // The file's catalog when another process changed it since this store last read it.
        std::optional<Versioned<catalog::Catalog>> newer_on_file;
        Result<std::optional<Committed>, DataError> outcome = std::optional<Committed>{};
        {
            // Held for reading until the transaction ends, so the catalog can't be replaced meanwhile.
            std::shared_lock catalog_lock(m_catalog_mutex);
            auto const kind = change.undoes ? CommitKind::Undo : CommitKind::Apply;
            auto body = [&](driver::Sql& sql, ChangeId id) -> Result<history::Made, DataError> {
                history::Made made;
                if (change.catalog) {
                    // Checked against the file inside the write transaction, as sources and the
                    // space are: another process may have changed the catalog since.
                    auto found = ZORV_TRY(history::catalog_at(sql, std::nullopt));
                    Versioned<catalog::Catalog> on_file{found.at, std::move(found.catalog)};
                    if (on_file.at != m_catalog.at)
                        newer_on_file = on_file;
                    ZORV_TRY(apply_catalog(sql, id, on_file, *change.catalog, made));
                }
                for (auto const& sources : change.sources)
                    ZORV_TRY(apply_sources(sql, id, sources, made));
                if (change.space)
                    ZORV_TRY(apply_space(sql, id, *change.space, made));
                for (auto const& roles : change.roles)
                    ZORV_TRY(members::change_roles(sql, roles));
                auto const& tables = made.catalog ? made.catalog->tables : m_catalog.value.tables;
                // An undo is checked for the member it is made for; a change asked from
                // outside has no member to narrow it.
                bool const checked = change.undoes && !stamp.asked_from_outside;
                if (checked)
                    ZORV_TRY(check_undo(sql, tables, change.rows, stamp.member(), false));
                ZORV_TRY(write_guarded(sql, tables, change.rows));
                if (checked)
                    ZORV_TRY(check_undo(sql, tables, change.rows, stamp.member(), true));
                ZORV_TRY(remake_plans(sql, made, made.catalog ? *made.catalog : m_catalog.value));
                return made;
            };
            outcome = commit(stamp, kind, change.undoes, m_catalog.value.tables, body);
        }
        if (outcome && *outcome && !(*outcome)->resent && (*outcome)->made.catalog) {
            std::unique_lock catalog_lock(m_catalog_mutex);
            m_catalog = Versioned<catalog::Catalog>{(*outcome)->id, *(*outcome)->made.catalog};
        } else if (newer_on_file) {
            // Whether or not this change went through, the store now holds the file's catalog,
            // so a caller told to read the tables again reads what the file holds.
            std::unique_lock catalog_lock(m_catalog_mutex);
            m_catalog = std::move(*newer_on_file);
        }
        if (!change.roles.empty())
            m_roles.reset();  // read again: the transaction may have written role records
        committed = ZORV_TRY(std::move(outcome).map_error(doing("apply a change set")));
    }
    if (committed && !committed->resent) {
        auto changed = changed_by(committed->id, committed->tables, committed->made);
        changed.members = !change.roles.empty();
        notify(changed);
    }
    fold_typing();
    return committed ? std::optional{committed->id} : std::optional<ChangeId>{};
}

}
