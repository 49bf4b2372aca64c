// A space's data taken out: what the person may read, the files named once each, and the
// forms an export is written in.
#include "data/exports/export.h"

#include "core/files.h"
#include "core/files_json.h"
#include "core/json/read.h"
#include "store_space.h"

#include <gtest/gtest.h>

namespace {

using namespace zorv_data::exports;
using zorv_core::json::Object;
using zorv_core::json::Value;
using store_space::by;
using namespace fixtures;

TEST(ExportNames, FreePathsInTheFilesFolder) {
    // The set is carried through the cases, so their order matters: photo.jpg gets its 2 because
    // Photo.JPG came first. The test never adds to it, so free_path has to record each path it
    // gives out.
    std::set<std::string> taken;
    // Slashes, colons and control characters turn into dashes, the two bytes C2 85 into a single
    // one because they encode one character. A name with nothing usable left becomes "file", so "
    // . " clashes with the empty name and gets a 2. The number goes before the extension.
    std::vector<std::pair<std::string, std::string>> const cases{
        {"Photo.JPG", "files/Photo.JPG"}, {"photo.jpg", "files/photo 2.jpg"}, {"PHOTO.jpg", "files/PHOTO 3.jpg"},
        {".hidden", "files/hidden"},     {"a/b:c", "files/a-b-c"},           {"", "files/file"},
        {"  . ", "files/file 2"},        {"tab\there\xC2\x85.txt", "files/tab-here-.txt"},
        {"archive.tar.gz", "files/archive.tar.gz"}, {"Ünïcode é.png", "files/Ünïcode é.png"},
        {"ünïcode É.PNG", "files/ünïcode É 2.PNG"},  // letter case aside beyond ASCII too
    };
    for (auto const& [name, path] : cases) EXPECT_EQ(free_path(name, taken), path) << name;
}

TEST(ExportCells, MoneyFilesAndIntent) {
    // Integers count the currency's smallest unit, and the currency sets the decimals: two for
    // USD, none for JPY, three for BHD. Small amounts are padded with zeros, so -5 gives -0.05.
    EXPECT_EQ(money_csv_cell(Value(12345), "USD"), "123.45");
    EXPECT_EQ(money_csv_cell(Value(-5), "USD"), "-0.05");
    EXPECT_EQ(money_csv_cell(Value(7), "JPY"), "7");
    EXPECT_EQ(money_csv_cell(Value(-7), "JPY"), "-7");
    // A fraction or a text can't be such a count, so it is written as it stands.
    EXPECT_EQ(money_csv_cell(Value(12.5), "USD"), "12.5");
    EXPECT_EQ(money_csv_cell(Value("ten"), "USD"), "ten");
    EXPECT_EQ(money_csv_cell(Value(5), "BHD"), "0.005");

    auto const hash = zorv_core::files::Hash::of_content("png").text();
    // 1536 bytes are 1.5 KB, shown rounded as 2 KB.
    auto file = Object{}.add("hash", hash).add("name", "a.png").add("type", "image/png").add("size", 1536);
    EXPECT_EQ(file_cell(file), "a.png (image/png, 2 KB)");
    // Once the cell has a path, the path replaces the description.
    file.add("path", "files/a.png");
    EXPECT_EQ(file_cell(file), "files/a.png");

    EXPECT_EQ(export_intent({"Notes", "Tasks", "Budget"}), "Export the data of Notes, Tasks and Budget");
    EXPECT_EQ(export_intent({"Notes"}), "Export the data of Notes");
    EXPECT_EQ(export_intent({}), "Export the data of no app");
}

TEST(ExportCsv, OneLinePerRowWithItsColumnsForms) {
    // The braces fill app, table, columns, rows, file columns and money columns, in that order.
    ExportedTable table{"shop", "orders", {"id", "addedBy", "total", "photo", "note"}, {}, {"photo"}, {{"total", "USD"}}};
    auto const hash = zorv_core::files::Hash::of_content("png").text();
    table.rows.push_back(Object{}.add("id", 1).add("addedBy", "m1").add("total", 12345)
                             .add("photo", Object{}.add("hash", hash).add("name", "a, b.png").add("type", "image/png").add("size", 1))
                             .add("note", "says \"hi\""));
    // The column list decides the cells and their order, so the missing addedBy and note come out
    // empty. A value that doesn't fit its column's form is written as it is, not refused.
    table.rows.push_back(Object{}.add("id", 2).add("photo", "not a file").add("total", 12.5));
    EXPECT_EQ(table.as_csv(), "id,addedBy,total,photo,note\r\n"
                              "1,m1,123.45,\"a, b.png (image/png, 1 byte)\",\"says \"\"hi\"\"\"\r\n"
                              "2,,12.5,not a file,\r\n");
}

// A reference kept as a list of the same fields is exported like an object: its file once,
// and the cell rewritten as an object with the file's path, so the import finds it.
TEST(ExportFiles, AListFormReferenceIsWrittenAsAnObjectWithItsPath) {
    auto const png = zorv_core::files::Hash::of_content("png").text();
    auto const jpg = zorv_core::files::Hash::of_content("jpg").text();
    Exported got;
    got.tables.push_back({"shop", "orders", {"id", "addedBy", "photo"}, {}, {"photo"}, {}});
    auto& rows = got.tables[0].rows;
    // The list form goes by position: hash, name, type, size.
    rows.push_back(Object{}.add("id", 1).add("photo", zorv_core::json::Array{Value(png), Value("a.png"), Value("image/png"), Value(4)}));
    // Same hash as the row above, so the same file. The path it arrives with must give way to the
    // one chosen for this export.
    rows.push_back(Object{}.add("id", 2).add("photo", Object{}.add("hash", png).add("name", "a.png").add("type", "image/png")
                                                        .add("size", 4).add("path", "elsewhere/a.png")));
    rows.push_back(Object{}.add("id", 3).add("photo", Object{}.add("hash", jpg).add("name", "b.jpg").add("type", "image/jpeg").add("size", 9)));
    rows.push_back(Object{}.add("id", 4).add("photo", zorv_core::json::Array{Value("not a hash")}));
    // Fills the file list in the order files are first met and rewrites the cells in place. Three
    // references to two hashes give two files.
    gather_files(got);
    EXPECT_EQ(got.files, (std::vector<ExportedFile>{{png, "files/a.png", 4}, {jpg, "files/b.jpg", 9}}));
    for (int r = 0; r < 3; ++r) {
        auto const* cell = rows[r].find("photo")->object();
        ASSERT_TRUE(cell) << "row " << r;
        EXPECT_EQ(*cell->find("path"), Value(r == 2 ? "files/b.jpg" : "files/a.png")) << "row " << r;
        // The added path must not stop the cell from being read as a file reference.
        EXPECT_TRUE(zorv_core::files::read_file_ref(Value(*cell))) << "row " << r;
    }
    EXPECT_TRUE(rows[3].find("photo")->array()) << "a cell that is no reference stays as it was";
    EXPECT_EQ(got.tables[0].as_csv(), "id,addedBy,photo\r\n1,,files/a.png\r\n2,,files/a.png\r\n3,,files/b.jpg\r\n"
                                      "4,,\"[\"\"not a hash\"\"]\"\r\n");
    // This table never goes through gather_files, so its list has no path and is described in
    // words.
    ExportedTable words{"shop", "orders", {"photo"}, {}, {"photo"}, {}};
    words.rows.push_back(Object{}.add("photo", zorv_core::json::Array{Value(png), Value("a.png"), Value("image/png"), Value(1536)}));
    EXPECT_EQ(words.as_csv(), "photo\r\n\"a.png (image/png, 2 KB)\"\r\n");
}

TEST(ExportRecords, ReadBackStrictly) {
    Exported exported;
    exported.tables.push_back({"shop", "orders", {"id", "addedBy"}, {Object{}.add("id", 1)}, {}, {}});
    // Empty file and money columns are left out of the JSON, and the row isn't given a null for
    // its missing addedBy.
    auto const json = to_json(exported);
    EXPECT_EQ(zorv_core::json::compact(json),
              R"({"tables":[{"app":"shop","table":"orders","columns":["id","addedBy"],"rows":[{"id":1}]}],"files":[]})");
    EXPECT_EQ(read_exported(json).value(), exported);
    // File and money columns are written when a table has them, the currencies by column name.
    ExportedTable const priced{"shop", "orders", {"photo", "total"}, {}, {"photo"}, {{"total", "USD"}, {"tax", "EUR"}}};
    EXPECT_EQ(zorv_core::json::compact(to_json(priced)),
              R"({"app":"shop","table":"orders","columns":["photo","total"],"rows":[],"file_columns":["photo"],)"
              R"("money_columns":{"tax":"EUR","total":"USD"}})");
    EXPECT_EQ(read_exported_table(to_json(priced)).value(), priced);

    // Parsing lets a repeated key through, so the reader has to refuse it. Columns count from 1:
    // in the row case below, the second "id" with its quotes fills columns 68 to 71, and the error
    // names the last of them.
    auto const parsed = [](std::string_view text) { return zorv_core::json::parse(text).value(); };
    // An unknown key is ignored and missing files mean an empty list, but the tables are required.
    auto const without_files = read_exported(parsed(R"({"tables":[],"extra":1})"));
    ASSERT_TRUE(without_files);
    EXPECT_TRUE(without_files->files.empty());
    EXPECT_FALSE(read_exported(parsed(R"({"tables":[],"tables":[]})")));
    EXPECT_FALSE(read_exported(parsed(R"({"files":[]})")));
    // A row is a record too: a key given twice in it is refused with its place.
    EXPECT_EQ(read_exported(parsed(R"({"tables":[{"app":"a","table":"t","columns":["id"],"rows":[{"id":1,"id":2}]}]})")).error(),
              "duplicate field `id` at line 1 column 71");
    EXPECT_FALSE(read_exported_table(parsed(R"({"app":"a","table":"t","columns":[],"rows":[],"money_columns":{"x":"USD","x":"EUR"}})")));
    // Both the count and the bytes must be there.
    EXPECT_FALSE(read_files_held(parsed(R"({"files":1})")));
    EXPECT_EQ(read_files_held(parsed(R"({"files":1,"bytes":20})")).value(), (FilesHeld{1, 20}));
}

// A space whose orders have a total in dollars, a photo and a hidden column, beside a
// hidden table and the vault nobody but m9 uses.
struct ShopSpace : ::testing::Test {
    std::shared_ptr<zorv_data::store::SqliteStore> store;
    std::string hash = zorv_core::files::Hash::of_content("png").text();

