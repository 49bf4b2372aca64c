// The data flows end to end over the real live state and space host on a temp root: a CSV
// chosen through the fake dialog, a column matched by hand, imported and undone; the space
// exported into a folder and the activity log saved, both read back by python3.
#include "app/dataflows/data_flows.h"

#include "app/live/live.h"
#include "app/live/pool_asio.h"
#include "app/live_opening.h"
#include "app/secrets/memory.h"
#include "app/shell/chrome_answers.h"
#include "app/shell/shell.h"
#include "dataflows_fake.h"
#include "fixtures/notes_app.h"
#include "store_fixture.h"

#include "data/audit/audited.h"
#include "data/store/store.h"
#include "host/space/inner.h"
#include "host/space/person.h"
#include "host/space/sources.h"
#include "runtime/compile/service.h"

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
namespace live = zorv_mac::live;
namespace catalog = zorv_data::catalog;
namespace df = zorv_mac::dataflows;

// Drops whatever the shell asks of the outside, so these tests see only the shell's own state,
// such as its overlay and notice.
struct Quiet final : zorv_mac::shell::Outside {
    void ask(zorv_mac::shell::Ask) override {}
};

// Members are destroyed in reverse order, so flows goes before the dialogs, ops and shell it was
// built on, and those before state, io and the temp root. Keep a new member below what it depends
// on.
struct DataFlowsEnd : ::testing::Test {
    zorv_test::TempRoot root{"dataflows-end"};
    boost::asio::io_context io;  // the pool and the window's loop at once
    std::unique_ptr<live::Live> state;
    Quiet outside;
    std::unique_ptr<zorv_mac::shell::Shell> shell;
    std::unique_ptr<df::LiveDataOps> ops;
    df::testing::FakeDialogs dialogs;
    std::unique_ptr<df::DataFlows> flows;

    void SetUp() override {
        state = zorv_test::offline_live(root.path / "data", io.get_executor());
        // The notes app has to be in the space before the shell is built, because the shell starts
        // from the data that state gives at that moment.
        add_notes_app(state->host()->home().value());
        zorv_mac::shell::Start start;
        start.data = state->data().value();
        start.space = "home";
        shell = std::make_unique<zorv_mac::shell::Shell>(std::move(start), outside);
        // The callback looks up state and shell through the fixture each time it is called, and
        // brings the shell's spaces up to date with the live state.
        ops = std::make_unique<df::LiveDataOps>(*state, zorv_mac::live::pool_of(io.get_executor()),
                                                [this] { zorv_mac::shell::chrome::refresh_spaces(*state, *shell); });
        flows = std::make_unique<df::DataFlows>(*shell, *ops, dialogs, zorv_mac::live::pool_of(io.get_executor()));
    }

    // The app "notes" with its table notes (a title, and a count and a photo that may be left out).
    static void add_notes_app(zorv_host::space::Space const& space) {
        namespace notes_app = zorv_fixtures::notes_app;
        auto const notes = notes_app::table({notes_app::column(1, "title", catalog::KindType::Text),
                                             notes_app::column(2, "count", catalog::KindType::Integer, true),
                                             notes_app::column(3, "photo", catalog::KindType::File, true)});
        ASSERT_TRUE(notes_app::land(**space.store(), notes, zorv_host::space::me(space).id));
        // The table went straight into the store, so the space has to drop the catalog it may
        // already have read; otherwise it could go on without the notes table.
        zorv_host::space::forget_catalog(space.inner());
        // The app's folder, from which the space lists its apps.
        ASSERT_TRUE(zorv_host::space::refresh_apps(space, {"notes"}));
    }

    std::size_t notes_rows() { return zorv_test::home_notes_rows(*state); }

    // Runs everything queued on io, and whatever that queues in turn, on the test's own thread
    // until no work is left. run leaves the context stopped, so without restart the next call
    // would return at once and do nothing. Call it after each step whose result is checked.
    void settle() {
        io.restart();
        io.run();
    }

    // Returns what the script prints, with argument as its sys.argv[1]. The single quotes keep a
    // path with spaces in one piece.
    std::string python(std::string const& script, fs::path const& argument) {
        auto file = root.path / "check.py";
        zorv_test::put_file(file, script);
        return zorv_test::command_output(std::string(ZORV_PYTHON3) + " '" + file.string() + "' '" + argument.string() + "'");
    }
};

TEST_F(DataFlowsEnd, ACsvIsMatchedImportedAndUndone) {
    // The header says Name where the table has title, so that column must be matched by hand.
    // Bread has an empty count, which the table allows.
    zorv_test::put_file(root.path / "notes.csv", "Name,Count\r\nMilk,2\r\nBread,\r\n");
    flows->show_import("home");
    settle();
    ASSERT_TRUE(std::holds_alternative<df::importing::Choosing>(flows->importing));
    flows->pick_import_file("home");
    dialogs.answer({root.path / "notes.csv"});
    settle();
    auto* single = std::get_if<df::SingleImport>(&flows->importing);
    ASSERT_TRUE(single);
    EXPECT_EQ(single->preview.rows.size(), 0u) << "no file column feeds the title yet";
    // The file's columns are given by position, counted from zero and written as text: "0" is
    // Name. The preview then goes from no rows to two.
    flows->choose_import_column("title", "0");
    settle();
    // The pointer is fetched again because the flow may have put a new value into importing while
    // settling.
    single = std::get_if<df::SingleImport>(&flows->importing);
    ASSERT_TRUE(single);
    EXPECT_FALSE(single->previewing);
    ASSERT_EQ(single->preview.rows.size(), 2u);
    flows->confirm_import("home");
    settle();
    EXPECT_FALSE(shell->overlay) << "a successful import closes the sheet";
    ASSERT_TRUE(shell->notice);
    EXPECT_TRUE(shell->notice->text.starts_with("Imported 2 rows into Notes in ")) << shell->notice->text;
    EXPECT_EQ(notes_rows(), 2u);
    ASSERT_TRUE(shell->notice->undo);
    // The notice carries the change to undo, so it is read before the undo puts its own notice in
    // place.
    flows->undo_import("home", shell->notice->undo->change);
    settle();
    EXPECT_EQ(shell->notice->text, "Undid the import.");
    EXPECT_EQ(notes_rows(), 0u);
}

