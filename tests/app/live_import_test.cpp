// The live state's imports over the real space host on a temp root: an export file read,
// previewed against the space and imported once under its request id, and the answers for
// a space that doesn't open.
#include "app/live/live.h"

#include "app/live/import_runs.h"
#include "app/live/pool_asio.h"
#include "app/live_opening.h"
#include "app/secrets/memory.h"
#include "fixtures/notes_app.h"
#include "store_fixture.h"

#include "data/store/store.h"
#include "host/space/inner.h"
#include "host/space/person.h"
#include "runtime/compile/service.h"

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace live = zorv_mac::live;
namespace catalog = zorv_data::catalog;
namespace preview = zorv_data::import::preview;

struct Importing : ::testing::Test {
    zorv_test::TempRoot root{"live-import"};
    boost::asio::io_context pool;
    std::unique_ptr<live::Live> state;

    void SetUp() override {
        state = zorv_test::offline_live(root.path / "data", pool.get_executor());
        add_notes_app(state->host()->home().value());
    }

    // The app "notes" with its table notes (a title, and a count that may be left out).
    static void add_notes_app(zorv_host::space::Space const& space) {
        namespace notes_app = zorv_fixtures::notes_app;
        auto const notes = notes_app::table({notes_app::column(1, "title", catalog::KindType::Text),
                                             notes_app::column(2, "count", catalog::KindType::Integer, true)});
        ASSERT_TRUE(notes_app::land(**space.store(), notes, zorv_host::space::me(space).id));
        zorv_host::space::forget_catalog(space.inner());
    }

    std::size_t notes_rows() { return zorv_test::home_notes_rows(*state); }

    template<class T>
    T finish(live::Task<T> task) {
        pool.restart();
        pool.run();
        return task.wait();
    }
};

TEST_F(Importing, AnExportFileIsReadPreviewedAndImportedOnceUnderItsRequestId) {
    auto const folder = root.path / "chosen";
    fs::create_directories(folder);
    zorv_test::put_file(folder / "notes-export.json",
                        R"({"space": "Home", "exported_at": "2026-12-01T10:00:00Z", "tables": [{"app": "notes", "table": "notes",
                           "columns": ["id", "title", "count"],
                           "rows": [{"id": 4, "title": "Milk", "count": 2}, {"id": 5, "title": "Bread"}]}]})");
    auto read = finish(state->read_import_file("home", folder / "notes-export.json"));
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->name, "notes-export.json");
    EXPECT_EQ(read->folder, folder);
    EXPECT_EQ(read->files.folder, folder);
    auto const* exported = std::get_if<zorv_data::import::parse::Export>(&read->parsed);
    ASSERT_TRUE(exported);
    ASSERT_EQ(exported->tables.size(), 1u);
    EXPECT_EQ(exported->space, "Home");

    auto schema = finish(state->import_schema("home"));
    ASSERT_TRUE(schema) << schema.error().text;
    ASSERT_EQ(schema->tables.tables.size(), 1u);
    EXPECT_EQ(schema->tables.tables[0].name, "notes");
    auto previewed = finish(state->preview_import_export("home", {exported->tables, read->folder, exported->space, exported->exported_at},
                                                         *schema, false));
    ASSERT_TRUE(previewed) << previewed.error();
    ASSERT_EQ(previewed->tables.size(), 1u);
    auto const* ready = std::get_if<preview::export_state::Ready>(&previewed->tables[0].state);
    ASSERT_TRUE(ready);
    EXPECT_EQ(ready->preview.rows.size(), 2u);
    EXPECT_EQ(ready->preview.rows[0].id, 4);  // the ids are free here, so they are kept

    auto imported = finish(state->import_data("home", "import-1", read->folder, "Import 2 notes", {ready->preview}));
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->rows, 2u);
    EXPECT_EQ(notes_rows(), 2u);
    EXPECT_EQ(zorv_mac::live::imports::result_of(imported).value().rows, 2u);
    // The same request again is the same import: nothing more lands.
    ASSERT_TRUE(finish(state->import_data("home", "import-1", read->folder, "Import 2 notes", {ready->preview})));
    EXPECT_EQ(notes_rows(), 2u);
    // Now the ids are taken, so a second preview renumbers the rows.
    auto again = finish(state->preview_import_export("home", {exported->tables, read->folder, std::nullopt, std::nullopt}, *schema, false));
    ASSERT_TRUE(again);
    EXPECT_EQ(std::get<preview::export_state::Ready>(again->tables[0].state).preview.rows[0].id, std::nullopt);
}

TEST_F(Importing, ASpaceThatDoesntOpenAndAFileThatIsntThereGiveTheirAnswers) {
    // The file isn't read for a space that doesn't open: a missing one gives the same sentence.
    auto unopened = finish(state->read_import_file("nowhere", root.path / "missing.csv"));
    ASSERT_FALSE(unopened);
    EXPECT_EQ(unopened.error(), "tallowin couldn't open this space to import into.");
    auto unpreviewed = finish(state->preview_import_export("nowhere", {}, {}, false));
    ASSERT_FALSE(unpreviewed);
    EXPECT_EQ(unpreviewed.error(), live::safety::unopened_for_import);
    EXPECT_EQ(finish(state->import_schema("nowhere")).error(), live::cloud::failed("there is no space nowhere"));
    auto unimported = finish(state->import_data("nowhere", "import-1", std::nullopt, "Import", {}));
    ASSERT_FALSE(unimported);
    EXPECT_EQ(std::get<zorv_core::Error>(unimported.error()).to_string(), "there is no space nowhere");

    auto missing = finish(state->read_import_file("home", root.path / "missing.csv"));
    ASSERT_FALSE(missing);
    EXPECT_FALSE(missing.error().empty());

    // A bare file name has no folder, and its files are looked for in none.
    zorv_test::put_file(root.path / "plain.csv", "title\nTea\n");
    auto const was = fs::current_path();
    fs::current_path(root.path);
    auto plain = finish(state->read_import_file("home", "plain.csv"));
    fs::current_path(was);
    ASSERT_TRUE(plain) << plain.error();
    EXPECT_EQ(plain->folder, std::nullopt);
    EXPECT_EQ(plain->files.folder, std::nullopt);
    auto const* rows = std::get_if<zorv_data::import::parse::Rows>(&plain->parsed);
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->columns, std::vector<std::string>{"title"});
}

}
