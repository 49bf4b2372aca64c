// The store's import path: the rows of every table of an import, checked and rendered as
// the asking member's inserts, run in one transaction that is one commit, with the row
// guards and the activity-log entry inside it. Rows keep the ids they bring when asked;
// an id already taken, given twice or not positive refuses the whole import.
#include "data/store/sqlite_store.h"

#include "core/ascii.h"
#include "core/sha256.h"
#include "core/white_space.h"
#include "data/access/decisions.h"
#include "data/audit/audited.h"
#include "data/sql/catalog.h"
#include "data/sql/edit.h"
#include "data/sql/problem.h"
#include "data/store/guards.h"
#include "data/store/users.h"

#include <algorithm>
#include <map>
#include <set>

namespace zorv_data::store {

using zorv_core::Result;
namespace json = zorv_core::json;

namespace {

tl::unexpected<DataError> refusal(std::string sentence) {
    return zorv_core::make_unexpected(DataError::refused(std::move(sentence)));
}

// The hash of a file cell of a visible file column, when the value names one.
std::optional<std::string> file_hash(catalog::CatalogTable const& table, std::string const& column,
                                     json::Value const& value) {
    auto const* found = table.visible_column(column);
    if (!found || found->kind.type != catalog::KindType::File || !value.object())
        return std::nullopt;
    auto const* hash = value.object()->find("hash");
    if (!hash || !hash->string())
        return std::nullopt;
    return *hash->string();
}

// The digest kept with an import's receipt: every table as sent, so that a write id resent
// with other rows is told apart from a true repeat, as an ordinary write's is.
std::string digest_of(std::vector<ImportTable> const& tables) {
    json::Array sent;
    for (auto const& table : tables) {
        json::Array rows(table.rows.begin(), table.rows.end());
        json::Array ids;
        for (auto const& id : table.ids) {
            if (id)
                ids.emplace_back(*id);
            else
                ids.emplace_back(nullptr);
        }
        sent.push_back(json::Object{}
                           .add("app", table.app)
                           .add("table", table.table)
                           .add("rows", std::move(rows))
                           .add("ids", std::move(ids))
                           .add("preserve_ids", table.preserve_ids));
    }
    return zorv_core::sha256::hex(zorv_core::sha256::of(json::compact(json::Value(std::move(sent)))));
}

// The files a row's cells refer to, by their hash.
void add_files(catalog::CatalogTable const& table, zorv_core::json::Object const& row, std::set<std::string>& files) {
    for (auto const& cell : row.members)
        if (auto hash = file_hash(table, cell.key, cell.value))
            files.insert(zorv_core::ascii::lowered(*hash));
}

// An import of no rows, of too many, or asked by no member is refused before anything is read.
Result<void, DataError> refused_import(Stamp const& stamp, std::vector<ImportTable> const& tables) {
    std::size_t given = 0;
    for (auto const& table : tables)
        given += table.rows.size();
    if (given == 0)
        return refusal("There are no rows to import.");
    if (given > most_imported_rows)
        return refusal("An import can bring in at most " + std::to_string(most_imported_rows) +
                       " rows at a time; split the file and import it in parts.");
    if (stamp.asked_from_outside)
        return refusal("An import must name the member who asked for it.");
    return {};
}

// The stamp an import commits under: a write id sent is kept under the import's own key,
// with the digest of the tables; `sent` is the id as the person gave it, trimmed.
struct ImportKey {
    Stamp stamp;
    std::string sent;
};

ImportKey import_key(Stamp const& stamp, std::vector<ImportTable> const& tables) {
    ImportKey key{stamp, {}};
    if (key.stamp.write_id) {
        key.sent = std::string(zorv_core::white_space::trimmed(*key.stamp.write_id));
        key.stamp.write_id = key.sent.empty() ? std::nullopt : std::optional<std::string>("import:" + key.sent);
        key.stamp.write_digest = key.stamp.write_id ? std::optional(digest_of(tables)) : std::nullopt;
    }
    return key;
}

// Who imports, and into which catalog: what the checks of every table read.
struct Importer {
    roles::Roles const& roles;
    access::MemberRoles const& member_roles;
    std::string const& member;
    catalog::Catalog const& catalog;
};

// What the checks of an import's tables gather for its transaction.
struct ImportPlan {
    std::vector<Statement> statements;
    std::vector<Guard> guards;
    std::set<catalog::TableId> guarded;
    std::map<catalog::TableId, std::set<std::int64_t>> kept_ids;
    std::set<std::string> files;
};

// The ids a table keeps must be the member's to keep, one for each row, positive, given
// once in the whole import, and not taken by rows added since the preview.
Result<void, DataError> check_kept_ids(driver::Sql& sql, Importer const& who, catalog::CatalogTable const& target,
                                       ImportTable const& table, std::set<std::int64_t>& seen) {
    if (!access::can_read_all_rows(target, who.member_roles))
        return refusal("Row IDs can't be preserved for " + target.name +
                       " because you can't see every row in it. Review the preview again to import "
                       "with new IDs.");
    if (table.ids.size() != table.rows.size())
        return refusal("Imported row IDs must match the number of rows.");
    std::vector<std::int64_t> present;
    for (auto const& id : table.ids) {
        if (!id)
            continue;
        if (*id < 1)
            return refusal("Row IDs for " + target.name + " must be positive whole numbers.");
        if (!seen.insert(*id).second)
            return refusal("This import has duplicate row IDs for " + target.name +
                           ". Review the preview again before importing.");
        present.push_back(*id);
    }
    if (!present.empty() && ZORV_TRY(any_existing_id(sql, target.physical, present)))
        return refusal("Some row IDs in " + target.name +
                       " are already taken because rows were added since the preview. Review the "
                       "preview again before importing.");
    return {};
}

// The rows of one table as the member's inserts, and the files they refer to.
Result<void, DataError> add_inserts(view::AppView const& view, catalog::CatalogTable const& target,
                                    ImportTable const& table, std::string const& member, ImportPlan& plan) {
    sql::ViewCatalog const names(view);
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        add_files(target, table.rows[r], plan.files);
        auto const id = table.preserve_ids && r < table.ids.size() ? table.ids[r] : std::nullopt;
        auto made = sql::insert_with_id(names, target.name, id, table.rows[r], member);
        if (!made)
            return zorv_core::make_unexpected(sql::to_data_error(made.error()));
        plan.statements.push_back(Statement{std::move(made->sql), std::move(made->values)});
    }
    return {};
}

// Checks one table of an import and adds its inserts, and the guards of its table once.
Result<void, DataError> plan_table(driver::Sql& sql, Importer const& who, ImportTable const& table, ImportPlan& plan,
                                   ImportedRows& imported) {
    ZORV_TRY(refused_unless_used(who.roles, table.app, who.member));
    auto const view = view::AppView::alone(table.app, who.catalog);
    auto const* target = view.table(table.table);
    if (!target)
        return refusal("There is no table " + table.table + " in " + table.app + ".");
    if (plan.guarded.insert(target->id).second) {
        catalog::TableId const touched[] = {target->id};
        for (auto& guard : ZORV_TRY(store::guards(view, touched, who.member)))
            plan.guards.push_back(std::move(guard));
    }
    if (table.preserve_ids)
        ZORV_TRY(check_kept_ids(sql, who, *target, table, plan.kept_ids[target->id]));
    ZORV_TRY(add_inserts(view, *target, table, who.member, plan));
    imported.tables.push_back({table.app + "/" + target->name, table.rows.size()});
    return {};
}

// Runs the planned inserts, then the guards and the activity-log entry, in the commit's
// transaction.
Result<history::Made, DataError> run_plan(driver::Sql& sql, ChangeId id, ImportPlan const& plan,
                                          catalog::Catalog const& catalog, audit::Asker const& asker,
                                          ImportedRows const& imported) {
    audit::event::Imported what{imported.tables, imported.files};
    history::Made made;
    for (auto const& statement : plan.statements) {
        ZORV_TRY(execute(sql, statement, catalog.tables));
        made.rows += ZORV_TRY(history::rows_the_last_statement_changed(sql));
    }
    for (auto const& guard : plan.guards)
        ZORV_TRY(guard.check(sql, id));
    ZORV_TRY(audit::append(sql, asker, what));
    return made;
}

// The receipt of a resent import keeps the commit and the rows; the tables and the files
// are told as the first answer told them.
void tell_resent(std::vector<ImportTable> const& tables, catalog::Catalog const& catalog, ImportedRows& imported) {
    std::set<std::string> files;
    for (auto const& table : tables) {
        if (table.rows.empty())
            continue;
        auto const view = view::AppView::alone(table.app, catalog);
        auto const* target = view.table(table.table);
        imported.tables.push_back({table.app + "/" + (target ? target->name : table.table), table.rows.size()});
        if (!target)
            continue;
        for (auto const& row : table.rows)
            add_files(*target, row, files);
    }
    imported.files = files.size();
}

}

