/*
 * Builds spaces that hold a known app and table, and gives tests short ways to write and read
 * their rows. trips_space and add_tallies describe a table by hand and pass it to add_app, which
 * applies it straight to the store and has the space forget its catalog. keep and add_expense work
 * together: the first puts bytes into the kept files and returns a reference, which the second can
 * store as a receipt. add_expense and expenses need a space that already has the trips app.
 */
#include "trips.h"

#include "core/files_json.h"
#include "data/files/local_files.h"
#include "data/store/store.h"
#include "host/export/export.h"
#include "host/space/inner.h"
#include "host/space/person.h"

#include <gtest/gtest.h>

namespace export_test {

namespace catalog = zorv_data::catalog;
namespace json = zorv_core::json;

namespace {

// The physical name comes from the id: receipt, with id 3, becomes c3. Ids therefore have to be
// unique within a table.
catalog::CatalogColumn column(catalog::ColumnId id, std::string name, catalog::ColumnKind kind, bool optional) {
    catalog::CatalogColumn c;
    c.id = id;
    c.name = std::move(name);
    c.physical = "c" + std::to_string(id);
    c.kind = std::move(kind);
    c.optional = optional;
    return c;
}

std::string const manifest = R"({"id":"trips","name":"Trips","icon":"wallet","color":"green"})";

}

namespace {

// Lands an app whose one table is `table`, past the space, as a landing would.
void add_app(zorv_host::space::Space const& space, catalog::CatalogTable table, std::string const& manifest) {
    auto store = *space.store();
    auto const now = store->catalog();
    // A copy of the whole list with the new table added, so tables landed earlier, such as
    // expenses before add_tallies, stay in the catalog.
    auto tables = now.value;
    tables.tables.push_back(table);
    zorv_data::store::Apply change;
    change.catalog = zorv_data::store::CatalogChange{now.at, {zorv_data::store::CreateTable{table.id}}, tables};
    change.sources = {{table.app, std::nullopt, {{"app.json", manifest}, {"app.tsx", "export default 1"}}, {}}};
    auto me = zorv_host::space::me(space).id;
    auto made = store->apply(zorv_data::store::Stamp::make("person:" + me, "Add " + table.app).asked_by_member(me), change);
    EXPECT_TRUE(made) << made.error().to_string();
    // This has to follow the apply, as a catalog remembered from before it would lack the new
    // table.
    zorv_host::space::forget_catalog(space.inner());
    // Only the manifest is placed in the app's folder. app.tsx is in the applied sources but not
    // on disk.
    host_test::write_file(space.apps_dir() / table.app / "app.json", manifest);
}

}

zorv_host::space::Space trips_space(host_test::Scratch& scratch, std::string const& id) {
    auto space = *scratch.host().create_space(id);
    catalog::CatalogTable expenses;
    expenses.id = catalog::TableId{700};
    expenses.app = "trips";
    expenses.name = "expenses";
    expenses.physical = "t" + catalog::table_id_text(expenses.id);
    expenses.columns = {column(1, "title", {catalog::KindType::Text, {}}, false),
                        column(2, "amount", catalog::ColumnKind::money("JPY"), false),
                        column(3, "receipt", {catalog::KindType::File, {}}, true),
                        column(4, "order", {catalog::KindType::Text, {}}, true)};
    // One past the highest column id in use, here 4. A column added to this list has to move it
    // up.
    expenses.next = 5;
    add_app(space, expenses, manifest);
    return space;
}

void add_tallies(zorv_host::space::Space const& space) {
    catalog::CatalogTable tallies;
    // Differs from the 700 of the expenses table, so both apps can be in one space.
    tallies.id = catalog::TableId{701};
    tallies.app = "tallies";
    tallies.name = "tallies";
    tallies.physical = "t" + catalog::table_id_text(tallies.id);
    tallies.columns = {column(1, "n", {catalog::KindType::Integer, {}}, false)};
    tallies.next = 2;
    add_app(space, tallies, R"({"id":"tallies","name":"Tallies","icon":"list","color":"blue"})");
}

zorv_core::files::FileRef keep(zorv_host::space::Space const& space, std::string name, std::string const& bytes) {
    zorv_data::files::LocalFiles kept(zorv_host::exports::kept_files_folder(space));
    auto hash = kept.put(bytes);
    EXPECT_TRUE(hash);
    // The size is taken from the bytes given, and the hash is the one the kept files returned for
    // them.
    zorv_core::files::FileRef file{*hash, std::move(name), "application/octet-stream", bytes.size(), {}, {}, {}, {}};
    return file;
}

void add_expense(zorv_host::space::Space const& space, std::string title, std::int64_t amount,
                 std::optional<zorv_core::files::FileRef> receipt) {
    json::Object values;
    values.add("title", std::move(title)).add("amount", amount);
    // Without a receipt the key is left out instead of being set to null, which works because the
    // column is optional.
    if (receipt)
        values.add("receipt", zorv_core::files::to_json(*receipt));
    auto me = zorv_host::space::me(space).id;
    auto written = space.write_edits("trips", {zorv_core::host::Insert{"expenses", std::move(values)}},
                                     zorv_data::store::Stamp::make("person:" + me, "Add").asked_by_member(me));
    // In a helper, ASSERT_TRUE returns from the helper alone, and the calling test goes on.
    ASSERT_TRUE(written) << written.error().to_string();
}

std::vector<json::Object> expenses(zorv_host::space::Space const& space) {
    auto store = *space.store();
    // order is an SQL keyword, so the column name has to stay in double quotes.
    auto rows = store->read_once("trips", zorv_data::sql::Template::from_sql(
                                              "select addedBy, title, amount, receipt, \"order\" from expenses order by id"),
                                 {}, zorv_host::space::me(space).id);
    EXPECT_TRUE(rows) << rows.error().to_string();
    return rows ? rows->rows : std::vector<json::Object>{};
}

}
