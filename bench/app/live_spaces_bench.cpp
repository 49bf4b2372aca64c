// The window's space list: Live::spaces over 20 spaces of 10 apps and 50 conversations
// each, beside the raw reads of the same files (each space.json, app.json and conversation
// file parsed with nlohmann) in the same program. The conversations are small JSON files
// read by a store of this benchmark, as the chat loop keeps them.
//   build/default/bench/app/app_bench --benchmark_filter=LiveSpaces
#include "app/live/live.h"

#include "app/live/pool_asio.h"
#include "check/turn.h"
#include "data/store/store.h"
#include "host/space/app_folders.h"
#include "host/space/inner.h"
#include "host/space/person.h"
#include "host/space/place.h"
#include "host/space/sources.h"
#include "host/system.h"
#include "runtime/compile/service.h"

#include <benchmark/benchmark.h>
#include <boost/asio/io_context.hpp>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

namespace fs = std::filesystem;
namespace live = zorv_mac::live;

// With these counts the raw reads cover 20 × (1 + 10 + 50) = 1,220 files: a space.json, ten
// app.json and fifty conversations in each space.
constexpr int space_count = 20;
constexpr int app_count = 10;
constexpr int conversation_count = 50;

// A file that can't be opened gives an empty string, which the parses below, run with exceptions
// off, turn into a discarded value instead of a throw.
std::string bytes_of(fs::path const& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Holds no state: the folder comes with each call, so the one instance Root hands over can serve
// all the spaces.
class FileRecords final : public zorv_mac::chat_loop::conversations::Store {
public:
    zorv_core::Result<std::vector<zorv_mac::chat_loop::conversations::Record>> load_all(fs::path const& folder) override {
        std::vector<zorv_mac::chat_loop::conversations::Record> records;
        std::error_code ec;
        // With the error code, a space without a conversations folder yields an empty list rather
        // than an exception.
        for (auto const& entry : fs::directory_iterator(folder / "conversations", ec)) {
            auto json = nlohmann::json::parse(bytes_of(entry.path()), nullptr, false);
            if (json.is_discarded())
                continue;
            zorv_mac::chat_loop::conversations::Record record;
            // The default covers a missing key only; a value that isn't a string still throws, so
            // the files Root writes keep both fields as strings.
            record.id = json.value("id", "");
            record.title = json.value("title", "");
            records.push_back(std::move(record));
        }
        return records;
    }
    // Reports success and leaves the file in place, so the set of conversations stays the same
    // between iterations.
    zorv_core::Result<void> remove(fs::path const&, std::string const&) override { return {}; }
    zorv_core::Result<void> drop_in_cloud(fs::path const&, std::string const&) override { return {}; }
};

// The id is spliced into the JSON unescaped, so it must hold no quotes or backslashes; "app3"
// gives the name "App app3".
std::map<std::string, std::string> app_files(std::string const& id) {
    return {{"app.json", R"({"id": ")" + id + R"(", "name": "App )" + id + R"(", "icon": "list", "color": "blue"})"},
            {"app.tsx", "import { Box } from \"zorv\";\n\nexport default function App() {\n  return <Box />;\n}\n"}};
}

// Puts the apps in twice: as one turn applied to the space's store, then as folders under the
// space's apps directory, where LiveSpaces_RawReads finds each app.json.
void land(zorv_host::space::Space const& space) {
    namespace protocol = zorv_core::protocol;
    auto store = space.store().value();
    protocol::turn_ask::Apply turn{zorv_host::system::fresh_turn(), std::nullopt, zorv_host::space::person(space), "Make apps", {}};
    for (int i = 0; i < app_count; ++i) {
        protocol::TurnApp app;
        app.id = "app" + std::to_string(i);
        app.sources.files = app_files(app.id);
        turn.apps.push_back(std::move(app));
    }
    zorv_check::turn::Gate gate{*space.services().frontend, *store, zorv_host::space::me(space).id,
                                [] { return zorv_host::system::fresh_table_id(); }};
    // Copied because the turn is moved away on the next line, while the placing loop still needs
    // the ids and sources.
    auto apps = turn.apps;
    (void)zorv_check::turn::apply_turn(gate, std::move(turn));
    for (auto const& app : apps)
        (void)zorv_host::space::place_app(space, space.apps_dir(), app.id, app.sources.files);
    zorv_host::space::forget_catalog(space.inner());
}

struct Root {
    // The process id keeps two benchmark processes running at once out of each other's folders.
    fs::path path = fs::temp_directory_path() / ("zorv-live-bench-" + std::to_string(::getpid()));
    // Declared before state, so it is destroyed after it and its executor stays valid for as long
    // as the live state exists.
    boost::asio::io_context pool;
    std::unique_ptr<live::Live> state;

    Root() {
        fs::remove_all(path);
        live::Opening opening;
        opening.root = path;
        opening.program = "/nonexistent/tallowin";
        opening.pool = zorv_mac::live::pool_of(pool.get_executor());
        opening.chats = std::make_shared<FileRecords>();
        state = std::move(live::Live::open(std::move(opening)).value());
        for (int s = 0; s < space_count; ++s) {
            // The home space is looked up rather than created, so 19 calls to create_space make 20
            // spaces in all.
            auto id = s == 0 ? std::string("home") : state->create_space("Space " + std::to_string(s), "", "blue").value();
            auto space = state->host()->space(id).value();
            land(space);
            // An ofstream doesn't create folders, and without this one each write below would fail
            // silently.
            fs::create_directories(space.folder() / "conversations");
            for (int c = 0; c < conversation_count; ++c)
                std::ofstream(space.folder() / "conversations" / ("c" + std::to_string(c) + ".json"))
                    << R"({"id": "c)" << c << R"(", "title": "A conversation about things", "apps": ["app1"]})";
        }
        (void)state->spaces({});  // opens every space once, as the window's first build does
    }
    ~Root() {
        // The live state goes first, so that nothing it owns is still using the folder when it is
        // deleted.
        state.reset();
        fs::remove_all(path);
    }
};

// Built on the first call and shared by both benchmarks, so they read the same files, and a run
// filtered to other benchmarks never pays for it. Both call it before their timed loop, which
// keeps the set-up out of the figures.
Root& root() {
    static Root made;
    return made;
}

void LiveSpaces_Rebuild(benchmark::State& state) {
    auto& made = root();
    std::size_t apps = 0;
    for (auto _ : state) {
        auto built = made.state->spaces({});
        // Reset in each iteration so that the counter reports one rebuild, 20 × 10 = 200 apps,
        // rather than a sum over iterations.
        apps = 0;
        for (auto const& space : built->workspace.spaces)
            apps += space.apps.size();
        benchmark::DoNotOptimize(built);
    }
    state.counters["apps"] = static_cast<double>(apps);
}
BENCHMARK(LiveSpaces_Rebuild)->Unit(benchmark::kMillisecond);

// The floor to compare LiveSpaces_Rebuild with: reading and parsing alone, with no live state
// involved.
void LiveSpaces_RawReads(benchmark::State& state) {
    auto& made = root();
    std::size_t files = 0;
    for (auto _ : state) {
        std::size_t read = 0;
        files = 0;
        for (auto const& space : fs::directory_iterator(made.path / "spaces")) {
            // The parsed sizes are summed and handed to DoNotOptimize, so the compiler can't drop
            // the parsing as unused.
            read += nlohmann::json::parse(bytes_of(space.path() / "space.json"), nullptr, false).size();
            ++files;
            // The comma joins the parse and the count into the single statement this unbraced loop
            // repeats.
            for (auto const& app : fs::directory_iterator(space.path() / "apps"))
                read += nlohmann::json::parse(bytes_of(app.path() / "app.json"), nullptr, false).size(), ++files;
            for (auto const& chat : fs::directory_iterator(space.path() / "conversations"))
                read += nlohmann::json::parse(bytes_of(chat.path()), nullptr, false).size(), ++files;
        }
        benchmark::DoNotOptimize(read);
    }
    state.counters["files"] = static_cast<double>(files);
}
BENCHMARK(LiveSpaces_RawReads)->Unit(benchmark::kMillisecond);

}
