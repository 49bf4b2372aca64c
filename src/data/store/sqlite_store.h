// sqlite_store: the store of one local space over its one SQLite file.
//
// The store starts no thread: every operation runs on its caller's thread. It keeps:
// - the watchers, behind their own lock, shared with every Watch through a weak handle;
// - the connection, behind the connection lock, held for one read, one write transaction
//   or one recording at a time, never while a watcher runs;
// - the current catalog with the commit that recorded it, behind the catalog lock (read
//   to copy or consult it, written only to replace it after a kept commit recorded one).
// - the shared-text sessions of live typing, behind the sessions lock;
// - how many times archives were recorded or taken back, behind the connection lock, so
//   an archive planned before another one moved the history is refused (archives.cpp);
// - the kept plans read from `_zorv_plans` and the roles, parsed once and held behind the
//   connection lock; both change only inside transactions under that lock, which forget
//   them (writes of app rows excepted, since they touch neither).
// Lock order: sessions lock, then connection lock, then catalog lock; nobody waits for the
// connection lock while holding the catalog lock.
// Statements are planned against a copy of the catalog taken before the connection lock;
// under the lock the copy's version is compared with the current one, and a statement
// planned from a catalog that moved since is planned again. Watchers are called after every lock is released, on a
// copied list, so a watcher may call the store and may drop its own Watch.
//
// The file is opened in write-ahead-log mode, so a crash never loses a reported commit
// and readers in other processes never see half of one.
//
// A failure of a public operation carries its context for logs: the operation, with the
// app it was for, inside the space the store was opened as ("space \"notes.sqlite\": write
// edits of app \"tasks\": ..."); the sentences of refusals stay as they are.
#pragma once

#include "core/fingerprint.h"
#include "core/result.h"
#include "core/typing/session.h"
#include "data/catalog.h"
#include "data/data_error.h"
#include "data/history/commits.h"
#include "data/history/versions.h"
#include "data/members.h"
#include "data/roles.h"
#include "data/sqlite/file.h"
#include "data/store/live.h"
#include "data/store/change_set.h"
#include "data/store/rows.h"
#include "data/store/store.h"
#include "data/view.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zorv_data::store {
struct Guard;
struct Seen;
}

namespace zorv_data::store {

// The pending typing of one write: steps to tell the typists and the sessions whose
// member's typing the write stores, told kept or reverted after it.
struct Typed {
    struct Step {
        std::string app;
        std::string cell;
        zorv_core::typing::TypingStep step;
    };
    struct Settlement {
        std::string app;
        std::string cell;
        std::string member;
    };
    std::vector<Step> steps;
    std::vector<Settlement> settlements;
};

class SqliteStore final : public Store, public std::enable_shared_from_this<SqliteStore> {
public:
    // `space` names the store in the context of its failures; without one the file's path
    // does, and a database in memory is named by nothing.
    static zorv_core::Result<std::shared_ptr<SqliteStore>, DataError> open(sqlite::SqliteFile file,
                                                                           std::string space = {});
    static zorv_core::Result<std::shared_ptr<SqliteStore>, DataError> open_path(std::string const& path,
                                                                                std::string space = {});
    ~SqliteStore() override;

    // Archives. The snapshot and the archive keep the store alive while they are read
    // (snapshot.cpp, archives.cpp).
    Answer<snapshot::Snapshot> snapshot() override;
    // Plans under the connection lock with a copy of the catalog taken before it.
    Answer<std::optional<history::Archive>> archive(history::ArchivePolicy const& policy,
                                                    std::int64_t now) override;
    Answer<std::vector<history::Segment>> archives() override;
    // In one write transaction; the watchers then hear that the people may have changed.
    Answer<> take_back(std::string_view segment) override;
    // A written archive recorded, under the connection lock and then the catalog lock;
    // `moves` is the count of recorded and taken-back archives when it was planned.
    Answer<> record_archive(history::Archive const& archive, std::uint64_t moves);
    // Runs `work` with the connection under the connection lock, outside any transaction:
    // a snapshot reads the store this way, one chunk at a time (snapshot.cpp).
    zorv_core::Result<void, DataError> read_sql(std::function<zorv_core::Result<void, DataError>(driver::Sql&)> const& work);

    // Definitions and templates.
    Versioned<catalog::Catalog> catalog() const override;
    Answer<catalog::Catalog> catalog_at(ChangeId at) override;
    Answer<std::vector<std::string>> apps() override;
    Answer<Versioned<history::Files>> sources(std::string const& app) override;
    Answer<history::Files> sources_at(std::string const& app, ChangeId at) override;
    Answer<Versioned<std::optional<SpaceDefinition>>> space() override;
    Answer<std::optional<ChangeId>> apply(Stamp const& stamp, Apply const& change) override;
    Answer<sql::Plan> plan(std::string const& app, zorv_core::Fingerprint const& fingerprint) override;
    Answer<std::vector<history::TemplateParts>> templates_at(std::string const& app, ChangeId at) override;