TEST_F(DataFlowsEnd, TheSpaceIsExportedAndItsLogSaved) {
    // The photo cell names a file beside the CSV; the import keeps it and the export writes it.
    zorv_test::put_file(root.path / "notes.csv", "title,count,photo\r\n=1+1,2,milk.png\r\n\"Bread, white\",,\r\n");
    zorv_test::put_file(root.path / "milk.png", "not really a png");
    flows->show_import("home");
    settle();
    flows->pick_import_file("home");
    dialogs.answer({root.path / "notes.csv"});
    settle();
    // These headers equal the table's column names, so the import can be confirmed without
    // choosing a column by hand.
    flows->confirm_import("home");
    settle();
    ASSERT_EQ(notes_rows(), 2u);
    ASSERT_TRUE(shell->notice);
    EXPECT_TRUE(shell->notice->text.starts_with("Imported 2 rows and 1 file into Notes in ")) << shell->notice->text;

    auto const out = root.path / "out";
    fs::create_directories(out);
    flows->show_export("home");
    settle();
    // The sheet measures the space first; the export is started only once that result is there.
    ASSERT_TRUE(flows->exporting.measured);
    flows->export_space("home");
    dialogs.answer({out});
    settle();
    ASSERT_TRUE(shell->notice);
    EXPECT_TRUE(shell->notice->text.starts_with("Exported 1 table with 2 rows and 1 file to ")) << shell->notice->text;
    EXPECT_FALSE(shell->overlay);
    // out was made empty just before, so the entry found in it is the folder the export wrote.
    fs::path folder;
    for (auto const& entry : fs::directory_iterator(out))
        folder = entry.path();
    ASSERT_FALSE(folder.empty());
    // The JSON description leads the script to each CSV and file. A CSV must have one line more
    // than its table has rows, for the header: 3 for the 2 rows here. A failed assert cuts the
    // printed text short, so the comparison below fails too.
    auto checked = python(R"(import csv, json, os, sys
folder = sys.argv[1]
names = sorted(os.listdir(folder))
description = [n for n in names if n.endswith('.json')][0]
with open(os.path.join(folder, description), encoding='utf-8') as f:
    exported = json.load(f)
for table in exported['tables']:
    with open(os.path.join(folder, table['app'] + ' - ' + table['table'] + '.csv'), newline='', encoding='utf-8') as f:
        rows = list(csv.reader(f))
    assert len(rows) == len(table['rows']) + 1, rows
    photo = rows[0].index('photo')
    print(table['app'], table['table'], len(table['rows']), rows[1][2], rows[2][2], rows[1][photo], repr(rows[2][photo]))
for file in exported['files']:
    with open(os.path.join(folder, file['path']), 'rb') as f:
        body = f.read()
    assert len(body) == file['size'], file
    print(file['path'], body.decode())
)",
                          folder);
    // The title =1+1 comes back with an apostrophe in front, which keeps a spreadsheet from
    // running it as a formula. The comma in "Bread, white" survives the quoting, and the missing
    // photo is an empty cell, printed by repr as ''.
    EXPECT_EQ(checked, "notes notes 2 '=1+1 Bread, white files/milk.png ''\nfiles/milk.png not really a png\n");

    flows->show_activity_log("home");
    settle();
    // read points into flows->logged and is used again after the save, so the flow has to keep
    // this value in place until the end of the test.
    auto const* read = std::get_if<df::logged::Read>(&flows->logged);
    ASSERT_TRUE(read);
    auto const logged = read->entries.size();
    EXPECT_GE(logged, 2u) << "the import and the export are in the log";
    flows->save_activity_log("home");
    // No settle comes before this check: the save must ask for its file at once, and the dialogs
    // answered earlier must no longer be waiting.
    ASSERT_EQ(dialogs.waiting.size(), 1u);
    dialogs.answer({root.path / "log.csv"});
    settle();
    ASSERT_TRUE(shell->notice);
    EXPECT_TRUE(shell->notice->text.starts_with("Saved the activity log of ")) << shell->notice->text;
    auto rows = python(R"(import csv, sys
with open(sys.argv[1], newline='', encoding='utf-8') as f:
    rows = list(csv.reader(f))
print(len(rows), rows[0][0], rows[0][4])
for row in rows[-2:]:
    print(row[4])
)",
                       root.path / "log.csv");
    auto const& newest = read->entries;
    // The file has a header and one row per entry read before the save, so 2 entries would give 3
    // rows. Entries run oldest first: the import is at logged - 2 and the export at logged - 1,
    // matching the last two rows. Column 4, What, holds the same words that described gives.
    EXPECT_EQ(rows, std::to_string(logged + 1) + " When (UTC) What\n" +
                        zorv_data::audit::described(newest[logged - 2].what) + "\n" +
                        zorv_data::audit::described(newest[logged - 1].what) + "\n");
    EXPECT_TRUE(std::holds_alternative<zorv_data::audit::event::Imported>(newest[logged - 2].what));
    EXPECT_TRUE(std::holds_alternative<zorv_data::audit::event::Exported>(newest[logged - 1].what));
}

}
