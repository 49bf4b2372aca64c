// A CSV file on disk previewed and imported into a space as one commit with one activity
// entry, the space exported into a folder that python3 reads back, the export previewed
// for import into another space with every row ready and its ids kept, and the first
// import undone.
#include "host/export/export.h"

#include "data/import/matching.h"
#include "data/import/parse.h"
#include "data/import/preview.h"
#include "data/store/store.h"
#include "fixtures/command_output.h"
#include "host/export/file_check.h"
#include "host/export/import_prepared.h"
#include "host/export/import_schema.h"
#include "host/export/preview_export.h"
#include "host/space/person.h"
#include "host/turns/answer.h"
#include "trips.h"

#include <gtest/gtest.h>

namespace {

using namespace zorv_host::exports;
namespace fs = std::filesystem;
namespace import = zorv_data::import;
namespace preview = zorv_data::import::preview;

// The problem is a variant. A refusal already carries its sentence, and anything else has to hold
// an Error, since std::get throws on another alternative. Both become one string, so a failed
// assertion can print either kind.
std::string problem_words(ImportProblem const& problem) {
    if (auto const* refused = std::get_if<ImportRefused>(&problem))
        return refused->sentence;
    return std::get<zorv_core::Error>(problem).to_string();
}

// Ids come back in ascending order, so two spaces can be compared position by position. A failed
// read is recorded as a test failure and gives an empty list, which is why the caller below checks
// the size before it indexes.
std::vector<std::int64_t> expense_ids(zorv_host::space::Space const& space) {
    auto rows = (*space.store())->read_once("trips", zorv_data::sql::Template::from_sql("select id from expenses order by id"), {},
                                            zorv_host::space::me(space).id);
    EXPECT_TRUE(rows);
    std::vector<std::int64_t> ids;
    // The conditional yields a temporary vector, which the range-for keeps alive until the loop
    // ends.
    for (auto const& row : rows ? rows->rows : std::vector<zorv_core::json::Object>{})
        ids.push_back(zorv_core::json::read_i64(*row.find("id")).value());
    return ids;
}

// One long scenario, because each stage feeds the next: the preview is imported, the imported rows
// are exported, and the commit made by the first import is the one undone at the end.
TEST(DataRoundTrip, ACsvIsImportedExportedPreviewedWithItsIdsAndUndone) {
    host_test::Scratch scratch;
    auto from = export_test::trips_space(scratch, "from");
    auto const picked = scratch.root() / "picked";
    // The path below the picked folder has to be the one in the Receipt cell, receipts/r.png.
    host_test::write_file(picked / "receipts" / "r.png", "png bytes");
    // "¥1,200" is quoted because its comma would otherwise split the cell. The two amounts place
    // the currency sign differently, and the Tea row leaves both optional cells empty.
    host_test::write_file(picked / "expenses.csv",
                          "Title,Amount,Receipt,Order\r\nTram,\"¥1,200\",receipts/r.png,=1+1\r\nTea,300円,,\r\n");

    // Read, matched by folded names, previewed over the folder beside the file.
    auto parsed = import::parse::parse_path((picked / "expenses.csv").string());
    ASSERT_TRUE(parsed) << parsed.error();
    auto const& rows = std::get<import::parse::Rows>(*parsed);
    auto schema = import_schema(from);
    ASSERT_TRUE(schema) << schema.error().to_string();
    // The search result is dereferenced at once, which relies on trips_space having made a table
    // named expenses. The reference points into schema, so schema has to outlive table.
    auto const& table = *std::find_if(schema->tables.tables.begin(), schema->tables.tables.end(),
                                      [](auto const& t) { return t.name == "expenses"; });
    auto const matches = import::matching::match_columns(rows.columns, table);
    auto const check = import_file_check(from, picked);
    FileQuestions files(check);
    auto single = preview::preview_single(rows.rows, table, matches, {}, files);
    // The streamed message is evaluated only when the assertion fails, so problems[0] isn't
    // touched while the list is empty.
    ASSERT_TRUE(single.problems.empty()) << single.problems[0].message;
    ASSERT_EQ(single.rows.size(), 2u);
    // Two rows but one file, since the Tea row names no receipt.
    EXPECT_EQ(single.file_count, 1u);

    // Counted before the import, so the check below holds whatever entries the space already has.
    auto const log_before = activity_log(from)->size();
    auto imported = import_prepared(from, "imp-csv", picked, "Import 2 rows and 1 file into Trips", {single});
    ASSERT_TRUE(imported) << problem_words(imported.error());
    // Both rows share a single commit, and its id is what the undo at the end takes.
    ASSERT_EQ(imported->commits.size(), 1u);
    EXPECT_EQ(imported->rows, 2u);
    EXPECT_EQ(imported->files, 1u);
    auto const logged = activity_log(from).value();
    ASSERT_EQ(logged.size(), log_before + 1);
    // The extra parentheses keep the commas inside the braces from being read as further macro
    // arguments.
    EXPECT_EQ(logged.back().what, (zorv_data::audit::Audited(zorv_data::audit::event::Imported{{{"trips/expenses", 2}}, 1})));
    auto const landed = export_test::expenses(from);
    ASSERT_EQ(landed.size(), 2u);
    // Yen has no smaller unit, so "¥1,200" lands as 1200 and not as 120000.
    EXPECT_EQ(*landed[0].find("amount"), zorv_core::json::Value(1200));
    EXPECT_EQ(*landed[1].find("amount"), zorv_core::json::Value(300));
    // The store holds the text as typed. The apostrophe in front of it turns up only in the
    // exported CSV.
    EXPECT_EQ(*landed[0].find("order"), zorv_core::json::Value("=1+1"));

    // Exported into a folder; python3 reads the description in its key order and the CSV.
    auto exported = export_space(from, {"trips"}, false);
    ASSERT_TRUE(exported) << exported.error().to_string();
    auto const chosen = scratch.root() / "chosen";
    fs::create_directories(chosen);
    auto folder = save_export(from, chosen, 1738317600000, *exported);
    ASSERT_TRUE(folder) << folder.error().to_string();
    auto const script = scratch.root() / "read.py";
    // object_pairs_hook hands each JSON object over as a list of pairs, so the key order shows in
    // the output. The slice r[2:4] + r[5:] leaves out cells 0, 1 and 4 of each CSV row, so the
    // expected text holds just title, amount and order.
    host_test::write_file(script, R"(import csv, json, sys
folder = sys.argv[1]
with open(folder + '/from.json', encoding='utf-8') as f:
    d = json.load(f, object_pairs_hook=lambda pairs: pairs)
top = dict(d)
print([k for k, _ in d])
print([k for k, _ in top['tables'][0]])
print([k for k, _ in dict(top['tables'][0])['rows'][0]])
print([k for k, _ in top['files'][0]])
with open(folder + '/trips - expenses.csv', newline='', encoding='utf-8') as f:
    print([r[2:4] + r[5:] for r in csv.reader(f)])
)");
    auto const read = zorv_test::command_output(std::string(ZORV_PYTHON3) + " '" + script.string() + "' '" + folder->string() + "'");
    // The amount is written as a bare number, and =1+1 gets a leading apostrophe, with which a
    // spreadsheet doesn't take the cell for a formula.
    EXPECT_EQ(read, "['space', 'exported_at', 'tables', 'files']\n"
                    "['app', 'table', 'columns', 'rows', 'file_columns', 'money_columns']\n"
                    "['id', 'addedBy', 'title', 'amount', 'receipt', 'order']\n"
                    "['hash', 'path', 'size']\n"
                    "[['title', 'amount', 'order'], ['Tram', '1200', \"'=1+1\"], ['Tea', '300', '']]\n");

    // The export read back and previewed for a space that has none of its rows yet.
    auto again = import::parse::parse_path((*folder / "from.json").string());
    ASSERT_TRUE(again) << again.error();
    // A parsed from.json holds the Export alternative, where the CSV above gave Rows.
    auto const& source = std::get<import::parse::Export>(*again);
    auto into = export_test::trips_space(scratch, "into");
    auto target = import_schema(into);
    ASSERT_TRUE(target);
    auto previewed = preview_export(into, *folder, source, *target, {});
    ASSERT_TRUE(previewed) << previewed.error();
    ASSERT_EQ(previewed->tables.size(), 1u);
    auto const* ready = std::get_if<preview::export_state::Ready>(&previewed->tables[0].state);
    // get_if gives null for a table in another state, so this has to hold before ready is used.
    ASSERT_TRUE(ready);
    EXPECT_TRUE(ready->preview.problems.empty()) << ready->preview.problems[0].message;
    EXPECT_EQ(ready->preview.rows.size(), 2u);
    EXPECT_EQ(ready->preview.id_notice, std::nullopt);
    auto const ids = expense_ids(from);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ready->preview.rows[0].id, ids[0]);
    EXPECT_EQ(ready->preview.rows[1].id, ids[1]);
    // The folder passed is now the export's own, since the rows come from there and no longer from
    // the picked one.
    auto copied = import_prepared(into, "imp-export", *folder, "Import 2 rows and 1 file into Trips", {ready->preview});
    ASSERT_TRUE(copied) << problem_words(copied.error());
    EXPECT_EQ(expense_ids(into), ids);
    // These rows include addedBy and the receipt's reference, so both have to survive the trip
    // along with the plain values.
    EXPECT_EQ(export_test::expenses(into), export_test::expenses(from));

    // The first import taken back: its rows go, the export's words-only commit stays.
    auto undone = zorv_host::turns::try_undo_change(from, imported->commits[0]);
    ASSERT_TRUE(undone);
    EXPECT_TRUE(export_test::expenses(from).empty());
}

}
