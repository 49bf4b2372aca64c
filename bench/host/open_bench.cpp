// Opening a space of 100 apps and 100,000 rows to its first answered live query, against
// plain SQLite opening the same file and running the query's statement on the physical
// table. The space is made once per run: 100 to-do apps landed through the turn gate, the
// first of them with 100,000 tasks written 1,000 to a commit.
//
// Then the open of a space of one app by the age of its activity log (1,000 and 100,000
// entries): its cost should not grow with the log, beside SQLite's quick check of the
// same file, which the open runs to refuse a damaged file and which grows with the file.
#include "check/syntax.h"
#include "check/turn.h"
#include "core/fingerprint.h"
#include "data/audit/log.h"
#include "data/sqlite/file.h"
#include "data/store/sqlite_store.h"
#include "data/store/store.h"
#include "host/cloud/access.h"
#include "host/host.h"
#include "host/identity.h"
#include "host/space/inner.h"
#include "host/space/person.h"
#include "host/space/place.h"
#include "host/space/sources.h"
#include "host/space/watchers.h"
#include "host/system.h"
#include "runtime/compile/service.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;
namespace protocol = zorv_core::protocol;
using zorv_host::space::Space;

// Landed in batches of ten by made(), so keep it a multiple of ten: with 95 the last batch would
// still run from 90 to 100.
constexpr int app_count = 100;
// Written as row_count / 1000 whole commits, so a part of a thousand is dropped: 100,500 would
// still give 100,000 rows.
constexpr int row_count = 100000;
// Both app-0's app.tsx and the fingerprint in query() are made from this one text, so the two
// agree. Its LIMIT is the 50 that the benchmarks check their row counts against; change them
// together.
std::string const query_text = "SELECT id, title FROM tasks ORDER BY id DESC LIMIT 50";

// Table names are the space's: app-0 keeps "tasks", every other app a table of its own.
std::string table_of(std::string const& id) {
    // Cuts the four characters of "app-", so "app-7" gives "items_7". An id shorter than that
    // makes substr throw.
    return id == "app-0" ? "tasks" : "items_" + id.substr(4);
}

// Lets the syntax frontend put its calls to a compile service. The engine starts the service
// itself and shares its ownership.
class ServiceEngine : public zorv_check::syntax::Engine {
public:
    ServiceEngine() : m_service(zorv_runtime::compile::CompileService::start({})) {}
    zorv_core::Result<zorv_core::json::Value, std::string> call(std::string function,
                                                                std::vector<zorv_core::json::Value> arguments) override {
        return m_service->run(std::move(function), std::move(arguments));
    }

private:
    std::shared_ptr<zorv_runtime::compile::CompileService> m_service;
};

// The frontend is static, so its compile service starts on the first call and every later host
// reuses it. The benchmarks build their space before their loop, which makes that first call, so
// no timed open includes the start.
zorv_host::space::Services services() {
    static auto const frontend = std::make_shared<zorv_check::syntax::Frontend>(std::make_shared<ServiceEngine>());
    zorv_host::space::Services made;
    made.cloud = std::make_shared<zorv_host::cloud::CloudAccess>();
    made.identity = zorv_host::Identity::of(zorv_core::host::Member::make("m1", "Ada"));
    made.clock = zorv_host::system::SystemClock::shared();
    made.frontend = frontend;
    return made;
}

std::map<std::string, std::string> app_files(std::string const& id) {
    auto const table = table_of(id);
    auto query = query_text;
    // The first "tasks" in the text is the table name and 5 is its length. For app-7 the query
    // becomes "SELECT id, title FROM items_7 ORDER BY id DESC LIMIT 50"; for app-0 the name
    // replaces itself and the text stays equal to query_text.
    query.replace(query.find("tasks"), 5, table);
    return {
        {"app.json", R"({"id": ")" + id + R"(", "name": ")" + id + R"(", "icon": "list", "color": "blue"})"},
        {"schema.ts", "import { table, text } from \"zorv/schema\";\n\nexport const " + table + " = table(\"" + table +
                          "\", {\n  title: text(),\n});\n"},
        {"app.tsx", "import { Box, Text, sql, useQuery } from \"zorv\";\n\nexport default function Tasks() {\n"
                    "  const tasks = useQuery(sql`" + query + "`);\n"
                    "  return <Box>{tasks.rows.map((t) => <Text key={String(t.id)}>{t.title}</Text>)}</Box>;\n}\n"},
    };
}