    // Reads, search, writes and typing.
    Answer<QueryRows> read_query(zorv_core::host::Query const& query, std::string const& member) override;
    Answer<QueryRows> read_once(std::string const& app, sql::Template const& query,
                                std::vector<zorv_core::json::Value> const& values, std::string const& member) override;
    Answer<QueryRows> read_once_at_most(std::string const& app, sql::Template const& query,
                                        std::vector<zorv_core::json::Value> const& values, std::string const& member,
                                        std::size_t most, std::chrono::milliseconds budget) override;
    Answer<std::vector<zorv_core::host::FoundRow>> search(std::string const& text, std::string const& member) override;
    Answer<Written> write_edits(Stamp const& stamp, std::string const& app,
                                std::vector<zorv_core::host::Edit> const& edits) override;
    Answer<> check_edits(Stamp const& stamp, std::string const& app,
                         std::vector<zorv_core::host::Edit> const& edits) override;
    Answer<ImportedRows> import_rows(Stamp const& stamp, audit::Asker const& asker,
                                     std::vector<ImportTable> const& tables) override;
    Answer<bool> any_id_exists(std::string const& app, std::string const& table,
                               std::vector<std::int64_t> const& ids) override;
    Answer<> type_into(std::string const& member, std::string const& app, std::string const& cell,
                       zorv_core::typing::TypingAsk const& ask) override;

    // Commit history (listed through history_reads.h), watching and the live transport.
    Answer<std::vector<Change>> changes(ChangeQuery const& query) override;
    Answer<std::vector<RowChange>> row_changes(ChangeId commit) override;
    Watch watch(Watcher watcher) override;
    std::shared_ptr<Live> live() override;

    // People.
    Answer<std::vector<members::MemberRecord>> members() override;
    Answer<> record_member(zorv_core::host::Member const& member, std::int64_t when) override;
    Answer<> record_last_seen(std::string const& member, std::int64_t when) override;
    // In one transaction, so a departed member never keeps roles.
    Answer<> record_departure(std::string const& member, std::int64_t when) override;
    Answer<roles::Roles> roles() override;
    // In one transaction; the watchers hear that the people changed.
    Answer<> change_roles(roles::RoleChange const& change) override;
    Answer<> record_made(audit::Asker const& maker) override;
    Answer<members::Decision> decide(members::MembershipStep const& step,
                                     members::Authenticated const& asker) override;
    Answer<std::vector<members::InvitationRecord>> invitations() override;

    // Activity, the membership index queue and kept values.
    Answer<> record(audit::Asker const& asker, audit::Audited const& what) override;
    Answer<std::vector<audit::AuditEntry>> activity_log() override;
    Answer<ChangeId> record_words(Stamp const& stamp) override;
    // The commit of words alone that records that the member sent the space to support.
    Answer<ChangeId> record_sent_to_support(std::string const& member);
    Answer<std::vector<members::IndexDue>> index_due() override;
    Answer<> index_written(std::uint64_t through) override;
    Answer<std::optional<zorv_core::json::Value>> recall(std::string const& app, std::string const& member,
                                                         std::string const& key) override;
    Answer<> remember(std::string const& app, std::string const& member, std::string const& key,
                      zorv_core::json::Value const& value) override;

    std::string diagnostic() const override { return "SqliteStore"; }

private:
    struct Listeners {
        std::mutex mutex;  // guards entries only
        std::vector<std::pair<std::uint64_t, std::shared_ptr<Watcher const>>> entries;
        std::atomic<std::uint64_t> next{0};
    };
    struct Committed {
        ChangeId id;
        std::vector<catalog::TableId> tables;
        history::Made made;
        bool resent = false;  // the write id was seen before: this is its kept commit, nothing ran
    };
    struct Kept {
        std::optional<ChangeId> commit;
        std::uint64_t rows = 0;
    };
    struct Sessions {
        std::mutex mutex;  // guards by_cell and next; taken before the connection lock
        std::map<std::pair<std::string, std::string>, zorv_core::typing::Session> by_cell;
        std::uint64_t next = 0;
    };
    struct WorkItem;
    struct WritePlan;
    using Body = std::function<zorv_core::Result<history::Made, DataError>(driver::Sql&, ChangeId)>;
    using Work = std::function<Answer<>(driver::Sql&)>;

    SqliteStore(sqlite::SqliteFile file, Versioned<catalog::Catalog> catalog);
    static zorv_core::Result<std::shared_ptr<SqliteStore>, DataError> open_unnamed(sqlite::SqliteFile file);

