// The store's write path: the edits of one write become narrowed statements run in one
// transaction that is one commit of kind write; the member's rights to every row the
// commit touched are checked inside it, and the shared typing its splices carried is
// settled after it.
//
// Statements and guards are planned from a copy of the catalog taken with no lock held.
// Under the connection lock the copy's version is compared with the current catalog's;
// when an apply replaced the catalog meanwhile, the write is planned again from the new
// one, so no statement runs with the narrowing of a catalog that is gone. When it moved
// twice, the write is planned under the connection lock, so it always makes progress.
#include "data/store/sqlite_store.h"

#include "core/host_json.h"
#include "core/overloaded.h"
#include "core/sha256.h"
#include "data/sql/catalog.h"
#include "data/sql/edit.h"
#include "data/sql/problem.h"
#include "data/store/guards.h"
#include "data/store/users.h"

#include <algorithm>

namespace zorv_data::store {

using zorv_core::Result;
namespace host = zorv_core::host;

struct SqliteStore::WorkItem {
    Statement statement;
    std::optional<Seen> seen;
};

struct SqliteStore::WritePlan {
    std::optional<ChangeId> at;  // the catalog version the plan was made from
    std::vector<WorkItem> work;
    std::vector<catalog::TableId> touched;  // each once, in the order the edits first named them
    std::vector<Guard> guards;
};

namespace {

constexpr int plan_attempts = 2;

// Every app's tables are in the writing app's view, its own first.
view::AppView writing_view(std::string const& app, std::vector<catalog::CatalogTable> const& tables) {
    std::vector<std::string> uses;
    for (auto const& table : tables)
        if (std::find(uses.begin(), uses.end(), table.app) == uses.end())
            uses.push_back(table.app);
    return view::AppView(app, tables, uses);
}

void add_touched(std::vector<catalog::TableId>& touched, catalog::TableId id) {
    if (std::find(touched.begin(), touched.end(), id) == touched.end())
        touched.push_back(id);
}

std::optional<std::int64_t> row_named(host::Edit const& edit) {
    if (auto const* update = std::get_if<host::Update>(&edit))
        return update->row;
    if (auto const* remove = std::get_if<host::Remove>(&edit))
        return remove->row;
    return std::nullopt;
}

}

Result<SqliteStore::WritePlan, DataError> SqliteStore::plan_write(std::optional<std::string> const& member,
                                                                   std::string const& app,
                                                                   std::vector<host::Edit> const& edits, bool held) {
    // Each lookup takes the connection lock alone, unless the caller holds it already.
    auto locked = [&] {
        std::unique_lock lock(m_connection_mutex, std::defer_lock);
        if (!held)
            lock.lock();
        return lock;
    };
    auto const copy = catalog();
    auto const view = writing_view(app, copy.value.tables);
    sql::ViewCatalog const names(view);
    WritePlan planned;
    planned.at = copy.at;
    for (auto const& edit : edits) {
        if (auto const* statement = std::get_if<host::Statement>(&edit)) {
            sql::Plan plan;
            {
                auto const lock = locked();
                plan = *ZORV_TRY(plan_held(app, statement->fingerprint));
            }
            if (plan.purpose == sql::Purpose::Read)
                return zorv_core::make_unexpected(DataError::refused("db.exec changes rows; read them with useQuery."));
            auto made = plan.statement_for(member, statement->values);
            if (!made)
                return zorv_core::make_unexpected(sql::to_data_error(made.error()));
            planned.work.push_back({Statement{std::move(made->sql), std::move(made->values)}, std::nullopt});
            for (auto const id : plan.writes)
                add_touched(planned.touched, id);
            continue;
        }
        auto made = sql::edit(names, edit, member);
        if (!made)
            return zorv_core::make_unexpected(sql::to_data_error(made.error()));
        WorkItem item{Statement{std::move(made->sql), std::move(made->values)}, std::nullopt};
        if (auto const row = row_named(edit); row && member)
            item.seen = ZORV_TRY(store::seen(view, made->table, *row, *member));
        planned.work.push_back(std::move(item));
        add_touched(planned.touched, made->table);
    }
    if (planned.work.empty() || !member)
        return planned;
    roles::Roles roles;
    {
        auto const lock = locked();
        roles = *ZORV_TRY(roles_held());
    }
    ZORV_TRY(refused_unless_used(roles, app, *member));
    if (!every_table_used(roles, copy.value.tables, planned.touched, *member))
        return zorv_core::make_unexpected(DataError::refused(
            "The member asking doesn't use the app whose table this changes, so its rows can't be changed through "
            "any app."));
    planned.guards = ZORV_TRY(store::guards(view, planned.touched, *member));
    return planned;
}

Result<std::optional<SqliteStore::Committed>, DataError> SqliteStore::commit_write(Stamp const& stamp,
                                                                                   WritePlan const& planned) {
    auto const& tables = m_catalog.value.tables;
    return commit(stamp, CommitKind::Write, std::nullopt, tables,
                  [&](driver::Sql& sql, ChangeId id) -> Result<history::Made, DataError> {
        history::Made made;
        for (auto const& item : planned.work) {
            ZORV_TRY(execute(sql, item.statement, tables));
            auto const changed = ZORV_TRY(history::rows_the_last_statement_changed(sql));
            if (changed == 0 && item.seen)
                ZORV_TRY(item.seen->check(sql));
            made.rows += changed;
        }
        for (auto const& guard : planned.guards)
            ZORV_TRY(guard.check(sql, id));
        return made;
    });
}

Result<Written, DataError> SqliteStore::run_write(Stamp const& stamp, std::optional<std::string> const& member,
                                                  std::string const& app, std::vector<host::Edit> const& edits) {
    std::optional<Committed> committed;
    bool done = false;
    for (int attempt = 0; attempt < plan_attempts && !done; ++attempt) {
        auto const planned = ZORV_TRY(plan_write(member, app, edits, false));
        if (planned.work.empty())
            return Written{};
        std::scoped_lock lock(m_connection_mutex);
        std::shared_lock catalog_lock(m_catalog_mutex);
        if (m_catalog.at != planned.at)
            continue;  // planned from a catalog an apply replaced meanwhile: plan again
        committed = ZORV_TRY(commit_write(stamp, planned));
        done = true;
    }
    if (!done) {
        // The catalog kept moving: plan under the connection lock, where no apply replaces it.
        std::scoped_lock lock(m_connection_mutex);
        auto const planned = ZORV_TRY(plan_write(member, app, edits, true));
        if (planned.work.empty())
            return Written{};
        std::shared_lock catalog_lock(m_catalog_mutex);
        committed = ZORV_TRY(commit_write(stamp, planned));
    }
    if (!committed)
        return Written{};
    if (!committed->resent) {
        Changed changed;
        changed.change = committed->id;
        changed.tables = committed->tables;
        notify(changed);
    }
    return Written{committed->id, committed->made.rows};
}

namespace {

// The digest kept with a write id's receipt: the app and every edit as sent, so that an id
// resent with other edits is told apart from a true repeat.
Stamp with_digest(Stamp stamp, std::string const& app, std::vector<host::Edit> const& edits) {
    if (!stamp.write_id)
        return stamp;
    zorv_core::json::Array sent;
    for (auto const& edit : edits)
        sent.push_back(host::to_json(edit));
    auto const text = app + "\n" + zorv_core::json::compact(zorv_core::json::Value(std::move(sent)));
    stamp.write_digest = zorv_core::sha256::hex(zorv_core::sha256::of(text));
    return stamp;
}

// The member whose rights a write is checked for: a write of an app's own functions for an
// outside caller has none to narrow it.
std::optional<std::string> writing_member(Stamp const& stamp) {
    return stamp.asked_from_outside ? std::nullopt : std::optional<std::string>(stamp.member());
}

}

Result<Written, DataError> SqliteStore::write_edits(Stamp const& sent_stamp, std::string const& app,
                                                    std::vector<host::Edit> const& edits) {
    auto const stamp = with_digest(sent_stamp, app, edits);
    auto const member = writing_member(stamp);
    Typed pending;
    auto answer = [&]() -> Result<Written, DataError> {
        auto const view = writing_view(app, catalog().value.tables);
        std::vector<host::Edit> kept;
        for (auto const& edit : edits)
            if (auto resolved = ZORV_TRY(resolve_splice(view, member, app, edit, pending)))
                kept.push_back(std::move(*resolved));
        return run_write(stamp, member, app, kept);
    }();
    // NOTE: a refused write sends none of the steps its splices queued; its typists hear
    // only that their typing was reverted.
    if (answer)
        for (auto const& step : pending.steps)
            tell_typing(member.value_or(""), step.app, step.cell, step.step);
    settle_typing(member.value_or(""), pending, answer.has_value());
    if (answer)
        fold_typing();
    return std::move(answer).map_error(doing("write edits", app));
}

Result<void, DataError> SqliteStore::check_edits(Stamp const& stamp, std::string const& app,
                                                 std::vector<host::Edit> const& edits) {
    // Named as the write is, so that a refusal found here reads as the write's would.
    return as_operation("write edits", app, [&]() -> Result<void, DataError> {
        std::vector<host::Edit> checked;
        for (auto const& edit : edits)
            if (!std::holds_alternative<host::Splice>(edit))
                checked.push_back(edit);
        ZORV_TRY(plan_write(writing_member(stamp), app, checked, false));
        return {};
    });
}

}