    void SetUp() override {
        auto catalog = store_space::space_catalog();
        // A reference, so these changes go into the catalog itself, and they must all be made
        // before make_space gets it. The new ids 3 to 5 follow title and body, and `next` has to
        // be one past the highest.
        auto& notes = catalog.tables[0];
        // Photo and total are optional so that the row "plain" can go without them.
        notes.columns.push_back(column(3, "photo", kind(KindType::File), true));
        notes.columns.push_back(column(4, "total", ColumnKind::money("USD"), true));
        auto hidden = column(5, "old", kind(KindType::Text), true);
        hidden.hidden = true;
        notes.columns.push_back(hidden);
        notes.next = 6;
        catalog.tables[1].hidden = true;
        store = store_space::make_space(catalog);
        auto const photo = Object{}.add("hash", hash).add("name", "Photo.png").add("type", "image/png").add("size", 3);
        // Three rows share one photo, which shows whether a file is counted once or per row. Each
        // total of 250 is 2.50 dollars.
        std::vector<zorv_core::host::Edit> edits;
        for (int n = 0; n < 3; ++n)
            edits.push_back(zorv_core::host::Insert{"notes", Object{}.add("title", "n" + std::to_string(n)).add("photo", photo).add("total", 250)});
        edits.push_back(zorv_core::host::Insert{"notes", Object{}.add("title", "plain")});
        auto written = store->write_edits(by("m1"), "notes", edits);
        // A fatal failure in SetUp keeps GoogleTest from running the test body on a half-filled
        // store.
        ASSERT_TRUE(written) << written.error().to_string();
    }
};

TEST_F(ShopSpace, ExportsWhatThePersonMayReadWithEachFileOnce) {
    // Asking for an app the person can't use is no error; its tables are just missing from the
    // result.
    auto got = exported(*store, {"vault", "notes"}, "m1", false);
    ASSERT_TRUE(got) << got.error().to_string();
    ASSERT_EQ(got->tables.size(), 1u);  // the vault is not m1's; Tasks is hidden
    auto const& notes = got->tables[0];
    // The hidden column "old" is left out, and the id and author come before the table's own
    // columns.
    EXPECT_EQ(notes.columns, (std::vector<std::string>{"id", "addedBy", "title", "body", "photo", "total"}));
    EXPECT_EQ(notes.file_columns, std::vector<std::string>{"photo"});
    EXPECT_EQ(notes.money_columns, (std::map<std::string, std::string>{{"total", "USD"}}));
    ASSERT_EQ(notes.rows.size(), 4u);
    ASSERT_EQ(got->files, (std::vector<ExportedFile>{{hash, "files/Photo.png", 3}}));
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(*notes.rows[n].find("photo")->object()->find("path"), Value("files/Photo.png"));
    EXPECT_EQ(got->rows(), 4u);
    EXPECT_EQ(got->counted(), (std::vector<zorv_data::audit::Counted>{{"notes/Notes", 4}}));
    // One file of 3 bytes, not 9, although three rows refer to it.
    EXPECT_EQ(files_held(*store, {"notes"}, "m1").value(), (FilesHeld{1, 3}));

    // With the last argument true no files are gathered; the cells keep their references but get
    // no path.
    auto left_out = exported(*store, {"notes"}, "m1", true);
    ASSERT_TRUE(left_out);
    EXPECT_TRUE(left_out->files.empty());
    EXPECT_EQ(left_out->tables[0].rows[0].find("photo")->object()->find("path"), nullptr);
    EXPECT_TRUE(exported(*store, {"vault"}, "m1", false).value().tables.empty());
}

TEST_F(ShopSpace, TheExportIsLoggedAndInTheHistory) {
    auto got = exported(*store, {"notes"}, "m1", false).value();
    zorv_data::audit::Asker const asker{{"m1", "Ann"}, "laptop"};
    auto commit = record_export(*store, asker, got, {"Notes"});
    ASSERT_TRUE(commit) << commit.error().to_string();
    auto log = store->activity_log().value();
    // Calling back() on an empty log would be undefined, so the test stops here if nothing was
    // logged.
    ASSERT_FALSE(log.empty());
    // The newest entry holds the row count for each table and the number of files: four rows, one
    // file.
    EXPECT_EQ(log.back().what, zorv_data::audit::Audited(zorv_data::audit::event::Exported{{{"notes/Notes", 4}}, 1}));
}

}