// Lands the apps numbered from `from` up to but not including `to` in a single turn, then places
// their files in the space's apps folder. Returns false when the gate gives an error, when its
// answer is anything but Landed, or when a file placement fails.
bool land(Space const& space, int from, int to) {
    protocol::turn_ask::Apply turn{zorv_host::system::fresh_turn(), std::nullopt, "person:m1", "Make apps", {}};
    for (int i = from; i < to; ++i) {
        protocol::TurnApp app;
        app.id = "app-" + std::to_string(i);
        app.sources.files = app_files(app.id);
        turn.apps.push_back(std::move(app));
    }
    auto store = space.store().value();
    zorv_check::turn::Gate gate{*space.services().frontend, *store, "m1", [] { return zorv_host::system::fresh_table_id(); }};
    auto answered = zorv_check::turn::apply_turn(gate, turn);
    if (!answered || !std::holds_alternative<protocol::turn_answer::Landed>(*answered)) {
        std::fprintf(stderr, "%s\n", answered ? protocol::diagnostic(*answered).c_str() : answered.error().diagnostic().c_str());
        return false;
    }
    for (auto const& app : turn.apps)
        if (!zorv_host::space::place_app(space, space.apps_dir(), app.id, app.sources.files))
            return false;
    return true;
}

// Needs app-0 landed first, since the rows go into its "tasks" table. Stops at the first commit
// that fails.
bool fill(Space const& space) {
    for (int commit = 0; commit < row_count / 1000; ++commit) {
        std::vector<zorv_core::host::Edit> edits;
        for (int i = 0; i < 1000; ++i) {
            zorv_core::host::Insert insert{"tasks", {}};
            // Numbers run on across commits: commit 3, row 7 is "Task 3007", and the last is "Task
            // 99999".
            insert.values.add("title", "Task " + std::to_string(commit * 1000 + i));
            edits.push_back(std::move(insert));
        }
        if (!space.write_edits("app-0", edits, zorv_data::store::Stamp::make("person:m1", "Add tasks")))
            return false;
    }
    return true;
}

struct Made {
    fs::path root;
    std::string physical;  // app-0's tasks table in the file
};

// The benchmark library may call one function several times while it settles the iteration count,
// and three benchmarks use this space. The static makes it once, on the first call, and a failure
// aborts the run since nothing could be measured.
Made const& made() {
    static Made const space = [] {
        // The process id keeps runs at the same time apart; remove_all clears what an earlier
        // process with the same id may have left.
        Made made{fs::temp_directory_path() / ("zorv-bench-" + std::to_string(getpid()) + "-host"), {}};
        fs::remove_all(made.root);
        auto host = zorv_host::Host::make(made.root, services());
        auto space = host->create_space("bench").value();
        for (int from = 0; from < app_count; from += 10)
            if (!land(space, from, from + 10)) {
                std::fprintf(stderr, "the apps didn't land\n");
                std::abort();
            }
        if (!fill(space)) {
            std::fprintf(stderr, "the tasks weren't written\n");
            std::abort();
        }
        // The store's own catalog: the turn gate landed the apps straight into the store,
        // past the space's copy of its catalog.
        auto const tables = space.store().value()->catalog().value.tables;
        // app-0 declares a single table, so matching on the app is enough to find it.
        for (auto const& table : tables)
            if (table.app == "app-0")
                made.physical = table.physical;
        host->close();
        return made;
    }();
    return space;
}

// The query has no interpolated values, so its template is a single part.
zorv_core::host::Query query() {
    std::vector<std::string> const parts{query_text};
    return {"app-0", zorv_core::Fingerprint::of_template(std::span<std::string const>(parts)), {}};
}

void OpenSpaceToFirstAnswer(benchmark::State& state) {
    auto const& space_made = made();
    for (auto _ : state) {
        auto host = zorv_host::Host::make(space_made.root, services());
        auto space = host->space("bench");
        if (!space) {
            state.SkipWithError(space.error().to_string().c_str());
            // The code below dereferences the space, so a failed open has to leave the loop here.
            break;
        }
        std::size_t rows = 0;
        // The count is checked right after this call, so the benchmark relies on the first answer
        // arriving before subscribe_to returns. An answer that isn't Rows leaves it at 0.
        auto end = zorv_host::space::subscribe_to(*space, "app-0", query(), [&](zorv_core::host::QueryAnswer answer) {
            if (auto const* found = std::get_if<zorv_core::host::Rows>(&answer))
                rows = found->rows.size();
        });
        if (rows != 50)
            state.SkipWithError("the first answer had no rows");
        // The callback holds a reference to `rows`, so the subscription ends while that variable
        // is still alive, and before the host closes.
        end();
        host->close();
    }
}

// The store alone: its open (with SQLite's quick check) and the same live query, no space.
void StoreOpenAndSameQuery(benchmark::State& state) {
    auto const file = (made().root / "spaces/bench/space.sqlite").string();
    for (auto _ : state) {
        auto store = zorv_data::store::SqliteStore::open_path(file);
        if (!store) {
            state.SkipWithError(store.error().to_string().c_str());
            break;
        }
        // Asks as "m1", the same member id that services() gives the space's host.
        auto rows = (*store)->read_query(query(), "m1");
        if (!rows || rows->rows.size() != 50)
            state.SkipWithError("the store read no rows");
    }
}

