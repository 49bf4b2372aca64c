// An exported space's preview written into a space: files resolved and kept, rows landed
// as one commit named by the import id.
#include "host/export/import_prepared.h"

#include "core/files.h"
#include "host/export/preview_export.h"
#include "trips.h"

#include <gtest/gtest.h>

namespace {

using namespace zorv_host::exports;
using zorv_core::json::Object;
namespace preview = zorv_data::import::preview;

// The members build on each other in this order: scratch gives the root that space and folder are
// made in, so scratch has to stay first.
struct Importing : ::testing::Test {
    host_test::Scratch scratch;
    zorv_host::space::Space space = export_test::trips_space(scratch, "trips");
    std::filesystem::path folder = scratch.root() / "export";

    // Previews two expenses, ids 7 and 8, that both carry the given receipt. The file is looked up
    // while this runs, so a test that wants to damage it does so after this returns. The checks
    // are EXPECT because ASSERT can't be used in a function that returns a value.
    std::vector<preview::TablePreview> previewed(Object receipt) {
        zorv_data::import::parse::ExportTableSource expenses{"trips", "expenses", {"id", "title", "amount", "receipt"}, {}, {}};
        expenses.money_columns["amount"] = "JPY";
        expenses.rows.push_back(Object{}.add("id", 7).add("title", "Taxi").add("amount", 1200).add("receipt", receipt));
        expenses.rows.push_back(Object{}.add("id", 8).add("title", "Tea").add("amount", 300).add("receipt", receipt));
        auto schema = import_schema(space);
        EXPECT_TRUE(schema);
        auto got = preview_export(space, folder, {{expenses}, std::nullopt, std::nullopt}, *schema, {});
        EXPECT_TRUE(got);
        // std::get throws when the table's state is not Ready, so a preview that was refused ends
        // the test here.
        return {std::get<preview::export_state::Ready>(got->tables[0].state).preview};
    }

    // The receipt r.png written beside the export, and the export's record of it.
    Object written_receipt() {
        // "receipt" is 7 bytes, which has to agree with the size of 7 recorded below.
        host_test::write_file(folder / "files" / "r.png", "receipt");
        Object receipt;
        receipt.add("hash", zorv_core::files::Hash::of_content("receipt").text()).add("name", "r.png").add("type", "image/png")
            .add("size", 7).add("path", "files/r.png");
        return receipt;
    }
};

TEST_F(Importing, KeepsTheFileOnceAndLandsTheRowsOnceAnId) {
    auto const tables = previewed(written_receipt());
    // The spaces around the id are part of the test: the second import below gives "imp-1" without
    // them and must count as the same import. Two rows land, but only one file is kept because
    // both receipts have the same content.
    auto imported = import_prepared(space, " imp-1 ", folder, "Import 2 rows", tables);
    ASSERT_TRUE(imported) << std::get<ImportRefused>(imported.error()).sentence;
    EXPECT_EQ(imported->rows, 2u);
    EXPECT_EQ(imported->files, 1u);
    auto const rows = export_test::expenses(space);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].find("receipt")->object()->find("hash")->data,
              zorv_core::json::Value(zorv_core::files::Hash::of_content("receipt").text()).data);

    auto again = import_prepared(space, "imp-1", folder, "Import 2 rows", tables);
    ASSERT_TRUE(again) << (std::holds_alternative<ImportRefused>(again.error()) ? std::get<ImportRefused>(again.error()).sentence : std::get<zorv_core::Error>(again.error()).to_string());
    EXPECT_EQ(export_test::expenses(space).size(), 2u);  // the same import id lands once
}

TEST_F(Importing, RefusesAFileThatIsNotWhatTheExportRecorded) {
    auto const tables = previewed(written_receipt());
    // "changed" is 7 bytes long, just like "receipt", so the size still agrees with the record and
    // only the hash can tell the two apart.
    host_test::write_file(folder / "files" / "r.png", "changed");  // after the preview
    auto imported = import_prepared(space, std::nullopt, folder, "Import", tables);
    ASSERT_FALSE(imported);
    EXPECT_EQ(std::get<ImportRefused>(imported.error()).sentence,
              "\u201Cr.png\u201D doesn't match the file recorded in this export, so it can't be imported.");
    EXPECT_TRUE(export_test::expenses(space).empty());
}

// The sentence depends on whether the export recorded a hash. With one, the refusal says the file
// couldn't be read; without one, it names the folder for what it is.
TEST_F(Importing, RefusesAFolderStandingWhereTheFileWas) {
    struct Case {
        bool recorded_hash;
        char const* sentence;
    };
    for (auto const& c : {Case{true, "\u201Cr.png\u201D couldn't be read beside this export."},
                          Case{false, "\u201Cr.png\u201D is a folder, not a file."}}) {
        SCOPED_TRACE(c.recorded_hash);
        // The first case leaves a folder at files/r.png, and a file can't be written over it, so
        // the second case starts from nothing.
        std::filesystem::remove_all(folder);
        host_test::write_file(folder / "files" / "r.png", "receipt");
        Object receipt;
        if (c.recorded_hash) receipt.add("hash", zorv_core::files::Hash::of_content("receipt").text());
        receipt.add("name", "r.png").add("type", "image/png").add("size", 7).add("path", "files/r.png");
        // The preview has to be made while r.png is still a file, so that the change is first met
        // by import_prepared and not by the preview.
        auto const tables = previewed(receipt);
        std::filesystem::remove(folder / "files" / "r.png");  // after the preview
        std::filesystem::create_directory(folder / "files" / "r.png");
        auto imported = import_prepared(space, std::nullopt, folder, "Import", tables);
        ASSERT_FALSE(imported);
        ASSERT_TRUE(std::holds_alternative<ImportRefused>(imported.error()));
        EXPECT_EQ(std::get<ImportRefused>(imported.error()).sentence, c.sentence);
        // Both cases use the fixture's one space, so a row left behind by the first would also
        // show up in the second.
        EXPECT_TRUE(export_test::expenses(space).empty());
    }
}

}
