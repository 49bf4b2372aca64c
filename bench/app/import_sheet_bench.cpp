// The import sheet's one-table preview on the headless host at 1280×900:
// - ImportPreviewFrame: one frame of the preview of a 10,000-row file of 30 columns whose
//   every third row fails (over 3,000 problems, 30 of them listed), in a window drawn whole.
// - ImportPreviewCairoReplay: that frame's display list rasterized on Cairo alone.
// - ImportPickToPreview: a 25 MiB CSV file read, parsed, previewed for the table and the
//   sheet drawn, as picking it does; the counter "python_csv_ms" is python3's csv module
//   reading the same file into rows in the same run (timed inside python3). Read each beside its baseline.
#include "app/dataflows/data_flows.h"
#include "app/live/pool_asio.h"
#include "app/shell/data_sheets.h"
#include "app/shell/view.h"

#include "data/import/parse.h"
#include "gui/headless/host.h"
#include "gui/headless/raster.h"

#include <benchmark/benchmark.h>

#include <boost/asio/io_context.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

namespace shell = zorv_mac::shell;
namespace live = zorv_mac::live;
namespace df = zorv_mac::dataflows;
namespace catalog = zorv_data::catalog;

constexpr gui::Size viewport{1280, 900};

// Drops every request the shell makes, so drawing has no effects outside the window.
struct Quiet final : shell::Outside {
    void ask(shell::Ask) override {}
};

// Ops that are never answered: the bench sets the sheet's state itself.
struct NoOps final : df::DataOps {
    // Keeps only the task half of the pending pair. The other half is discarded here, so no code
    // in this bench can complete the task, and each operation below can share this one body
    // whatever its answer type.
    template<class T>
    static live::Task<T> never() { return std::move(live::pending<T>().first); }
    live::Task<df::cloud::Answer<df::ImportSchema>> import_schema(std::string const&) override { return never<df::cloud::Answer<df::ImportSchema>>(); }
    live::Task<zorv_core::Result<live::safety::ImportFile, std::string>> read_import_file(std::string const&, std::filesystem::path) override {
        return never<zorv_core::Result<live::safety::ImportFile, std::string>>();
    }
    live::Task<zorv_core::Result<df::ExportPreview, std::string>> preview_import_export(std::string const&, live::safety::ExportToPreview,
                                                                                       df::ImportSchema, bool) override {
        return never<zorv_core::Result<df::ExportPreview, std::string>>();
    }
    live::Task<df::Importing> build_single(std::string, df::ImportSchema, live::safety::ImportFile, std::optional<std::string>,
                                          zorv_core::format::Locale, bool) override {
        return never<df::Importing>();
    }
    live::Task<df::TablePreview> recompute(df::SinglePreviewInputs) override { return never<df::TablePreview>(); }
    live::Task<zorv_core::Result<zorv_host::exports::Imported, zorv_host::exports::ImportProblem>> import_data(
        std::string const&, std::string, std::optional<std::filesystem::path>, std::string, std::vector<df::TablePreview>) override {
        return never<zorv_core::Result<zorv_host::exports::Imported, zorv_host::exports::ImportProblem>>();
    }
    live::Task<zorv_core::Result<void, zorv_host::turns::UndoFailure>> undo_space_change(std::string const&, std::uint64_t) override {
        return never<zorv_core::Result<void, zorv_host::turns::UndoFailure>>();
    }
    live::Task<df::cloud::Answer<zorv_data::exports::FilesHeld>> files_held(std::string const&, std::vector<std::string>) override {
        return never<df::cloud::Answer<zorv_data::exports::FilesHeld>>();
    }
    live::Task<df::cloud::Answer<std::pair<df::Exported, std::filesystem::path>>> export_space(std::string const&, std::vector<std::string>,
                                                                                             bool, std::filesystem::path) override {
        return never<df::cloud::Answer<std::pair<df::Exported, std::filesystem::path>>>();
    }
    live::Task<df::cloud::Answer<std::vector<df::AuditEntry>>> activity_log(std::string const&) override {
        return never<df::cloud::Answer<std::vector<df::AuditEntry>>>();
    }
    live::Task<zorv_core::Result<void>> save_activity_log(std::filesystem::path, std::vector<df::AuditEntry>) override {
        return never<zorv_core::Result<void>>();
    }
    void refresh_spaces() override {}
    void log_failed(std::string_view, std::string_view) override {}
};

