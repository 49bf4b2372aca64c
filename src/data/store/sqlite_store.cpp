/*
 * Opens a space's SQLite file as a store and holds what its operations share: the commit frame,
 * the cached roles and plans, the watchers and the wording of failures. Opening checks the file
 * before anything writes to it, then loads the current catalog. A change runs its body inside
 * commit() with the connection lock held, and notify() is called once that lock is released. Reads
 * of the file take the connection lock first and, where they need the current catalog, the catalog
 * lock after it.
 */
#include "data/store/sqlite_store.h"

#include "core/app.h"
#include "core/quoted.h"
#include "data/history/system_tables.h"
#include "data/members.h"
#include "data/search/upkeep.h"
#include "data/sqlite/tables.h"
#include "data/sqlite/trouble.h"
#include "data/store/plans.h"
#include "data/view.h"

namespace zorv_data::store {

using driver::SqlValue;
using zorv_core::Result;

namespace {

std::string space_phrase(std::string const& space) { return "space " + zorv_core::quoted(space); }

// The failure with `phrase` added and the space's phrase outside it, when the space has a
// name. A failure of an operation that another one called names the space once, outermost.
DataError in_space(DataError error, std::string phrase, std::string const& space) {
    // An operation that called another gets an error whose last context is already the space. It
    // is taken off here and put back after the new phrase, so the space stays outermost and
    // appears once.
    if (!space.empty() && !error.contexts.empty() && error.contexts.back() == space_phrase(space))
        error.contexts.pop_back();
    error = std::move(error).context(std::move(phrase));
    if (space.empty())
        return error;
    return std::move(error).context(space_phrase(space));
}

Result<void, DataError> use_write_ahead_log(driver::Sql& sql) {
    auto mode = ZORV_TRY(sql.query("PRAGMA journal_mode = WAL", {}));
    auto const* text = mode.rows.empty() ? nullptr : std::get_if<std::string>(&mode.rows.front().front());
    // NOTE: an in-memory database answers "memory" and keeps it; nothing to make durable.
    if (text && (*text == "wal" || *text == "memory"))
        return {};
    return zorv_core::make_unexpected(DataError::failed("the space file would not take the write-ahead log"));
}

// The receipt of an earlier write as read from _zorv_writes. `commit` is none when that write
// touched nothing.
struct KeptWrite {
    std::optional<ChangeId> commit;
    std::uint64_t rows = 0;
    std::optional<std::string> digest;  // none in receipts kept before digests were
};

// The commit and row count a write id already made, when the member sent it before.
Result<std::optional<KeptWrite>, DataError> kept_write(driver::Sql& sql, Stamp const& stamp) {
    // Without a write id there is nothing to recognise a resend by, so the write counts as new.
    if (!stamp.write_id)
        return std::optional<KeptWrite>{};
    std::array<SqlValue, 2> key{stamp.member(), *stamp.write_id};
    auto found = ZORV_TRY(sql.query("SELECT commit_id, rows, digest FROM _zorv_writes WHERE member = ?1 AND id = ?2", key));
    if (found.rows.empty())
        return std::optional<KeptWrite>{};
    KeptWrite kept;
    auto const& row = found.rows.front();
    // A null or non-positive commit_id leaves `commit` empty, which commit() answers as a write
    // that changed nothing.
    if (auto const* id = std::get_if<std::int64_t>(&row[0]); id && *id > 0)
        kept.commit = static_cast<ChangeId>(*id);
    if (auto const* rows = std::get_if<std::int64_t>(&row[1]); rows && *rows > 0)
        kept.rows = static_cast<std::uint64_t>(*rows);
    if (auto const* digest = std::get_if<std::string>(&row[2]))
        kept.digest = *digest;
    return std::optional{kept};
}


}

// m_path is read from m_file after the move, which works because m_file is declared before it in
// the class; members are initialised in that order.
SqliteStore::SqliteStore(sqlite::SqliteFile file, Versioned<catalog::Catalog> catalog)
    : m_file(std::move(file)), m_path(m_file.path()), m_catalog(std::move(catalog)) {}

SqliteStore::~SqliteStore() = default;

Result<std::shared_ptr<SqliteStore>, DataError> SqliteStore::open(sqlite::SqliteFile file, std::string space) {
    // The path has to be read before the file is moved into open_unnamed. It is empty for a
    // database in memory, and then failures name no space.
    if (space.empty())
        space = file.path();
    auto store = open_unnamed(std::move(file));
    if (!store)
        return zorv_core::make_unexpected(in_space(std::move(store).error(), "open the space file", space));
    (*store)->m_space = std::move(space);
    return store;
}

// The order matters: the checks come before the switch to write-ahead logging, the first step that
// may change the file. The system tables are then prepared in one transaction if they are not
// there yet, and a half-finished restore is refused before its catalog is loaded.
Result<std::shared_ptr<SqliteStore>, DataError> SqliteStore::open_unnamed(sqlite::SqliteFile file) {
    // The checks only read: a damaged or foreign file is left exactly as it was.
    ZORV_TRY(sqlite::check_header(file));
    ZORV_TRY(sqlite::check_whole(file));
    ZORV_TRY(sqlite::check_is_store_or_empty(file));
    ZORV_TRY(use_write_ahead_log(file));
    if (!ZORV_TRY(history::prepared(file)))
        ZORV_TRY(file.transaction([](driver::Sql& sql) { return history::prepare(sql); }));
    if (ZORV_TRY(history::restore_unfinished(file)))
        return zorv_core::make_unexpected(
            DataError::refused("This store was being restored from a snapshot and the restore didn't finish; "
                               "restore the snapshot again into a fresh store"));
    auto current = ZORV_TRY(history::catalog_at(file, std::nullopt));
    Versioned<catalog::Catalog> catalog{current.at, std::move(current.catalog)};
    // The constructor is private, so std::make_shared cannot reach it. The shared_ptr made here is
    // also what lets shared_from_this() work later.
    return std::shared_ptr<SqliteStore>(new SqliteStore(std::move(file), std::move(catalog)));
}

// If the file does not open there is no SqliteFile to ask for its path, so the failure is named
// here; later failures are named by open().
Result<std::shared_ptr<SqliteStore>, DataError> SqliteStore::open_path(std::string const& path, std::string space) {
    auto file = sqlite::SqliteFile::open(path);
    if (!file)
        return zorv_core::make_unexpected(
            in_space(std::move(file).error(), "open the space file", space.empty() ? path : space));
    return open(std::move(*file), std::move(space));
}

// Operation "read the sources" and app "tasks" give the phrase: read the sources of app "tasks".
// An empty app leaves the operation alone.
DataError SqliteStore::in_operation(DataError error, std::string_view operation, std::string_view app) const {
    auto phrase = std::string(operation);
    if (!app.empty())
        phrase += " of app " + zorv_core::quoted(app);
    return in_space(std::move(error), std::move(phrase), m_space);
}

Versioned<catalog::Catalog> SqliteStore::catalog() const {
    std::shared_lock lock(m_catalog_mutex);
    return m_catalog;
}

// Reads the file's history, not m_catalog, so it needs the connection lock and leaves the catalog
// lock alone.
Result<catalog::Catalog, DataError> SqliteStore::catalog_at(ChangeId at) {
    std::scoped_lock lock(m_connection_mutex);
    auto found = ZORV_TRY(history::catalog_at(m_file, at).map_error(doing("read an earlier catalog")));
    return std::move(found.catalog);
}

Result<std::vector<std::string>, DataError> SqliteStore::apps() {
    std::scoped_lock lock(m_connection_mutex);
    auto found = ZORV_TRY(history::apps(m_file).map_error(doing("list the apps")));
    std::erase_if(found, [](std::string const& app) { return zorv_core::app::is_own_layout(app); });
    return found;
}

// The version and its files are read under one hold of the lock, so no commit can come between
// them and pair a version with other files.
Result<Versioned<history::Files>, DataError> SqliteStore::sources(std::string const& app) {
    std::scoped_lock lock(m_connection_mutex);
    return as_operation("read the sources", app, [&]() -> Result<Versioned<history::Files>, DataError> {
        auto version = ZORV_TRY(history::sources_version(m_file, app, std::nullopt));
        auto files = ZORV_TRY(history::sources_of(m_file, app, version));
        return Versioned<history::Files>{version, std::move(files)};
    });
}

Result<history::Files, DataError> SqliteStore::sources_at(std::string const& app, ChangeId at) {
    std::scoped_lock lock(m_connection_mutex);
    auto version = ZORV_TRY(history::sources_version(m_file, app, at).map_error(doing("read earlier sources", app)));
    return history::sources_of(m_file, app, version).map_error(doing("read earlier sources", app));
}

Result<std::vector<history::TemplateParts>, DataError> SqliteStore::templates_at(std::string const& app,
                                                                                  ChangeId at) {
    std::scoped_lock lock(m_connection_mutex);
    auto version = ZORV_TRY(history::sources_version(m_file, app, at).map_error(doing("read earlier templates", app)));
    return history::templates_of(m_file, app, version).map_error(doing("read earlier templates", app));
}

Result<Versioned<std::optional<SpaceDefinition>>, DataError> SqliteStore::space() {
    std::scoped_lock lock(m_connection_mutex);
    auto found = ZORV_TRY(history::space(m_file).map_error(doing("read the space definition")));
    // A space whose definition was never recorded answers a default version with no definition,
    // not a failure.
    if (!found)
        return Versioned<std::optional<SpaceDefinition>>{};
    return Versioned<std::optional<SpaceDefinition>>{found->at, std::move(found->definition)};
}

Result<bool, DataError> SqliteStore::any_id_exists(std::string const& app, std::string const& table,
                                                   std::vector<std::int64_t> const& ids) {
    // No ids means no match, answered without waiting for the connection.
    if (ids.empty())
        return false;
    std::scoped_lock lock(m_connection_mutex);
    std::string physical;
    {
        // The physical name is copied out, so the catalog lock can go before the query runs. The
        // connection lock stays held, and the catalog is only replaced under it, so the name still
        // fits the table.
        std::shared_lock catalog_lock(m_catalog_mutex);
        auto const view = view::AppView::alone(app, m_catalog.value);
        auto const* found = view.table(table);
        if (!found)
            return false;
        physical = found->physical;
    }
    return any_existing_id(m_file, physical, ids).map_error(doing("look up ids", app));
}

// Makes a commit that changes no rows and only carries the stamp's words. `words_alone` tells
// history::finish so; if commit() still answers none, that is a failure, since the caller was
// promised an id.
Result<ChangeId, DataError> SqliteStore::record_words(Stamp const& stamp) {
    std::optional<Committed> committed;
    {
        std::scoped_lock lock(m_connection_mutex);
        // catalog() takes the catalog lock inside the connection lock, which is the store's lock
        // order.
        auto const tables = catalog().value.tables;
        committed = ZORV_TRY(commit(stamp, CommitKind::Write, std::nullopt, tables, [](driver::Sql&, ChangeId) {
                                 history::Made made;
                                 made.words_alone = true;
                                 return Result<history::Made, DataError>(std::move(made));
                             }).map_error(doing("record words")));
    }
    if (!committed)
        return zorv_core::make_unexpected(in_operation(
            DataError::failed("the store kept no commit for what it was to say"), "record words", {}));
    // A resent stamp answers the id of its earlier commit, and the watchers are not told again.
    // The connection lock was released with the block above, so a watcher may call the store.
    if (!committed->resent) {
        Changed changed;
        changed.change = committed->id;
        changed.tables = committed->tables;
        notify(changed);
    }
    return committed->id;
}

Result<ChangeId, DataError> SqliteStore::record_sent_to_support(std::string const& member) {
    return record_words(Stamp::make("person:" + member, "Send the space to support"));
}

// Answers none when nothing was touched, a Committed for a new commit, or one marked `resent` for
// a write id seen before. Callers must tell these apart before they notify.
Result<std::optional<SqliteStore::Committed>, DataError>
SqliteStore::commit(Stamp const& stamp, CommitKind kind, std::optional<ChangeId> undoes,
                    std::vector<catalog::CatalogTable> const& tables, Body const& body) {
    // An apply may record sources, plans and roles' apps; a write changes app rows only.
    if (kind != CommitKind::Write)
        forget_cached();
    return m_file.transaction([&](driver::Sql& sql) -> Result<std::optional<Committed>, DataError> {
        // NOTE: a client that did not hear the answer sends the same write again; looking the
        // receipt up first answers it as before instead of failing on the receipt's key.
        if (auto kept = ZORV_TRY(kept_write(sql, stamp))) {
            // The same write id with other content is refused. The digests are compared only when
            // both exist, so a receipt without one still answers its resend.
            if (kept->digest && stamp.write_digest && *kept->digest != *stamp.write_digest)
                return zorv_core::make_unexpected(DataError::refused(reused_write_id(*stamp.write_id)));
            if (!kept->commit)
                return std::optional<Committed>{};
            // A resend gets back only the commit id and the row count; its table list is empty,
            // and the body has not run.
            history::Made made;
            made.rows = kept->rows;
            return std::optional<Committed>{Committed{*kept->commit, {}, std::move(made), true}};
        }
        auto const id = ZORV_TRY(history::begin(sql, stamp));
        auto made = ZORV_TRY(body(sql, id));
        // A body that recorded a new catalog closes with that catalog's tables, otherwise with
        // those the caller gave. `closing` may refer into `made`, so `made` is moved only in the
        // last line.
        auto const& closing = made.catalog ? made.catalog->tables : tables;
        ZORV_TRY(search::follow_commit(sql, id, tables, closing));
        auto touched = ZORV_TRY(history::finish(sql, id, stamp, kind, undoes, made, closing));
        // The receipt is written in the same transaction as the rows, so neither is kept without
        // the other. It is also written when nothing was touched, with no commit, so that a resend
        // gets the same answer.
        ZORV_TRY(members::record_write(sql, stamp.member(), stamp.write_id,
                                       touched ? std::optional<std::uint64_t>(id) : std::nullopt, made.rows,
                                       stamp.write_digest));
        if (!touched)
            return std::optional<Committed>{};
        return std::optional<Committed>{Committed{id, {touched->begin(), touched->end()}, std::move(made)}};
    });
}

std::shared_ptr<Live> SqliteStore::live() { return m_loopback; }

// Ends the life of the pointers roles_held() and plan_held() gave out, so none may be kept across
// a call. Forgetting too often costs only another read.
void SqliteStore::forget_cached() {
    m_roles.reset();
    m_plans.clear();
}

// Reads the roles on first use and after each forgetting. The pointer is good only while the
// connection lock is held.
Result<roles::Roles const*, DataError> SqliteStore::roles_held() {
    if (!m_roles)
        m_roles = ZORV_TRY(members::roles(m_file));
    return &*m_roles;
}

Result<sql::Plan const*, DataError> SqliteStore::plan_held(std::string const& app,
                                                           zorv_core::Fingerprint const& fingerprint) {
    auto key = std::pair(app, fingerprint);
    if (auto found = m_plans.find(key); found != m_plans.end())
        return found->second.get();
    // The plan is read before its map entry is made, so a failed lookup leaves no empty entry for
    // the next call to find.
    auto plan = ZORV_TRY(find(m_file, app, fingerprint));
    auto& kept = m_plans[std::move(key)];
    kept = std::make_unique<sql::Plan const>(std::move(plan));
    return kept.get();
}

Watch SqliteStore::watch(Watcher watcher) {
    auto const id = m_listeners->next++;
    {
        std::scoped_lock lock(m_listeners->mutex);
        m_listeners->entries.emplace_back(id, std::make_shared<Watcher const>(std::move(watcher)));
    }
    // The handle holds the listeners weakly and its own id, not the store, so it may outlive the
    // store and then does nothing.
    return Watch([weak = std::weak_ptr(m_listeners), id] {
        auto listeners = weak.lock();
        if (!listeners)
            return;
        std::scoped_lock lock(listeners->mutex);
        std::erase_if(listeners->entries, [id](auto const& entry) { return entry.first == id; });
    });
}

void SqliteStore::notify(Changed const& changed) const {
    // The shared pointers are copied under the lock and called after it, so a watcher can add or
    // drop watches without a deadlock. One dropped meanwhile stays alive in this list and may
    // still hear this change.
    std::vector<std::shared_ptr<Watcher const>> watchers;
    {
        std::scoped_lock lock(m_listeners->mutex);
        for (auto const& entry : m_listeners->entries)
            watchers.push_back(entry.second);
    }
    for (auto const& watcher : watchers)
        (*watcher)(changed);
}

}
