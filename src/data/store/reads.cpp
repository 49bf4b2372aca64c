// The store's reads of apps' queries, narrowed to the asking member: the member must use
// the app, the plan binds the member into its row rules, and when the member does not use
// the app of every table the plan reads, the answer has no rows (and still names the
// tables read, so the caller reads again when they change).
//
// A kept plan is looked up and run in one hold of the connection lock: plans and the
// catalog change only inside transactions under that lock, so the plan always matches
// the catalog it runs against. A template compiled afresh is compiled with no lock held,
// from a copy of the catalog; when the catalog's version moved before the read runs, the
// template is compiled again from the new catalog; when it moved twice, the template is
// compiled under the connection lock, so the read always makes progress.
//
// A read with a time budget (an outside client's) is stopped when it runs past it, and
// runs on a connection of its own, so a slow one holds neither other reads nor writes.
#include "data/store/sqlite_store.h"

#include "data/sql/catalog.h"
#include "data/sql/problem.h"
#include "data/store/users.h"

namespace zorv_data::store {

using zorv_core::Result;
namespace json = zorv_core::json;

namespace {

constexpr int compile_attempts = 2;

Result<Statement, DataError> statement_of(sql::Plan const& plan, std::vector<json::Value> const& values,
                                          std::string const& member) {
    auto made = plan.statement(values, member);
    if (!made)
        return zorv_core::make_unexpected(sql::to_data_error(made.error()));
    return Statement{std::move(made->sql), std::move(made->values)};
}

}

Result<sql::Plan, DataError> SqliteStore::plan(std::string const& app, zorv_core::Fingerprint const& fingerprint) {
    std::scoped_lock lock(m_connection_mutex);
    return *ZORV_TRY(plan_held(app, fingerprint).map_error(doing("read a kept plan", app)));
}

Result<QueryRows, DataError> SqliteStore::read_used(roles::Roles const& roles, sql::Plan const& plan,
                                                    Statement const& statement, std::string const& member,
                                                    std::optional<std::size_t> limit) {
    QueryRows answer;
    answer.tables = plan.tables_read();
    if (!every_table_used(roles, m_catalog.value.tables, answer.tables, member))
        return answer;
    answer.rows = ZORV_TRY(store::query(m_file, statement, plan.columns, m_catalog.value.tables, limit));
    return answer;
}

Result<QueryRows, DataError> SqliteStore::read_query(zorv_core::host::Query const& query, std::string const& member) {
    return as_operation("read a kept query", query.app, [&]() -> Result<QueryRows, DataError> {
        std::scoped_lock lock(m_connection_mutex);
        auto const* roles = ZORV_TRY(roles_held());
        ZORV_TRY(refused_unless_used(*roles, query.app, member));
        auto const* plan = ZORV_TRY(plan_held(query.app, query.fingerprint));
        if (plan->purpose == sql::Purpose::Write)
            return zorv_core::make_unexpected(DataError::refused(
                "useQuery only reads rows; change them with db.exec, db.insert, db.update or db.remove."));
        auto const statement = ZORV_TRY(statement_of(*plan, query.values, member));
        std::shared_lock catalog_lock(m_catalog_mutex);
        return read_used(*roles, *plan, statement, member, std::nullopt);
    });
}

Result<QueryRows, DataError> SqliteStore::read_once(std::string const& app, sql::Template const& query,
                                                    std::vector<json::Value> const& values, std::string const& member) {
    return read_once_with(app, query, values, member, std::nullopt, std::nullopt).map_error(doing("read once", app));
}

Result<QueryRows, DataError> SqliteStore::read_once_at_most(std::string const& app, sql::Template const& query,
                                                            std::vector<json::Value> const& values,
                                                            std::string const& member, std::size_t most,
                                                            std::chrono::milliseconds budget) {
    return read_once_with(app, query, values, member, most, budget).map_error(doing("read once", app));
}

Result<sqlite::SqliteFile, DataError> SqliteStore::take_reader() {
    {
        std::scoped_lock lock(m_readers_mutex);
        if (!m_readers.empty()) {
            auto reader = std::move(m_readers.back());
            m_readers.pop_back();
            return reader;
        }
    }
    auto reader = ZORV_TRY(sqlite::SqliteFile::open(m_path));
    ZORV_TRY(reader.execute("PRAGMA query_only = ON", {}));
    return reader;
}

void SqliteStore::give_back(sqlite::SqliteFile reader) {
    std::scoped_lock lock(m_readers_mutex);
    if (m_readers.size() < kept_readers)
        m_readers.push_back(std::move(reader));
}

Result<QueryRows, DataError> SqliteStore::read_once_with(std::string const& app, sql::Template const& query,
                                                         std::vector<json::Value> const& values,
                                                         std::string const& member, std::optional<std::size_t> limit,
                                                         std::optional<std::chrono::milliseconds> budget) {
    std::vector<std::string> uses;
    roles::Roles roles;
    {
        std::scoped_lock lock(m_connection_mutex);
        roles = *ZORV_TRY(roles_held());
        ZORV_TRY(refused_unless_used(roles, app, member));
        auto const version = ZORV_TRY(history::sources_version(m_file, app, std::nullopt));
        if (ZORV_TRY(history::sources_of(m_file, app, version)).empty())
            return zorv_core::make_unexpected(DataError::refused("There is no app " + app + " in this space."));
        uses = ZORV_TRY(history::uses_of(m_file, app, version));
    }
    struct Compiled {
        sql::Plan plan;
        Statement statement;
    };
    auto compile = [&](Versioned<catalog::Catalog> const& copy) -> Result<Compiled, DataError> {
        view::AppView const view(app, copy.value.tables, uses);
        auto plan = sql::plan(sql::ViewCatalog(view), query);
        if (!plan)
            return zorv_core::make_unexpected(sql::to_data_error(plan.error()));
        if (plan->purpose == sql::Purpose::Write)
            return zorv_core::make_unexpected(DataError::refused(
                "A read is one select; rows change by writing them or by calling a function the app offers."));
        auto statement = ZORV_TRY(statement_of(*plan, values, member));
        return Compiled{std::move(*plan), std::move(statement)};
    };
    auto timed = [&](sqlite::SqliteFile& file, auto&& read) -> Result<QueryRows, DataError> {
        if (!budget)
            return read();
        file.stop_at(std::chrono::steady_clock::now() + *budget);
        auto answer = read();
        bool const stopped = file.stopped();
        file.stop_at(std::nullopt);
        if (!answer && stopped)
            return zorv_core::make_unexpected(DataError::refused(too_long(*budget)));
        return answer;
    };
    if (budget && !m_path.empty()) {
        // A timed read runs on a connection of its own, beside other reads and writes; the
        // catalog stays as compiled while it runs.
        auto reader = ZORV_TRY(take_reader());
        std::shared_lock catalog_lock(m_catalog_mutex);
        auto const compiled = ZORV_TRY(compile(m_catalog));
        QueryRows answer;
        answer.tables = compiled.plan.tables_read();
        if (!every_table_used(roles, m_catalog.value.tables, answer.tables, member))
            return answer;
        auto read = timed(reader, [&]() -> Result<QueryRows, DataError> {
            answer.rows = ZORV_TRY(store::query(reader, compiled.statement, compiled.plan.columns,
                                                m_catalog.value.tables, limit));
            return answer;
        });
        give_back(std::move(reader));
        return read;
    }
    for (int attempt = 0; attempt < compile_attempts; ++attempt) {
        auto const copy = catalog();
        auto const compiled = ZORV_TRY(compile(copy));
        std::scoped_lock lock(m_connection_mutex);
        std::shared_lock catalog_lock(m_catalog_mutex);
        if (m_catalog.at != copy.at)
            continue;  // compiled against a catalog an apply replaced meanwhile
        return timed(m_file, [&]() -> Result<QueryRows, DataError> { return read_used(*ZORV_TRY(roles_held()), compiled.plan, compiled.statement, member, limit); });
    }
    // The catalog kept moving: compile under the connection lock, where no apply replaces it.
    std::scoped_lock lock(m_connection_mutex);
    auto const compiled = ZORV_TRY(compile(catalog()));
    std::shared_lock catalog_lock(m_catalog_mutex);
    return timed(m_file, [&]() -> Result<QueryRows, DataError> { return read_used(*ZORV_TRY(roles_held()), compiled.plan, compiled.statement, member, limit); });
}

std::string too_long(std::chrono::milliseconds budget) {
    auto const seconds = std::to_string(std::max<std::int64_t>(1, budget.count() / 1000));
    return "This read ran for more than " + seconds + (seconds == "1" ? " second" : " seconds") +
           " and was stopped: read fewer rows, or narrow it with where.";
}

}