// The chosen callbacks are dropped uncalled, so a dialog neither opens nor reports a choice. Only
// saving_folder has to return something.
struct NoDialogs final : df::Dialogs {
    void open_file(df::Chosen) override {}
    void export_folder(df::Chosen) override {}
    void save_file(std::filesystem::path, std::string, df::Chosen) override {}
    std::filesystem::path saving_folder() override { return "/tmp"; }
};

// One table, "rows" of app "sheet", whose column names c0, c1 and so on are the ones csv_text
// writes in its header. Only c0 is an integer; the rest are text and take the filler as it is.
df::ImportSchema schema(std::size_t columns) {
    catalog::CatalogTable table;
    table.app = "sheet";
    table.name = "rows";
    for (std::size_t i = 0; i < columns; ++i) {
        catalog::CatalogColumn c;
        c.name = "c" + std::to_string(i);
        c.kind = catalog::ColumnKind{i == 0 ? catalog::KindType::Integer : catalog::KindType::Text, ""};
        c.optional = true;
        table.columns.push_back(c);
    }
    df::ImportSchema s;
    s.member = "m1";
    s.apps = {{"sheet", "Sheet"}};
    s.tables.tables = {table};
    return s;
}

// Rows of `columns` cells, every third one's first cell no number.
std::string csv_text(std::size_t columns, std::size_t rows, std::size_t cell_bytes) {
    std::string text;
    for (std::size_t i = 0; i < columns; ++i)
        text += (i ? "," : "") + std::string("c") + std::to_string(i);
    text += "\r\n";
    std::string filler(cell_bytes, 'x');
    for (std::size_t r = 0; r < rows; ++r) {
        // Rows 0, 3, 6 and so on get a word where schema expects an integer. With 10,000 rows that
        // is 3,334 failing rows, the last being row 9,999.
        text += r % 3 == 0 ? std::string("many") : std::to_string(r);
        for (std::size_t i = 1; i < columns; ++i)
            text += "," + filler;
        text += "\r\n";
    }
    return text;
}

// Holds the whole window in one object that must stay at its address: the shell, the flows and the
// render callback keep references or pointers to its members. Members are destroyed in reverse
// order, so the window goes first, then the flows, then the shell they refer to, and only then the
// ops, dialogs and host.
struct Drawn {
    gui::headless::Host host;
    Quiet quiet;
    NoOps ops;
    NoDialogs dialogs;
    // Supplies the executor for the pool; nothing here runs it.
    boost::asio::io_context io;
    std::unique_ptr<shell::Shell> shell;
    std::unique_ptr<df::DataFlows> flows;
    std::unique_ptr<gui::headless::TestWindow> window;
    Drawn() {
        shell::Start start;
        live::workspace::Space home;
        home.id = "home";
        home.name = "Home";
        home.letter = "H";
        start.data.workspace.spaces = {home};
        start.data.settings.cloud.signed_in = live::account::signed_in::Account{"Ada", {}, {}, "laptop"};
        start.space = "home";
        shell = std::make_unique<shell::Shell>(std::move(start), quiet);
        // Comes after the shell is made, because the flows take a reference to it.
        flows = std::make_unique<df::DataFlows>(*shell, ops, dialogs, zorv_mac::live::pool_of(io.get_executor()));
        // The id is that of the only space above, and read builds its preview for the same one.
        shell->overlay = shell::overlay::Import{"home"};
    }
    // Puts the finished preview straight into the flows' state by a direct call, in place of the
    // build_single operation, which NoOps never answers. The work is therefore done when read
    // returns, and counts as measured time if the caller is inside its loop. The 30 columns must
    // agree with the count given to csv_text.
    void read(std::string const& name, zorv_data::import::parse::ParsedFile parsed) {
        live::safety::ImportFile file{name, std::filesystem::path("/tmp"), std::move(parsed), {}};
        flows->importing = df::build_single_import_preview("home", schema(30), file, std::nullopt, {}, false);
    }
    // The first call opens the window, later ones draw it again. Call read before the first frame
    // if that frame is to show the preview. The flows are published as an app global before
    // opening, since render is handed only the shell, the window and the app.
    void frame() {
        if (!window) {
            host.app().global<shell::DataFlowsOf>().flows = flows.get();
            window = host.open(viewport, [this](gui::Window& w, gui::App& app) { return shell::render(*shell, w, app); });
        } else {
            window->window().refresh();
        }
        window->run_until_idle();
    }
};

