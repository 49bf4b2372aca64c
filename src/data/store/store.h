// store: the one interface through which a space's stored data is reached: snapshots and
// history archives, the catalog, the apps' versioned sources and SQL templates, the
// space's definition, reads and writes of rows, full-text search, shared typing, the
// commit history with its row change log, watchers of commits, the live transport, the
// people of the space with their roles, invitations, activity log and index queue, and
// the values apps keep per member. The space host holds one Store per space as a shared pointer and calls it
// from any thread; SqliteStore is the implementation over one SQLite file.
//
// Every operation may fail with a DataError except catalog() and watch(). An operation
// that makes a commit takes a Stamp; the member of the stamp is the one whose rights are
// checked, unless the stamp is asked from outside. Watchers are told after a change, on
// the changing thread, with no lock of the store held.
#pragma once

#include "core/fingerprint.h"
#include "core/host.h"
#include "core/json.h"
#include "core/result.h"
#include "core/typing/wire.h"
#include "data/audit/log.h"
#include "data/catalog.h"
#include "data/data_error.h"
#include "data/history/archive.h"
#include "data/history/compaction.h"
#include "data/history/versions.h"
#include "data/members.h"
#include "data/members/membership.h"
#include "data/roles.h"
#include "data/snapshot/snapshot.h"
#include "data/sql/plan.h"
#include "data/store/change.h"
#include "data/store/live.h"
#include "data/store/records.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_data::store {

template<class T = void>
using Answer = zorv_core::Result<T, DataError>;

class Store {
public:
    virtual ~Store();

    // A snapshot of the whole store, read through it one chunk at a time.
    virtual Answer<snapshot::making::Snapshot> snapshot() = 0;
    // The history segment to write for the commits the policy lets go; none when nothing
    // can be archived. The commits leave the store only when the written archive is recorded.
    virtual Answer<std::optional<compaction::Archive>> archive(compaction::ArchivePolicy const& policy,
                                                               std::int64_t now) = 0;
    // The archived segments, oldest first.
    virtual Answer<std::vector<compaction::Segment>> archives() = 0;
    // The bytes of a whole segment file: its commits come back into the store.
    virtual Answer<> take_back(std::string_view segment) = 0;
    // The current catalog with the commit that recorded it.
    virtual Versioned<catalog::Catalog> catalog() const = 0;
    virtual Answer<catalog::Catalog> catalog_at(ChangeId at) = 0;
    // Every app of the space but a person's own layout app.
    virtual Answer<std::vector<std::string>> apps() = 0;
    virtual Answer<Versioned<history::Files>> sources(std::string const& app) = 0;
    virtual Answer<history::Files> sources_at(std::string const& app, ChangeId at) = 0;
    virtual Answer<Versioned<std::optional<SpaceDefinition>>> space() = 0;
    // One commit out of a change set; none when nothing changed.
    virtual Answer<std::optional<ChangeId>> apply(Stamp const& stamp, Apply const& change) = 0;
    // The kept plan of an app's template.
    virtual Answer<sql::plan::Plan> plan(std::string const& app, zorv_core::Fingerprint const& fingerprint) = 0;
    virtual Answer<std::vector<history::TemplateParts>> templates_at(std::string const& app, ChangeId at) = 0;
    // A kept query of an app, narrowed to the member.
    virtual Answer<QueryRows> read_query(zorv_core::host::Query const& query, std::string const& member) = 0;
    // The rows of the apps the member uses whose searchable texts hold the text's words,
    // each read through the member's row rule; best first, at most 20.
    virtual Answer<std::vector<zorv_core::host::FoundRow>> search(std::string const& text,
                                                                  std::string const& member) = 0;
    // A template compiled afresh and read once, narrowed to the member; nothing is kept.
    virtual Answer<QueryRows> read_once(std::string const& app, sql::plan::Template const& query,
                                        std::vector<zorv_core::json::Value> const& values,
                                        std::string const& member) = 0;
    virtual Answer<QueryRows> read_once_at_most(std::string const& app, sql::plan::Template const& query,
                                                std::vector<zorv_core::json::Value> const& values,
                                                std::string const& member, std::size_t most) = 0;
    // The edits of one write as one commit of kind write.
    virtual Answer<Written> write_edits(Stamp const& stamp, std::string const& app,
                                        std::vector<zorv_core::host::Edit> const& edits) = 0;
    virtual Answer<bool> any_id_exists(std::string const& app, std::string const& table,
                                       std::vector<std::int64_t> const& ids) = 0;
    // A member's ask about a shared text cell, named "table/id/column".
    virtual Answer<> type_into(std::string const& member, std::string const& app, std::string const& cell,
                               zorv_core::typing::TypingAsk const& ask) = 0;
    // The commits the query chooses.
    virtual Answer<std::vector<Change>> changes(ChangeQuery const& query) = 0;
    // The row change log of one commit, in the order the changes happened.
    virtual Answer<std::vector<RowChange>> row_changes(ChangeId commit) = 0;
    virtual Watch watch(Watcher watcher) = 0;
    // The live transport of the space; the same one on every call.
    virtual std::shared_ptr<live::Live> live() = 0;

    virtual Answer<std::vector<members::MemberRecord>> members() = 0;
    virtual Answer<> record_member(zorv_core::host::Member const& member, std::int64_t when) = 0;
    virtual Answer<> record_last_seen(std::string const& member, std::int64_t when) = 0;
    virtual Answer<> record_departure(std::string const& member, std::int64_t when) = 0;
    virtual Answer<roles::Roles> roles() = 0;
    virtual Answer<> change_roles(roles::RoleChange const& change) = 0;
    virtual Answer<> record_made(audit::Asker const& maker) = 0;
    virtual Answer<members::Decision> decide(members::MembershipStep const& step,
                                             members::Authenticated const& asker) = 0;
    virtual Answer<std::vector<members::InvitationRecord>> invitations() = 0;
    virtual Answer<> record(audit::Asker const& asker, audit::Audited const& what) = 0;
    virtual Answer<std::vector<audit::AuditEntry>> activity_log() = 0;
    // A commit that changes nothing and records only its stamp.
    virtual Answer<ChangeId> record_words(Stamp const& stamp) = 0;
    virtual Answer<std::vector<members::IndexDue>> index_due() = 0;
    virtual Answer<> index_written(std::uint64_t through) = 0;
    virtual Answer<std::optional<zorv_core::json::Value>> recall(std::string const& app, std::string const& member,
                                                                 std::string const& key) = 0;
    virtual Answer<> remember(std::string const& app, std::string const& member, std::string const& key,
                              zorv_core::json::Value const& value) = 0;

    // The store named for logs, its fields left out.
    virtual std::string diagnostic() const = 0;
};

}