Result<ImportedRows, DataError> SqliteStore::import_rows(Stamp const& stamp, audit::Asker const& asker,
                                                         std::vector<ImportTable> const& tables) {
    ZORV_TRY(refused_import(stamp, tables));
    auto const& member = stamp.member();
    auto const key = import_key(stamp, tables);
    auto const& keyed = key.stamp;

    ImportedRows imported;
    std::optional<Committed> committed;
    auto answer = [&]() -> Result<void, DataError> {
        std::scoped_lock lock(m_connection_mutex);
        std::shared_lock catalog_lock(m_catalog_mutex);
        auto const& catalog = m_catalog.value;
        auto const roles = *ZORV_TRY(roles_held());
        auto const member_roles = access::member_roles(roles, member);
        Importer const who{roles, member_roles, member, catalog};

        // A resent import is answered from its kept receipt before anything is checked again:
        // its rows are in the table by now, so the id checks would refuse it.
        committed = ZORV_TRY(commit(keyed, CommitKind::Write, std::nullopt, catalog.tables,
                                    [&](driver::Sql& sql, ChangeId id) -> Result<history::Made, DataError> {
            ImportPlan plan;
            for (auto const& table : tables)
                if (!table.rows.empty())
                    ZORV_TRY(plan_table(sql, who, table, plan, imported));
            if (plan.files.size() > 500)
                return refusal("This import refers to " + std::to_string(plan.files.size()) +
                               " files; tallowin imports up to 500 files at a time.");
            imported.files = plan.files.size();
            return run_plan(sql, id, plan, catalog, asker, imported);
        }));
        if (committed && committed->resent)
            tell_resent(tables, catalog, imported);
        return {};
    }();
    if (!answer) {
        auto failure = std::move(answer).error();
        // The receipt is kept under the import's own key; the person is told the id they sent.
        if (keyed.write_id && failure.refusal() && failure.refusal()->sentence == reused_write_id(*keyed.write_id))
            failure.kind = DataError::Refused{reused_write_id(key.sent)};
        return zorv_core::make_unexpected(doing("import rows")(std::move(failure)));
    }
    if (!committed)
        return refusal("There are no rows to import.");
    if (!committed->resent) {
        Changed changed;
        changed.change = committed->id;
        changed.tables = committed->tables;
        notify(changed);
        fold_typing();
    }
    imported.commit = committed->id;
    imported.rows = committed->made.rows;
    return imported;
}

}