// Returned by pointer so that the object, which its own parts refer to, is never moved.
std::unique_ptr<Drawn> wide_preview() {
    auto drawn = std::make_unique<Drawn>();
    drawn->read("wide.csv", *zorv_data::import::parse::parse_bytes("wide.csv", csv_text(30, 10'000, 6)));
    return drawn;
}

void ImportPreviewFrame(benchmark::State& state) {
    auto drawn = wide_preview();
    // Opens the window before timing starts, leaving only redraws in the loop.
    drawn->frame();
    for (auto _ : state) {
        drawn->frame();
        benchmark::DoNotOptimize(drawn->window->display_list().items.size());
    }
    // std::get throws if the state is not a single-table import, so a preview of another kind
    // cannot pass unnoticed. The counter shows that the failing rows really were in the drawn
    // state.
    state.counters["problems"] = static_cast<double>(std::get<df::SingleImport>(drawn->flows->importing).preview.problems.size());
}

void ImportPreviewCairoReplay(benchmark::State& state) {
    auto drawn = wide_preview();
    drawn->frame();
    // The list is taken once, so the loop repeats the painting alone, with no rendering or layout.
    auto list = drawn->window->display_list();
    for (auto _ : state) {
        auto raster = gui::headless::rasterize(list, viewport);
        benchmark::DoNotOptimize(raster.pixels.data());
    }
}

void ImportPickToPreview(benchmark::State& state) {
    auto const path = std::filesystem::temp_directory_path() / "tallowin-import-bench.csv";
    // 10,000 rows of 30 cells of 86 bytes: just under 25 MiB.
    auto const text = csv_text(30, 10'000, 86);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before parse_path opens it.
    std::ofstream(path, std::ios::binary) << text;
    for (auto _ : state) {
        // Made anew each round inside the timed loop, so building the host and shell, opening the
        // window and tearing it all down are counted with the reading and parsing.
        Drawn drawn;
        auto parsed = zorv_data::import::parse::parse_path(path.string());
        if (!parsed) {
            // Leaves only the loop, so the file is still removed at the end.
            state.SkipWithError(parsed.error().c_str());
            break;
        }
        drawn.read("big.csv", std::move(*parsed));
        drawn.frame();
        benchmark::DoNotOptimize(drawn.window->display_list().items.size());
    }
    // The baseline, timed inside python3 so that its interpreter's start is not counted.
    auto const command = "python3 -c \"import csv, time, sys\nt = time.perf_counter()\n"
                         "rows = list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8')))\n"
                         "print(time.perf_counter() - t)\" '" + path.string() + "'";
    // Runs once, after the timed loop. If python3 cannot be started or prints no number, the
    // counter is simply absent and the benchmark still reports its own time.
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        double seconds = 0;
        if (std::fscanf(pipe, "%lf", &seconds) == 1)
            state.counters["python_csv_ms"] = seconds * 1000;
        ::pclose(pipe);
    }
    state.counters["bytes"] = static_cast<double>(text.size());
    std::filesystem::remove(path);
}

BENCHMARK(ImportPreviewFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(ImportPreviewCairoReplay)->Unit(benchmark::kMillisecond);
// Runs exactly three rounds, where the other two leave the count to the library.
BENCHMARK(ImportPickToPreview)->Unit(benchmark::kMillisecond)->Iterations(3);

}
