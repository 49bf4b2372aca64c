// An exported space previewed against a space on this computer: its files looked up
// beside the export, its row ids checked against the rows the space has.
#include "host/export/preview_export.h"

#include "core/files.h"
#include "trips.h"

#include <gtest/gtest.h>

namespace {

using namespace zorv_host::exports;
using zorv_core::json::Object;
namespace preview = zorv_data::import::preview;

// Two tables go through one preview. The first has an id the space already uses and the second has
// none, so the test shows that collisions are judged table by table.
TEST(PreviewExport, FilesBesideTheExportAndIdsTheSpaceHas) {
    host_test::Scratch scratch;
    auto space = export_test::trips_space(scratch, "trips");
    export_test::add_tallies(space);
    export_test::add_expense(space, "Lunch", 900);
    auto const folder = scratch.root() / "export";
    host_test::write_file(folder / "files" / "r.png", "receipt");
    auto const hash = zorv_core::files::Hash::of_content("receipt").text();

    // The export spells the table with a capital, and the preview must answer with "expenses", the
    // name the space uses.
    zorv_data::import::parse::ExportTableSource expenses{"trips", "Expenses", {"id", "title", "amount", "receipt"}, {}, {}};
    // Names amount as money in yen, which has no smaller unit, so 1200 must come out as 1200
    // further down.
    expenses.money_columns["amount"] = "JPY";
    Object receipt;
    receipt.add("hash", hash).add("name", "r.png").add("type", "image/png").add("size", 7).add("path", "files/r.png");
    // Id 1 is the one Lunch has. Of the two rows only this one has a receipt, so the file count
    // below is 1.
    expenses.rows.push_back(Object{}.add("id", 1).add("title", "Taxi").add("amount", 1200).add("receipt", receipt));
    expenses.rows.push_back(Object{}.add("id", 2).add("title", "Tea").add("amount", 300));
    zorv_data::import::parse::ExportTableSource tallies{"tallies", "tallies", {"id", "n"}, {}, {}};
    // No tally has been added to the space, so id 5 is free.
    tallies.rows.push_back(Object{}.add("id", 5).add("n", 3));

    auto schema = import_schema(space);
    ASSERT_TRUE(schema) << schema.error().to_string();
    zorv_data::import::parse::Export exported{{expenses, tallies}, "Trips", "2026-12-01T09:00:00Z"};
    auto got = preview_export(space, folder, exported, *schema, {});
    ASSERT_TRUE(got) << got.error();
    ASSERT_EQ(got->tables.size(), 2u);

    auto const& first = std::get<preview::export_state::Ready>(got->tables[0].state).preview;
    EXPECT_EQ(got->tables[0].table, "expenses");
    // The message is only built when the check fails, and then there is at least one problem, so
    // reading problems[0] is fine.
    EXPECT_TRUE(first.problems.empty()) << first.problems[0].message;
    ASSERT_EQ(first.rows.size(), 2u);
    EXPECT_EQ(first.rows[0].id, std::nullopt);  // the space has a row 1 already
    EXPECT_EQ(first.id_notice, "expenses already has rows with some of these IDs, so imported rows will get new IDs "
                               "and links between rows may not match.");
    EXPECT_EQ(first.file_count, 1u);
    EXPECT_EQ(first.rows[0].values.find("amount")->data, zorv_core::json::Value(1200).data);

    auto const& second = std::get<preview::export_state::Ready>(got->tables[1].state).preview;
    ASSERT_EQ(second.rows.size(), 1u);
    // The tallies keep their id and get no notice, even though the expenses in the same export
    // lose theirs.
    EXPECT_EQ(second.rows[0].id, 5);
    EXPECT_EQ(second.id_notice, std::nullopt);
}

}
