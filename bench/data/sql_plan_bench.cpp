// Planning typical app queries (parse, lower, verify, render) against SQLite preparing
// the rendered SQL in the same run; the ratio of the two is the compiler's cost.
#include "data/sql/catalog.h"
#include "data/sql/plan.h"
#include "data/sqlite/tables.h"
#include "data/view.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <vector>

namespace {

namespace catalog = zorv_data::catalog;
namespace sql = zorv_data::sql;

// Column ids count from 1 in the order given, and each physical name is "c" plus its id. For tasks
// that makes title c1, dueOn c2, points c3 and team c4, with next left at 5. The insert in Rows10k
// relies on this order.
catalog::CatalogTable make_table(std::uint64_t id, std::string name, std::vector<std::string> columns) {
    catalog::CatalogTable t;
    t.id = catalog::TableId{id};
    t.app = "bench";
    t.name = std::move(name);
    t.physical = "t" + catalog::table_id_text(t.id);
    catalog::ColumnId next = 1;
    for (auto& c : columns) {
        catalog::CatalogColumn column;
        column.id = next;
        column.name = c;
        column.physical = "c" + std::to_string(next++);
        column.kind = catalog::ColumnKind{c == "points" || c == "taskId" ? catalog::KindType::Integer
                                                                         : catalog::KindType::Text,
                                          {}};
        t.columns.push_back(std::move(column));
    }
    t.next = next;
    return t;
}

catalog::Catalog bench_catalog() {
    // The read rule is set on tasks alone, so plans that read tasks carry the row narrowing that
    // NarrowedFenced and NarrowedUnfenced time.
    auto tasks = make_table(1, "tasks", {"title", "dueOn", "points", "team"});
    tasks.access.read = {zorv_data::access::Own{}, zorv_data::access::Role{"lead"}};
    auto notes = make_table(2, "notes", {"body", "taskId"});
    return catalog::Catalog{{tasks, notes}};
}

std::vector<std::string> const corpus = {
    "select * from tasks order by dueOn",
    "select title, points from tasks where points > ? and title like ? order by points desc limit ?",
    "select t.title, count(n.id) from tasks t left join notes n on n.taskId = t.id group by t.title",
    "with big as (select * from tasks where points > 3) select title from big union select body from notes",
    "select title from tasks where exists (select 1 from notes where notes.taskId = tasks.id and body <> '')",
    "update tasks set points = points + 1 where id = ?",
    "delete from notes where taskId in (select id from tasks where points = 0)",
    "insert into notes (body, taskId) values (?, ?)",
};

// The order of the members matters: view is built from catalog and sql_catalog from view, and C++
// initialises members in the order they are declared.
struct Setup {
    catalog::Catalog catalog = bench_catalog();
    zorv_data::view::AppView view{"bench", catalog.tables, {}};
    sql::ViewCatalog sql_catalog{view};
    std::vector<sql::Template> templates;
    std::vector<std::string> rendered;
    sqlite3* db = nullptr;

    Setup() {
        sqlite3_open(":memory:", &db);
        for (auto const& t : catalog.tables) {
            auto shapes = zorv_data::sqlite::tables::shapes(t);
            auto create = zorv_data::sqlite::tables::create_table(t.physical, t.physical, shapes);
            sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr);
        }
        // The loop above makes just the catalog's tables. Rendered SQL that names this table would
        // fail to prepare without it. It stays empty here, so no member holds a role.
        sqlite3_exec(db, "CREATE TABLE _zorv_roles (member TEXT NOT NULL, role TEXT NOT NULL, PRIMARY KEY (member, role))",
                     nullptr, nullptr, nullptr);
        for (auto const& text : corpus) {
            templates.push_back(sql::Template::from_sql(text));
            auto p = sql::plan(sql_catalog, templates.back());
            // A text that gives no plan still gets an entry, so rendered stays in step with
            // templates.
            rendered.push_back(p ? p->sql : "SELECT 1");
        }
    }
    ~Setup() { sqlite3_close(db); }
};

Setup& setup() {
    static Setup s;
    return s;
}