    // The failure of a public operation with its phrase ("write edits", and the app when
    // given) and the space's added.
    DataError in_operation(DataError error, std::string_view operation, std::string_view app) const;
    // The same as a callable for map_error; `operation` and `app` must outlive the answer's making.
    auto doing(std::string_view operation, std::string_view app = {}) const {
        return [this, operation, app](DataError error) { return in_operation(std::move(error), operation, app); };
    }
    // Runs the body of a public operation and names its failure as doing() does.
    template<class Work>
    auto as_operation(std::string_view operation, std::string_view app, Work&& work) const -> decltype(work()) {
        return work().map_error(doing(operation, app));
    }

    // The commit frame; call with the connection lock held. A stamp whose write id this
    // member already used answers that write's kept commit and runs nothing. `tables` gives the catalog
    // the commit closes with when the body recorded none.
    zorv_core::Result<std::optional<Committed>, DataError> commit(Stamp const& stamp, CommitKind kind,
                                                                  std::optional<ChangeId> undoes,
                                                                  std::vector<catalog::CatalogTable> const& tables,
                                                                  Body const& body);
    void notify(Changed const& changed) const;
    // A recording in one write transaction under the connection lock; forgets the roles.
    Answer<> record_people(Work const& work);

    // Call with the connection lock held.
    Answer<roles::Roles const*> roles_held();
    Answer<sql::Plan const*> plan_held(std::string const& app, zorv_core::Fingerprint const& fingerprint);
    void forget_cached();

    Answer<QueryRows> read_once_with(std::string const& app, sql::Template const& query,
                                     std::vector<zorv_core::json::Value> const& values, std::string const& member,
                                     std::optional<std::size_t> limit, std::optional<std::chrono::milliseconds> budget);
    // A read-only connection to the space file, from those kept or newly opened; given
    // back after its read, kept while fewer than kept_readers wait.
    Answer<sqlite::SqliteFile> take_reader();
    void give_back(sqlite::SqliteFile reader);
    static constexpr std::size_t kept_readers = 4;
    // Runs a read plan's statement for the member; call with both locks held.
    Answer<QueryRows> read_used(roles::Roles const& roles, sql::Plan const& plan, Statement const& statement,
                                std::string const& member, std::optional<std::size_t> limit);

    // `held`: the caller holds the connection lock.
    Answer<WritePlan> plan_write(std::optional<std::string> const& member, std::string const& app,
                                 std::vector<zorv_core::host::Edit> const& edits, bool held);
    // Call with the connection lock and the catalog lock held, the plan made from the current catalog.
    Answer<std::optional<Committed>> commit_write(Stamp const& stamp, WritePlan const& planned);
    Answer<Written> run_write(Stamp const& stamp, std::optional<std::string> const& member, std::string const& app,
                              std::vector<zorv_core::host::Edit> const& edits);

    // Shared typing.
    Answer<std::optional<std::string>> cell_kept(view::AppView const& view, std::string const& table,
                                                 std::int64_t row, std::string const& column);
    Answer<std::optional<zorv_core::host::Edit>> resolve_splice(view::AppView const& view,
                                                                std::optional<std::string> const& member,
                                                                std::string const& app,
                                                                zorv_core::host::Edit const& edit, Typed& pending);
    // The table and column a cell names in the app's own tables, found as the app's SQL finds
    // names (ignoring ASCII case); none when the app has no such visible column.
    static std::optional<std::pair<catalog::CatalogTable const*, catalog::CatalogColumn const*>>
    own_cell(view::AppView const& view, std::string const& table, std::string const& column);
    void settle_typing(std::string const& member, Typed const& pending, bool written);
    void fold_typing();
    void tell_typing(std::string const& member, std::string const& app, std::string const& cell,
                     zorv_core::typing::TypingStep const& step) const;
    zorv_core::typing::Session& session_held(std::string const& app, std::string const& cell,
                                             std::string const& stored);

    std::string m_space;  // set once at opening, before the store is shared
    std::shared_ptr<Listeners> m_listeners = std::make_shared<Listeners>();
    std::shared_ptr<Loopback> m_loopback = std::make_shared<Loopback>();
    Sessions m_sessions;
    mutable std::mutex m_connection_mutex;  // guards m_file, m_roles, m_plans and m_history_moves
    sqlite::SqliteFile m_file;
    std::string const m_path;  // of the space file; empty for a store in memory
    std::mutex m_readers_mutex;  // guards m_readers
    std::vector<sqlite::SqliteFile> m_readers;
    std::uint64_t m_history_moves = 0;  // archives recorded and taken back since opening
    std::optional<roles::Roles> m_roles;
    std::map<std::pair<std::string, zorv_core::Fingerprint>, std::unique_ptr<sql::Plan const>> m_plans;
    mutable std::shared_mutex m_catalog_mutex;  // guards m_catalog; taken after m_connection_mutex
    Versioned<catalog::Catalog> m_catalog;
};

}