void SqliteOpenAndSameQuery(benchmark::State& state) {
    auto const& space_made = made();
    auto const file = (space_made.root / "spaces/bench/space.sqlite").string();
    // The same statement in the file's own names: the physical table found by made(), and c1 in
    // the place of title.
    auto const sql = "SELECT id, c1 FROM " + space_made.physical + " ORDER BY id DESC LIMIT 50";
    for (auto _ : state) {
        sqlite3* db = nullptr;
        // SQLite puts off reading the file until it is needed, so the reading of the schema falls
        // into the prepare below. Both are inside the timing.
        sqlite3_open(file.c_str(), &db);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            // The message belongs to the connection, so it is handed over before the close.
            state.SkipWithError(sqlite3_errmsg(db));
            sqlite3_close(db);
            break;
        }
        int rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            // Fetches the title as a reader would, and keeps the compiler from dropping the unused
            // result.
            benchmark::DoNotOptimize(sqlite3_column_text(statement, 1));
            ++rows;
        }
        // sqlite3_close refuses a connection that still has an unfinalized statement, so this
        // comes first.
        sqlite3_finalize(statement);
        sqlite3_close(db);
        if (rows != 50)
            state.SkipWithError("the statement read no rows");
    }
}

// A space whose activity log holds `entries` entries: its making, then renamings.
fs::path const& aged_space(int entries) {
    // One space per entry count, shared by both activity benchmarks. Map nodes don't move, so a
    // returned reference stays valid when another count is added.
    static std::map<int, fs::path> made;
    if (auto found = made.find(entries); found != made.end())
        return found->second;
    auto root = fs::temp_directory_path() / ("zorv-bench-" + std::to_string(getpid()) + "-aged-" + std::to_string(entries));
    fs::remove_all(root);
    {
        auto host = zorv_host::Host::make(root, services());
        auto space = host->create_space("aged").value();
        if (!land(space, 0, 1))
            std::abort();
        // The host is closed and gone before the file is opened directly below to write the log.
        host->close();
    }
    auto file = zorv_data::sqlite::SqliteFile::open((root / "spaces/aged/space.sqlite").string()).value();
    zorv_data::audit::Asker const asker{{"m1", "Ada"}, "bench"};
    // One transaction for all the entries, so there is one commit instead of one per entry.
    auto added = file.transaction([&](zorv_data::driver::Sql& sql) -> zorv_core::Result<void, zorv_data::DataError> {
        auto have = ZORV_TRY(sql.query("SELECT count(*) FROM _zorv_audit", {}));
        // Starts from the entries that making the space already wrote, so the log ends at exactly
        // `entries`. If there were 3, the loop would add 997 for 1,000, from "Name 3" to "Name
        // 999"; if there were already enough, none.
        for (auto n = std::get<std::int64_t>(have.rows.front().front()); n < entries; ++n)
            ZORV_TRY(zorv_data::audit::append(sql, asker, zorv_data::audit::event::SpaceRenamed{"Name " + std::to_string(n)}));
        return {};
    });
    if (!added)
        std::abort();
    return made.emplace(entries, root).first->second;
}

void OpenSpaceByActivity(benchmark::State& state) {
    auto const& root = aged_space(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto host = zorv_host::Host::make(root, services());
        auto space = host->space("aged");
        if (!space) {
            state.SkipWithError(space.error().to_string().c_str());
            break;
        }
        host->close();
    }
    // In millions of bytes, to set the open's time beside the size of the file.
    state.counters["MB"] = static_cast<double>(fs::file_size(root / "spaces/aged/space.sqlite")) / 1e6;
}

void QuickCheckByActivity(benchmark::State& state) {
    auto const file = (aged_space(static_cast<int>(state.range(0))) / "spaces/aged/space.sqlite").string();
    // A new connection each time, so SQLite's page cache starts empty in every iteration.
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        if (sqlite3_exec(db, "PRAGMA quick_check", nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
    }
}

BENCHMARK(OpenSpaceToFirstAnswer)->Unit(benchmark::kMillisecond);
// Each Arg is a run of its own, read through state.range(0). Keep the values equal to those of
// QuickCheckByActivity, so that both measure the same files.
BENCHMARK(OpenSpaceByActivity)->Arg(1000)->Arg(100000)->ArgName("entries")->Unit(benchmark::kMillisecond);
BENCHMARK(QuickCheckByActivity)->Arg(1000)->Arg(100000)->ArgName("entries")->Unit(benchmark::kMillisecond);
BENCHMARK(StoreOpenAndSameQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteOpenAndSameQuery)->Unit(benchmark::kMillisecond);

}