// One iteration plans all eight texts, as one iteration of PrepareRenderedCorpus prepares eight,
// so the two times compare directly. The templates are made in Setup, outside the timing.
void PlanCorpus(benchmark::State& state) {
    auto& s = setup();
    for (auto _ : state)
        for (auto const& t : s.templates)
            benchmark::DoNotOptimize(sql::plan(s.sql_catalog, t));
}
BENCHMARK(PlanCorpus);

// Statements are prepared but never stepped, so the update, delete and insert of the corpus leave
// the shared tables as they were.
void PrepareRenderedCorpus(benchmark::State& state) {
    auto& s = setup();
    for (auto _ : state)
        for (auto const& text : s.rendered) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(s.db, text.c_str(), -1, &statement, nullptr) != SQLITE_OK)
                state.SkipWithError(sqlite3_errmsg(s.db));
            // After a failed prepare the statement is null, which sqlite3_finalize accepts as a
            // no-op.
            sqlite3_finalize(statement);
        }
}
BENCHMARK(PrepareRenderedCorpus);

// A query written on one line with a long IN list, at 100, 1,000 and 10,000 values beside
// one value (the baseline): linear work takes about ten times as long at each step.
void PlanLongLine(benchmark::State& state) {
    auto& s = setup();
    std::string text = "select title from tasks where points in (0";
    // The list already holds 0, so counting from 1 gives exactly range(0) values: 1 gives "(0",
    // and 100 gives 0 to 99.
    for (std::int64_t i = 1; i < state.range(0); ++i)
        text += ", " + std::to_string(i);
    auto const long_line = sql::Template::from_sql(text + ")");
    for (auto _ : state)
        benchmark::DoNotOptimize(sql::plan(s.sql_catalog, long_line));
}
BENCHMARK(PlanLongLine)->Arg(1)->Arg(100)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMicrosecond);

}

namespace {

// The cost of the fence around narrowed tables: the same narrowed query run with and
// without the "LIMIT -1 OFFSET 0" that keeps SQLite from flattening it.
struct Rows10k {
    Setup& s = setup();
    std::string fenced;
    std::string unfenced;
    Rows10k() {
        // i % 7 runs from 0 to 6, so points > 3 keeps 4, 5 and 6. Every third row belongs to m1;
        // 1,428 rows meet both conditions, far more than the limit of 50, so the sort has real
        // work to do.
        sqlite3_exec(s.db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
                           "INSERT INTO t1 (c1, c2, c3, c4, addedBy) SELECT 'task ' || i, '2026-01-01', i % 7, 'x', "
                           "CASE WHEN i % 3 = 0 THEN 'm1' ELSE 'm2' END FROM n",
                     nullptr, nullptr, nullptr);
        auto p = sql::plan(
            s.sql_catalog, sql::Template::from_sql("select title from tasks where points > 3 order by title limit 50"));
        fenced = p ? p->sql : "SELECT 1";
        unfenced = fenced;
        // The fence text is 18 characters long, its leading space included. Each occurrence is cut
        // out, while the query's own limit of 50 stays.
        for (auto at = unfenced.find(" LIMIT -1 OFFSET 0"); at != std::string::npos; at = unfenced.find(" LIMIT -1 OFFSET 0"))
            unfenced.erase(at, 18);
    }
};

void run_query(benchmark::State& state, std::string const& text) {
    auto& s = setup();
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(s.db, text.c_str(), -1, &statement, nullptr);
    for (auto _ : state) {
        sqlite3_bind_text(statement, 1, "m1", -1, SQLITE_STATIC);
        while (sqlite3_step(statement) == SQLITE_ROW) {
        }
        // SQLite refuses to bind to a statement that has been stepped and not reset, so this must
        // come before the next iteration's bind.
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
}

// The static keeps the insert to a single run; a second Rows10k would add another 10,000 rows to
// the shared t1.
Rows10k& rows10k() {
    static Rows10k r;
    return r;
}

// The argument is evaluated before run_query starts, so filling the table falls outside the timed
// loop.
void NarrowedFenced(benchmark::State& state) { run_query(state, rows10k().fenced); }
void NarrowedUnfenced(benchmark::State& state) { run_query(state, rows10k().unfenced); }
BENCHMARK(NarrowedFenced);
BENCHMARK(NarrowedUnfenced);

}
