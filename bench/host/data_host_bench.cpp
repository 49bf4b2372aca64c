// A running app's reads through its data host against the same query read on the space's
// store directly, in the same run over the same file: one app with 10,000 to-dos, reading
// the newest 50. Two reads of the app: subscribing to its live query (the first answer,
// then ending it), and the same live query answered again, as after each change.
#include "check/syntax.h"
#include "core/fingerprint.h"
#include "data/store/store.h"
#include "host/cloud/access.h"
#include "host/data_host/app_data.h"
#include "host/host.h"
#include "host/identity.h"
#include "host/space/place.h"
#include "host/space/watchers.h"
#include "host/system.h"
#include "host/turns/answer.h"
#include "runtime/compile/service.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
namespace host = zorv_core::host;

std::string const read_text = "SELECT id, title FROM todos ORDER BY id DESC LIMIT 50";

class CompileEngine : public zorv_check::syntax::Engine {
public:
    CompileEngine() : m_service(zorv_runtime::compile::CompileService::start({})) {}
    zorv_core::Result<zorv_core::json::Value, std::string> call(std::string function,
                                                                std::vector<zorv_core::json::Value> arguments) override {
        return m_service->run(std::move(function), std::move(arguments));
    }

private:
    std::shared_ptr<zorv_runtime::compile::CompileService> m_service;
};

zorv_host::space::Services space_services() {
    // Static, so the compile service starts on the first call and every later call shares it,
    // while the other services are made anew for each caller.
    static auto const frontend = std::make_shared<zorv_check::syntax::Frontend>(std::make_shared<CompileEngine>());
    zorv_host::space::Services made;
    made.cloud = std::make_shared<zorv_host::cloud::CloudAccess>();
    made.identity = zorv_host::Identity::of(host::Member::make("m1", "Ada"));
    made.clock = zorv_host::system::SystemClock::shared();
    made.frontend = frontend;
    return made;
}

// The table and column names here must match the inserts in opened(). The schema declares only
// title, though the query reads id as well.
std::map<std::string, std::string> todo_files() {
    return {{"app.json", R"({"id":"todo","name":"To-do","icon":"list","color":"blue"})"},
            {"schema.ts", "import { table, text } from \"zorv/schema\";\n\nexport const todos = table(\"todos\", {\n"
                          "  title: text(),\n});\n"},
            {"app.tsx", "import { Box, Text, sql, useQuery } from \"zorv\";\n\nexport default function Todo() {\n"
                        "  const todos = useQuery(sql`" + read_text + "`);\n"
                        "  return <Box>{todos.rows.map((t) => <Text key={String(t.id)}>{t.title}</Text>)}</Box>;\n}\n"}};
}

struct Opened {
    std::shared_ptr<zorv_host::Host> host;
    zorv_host::space::Space space;
};

// The space, made once per run and kept open.
Opened const& opened() {
    // Runs once, on the first call. Each benchmark calls opened() ahead of its timing loop, so the
    // setup isn't part of any measured time.
    static Opened const made = [] {
        // Static because the exit handler below must be a plain function pointer and so can't
        // capture a local. The process id keeps runs at the same time in separate directories.
        static auto const root = fs::temp_directory_path() / ("zorv-bench-" + std::to_string(getpid()) + "-data-host");
        fs::remove_all(root);
        // Exit work runs in reverse order of registration. This handler is registered before made
        // is complete and after root is, so made is destroyed first, then the directory is
        // removed, then root goes. The error_code overload keeps a failed removal from throwing
        // during exit.
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(root, ec);
        });
        auto host = zorv_host::Host::make(root, space_services());
        auto space = host->create_space("bench").value();
        zorv_core::protocol::TurnApp app{"todo", std::nullopt, {todo_files()}, std::nullopt};
        auto answered = zorv_host::turns::answer_turn(
            space, zorv_core::protocol::turn_ask::Apply{zorv_host::system::fresh_turn(), std::nullopt, "person:m1", "Make", {app}});
        if (!answered || !*answered || !std::holds_alternative<zorv_core::protocol::turn_answer::Landed>(**answered)) {
            std::fprintf(stderr, "the app didn't land\n");
            std::abort();
        }
        (void)zorv_host::space::place_app(space, space.apps_dir(), "todo", todo_files());
        // Ten commits of 1,000 rows give the 10,000 to-dos. The titles start over in each commit,
        // so "To-do 7" occurs ten times and only the ids tell those rows apart.
        for (int commit = 0; commit < 10; ++commit) {
            std::vector<host::Edit> edits;
            for (int i = 0; i < 1000; ++i)
                edits.push_back(host::Insert{"todos", zorv_core::json::Object{}.add("title", "To-do " + std::to_string(i))});
            if (!space.write_edits("todo", edits, zorv_data::store::Stamp::make("person:m1", "Add")))
                std::abort();
        }
        return Opened{host, space};
    }();
    return made;
}

host::Query query() {
    std::vector<std::string> const parts{read_text};
    return {"todo", zorv_core::Fingerprint::of_template(std::span<std::string const>(parts)), {}};
}

void DataHostRead(benchmark::State& state) {
    auto const& made = opened();
    auto data = zorv_host::data_host::AppData::of(made.space, "todo");
    for (auto _ : state) {
        std::size_t rows = 0;
        {
            // The subscription lives only in this inner block, so each iteration pays for ending
            // it too. The check after the block doesn't wait, so the first answer has to have come
            // by then. An answer of another kind leaves rows at 0 and fails the check.
            auto subscribed = data->subscribe(query(), [&](host::QueryAnswer answer) {
                if (auto const* found = std::get_if<host::Rows>(&answer))
                    rows = found->rows.size();
            });
        }
        if (rows != 50) {
            state.SkipWithError("the data host answered no rows");
            break;
        }
    }
}

// The read a running app's live query makes each time a change touches its table: the
// watcher its data host registered answered again.
void DataHostAnswerAgain(benchmark::State& state) {
    auto const& made = opened();
    auto data = zorv_host::data_host::AppData::of(made.space, "todo");
    std::size_t rows = 0;
    // Held through the whole loop, since the watcher answered below is the one this subscription
    // registers.
    auto subscribed = data->subscribe(query(), [&](host::QueryAnswer answer) {
        if (auto const* found = std::get_if<host::Rows>(&answer))
            rows = found->rows.size();
    });
    // Takes the last watcher in the list, so it must come after the subscribe above and counts on
    // the new one standing last.
    auto watcher = zorv_host::space::watchers(made.space).back();
    for (auto _ : state) {
        // Without this reset, the 50 left by the previous answer would hide one that never came.
        rows = 0;
        zorv_host::space::answer(made.space, *watcher);
        if (rows != 50) {
            state.SkipWithError("the watcher answered no rows");
            break;
        }
    }
}

// The baseline: the same query for the same member m1, with neither a subscription nor a watcher
// in between.
void StoreReadSameQuery(benchmark::State& state) {
    auto store = opened().space.store().value();
    for (auto _ : state) {
        auto rows = store->read_query(query(), "m1");
        if (!rows || rows->rows.size() != 50) {
            state.SkipWithError("the store read no rows");
            break;
        }
        benchmark::DoNotOptimize(rows);
    }
}

}

BENCHMARK(DataHostRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(DataHostAnswerAgain)->Unit(benchmark::kMicrosecond);
BENCHMARK(StoreReadSameQuery)->Unit(benchmark::kMicrosecond);
