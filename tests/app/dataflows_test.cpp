// The import, export and activity log flows over a fake live state and fake dialogs: which
// results are stale, runs with their request ids, undo, the words, and the faults of
// results applied to the wrong sheet.
#include "app/dataflows/data_flows.h"

#include "app/live/pool_asio.h"
#include "app/services/file_pickers.h"
#include "app/shell/data_sheets.h"
#include "app/shell/view.h"
#include "dataflows_fake.h"
#include "fixtures/golden_png.h"
#include "fixtures/temp_path.h"
#include "gui/headless/host.h"

#include "data/import/parse.h"

#include <gtest/gtest.h>

namespace zorv_mac::dataflows {
namespace {

using testing::FakeDataOps;
using testing::FakeDialogs;
namespace ov = shell::overlay;
namespace catalog = zorv_data::catalog;
namespace sheets = shell::import_sheets;
using Imported = zorv_host::exports::Imported;
using Kind = cloud::Problem::Kind;

struct Quiet final : shell::Outside {
    void ask(shell::Ask) override {}
};

live::workspace::Space space(std::string id, std::string name, bool in_cloud) {
    live::workspace::Space s;
    s.id = std::move(id);
    s.name = std::move(name);
    s.letter = s.name.substr(0, 1);
    s.in_cloud = in_cloud;
    return s;
}

live::workspace::AppEntry app_entry(std::string id, std::string name, bool official = false) {
    live::workspace::AppEntry entry;
    entry.manifest.id = std::move(id);
    entry.manifest.name = std::move(name);
    entry.manifest.official = official;
    return entry;
}

shell::Start start() {
    shell::Start st;
    auto home = space("home", "Home", false);
    home.apps = {app_entry("notes", "Notes"), app_entry("chat", "Chat", true), app_entry("tasks", "Tasks")};
    st.data.workspace.spaces = {home, space("team", "Team", true)};
    st.data.settings.cloud.signed_in = live::account::signed_in::Account{"Ada", {}, {}, "laptop"};
    st.space = "home";
    st.person = "Ada";
    return st;
}

catalog::CatalogColumn column(std::string name, bool optional = false, bool with_default = false) {
    catalog::CatalogColumn c;
    c.name = std::move(name);
    c.kind = catalog::ColumnKind{catalog::KindType::Text, ""};
    c.optional = optional;
    if (with_default)
        c.default_value = catalog::DefaultValue{zorv_core::json::Value("x")};
    return c;
}

catalog::CatalogTable table(std::string app, std::string name, std::vector<catalog::CatalogColumn> columns) {
    catalog::CatalogTable t;
    t.app = std::move(app);
    t.name = std::move(name);
    t.columns = std::move(columns);
    return t;
}

ImportSchema schema() {
    ImportSchema s;
    s.member = "m1";
    s.apps = {{"notes", "Notes"}, {"tasks", "Tasks"}};
    s.tables.tables = {table("notes", "notes", {column("title"), column("body", true), column("due", false, true)}),
                       table("tasks", "Entries", {column("title")})};
    return s;
}

using ReadAnswer = zorv_core::Result<live::safety::ImportFile, std::string>;

live::safety::ImportFile csv(std::string name, std::string text) {
    auto parsed = zorv_data::import::parse::parse_bytes(name, text);
    EXPECT_TRUE(parsed) << parsed.error();
    return {name, std::filesystem::path("/in"), std::move(*parsed), {}};
}

struct Rig : testing::UiLoop {
    Quiet outside;
    shell::Shell shell;
    FakeDataOps ops;
    FakeDialogs dialogs;
    DataFlows flows;
    explicit Rig(shell::Start s = start()) : shell(std::move(s), outside), flows(shell, ops, dialogs, zorv_mac::live::pool_of(io.get_executor())) {}
    void open(std::string const& id = "home", ImportSchema s = schema()) {
        flows.show_import(id);
        give(ops.schema, cloud::Answer<ImportSchema>(std::move(s)));
    }
    // Picks a file and reads it as CSV; the one-table state is built as the worker would.
    void pick_csv(std::string text, std::string const& id = "home") {
        flows.pick_import_file(id);
        dialogs.answer({"/in/notes.csv"});
        give(ops.read, ReadAnswer(csv("notes.csv", std::move(text))));
        build();
    }
    void build() {
        ASSERT_FALSE(ops.builds.empty());
        auto const& b = ops.builds.back();
        give(ops.built, build_single_import_preview(b.space, b.schema, b.read, b.prefer, {}, b.cloud));
    }
    void recompute() {
        ASSERT_FALSE(ops.inputs.empty());
        give(ops.recomputed, preview_of(ops.inputs.back()));
    }
    SingleImport& single() { return std::get<SingleImport>(flows.importing); }
    std::size_t state() const { return flows.importing.index(); }
};

// ---- words ---------------------------------------------------------------------------------

TEST(DataWords, CountsChoicesAndLabels) {
    EXPECT_EQ(counted(1, "row"), "1 row");
    EXPECT_EQ(counted(0, "row"), "0 rows");
    EXPECT_EQ(counted(12, "issue"), "12 issues");
    EXPECT_EQ(rows_and_files(1, 0), "1 row");
    EXPECT_EQ(rows_and_files(2, 1), "2 rows and 1 file");
    EXPECT_EQ(rows_and_files(3, 4), "3 rows and 4 files");
    struct { char const* choice; std::optional<std::size_t> column; } choices[] = {
        {"3", 3}, {"+3", 3}, {"0", 0}, {"-1", std::nullopt}, {"", std::nullopt}, {"+", std::nullopt}, {"a", std::nullopt},
        {"3a", std::nullopt}, {"99999999999999999999999", std::nullopt}};
    for (auto const& c : choices)
        EXPECT_EQ(chosen_column(c.choice), c.column) << c.choice;
    auto s = schema();
    EXPECT_EQ(single_label(s, "notes", "NOTES"), "Notes");
    EXPECT_EQ(single_label(s, "notes", "Entries"), "Notes (Entries)");
    EXPECT_EQ(app_display(s, "gone"), "gone");
}

TEST(DataWords, PathsAreShownInsideHomeByWholeComponents) {
    std::optional<std::string> home = "/Users/a";
    EXPECT_EQ(shown_path("/Users/a/Downloads/log.csv", home), "~/Downloads/log.csv");
    EXPECT_EQ(shown_path("/Volumes/x/log.csv", home), "/Volumes/x/log.csv");
    EXPECT_EQ(shown_path("/Users/ab/log.csv", home), "/Users/ab/log.csv");
    EXPECT_EQ(shown_path("/Users/a/x.csv", std::string("/Users/a/")), "~/x.csv");
    EXPECT_EQ(shown_path("/Users/a/x.csv", std::nullopt), "/Users/a/x.csv");
    EXPECT_EQ(shown_path("/Users/a", home), "/Users/a") << "the home itself has no rest";
    EXPECT_EQ(shown_path(std::string("/tmp/\xff.csv"), home), "/tmp/\xEF\xBF\xBD.csv");
}

// The save panel opens in the desktop's Downloads folder, else HOME/Downloads, else the
// private temporary folder, which is asked for only then.
TEST(DataWords, TheSavePanelOpensInDownloads) {
    auto const base = std::filesystem::path(zorv_test::temp_path("downloads"));
    std::filesystem::create_directories(base / "desktop");
    std::filesystem::create_directories(base / "home" / "Downloads");
    std::filesystem::create_directories(base / "bare");
    int asked = 0;
    auto private_folder = [&] {
        ++asked;
        return std::filesystem::path("/private");
    };
    using services::downloads_folder_of;
    EXPECT_EQ(downloads_folder_of(base / "desktop", (base / "home").string(), private_folder), base / "desktop");
    EXPECT_EQ(downloads_folder_of(base / "gone", (base / "home").string(), private_folder), base / "home" / "Downloads");
    EXPECT_EQ(downloads_folder_of(std::nullopt, (base / "home").string(), private_folder), base / "home" / "Downloads");
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(downloads_folder_of(std::nullopt, (base / "bare").string(), private_folder), "/private");
    EXPECT_EQ(downloads_folder_of(base / "gone", std::nullopt, private_folder), "/private");
    EXPECT_EQ(asked, 2);
    std::filesystem::remove_all(base);
}

TEST(DataWords, TheVerdictLine) {
    struct { std::uint64_t ready, total, files, bytes; char const* target; char const* sentence; int tone; } cases[] = {
        {1, 1, 0, 0, "notes", "All 1 row ready to import.", 0},
        {237, 240, 0, 0, "notes", "237 of 240 rows ready to import. 3 rows won't fit and will be skipped.", 1},
        {0, 12, 0, 0, "Orders", "None of the 12 rows fit Orders yet.", 2},
        {4, 4, 2, 1572864, "notes", "All 4 rows ready to import with 2 files (1.5 MB).", 0},
    };
    for (auto const& c : cases) {
        auto skipped = c.total > c.ready ? c.total - c.ready : 0;
        EXPECT_EQ(sheets::summary_sentence(c.ready, c.total, skipped, c.files, c.bytes, c.target),
                  std::make_pair(std::string(c.sentence), c.tone));
    }
}

TEST(DataWords, TheImportButton) {
    struct {
        ImportStatus status;
        bool previewing;
        std::size_t ready;
        bool blocked;
        char const* label;
        bool disabled;
    } const cases[] = {
        {status::Running{}, true, 3, true, "Importing\xE2\x80\xA6", true},
        {status::Idle{}, true, 3, false, "Previewing\xE2\x80\xA6", true},
        {status::Message{"Still finishing."}, false, 0, false, "Import", true},
        {status::Idle{}, false, 1, false, "Import 1 row", false},
        {status::Message{"Still finishing."}, false, 240, false, "Import 240 rows", false},
        {status::Idle{}, false, 4, true, "Import 4 rows", true},  // over 500 files
    };
    for (auto const& c : cases) {
        SingleImport single;
        single.status = c.status;
        single.previewing = c.previewing;
        single.preview.rows.resize(c.ready);
        if (c.blocked)
            single.preview.too_many_files = "This import refers to 501 files.";
        EXPECT_EQ(sheets::single_import_button(single), std::make_pair(std::string(c.label), c.disabled)) << c.label;
    }
}

TEST(DataWords, TheMatchingSummaryAndPlaceholders) {
    using M = ColumnMatch;
    std::vector<std::string> headers{"title", "Notes", "Extra"};
    EXPECT_EQ(sheets::matching_summary(headers, {M{"a", 0}, M{"b", 1}, M{"c", 2}}), "All file columns matched");
    EXPECT_EQ(sheets::matching_summary(headers, {M{"a", 0}, M{"b", 0}}), "Not imported: Notes, Extra");
    EXPECT_EQ(sheets::matching_summary({"a", "b", "c", "d", "e", "f"}, {M{"x", 0}}), "5 file columns not imported");
    EXPECT_EQ(sheets::placeholder_of(column("x", true)), "Leave empty");
    EXPECT_EQ(sheets::placeholder_of(column("x", true, true)), "Use default");
    EXPECT_EQ(sheets::placeholder_of(column("x")), "Choose a column\xE2\x80\xA6");
}

TEST(DataWords, WritableAppsAndTheFirstState) {
    auto s = schema();
    s.apps["hidden"] = "Hidden";
    s.tables.tables.push_back(table("hidden", "secret", {column("a")}));
    s.tables.tables.back().hidden = true;
    s.tables.tables.push_back(table("tasks", "Log", {column("a")}));
    s.tables.tables.back().access.write = zorv_data::access::Functions{};
    auto apps = writable_apps(s);
    ASSERT_EQ(apps.size(), 2u);
    EXPECT_EQ(apps[0].first, "notes");
    EXPECT_EQ(writable_tables_of(s, "tasks").size(), 1u);
    // A file that fits no table whole: the preferred app when it takes rows, else the first.
    auto file = csv("a.csv", "title,extra\nMilk,1\n");
    EXPECT_EQ(std::get<SingleImport>(build_single_import_preview("home", s, file, "tasks", {}, false)).app, "tasks");
    EXPECT_EQ(std::get<SingleImport>(build_single_import_preview("home", s, file, "hidden", {}, false)).app, "notes");
    auto nowhere = build_single_import_preview("home", ImportSchema{}, file, std::nullopt, {}, false);
    EXPECT_EQ(std::get<importing::Choosing>(nowhere).problem, "There are no tables you can import into in this space yet.");
}

// The app the window shows stays chosen, with its table whose columns are exactly the file's
// header over its first; only with no app shown that takes rows is every app's table that
// fits proposed.
TEST(DataWords, TheTableThatFitsTheFileIsProposed) {
    auto s = schema();
    s.apps["books"] = "Books";
    s.tables.tables.push_back(table("books", "loans", {column("who"), column("when")}));
    s.tables.tables.push_back(table("books", "shelf", {column("title"), column("author"), column("year", true)}));
    struct Case {
        char const* header;
        char const* prefer;
        char const* app;
        char const* table;
    } const cases[] = {
        {"Title,Author,Year", "books", "books", "shelf"},             // names as a spreadsheet writes them
        {"title", "notes", "notes", "notes"},                         // Tasks' Entries fits, Notes is shown
        {"title,body,due", "tasks", "tasks", "Entries"},
        {"title,author", "books", "books", "loans"},                  // a column left unfed: no fit
        {"Title,Author,Year", nullptr, "books", "shelf"},             // nothing shown: any app's fit
        {"id,title,author,year,addedBy", nullptr, "books", "shelf"},  // row ids and authors feed nothing
        {"title", nullptr, "tasks", "Entries"},
        {"title", "gone", "tasks", "Entries"},                        // the shown app takes no rows
        {"who", nullptr, "books", "loans"},                           // no fit anywhere: the first app's first
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.header);
        auto file = csv("a.csv", std::string(c.header) + "\n" + c.header + "\n");
        auto prefer = c.prefer ? std::optional<std::string>(c.prefer) : std::nullopt;
        auto const single = std::get<SingleImport>(build_single_import_preview("home", s, file, prefer, {}, false));
        EXPECT_EQ(single.app, c.app);
        EXPECT_EQ(single.table, c.table);
    }
}

// ---- the import sheet's states -------------------------------------------------------------

TEST(DataImport, OnlyTheNewestSchemaReadApplies) {
    // Close and reopen while the schema is read: the first read is dropped.
    Rig rig;
    rig.flows.show_import("home");
    rig.shell.hide_overlay();
    rig.flows.show_import("home");
    rig.give(rig.ops.schema, cloud::Answer<ImportSchema>(ImportSchema{}));
    EXPECT_TRUE(std::holds_alternative<importing::Loading>(rig.flows.importing));
    rig.give(rig.ops.schema, cloud::Answer<ImportSchema>(schema()));
    EXPECT_TRUE(std::holds_alternative<importing::Choosing>(rig.flows.importing));

    // The menu command again while the sheet shows: the second read applies (the sheet
    // doesn't stay on "Reading tables…").
    Rig again;
    again.flows.show_import("home");
    again.flows.show_import("home");
    again.give(again.ops.schema, cloud::Answer<ImportSchema>(schema()));
    again.give(again.ops.schema, cloud::Answer<ImportSchema>(schema()));
    EXPECT_TRUE(std::holds_alternative<importing::Choosing>(again.flows.importing));

    // A failed read tells the person's words; a failure with its own text is logged.
    Rig failing;
    failing.flows.show_import("home");
    failing.give(failing.ops.schema, cloud::Answer<ImportSchema>(tl::unexpected(cloud::failed("disk gone"))));
    EXPECT_TRUE(std::holds_alternative<importing::Failed>(failing.flows.importing));
    EXPECT_EQ(failing.ops.logged, std::vector<std::string>{"the space's tables weren't read for import"});
}

TEST(DataImport, TheWindowCountsTheStoreWorkUnderWay) {
    Rig rig;
    rig.flows.show_import("home");
    EXPECT_EQ(rig.shell.store_work.under_way(), 1u) << "the schema read is registered while it runs";
    auto held = rig.shell.track_store_work();
    EXPECT_EQ(rig.shell.store_work.under_way(), 2u);
    rig.give(rig.ops.schema, cloud::Answer<ImportSchema>(schema()));
    EXPECT_EQ(rig.shell.store_work.under_way(), 1u) << "its token went with its write-back";
    held.reset();
    EXPECT_EQ(rig.shell.store_work.under_way(), 0u);
}

TEST(DataImport, PickingReadingAndCancelling) {
    Rig rig;
    rig.open();
    rig.flows.pick_import_file("home");
    EXPECT_TRUE(std::get<importing::Choosing>(rig.flows.importing).picking);
    rig.flows.pick_import_file("home");
    EXPECT_EQ(rig.dialogs.shown, 1) << "one panel at a time from the file card";
    rig.dialogs.cancel();
    EXPECT_FALSE(std::get<importing::Choosing>(rig.flows.importing).picking);
    EXPECT_FALSE(std::get<importing::Choosing>(rig.flows.importing).problem);

    // A read that fails comes back as the card's problem.
    rig.flows.pick_import_file("home");
    rig.dialogs.answer({"/in/a.csv", "/in/b.csv"});
    EXPECT_EQ(rig.ops.log.back(), "read home /in/b.csv") << "the last path is the file";
    rig.give(rig.ops.read, ReadAnswer(tl::unexpected(std::string("Too large."))));
    EXPECT_EQ(std::get<importing::Choosing>(rig.flows.importing).problem, "Too large.");

    rig.pick_csv("title,body,Extra\nMilk,two,x\nBread,,y\n");
    ASSERT_EQ(rig.state(), 3u);
    EXPECT_EQ(rig.single().app, "notes");
    EXPECT_EQ(rig.single().preview.rows.size(), 2u);
    EXPECT_TRUE(rig.single().request_id.starts_with("imp-"));

    // Cancelling from a preview leaves it as it is.
    auto request = rig.single().request_id;
    rig.flows.pick_import_file("home");
    rig.dialogs.cancel();
    rig.settle();
    EXPECT_EQ(rig.single().request_id, request);
}

TEST(DataImport, StaleReadsAreDropped) {
    // Two files picked from a preview while the first is read: only the second applies.
    Rig rig;
    rig.open();
    rig.pick_csv("title\nOne\n");
    rig.flows.pick_import_file("home");
    rig.dialogs.answer({"/in/first.csv"});
    rig.flows.pick_import_file("home");
    rig.dialogs.answer({"/in/second.csv"});
    rig.give(rig.ops.read, ReadAnswer(csv("first.csv", "title\nA\nB\n")));
    rig.give(rig.ops.read, ReadAnswer(csv("second.csv", "title\nC\n")));
    ASSERT_EQ(rig.ops.builds.size(), 3u);
    auto const& first = rig.ops.builds[1];
    rig.give(rig.ops.built, build_single_import_preview(first.space, first.schema, first.read, first.prefer, {}, false));
    EXPECT_EQ(rig.single().file_name, "notes.csv") << "the first file's state is stale";
    rig.build();
    EXPECT_EQ(rig.single().file_name, "second.csv");

    // A column changed while a new file is read: the read is stale, the recomputed preview of
    // the old file applies.
    Rig column;
    column.open();
    column.pick_csv("title,body\nMilk,x\n");
    column.flows.pick_import_file("home");
    column.dialogs.answer({"/in/other.csv"});
    column.flows.choose_import_column("body", "");
    EXPECT_TRUE(column.single().previewing);
    column.give(column.ops.read, ReadAnswer(csv("other.csv", "title\nZ\n")));
    column.build();
    EXPECT_EQ(column.single().file_name, "notes.csv");
    column.recompute();
    EXPECT_FALSE(column.single().previewing);
    EXPECT_EQ(column.single().matches[1].source, std::nullopt);

    // A read for a sheet that closed and opened for another space is dropped.
    Rig other;
    other.open();
    other.flows.pick_import_file("home");
    other.dialogs.answer({"/in/x.csv"});
    other.open("team");
    other.give(other.ops.read, ReadAnswer(tl::unexpected(std::string("No."))));
    EXPECT_FALSE(std::get<importing::Choosing>(other.flows.importing).problem);
}

TEST(DataImport, ChoicesRematchAndRenewTheRequest) {
    Rig rig;
    rig.open();
    rig.pick_csv("title,body\nMilk,x\n");
    auto request = rig.single().request_id;
    rig.flows.show_all_problems();
    EXPECT_TRUE(rig.single().all_problems);
    rig.flows.choose_import_column("nothing", "+1");
    EXPECT_NE(rig.single().request_id, request) << "a change of choice renews the id even when no match changed";
    EXPECT_FALSE(rig.single().all_problems);
    rig.recompute();
    rig.flows.choose_import_app("tasks");
    EXPECT_EQ(rig.single().table, "Entries");
    EXPECT_EQ(rig.single().matches.size(), 1u);
    rig.recompute();
    EXPECT_EQ(rig.single().preview.rows.size(), 1u);
    auto inputs = rig.ops.inputs.size();
    rig.flows.choose_import_app("tasks");
    rig.flows.choose_import_app("nothing");
    rig.flows.choose_import_table("missing");
    EXPECT_EQ(rig.ops.inputs.size(), inputs) << "nothing changed, nothing recomputed";
}

TEST(DataImport, ExportTablesAreToggledAndCounted) {
    ExportImport e;
    auto ready = [](std::string app, std::size_t rows, std::map<std::string, std::uint64_t> files) {
        TablePreview p;
        p.app = std::move(app);
        p.table = "t";
        p.rows.resize(rows);
        p.files = std::move(files);
        return zorv_data::import::preview::ExportTablePreview{p.app, "t", zorv_data::import::preview::export_state::Ready{p}, rows};
    };
    e.preview.tables = {ready("notes", 2, {{"hash:a", 10}}), ready("tasks", 3, {{"hash:a", 10}, {"hash:b", 5}}),
                        {"x", "y", zorv_data::import::preview::export_state::Skipped{"No table."}, 4}};
    EXPECT_EQ(e.ready_rows(), 5u);
    auto a = e.attachments();
    EXPECT_EQ(a.count, 2u) << "a file two tables refer to counts once";
    EXPECT_EQ(a.bytes, 15u);
    EXPECT_FALSE(a.refusal);
    e.left_out = {0, 1};
    EXPECT_EQ(e.attachments().count, 0u);
    EXPECT_EQ(e.ready_rows(), 0u);

    Rig rig;
    rig.open();
    rig.flows.pick_import_file("home");
    rig.dialogs.answer({"/in/export.json"});
    zorv_data::import::parse::Export source;
    rig.give(rig.ops.read, ReadAnswer(live::safety::ImportFile{"export.json", std::filesystem::path("/in"), source, {}}));
    e.left_out.clear();
    rig.give(rig.ops.export_preview, zorv_core::Result<ExportPreview, std::string>(e.preview));
    auto& shown = std::get<ExportImport>(rig.flows.importing);
    auto request = shown.request_id;
    rig.flows.toggle_import_export_table(1, false);
    rig.flows.toggle_import_export_table(1, false);
    EXPECT_EQ(shown.left_out, std::set<std::size_t>{1});
    EXPECT_NE(shown.request_id, request);
    rig.flows.toggle_import_export_table(0, true);
    EXPECT_EQ(shown.left_out, std::set<std::size_t>{1});
}

// ---- running and undoing -------------------------------------------------------------------

Imported imported(std::uint64_t rows, std::uint64_t files = 0, std::uint64_t commit = 41) { return {{commit}, 1, rows, files}; }
using ImportAnswer = zorv_core::Result<Imported, zorv_host::exports::ImportProblem>;
// An import whose outcome is not known: the connection was cut while it ran.
ImportAnswer cut_off() { return ImportAnswer(tl::unexpected(zorv_host::exports::ImportProblem(zorv_core::Error::failed("cut")))); }

// Opens the sheet on a CSV of one row and confirms its import; the request id it was sent with.
std::string confirm_one_row(Rig& rig) {
    rig.open();
    rig.pick_csv("title\nA\n");
    rig.flows.confirm_import("home");
    return rig.ops.requests.back();
}

TEST(DataImport, ASuccessfulImportClosesTheSheetAndOffersUndo) {
    Rig rig;
    rig.open();
    rig.pick_csv("title\nA\nB\nC\n");  // the columns of Tasks' table, proposed over Notes'
    rig.flows.confirm_import("home");
    EXPECT_TRUE(running(rig.single().status));
    EXPECT_EQ(rig.ops.log.back(), "import home Import 3 rows into Tasks (Entries)");
    EXPECT_EQ(rig.flows.runs.running->run, rig.shell.import_generation);
    // Confirming again while it runs says so.
    rig.flows.confirm_import("home");
    EXPECT_EQ(rig.ops.requests.size(), 1u);
    EXPECT_EQ(rig.single().status,
              ImportStatus(status::Message{"An import into Home is still finishing. Wait a moment before starting another."}));
    rig.give(rig.ops.imported, ImportAnswer(imported(3)));
    EXPECT_FALSE(rig.shell.overlay);
    EXPECT_TRUE(std::holds_alternative<importing::Loading>(rig.flows.importing)) << "the closed sheet lets the rows go";
    ASSERT_TRUE(rig.shell.notice);
    EXPECT_EQ(rig.shell.notice->text, "Imported 3 rows into Tasks (Entries) in Home.");
    EXPECT_EQ(rig.shell.notice->undo, (shell::UndoOffer{"home", 41, false}));
    EXPECT_EQ(rig.ops.refreshes, 1);

    rig.flows.undo_import("home", 41);
    rig.flows.undo_import("home", 41);
    EXPECT_EQ(rig.ops.undone.calls, 1) << "a second Undo waits for the first";
    rig.give(rig.ops.undone, zorv_core::Result<void, zorv_host::turns::UndoFailure>(
                                 tl::unexpected(zorv_host::turns::UndoFailure{zorv_host::turns::undo_failure::Failed{"locked"}})));
    EXPECT_EQ(rig.shell.notice->text, "Couldn't undo the import just now. Try again in a moment.");
    EXPECT_EQ(rig.shell.notice->undo, (shell::UndoOffer{"home", 41, false}));
    EXPECT_EQ(rig.ops.logged.back(), "the import wasn't undone");
    rig.flows.undo_import("home", 41);
    rig.give(rig.ops.undone, zorv_core::Result<void, zorv_host::turns::UndoFailure>());
    EXPECT_EQ(rig.shell.notice->text, "Undid the import.");
    EXPECT_TRUE(rig.shell.notice->success);
    EXPECT_FALSE(rig.shell.notice->undo);
    EXPECT_EQ(rig.ops.refreshes, 2);
}

TEST(DataImport, AnUncertainOutcomeKeepsTheRequestIdAndRetries) {
    Rig rig;
    auto const request = confirm_one_row(rig);
    rig.give(rig.ops.imported, cut_off());
    ASSERT_TRUE(std::holds_alternative<status::Message>(rig.single().status));
    EXPECT_EQ(rig.single().request_id, request);
    EXPECT_EQ(rig.ops.logged.back(), "the data wasn't imported");
    rig.flows.confirm_import("home");
    EXPECT_EQ(rig.ops.requests.back(), request) << "confirming again sends the same id";

    // Reopened during the run: the outcome goes to the notice, which offers Retry.
    rig.flows.show_import("home");
    rig.give(rig.ops.schema, cloud::Answer<ImportSchema>(schema()));
    rig.give(rig.ops.imported, cut_off());
    ASSERT_TRUE(rig.shell.notice);
    EXPECT_TRUE(rig.shell.notice->text.starts_with("Couldn't confirm the import into Home. "));
    ASSERT_TRUE(rig.shell.notice->retry);
    EXPECT_EQ(rig.shell.notice->retry->request, request);
    auto before = rig.shell.import_generation;
    rig.flows.retry_import(request);
    EXPECT_EQ(rig.ops.requests.back(), request);
    EXPECT_GT(rig.flows.runs.running->run, before);
    EXPECT_TRUE(rig.shell.notice->retry->busy);
    rig.flows.retry_import(request);
    EXPECT_TRUE(rig.shell.notice->retry->busy) << "it runs under that id";
    // The sheet is open on its file card, without a preview: the outcome goes to the notice.
    rig.give(rig.ops.imported, cut_off());
    EXPECT_FALSE(rig.shell.notice->retry->busy);
    // A retry of what no longer waits leaves the offer usable.
    rig.shell.notice->retry->busy = true;  // as the notice bar marks it
    rig.flows.runs.waiting.reset();
    rig.flows.retry_import(request);
    EXPECT_FALSE(rig.shell.notice->retry->busy);

    // A refusal is definite: the preview gets a new id.
    Rig refused;
    auto const first = confirm_one_row(refused);
    refused.give(refused.ops.imported, ImportAnswer(tl::unexpected(zorv_host::exports::ImportProblem(
                                           zorv_host::exports::ImportRefused{"Not allowed."}))));
    EXPECT_EQ(std::get<status::Message>(refused.single().status).text, "Not allowed.");
    EXPECT_NE(refused.single().request_id, first);
}

TEST(DataImport, ARepickOfARunningImportTakesItsRequestId) {
    Rig rig;
    auto const request = confirm_one_row(rig);
    rig.give(rig.ops.imported, cut_off());
    rig.flows.pick_import_file("home");
    rig.dialogs.answer({"/in/notes.csv"});
    rig.give(rig.ops.read, ReadAnswer(csv("notes.csv", "title\nA\n")));
    rig.build();
    EXPECT_EQ(rig.single().request_id, request) << "the same file, space and rows wait to be tried again";
}

// ---- export --------------------------------------------------------------------------------

std::pair<Exported, std::filesystem::path> an_export(std::size_t tables, std::size_t files) {
    Exported e;
    for (std::size_t i = 0; i < tables; ++i) {
        zorv_data::exports::ExportedTable t;
        t.rows.push_back(zorv_core::json::Object{});
        e.tables.push_back(t);
    }
    e.files.resize(files);
    return {e, "/out/Home data"};
}
using ExportAnswer = cloud::Answer<std::pair<Exported, std::filesystem::path>>;

TEST(DataExport, MeasuresFollowTheChoice) {
    Rig rig;
    rig.flows.show_export("home");
    EXPECT_EQ(rig.ops.log.back(), "measure home notes,tasks") << "the official app is not offered";
    rig.flows.leave_out_of_export("home", "tasks", false);
    EXPECT_EQ(rig.ops.log.back(), "measure home notes");
    rig.give(rig.ops.held, cloud::Answer<zorv_data::exports::FilesHeld>(zorv_data::exports::FilesHeld{1, 2048}));
    auto const& home = *rig.shell.data.workspace.find("home");
    EXPECT_FALSE(measure_current(home, rig.flows.exporting)) << "the answer was for both apps";
    rig.give(rig.ops.held, cloud::Answer<zorv_data::exports::FilesHeld>(zorv_data::exports::FilesHeld{1, 2048}));
    EXPECT_TRUE(measure_current(home, rig.flows.exporting));
    EXPECT_EQ(rig.flows.exporting.measured->second.bytes, 2048u);
    rig.flows.leave_out_of_export("home", "notes", false);
    EXPECT_TRUE(chosen_apps(home, rig.flows.exporting).empty());
    rig.flows.export_space("home");
    EXPECT_EQ(rig.dialogs.shown, 0) << "nothing chosen, nothing to export";
}

TEST(DataExport, AFinishedExportClosesOnlyItsOwnSheet) {
    Rig rig;
    rig.flows.show_export("home");
    rig.flows.export_space("home");
    EXPECT_TRUE(rig.flows.export_running);
    rig.dialogs.cancel();
    EXPECT_FALSE(rig.flows.export_running);
    EXPECT_TRUE(std::holds_alternative<export_status::Idle>(rig.flows.exporting.status));

    rig.flows.export_space("home");
    rig.dialogs.answer({"/out"});
    EXPECT_EQ(rig.ops.log.back(), "export home 2 files /out");
    // Reopening the sheet keeps the running export: a second can't start beside it.
    rig.flows.show_export("home");
    rig.flows.export_space("home");
    EXPECT_EQ(rig.dialogs.shown, 2);
    // Another sheet took the slot: it stays, and the notice tells the outcome.
    rig.shell.show(ov::Invite{"home"});
    rig.give(rig.ops.exported, ExportAnswer(an_export(1, 0)));
    EXPECT_TRUE(shell::holds<ov::Invite>(rig.shell.overlay));
    ASSERT_TRUE(rig.shell.notice);
    EXPECT_EQ(rig.shell.notice->text, "Exported 1 table with 1 row to /out/Home data.");
    EXPECT_TRUE(rig.shell.notice->success) << "a done export is told as a success";
    EXPECT_FALSE(rig.flows.export_running);

    rig.flows.show_export("home");
    rig.flows.export_space("home");
    rig.dialogs.answer({"/out"});
    rig.give(rig.ops.exported, ExportAnswer(an_export(2, 2)));
    EXPECT_FALSE(rig.shell.overlay);
    EXPECT_EQ(rig.shell.notice->text, "Exported 2 tables with 2 rows and 2 files to /out/Home data.");

    rig.flows.show_export("home");
    rig.flows.export_space("home");
    rig.dialogs.answer({"/out"});
    rig.give(rig.ops.exported, ExportAnswer(tl::unexpected(cloud::failed("disk full"))));
    EXPECT_TRUE(std::holds_alternative<export_status::Failed>(rig.flows.exporting.status));
    EXPECT_EQ(rig.ops.logged.back(), "the space's data wasn't exported");
}

// ---- the activity log ----------------------------------------------------------------------

std::vector<AuditEntry> entries(std::size_t n) {
    std::vector<AuditEntry> list(n);
    for (std::size_t i = 0; i < n; ++i)
        list[i].seq = i + 1;
    return list;
}
using LogAnswer = cloud::Answer<std::vector<AuditEntry>>;

TEST(DataActivityLog, AReadAppliesOnlyToItsOwnSpacesSheet) {
    Rig rig;
    rig.flows.show_activity_log("home");
    rig.flows.show_activity_log("team");
    rig.give(rig.ops.audit, LogAnswer(entries(3)));
    EXPECT_TRUE(std::holds_alternative<logged::Reading>(rig.flows.logged)) << "home's read doesn't show under Team";
    rig.flows.save_activity_log("team");
    EXPECT_EQ(rig.dialogs.shown, 0);
    rig.give(rig.ops.audit, LogAnswer(entries(1)));
    ASSERT_TRUE(std::holds_alternative<logged::Read>(rig.flows.logged));
    EXPECT_EQ(std::get<logged::Read>(rig.flows.logged).entries.size(), 1u);

    // Reopened for the same space: only the newest read counts.
    rig.flows.show_activity_log("team");
    rig.flows.show_activity_log("team");
    rig.give(rig.ops.audit, LogAnswer(tl::unexpected(cloud::failed("gone"))));
    EXPECT_TRUE(std::holds_alternative<logged::Reading>(rig.flows.logged));
    rig.give(rig.ops.audit, LogAnswer(tl::unexpected(cloud::failed("gone"))));
    EXPECT_TRUE(std::holds_alternative<logged::Failed>(rig.flows.logged));
}

TEST(DataActivityLog, Saving) {
    Rig rig;
    rig.flows.show_activity_log("home");
    rig.give(rig.ops.audit, LogAnswer(entries(2)));
    rig.flows.save_activity_log("home");
    ASSERT_EQ(rig.dialogs.waiting.size(), 1u);
    EXPECT_EQ(rig.dialogs.waiting.front().suggested, "Home activity log.csv");
    EXPECT_EQ(rig.dialogs.waiting.front().folder, "/home/u/Downloads");
    rig.flows.save_activity_log("home");
    EXPECT_EQ(rig.dialogs.shown, 1) << "one save at a time";
    rig.dialogs.answer({"/nowhere/log.csv"});
    EXPECT_EQ(rig.ops.log.back(), "save /nowhere/log.csv 2");
    rig.give(rig.ops.saved, zorv_core::Result<void>(tl::unexpected(zorv_core::Error::failed("read-only"))));
    EXPECT_EQ(rig.flows.log_save, (LogSave(log_save::Problem{"The activity log couldn't be saved there. Pick another place."})));
    EXPECT_EQ(rig.ops.logged.back(), "the activity log wasn't saved");
    rig.flows.save_activity_log("home");
    rig.dialogs.answer({"/tmp/log.csv"});
    rig.give(rig.ops.saved, zorv_core::Result<void>());
    EXPECT_FALSE(rig.flows.log_save);
    EXPECT_EQ(rig.shell.notice->text, "Saved the activity log of Home as " + shown_path("/tmp/log.csv") + ".");
    rig.flows.save_activity_log("home");
    rig.dialogs.cancel();
    EXPECT_FALSE(rig.flows.log_save);
}

// ---- the sheets on the headless host -------------------------------------------------------

struct Drawn {
    gui::headless::Host host;
    std::unique_ptr<gui::headless::TestWindow> window;
    explicit Drawn(Rig& rig, gui::Size size = {1280, 900}) {
        host.app().global<shell::DataFlowsOf>().flows = &rig.flows;
        window = host.open(size, [&rig](gui::Window& w, gui::App& app) { return shell::render(rig.shell, w, app); });
        window->run_until_idle();
    }
    void again() {
        window->window().refresh();
        window->run_until_idle();
    }
    bool has(std::string const& id) const { return window->bounds(id).has_value(); }
    gui::Bounds at(std::string const& id) const { return window->bounds(id).value_or(gui::Bounds{}); }
    // Scrolls the list `id` to its end, whose lines are built only there.
    void to_end(std::string const& id) {
        auto list = at(id);
        for (int i = 0; i < 3; ++i) {
            window->scroll({list.left() + 20, list.top() + 20}, {0, -1'000'000});
            again();
        }
    }
    float width(std::string const& id) const { return at(id).size.width; }
    float height(std::string const& id) const { return at(id).size.height; }
    // The ASCII words drawn, run after run (the monospace shaper's glyph ids are the scalars).
    std::string words() const {
        std::string out;
        for (auto const* run : window->display_list().all<gui::GlyphRunPrimitive>()) {
            for (auto const& glyph : run->glyphs)
                out += glyph.id < 128 ? static_cast<char>(glyph.id) : '?';
            out += ' ';
        }
        return out;
    }
};

// An MCP client's every read is an entry, so a log runs to thousands: a frame builds the
// rows in view, and the whole log can still be scrolled to its oldest entry.
TEST(DataActivityLog, ALongLogBuildsTheRowsInView) {
    Rig rig;
    rig.flows.show_activity_log("home");
    rig.give(rig.ops.audit, LogAnswer(entries(10'000)));
    Drawn drawn(rig);
    ASSERT_TRUE(drawn.has("activity-log-entry-0"));
    EXPECT_FLOAT_EQ(drawn.height("activity-log-entries"), sheets::entries_height);
    EXPECT_FALSE(drawn.has("activity-log-entry-5000"));
    EXPECT_FALSE(drawn.has("activity-log-entry-9999"));
    auto list = drawn.at("activity-log-entries");
    for (int i = 0; i < 40 && !drawn.has("activity-log-entry-9999"); ++i) {
        drawn.window->scroll({list.left() + 20, list.top() + 40}, {0, -1'000'000});
        drawn.again();
    }
    ASSERT_TRUE(drawn.has("activity-log-entry-9999")) << "the oldest entry is reached";
    auto oldest = drawn.at("activity-log-entry-9999");
    EXPECT_NEAR(oldest.bottom(), list.bottom(), 2) << "it ends the list";
    EXPECT_FALSE(drawn.has("activity-log-entry-0"));
}

// A schema whose notes table has many columns, one of them a number, so rows can fail.
ImportSchema wide_schema(std::size_t columns) {
    auto s = schema();
    auto& notes = s.tables.tables[0];
    notes.columns.clear();
    for (std::size_t i = 0; i < columns; ++i)
        notes.columns.push_back(column("c" + std::to_string(i), i > 0));
    auto count = column("count", true);
    count.kind = catalog::ColumnKind{catalog::KindType::Integer, ""};
    notes.columns.push_back(count);
    return s;
}

std::string wide_csv(std::size_t columns, std::size_t rows, std::size_t bad) {
    std::string text;
    for (std::size_t i = 0; i < columns; ++i)
        text += "c" + std::to_string(i) + ",";
    text += "count\n";
    for (std::size_t r = 0; r < rows; ++r) {
        for (std::size_t i = 0; i < columns; ++i)
            text += "v" + std::to_string(r) + "-" + std::to_string(i) + ",";
        text += r < bad ? "many\n" : std::to_string(r) + "\n";
    }
    return text;
}

TEST(DataSheets, WidthsFollowTheState) {
    Rig rig;
    rig.flows.show_import("home");
    Drawn drawn(rig);
    EXPECT_FLOAT_EQ(drawn.width("import-sheet"), sheets::loading_width);
    EXPECT_TRUE(drawn.has("import-reading"));
    rig.give(rig.ops.schema, cloud::Answer<ImportSchema>(schema()));
    drawn.again();
    EXPECT_FLOAT_EQ(drawn.width("import-sheet"), sheets::choosing_width);
    // The programs it names are ones this computer has.
    EXPECT_NE(drawn.words().find("LibreOffice"), std::string::npos) << drawn.words();
    EXPECT_EQ(drawn.words().find("Numbers"), std::string::npos) << drawn.words();
    EXPECT_TRUE(drawn.window->click_element("import-choose-file"));
    EXPECT_EQ(rig.dialogs.shown, 1);
    drawn.again();
    EXPECT_TRUE(drawn.window->click_element("import-choose-file"));
    EXPECT_EQ(rig.dialogs.shown, 1) << "\"Opening…\" can't be pressed again";
    rig.dialogs.answer({"/in/notes.csv"});
    rig.give(rig.ops.read, ReadAnswer(csv("notes.csv", "title\nMilk\n")));
    rig.build();
    drawn.again();
    EXPECT_FLOAT_EQ(drawn.width("import-sheet"), sheets::preview_width);
    EXPECT_TRUE(drawn.window->click_element("import-confirm"));
    EXPECT_EQ(rig.ops.log.back(), "import home Import 1 row into Tasks (Entries)");

    Rig empty;
    auto nothing = schema();
    for (auto& t : nothing.tables.tables)
        t.access.write = zorv_data::access::Functions{};
    empty.open("home", nothing);
    Drawn none(empty);
    EXPECT_FALSE(none.has("import-choose-file"));
    EXPECT_TRUE(none.has("import-nowhere"));

    Rig log;
    log.flows.show_activity_log("home");
    log.give(log.ops.audit, cloud::Answer<std::vector<AuditEntry>>(std::vector<AuditEntry>{}));
    Drawn logged_sheet(log);
    EXPECT_FLOAT_EQ(logged_sheet.width("activity-log-sheet"), sheets::log_width);
    EXPECT_TRUE(logged_sheet.has("activity-log-save"));

    Rig exporting;
    exporting.flows.show_export("home");
    Drawn export_sheet(exporting);
    EXPECT_FLOAT_EQ(export_sheet.width("export-sheet"), sheets::export_width);
    EXPECT_TRUE(export_sheet.has("export-app-1"));
    EXPECT_FALSE(export_sheet.has("export-app-2")) << "the official app is not offered";
    EXPECT_FALSE(export_sheet.has("export-size"));
}

TEST(DataSheets, TheMatchingListSamplesAndProblems) {
    Rig rig;
    rig.open("home", wide_schema(8));
    rig.pick_csv(wide_csv(8, 40, 33));
    Drawn drawn(rig);
    // Nine visible columns: the matching list scrolls at 148 px.
    EXPECT_FLOAT_EQ(drawn.height("import-columns"), sheets::columns_height);
    EXPECT_TRUE(drawn.has("import-match-8"));
    EXPECT_FLOAT_EQ(drawn.width("import-match-0"), 220);
    // The sample table: a 28 px number cell and five columns sharing the rest.
    EXPECT_FLOAT_EQ(drawn.width("import-samples-hash"), 28);
    EXPECT_TRUE(drawn.has("import-samples-column-4"));
    EXPECT_FALSE(drawn.has("import-samples-column-5"));
    auto first = drawn.width("import-samples-column-0");
    EXPECT_GT(first, 50);
    for (int i = 1; i < 5; ++i)
        EXPECT_NEAR(drawn.width("import-samples-column-" + std::to_string(i)), first, 0.5f);
    EXPECT_TRUE(drawn.has("import-sample-4"));
    EXPECT_FALSE(drawn.has("import-sample-5"));
    // 33 problems: 30 lines in a list of 112 px, then the footer.
    EXPECT_FLOAT_EQ(drawn.height("import-problems"), sheets::problems_height);
    drawn.to_end("import-problems");
    EXPECT_TRUE(drawn.has("import-problem-29"));
    EXPECT_FALSE(drawn.has("import-problem-30"));
    EXPECT_TRUE(drawn.has("import-problems-more"));
    EXPECT_TRUE(drawn.window->click_element("import-problems-show-all"));
    drawn.again();
    drawn.to_end("import-problems");
    EXPECT_TRUE(drawn.has("import-problem-32"));
    EXPECT_FALSE(drawn.has("import-problems-more"));
    EXPECT_EQ(sheets::single_import_button(rig.single()), std::make_pair(std::string("Import 7 rows"), false));

    // Exactly 30 problems: every line shows and there is no footer.
    Rig thirty;
    thirty.open("home", wide_schema(8));
    thirty.pick_csv(wide_csv(8, 40, 30));
    Drawn all(thirty);
    all.to_end("import-problems");
    EXPECT_TRUE(all.has("import-problem-29"));
    EXPECT_FALSE(all.has("import-problems-more"));
}

// A file put into the wrong table fails on every row: once "Show all" is pressed, a frame
// builds the problem lines in view, and the list still scrolls to its last line.
TEST(DataSheets, AllTheProblemsOfALongFileScroll) {
    Rig rig;
    rig.open("home", wide_schema(3));
    rig.pick_csv(wide_csv(3, 10'000, 10'000));
    rig.flows.show_all_problems();
    Drawn drawn(rig);
    ASSERT_EQ(rig.single().preview.problems.size(), 10'000u);
    ASSERT_TRUE(drawn.has("import-problem-0"));
    EXPECT_FLOAT_EQ(drawn.height("import-problems"), sheets::problems_height);
    EXPECT_FALSE(drawn.has("import-problem-5000"));
    auto list = drawn.at("import-problems");
    for (int i = 0; i < 40 && !drawn.has("import-problem-9999"); ++i) {
        drawn.window->scroll({list.left() + 20, list.top() + 20}, {0, -1'000'000});
        drawn.again();
    }
    ASSERT_TRUE(drawn.has("import-problem-9999")) << "the last line is reached";
    EXPECT_NEAR(drawn.at("import-problem-9999").bottom(), list.bottom(), 2) << "it ends the list";
    EXPECT_FALSE(drawn.has("import-problem-0"));
}

TEST(DataSheets, TheExportPreviewListsEveryTable) {
    Rig rig;
    rig.open();
    rig.flows.pick_import_file("home");
    rig.dialogs.answer({"/in/export.json"});
    rig.give(rig.ops.read,
             ReadAnswer(live::safety::ImportFile{"export.json", std::filesystem::path("/in"), zorv_data::import::parse::Export{}, {}}));
    ExportPreview preview;
    preview.space = "Old home";
    preview.tables.push_back({"x", "gone", zorv_data::import::preview::export_state::Skipped{"This space has no table."}, 2});
    for (int i = 0; i < 8; ++i) {
        TablePreview p;
        p.app = "notes";
        p.table = "notes";
        p.rows.resize(3);
        p.source_rows = 4;
        p.samples = {{{"Milk"}, 1}};
        p.columns = {"title"};
        p.problems = {{"title", "Too long.", 4}};
        preview.tables.push_back({"notes", "notes", zorv_data::import::preview::export_state::Ready{p}, 4});
    }
    rig.give(rig.ops.export_preview, zorv_core::Result<ExportPreview, std::string>(preview));
    Drawn drawn(rig, {1280, 1200});
    EXPECT_FLOAT_EQ(drawn.width("import-sheet"), sheets::preview_width);
    EXPECT_FLOAT_EQ(drawn.height("import-export-tables"), sheets::tables_height);
    EXPECT_FALSE(drawn.has("import-export-table-0")) << "a skipped table has no checkbox";
    EXPECT_TRUE(drawn.has("import-export-table-1"));
    EXPECT_TRUE(drawn.window->click_element("import-export-table-1"));
    EXPECT_EQ(std::get<ExportImport>(rig.flows.importing).left_out, std::set<std::size_t>{1});
}


// A cloud space's sheet opens like one here: its schema is the live state's, the first
// preview and every recomputation convert cells as for the cloud, and the run, its notice
// and its Undo name that space.
TEST(DataImport, ACloudSpaceTakesRowsThroughTheSheet) {
    Rig rig;
    rig.open("team");
    Drawn drawn(rig);
    EXPECT_FLOAT_EQ(drawn.width("import-sheet"), sheets::choosing_width);
    ASSERT_TRUE(drawn.window->click_element("import-choose-file"));
    rig.dialogs.answer({"/in/notes.csv"});
    rig.give(rig.ops.read, ReadAnswer(csv("notes.csv", "title,body\nMilk,x\nBread,\n")));
    ASSERT_EQ(rig.ops.log.back(), "read team /in/notes.csv");
    ASSERT_TRUE(rig.ops.builds.back().cloud);
    rig.build();
    ASSERT_EQ(rig.state(), 3u);
    EXPECT_TRUE(rig.single().cloud);
    rig.flows.choose_import_column("body", "");
    ASSERT_TRUE(rig.ops.inputs.back().cloud);
    rig.recompute();
    drawn.again();
    EXPECT_FLOAT_EQ(drawn.width("import-sheet"), sheets::preview_width);
    ASSERT_TRUE(drawn.window->click_element("import-confirm"));
    EXPECT_EQ(rig.ops.log.back(), "import team Import 2 rows into Notes");
    rig.give(rig.ops.imported, ImportAnswer(imported(2, 0, 7)));
    EXPECT_FALSE(rig.shell.overlay);
    ASSERT_TRUE(rig.shell.notice);
    EXPECT_EQ(rig.shell.notice->text, "Imported 2 rows into Notes in Team.");
    rig.flows.undo_import("team", 7);
    EXPECT_EQ(rig.ops.log.back(), "undo team 7");
}

// ---- pictures ------------------------------------------------------------------------------

// The preview with ready rows and three that don't fit, the preview of an export with a
// skipped table and a notice about ids, and a log whose chain is broken.
TEST(DataSheetsGolden, PreviewExportPreviewAndBrokenLog) {
    setenv("TZ", "UTC", 1);  // the log's times, before the window's zone is first read
    {
        Rig rig;
        rig.open("home", wide_schema(3));
        rig.pick_csv(wide_csv(3, 8, 3));
        Drawn drawn(rig, {900, 900});
        zorv_fixtures::expect_golden_png(drawn.window->raster(), "app/dataflows/single_preview.png");
    }
    {
        Rig rig;
        rig.open();
        rig.flows.pick_import_file("home");
        rig.dialogs.answer({"/in/export.json"});
        rig.give(rig.ops.read,
                 ReadAnswer(live::safety::ImportFile{"Home data.json", std::filesystem::path("/in"), zorv_data::import::parse::Export{}, {}}));
        ExportPreview preview;
        preview.space = "Old home";
        preview.tables.push_back({"x", "gone", zorv_data::import::preview::export_state::Skipped{"This space has no table \u201Cgone\u201D in \u201Cx\u201D."}, 2});
        TablePreview notes;
        notes.app = "notes";
        notes.table = "notes";
        notes.columns = {"title", "body", "due"};
        notes.rows.resize(3);
        notes.source_rows = 4;
        notes.samples = {{{"Milk", "two litres", "Default"}, 1}, {{"Bread", "\u2014", "Default"}, 2}, {{"Eggs", "\u2014", "Default"}, 3}};
        notes.problems = {{"title", "title is required, and this row leaves it empty.", 4}};
        notes.id_notice = "notes already has rows with some of these IDs, so imported rows will get new IDs and links between rows may not match.";
        preview.tables.push_back({"notes", "notes", zorv_data::import::preview::export_state::Ready{notes}, 4});
        rig.give(rig.ops.export_preview, zorv_core::Result<ExportPreview, std::string>(preview));
        Drawn drawn(rig, {900, 900});
        zorv_fixtures::expect_golden_png(drawn.window->raster(), "app/dataflows/export_preview.png");
    }
    {
        Rig rig;
        rig.flows.show_activity_log("home");
        std::vector<AuditEntry> log(3);
        std::uint64_t const seqs[] = {1, 2, 4};  // the third entry was taken out
        for (std::size_t i = 0; i < log.size(); ++i) {
            log[i].seq = seqs[i];
            log[i].at_ms = 1796205600000 + static_cast<std::int64_t>(i) * 3600000;  // December 2026, from 10:00 UTC
            log[i].who = {"m1", "Ada"};
            log[i].device = "laptop";
            log[i].hash = std::string(64, 'a');
        }
        log[0].what = zorv_data::audit::event::SpaceMade{};
        log[1].what = zorv_data::audit::event::Imported{{{"notes/notes", 12}}, 1};
        log[2].what = zorv_data::audit::event::Exported{{{"notes/notes", 12}}, 0};
        rig.give(rig.ops.audit, LogAnswer(log));
        Drawn drawn(rig, {900, 700});
        EXPECT_TRUE(drawn.has("activity-log-broken"));
        zorv_fixtures::expect_golden_png(drawn.window->raster(), "app/dataflows/activity_log_broken.png");
    }
}

}
}
