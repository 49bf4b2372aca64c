// A space with several apps, catalogs, a kind change, kept-file cells and many commits,
// made through the store as the host makes one, for the snapshot and restore tests.
#pragma once

#include "data/audit/log.h"
#include "data/store/sqlite_store.h"
#include "history_test_fixtures.h"

#include <memory>
#include <string>

namespace snapshot_space {

using namespace history_fixtures;
using namespace zorv_data::store;
namespace json = zorv_core::json;

// Commits made through apply_ok get person:m1 as their author, and the test that renames m1 counts
// on that.
inline Stamp stamp(std::string intent = "Change") { return Stamp::make("person:m1", std::move(intent)); }

// Fills up with the letter a to 64 characters, so hash_of(12) is 62 letters followed by 12. Digits
// and a are lowercase hex, and different numbers give different hashes. A negative n would bring
// in a minus sign, which isn't hex.
inline std::string hash_of(int n) {
    auto text = std::to_string(n);
    return std::string(64 - text.size(), 'a') + text;
}

// Tasks (id 2, app "tasks"): c1 what text, c2 count text.
inline CatalogTable tasks_table() {
    return table(2, "Tasks", {column(1, "what", kind(KindType::Text)), column(2, "count", kind(KindType::Text))},
                 "tasks");
}

// Has to return void, because ASSERT_TRUE leaves the function with a bare return.
inline void apply_ok(SqliteStore& store, Apply const& change, std::string intent = "Change") {
    auto made = store.apply(stamp(std::move(intent)), change);
    ASSERT_TRUE(made) << made.error().to_string();
}

inline SourcesChange sources(SqliteStore& store, std::string app, std::string body) {
    SourcesChange change;
    change.app = app;
    // Read from the store while the change is built, so build it after the last commit that
    // touched this app's sources.
    change.was = store.sources(app).value().at;
    change.files = {{"app.json", "{\"name\":\"" + app + "\"}"}, {"app.tsx", std::move(body)}};
    // One query in a single part and one in three parts with an empty last part, so a snapshot
    // carries both shapes.
    change.templates = {{"SELECT * FROM " + app}, {"SELECT count(*) FROM ", " WHERE id = ", ""}};
    return change;
}

// There is no image from before, which makes this an insert. Without a file, c2 is left out of the
// image altogether.
inline GuardedRow note(std::int64_t id, std::string title, std::optional<int> file = std::nullopt) {
    auto image = json::Object{}.add("c1", std::move(title));
    if (file)
        image.add("c2", json::Object{}.add("hash", hash_of(*file)).add("name", "f.txt"));
    return GuardedRow{std::nullopt, std::move(image), TableId{1}, id};
}

// c2 is still a text column when these rows are written, so a count of 3 goes in as "3".
inline GuardedRow task(std::int64_t id, std::string what, int count) {
    return GuardedRow{std::nullopt, json::Object{}.add("c1", std::move(what)).add("c2", std::to_string(count)),
                      TableId{2}, id};
}

inline Apply with_catalog(SqliteStore& store, Catalog catalog, std::vector<Step> steps) {
    Apply change;
    // The catalog is the whole new one, not a difference, and the steps lead to it. The store's
    // catalog position is read now, so build this after the previous catalog commit.
    change.catalog = CatalogChange{store.catalog().at, std::move(steps), std::move(catalog)};
    return change;
}

// The statement runs as it is, with no bound values, so the caller writes the quotes.
inline void raw(SqliteStore& store, std::string const& statement) {
    auto done = store.read_sql([&](zorv_data::driver::Sql& sql) { return sql.execute(statement, {}); });
    ASSERT_TRUE(done) << statement << ": " << done.error().to_string();
}

// `rows` notes and as many tasks (at least 3), one commit each, between the catalog changes.
inline std::shared_ptr<SqliteStore> rich_space(std::string const& path, int rows = 30) {
    auto store = SqliteStore::open_path(path).value();
    auto catalog = notes_catalog();
    catalog.tables.push_back(tasks_table());
    auto first = with_catalog(*store, catalog, {CreateTable{TableId{1}}, CreateTable{TableId{2}}});
    first.sources = {sources(*store, "notes", "export default 1"), sources(*store, "tasks", "export default 2")};
    apply_ok(*store, first, "Make the apps");
    // With 30 rows, notes 5, 10, 15, 20, 25 and 30 hold a file; with fewer than 5 rows none does.
    for (int n = 1; n <= rows; ++n) {
        Apply change;
        change.rows = {note(n, "note " + std::to_string(n), n % 5 == 0 ? std::optional(n) : std::nullopt),
                       task(n, "task " + std::to_string(n), n)};
        apply_ok(*store, change);
    }
    Apply edit;
    // An edit gives the row as it was and as it becomes, and a removal gives no second image. The
    // old titles have to be the ones the loop wrote for note 2 and task 3.
    edit.rows = {GuardedRow{json::Object{}.add("c1", "note 2"), json::Object{}.add("c1", "note two"), TableId{1}, 2},
                 GuardedRow{json::Object{}.add("c1", "task 3"), std::nullopt, TableId{2}, 3}};
    apply_ok(*store, edit, "Edit and remove");
    // Count becomes a whole number; the old text cells stay in the retired c2.
    auto counted = catalog;
    auto& count = counted.tables[1].columns[1];
    // The column keeps its id 2 and gets a new physical name.
    count.physical = "c3";
    count.kind = kind(KindType::Integer);
    counted.tables[1].retired.push_back({2, "c2", kind(KindType::Text)});
    // c1, c2 and c3 are taken, so 4 is the next free number.
    counted.tables[1].next = 4;
    apply_ok(*store,
             with_catalog(*store, counted,
                          {ChangeKind{"c2", "c3", kind(KindType::Text), kind(KindType::Integer), TableId{2}, 2}}),
             "Count in numbers");
    // Starts from counted, because a catalog built from the first one would take back the change
    // to Count.
    auto tagged = counted;
    tagged.tables.push_back(table(3, "Tags", {column(1, "tag", kind(KindType::Text))}, "notes"));
    auto tags = with_catalog(*store, tagged, {CreateTable{TableId{3}}});
    tags.sources = {sources(*store, "notes", "export default 3")};
    tags.rows = {GuardedRow{std::nullopt, json::Object{}.add("c1", "red"), TableId{3}, 1}};
    apply_ok(*store, tags, "Tag notes");
    Apply removed;
    // Empty lists of files and templates remove the app, while its table t2 stays in the catalog.
    removed.sources = {SourcesChange{"tasks", store->sources("tasks").value().at, {}, {}}};
    apply_ok(*store, removed, "Remove tasks");
    Apply look;
    look.space = SpaceChange{std::nullopt, SpaceDefinition{}};
    look.space->definition.chat_reads_data = false;
    apply_ok(*store, look, "Look");

    // EXPECT is used from here on because the function returns the store, which rules out ASSERT.
    EXPECT_TRUE(store->record_member(zorv_core::host::Member{"m1", "Ada", "blue"}, 10));
    EXPECT_TRUE(store->record_member(zorv_core::host::Member{"m2", "Bo", "red"}, 20));
    EXPECT_TRUE(store->change_roles(zorv_data::roles::change::SpaceRole{"m2", zorv_core::roles::SpaceRole::Admin}));
    EXPECT_TRUE(store->remember("notes", "m1", "sort", json::Value("title")));
    raw(*store, "INSERT INTO _zorv_calls (member, id, answer, at) VALUES ('m1', 'c1', '{\"ok\":true}', 5)");
    raw(*store, "INSERT INTO _zorv_archived VALUES ('100-101', 100, 101, 2, 1, 2)");
    raw(*store, "INSERT INTO _zorv_invitations VALUES ('" + hash_of(1) +
                    "', 'i1', 'm1', 1, 4102444800000, 'anyone', 'member', NULL, 0, NULL)");
    // The same hash as in the line above ties the wait to that invitation.
    raw(*store, "INSERT INTO _zorv_invitation_waits VALUES ('" + hash_of(1) + "', 'acct', 'Cy', 3)");
    auto logged = store->read_sql([](zorv_data::driver::Sql& sql) {
        zorv_data::audit::Asker asker{{"m1", "Ada"}, "laptop"};
        return zorv_data::audit::append(sql, asker, zorv_data::audit::Audited{zorv_data::audit::event::Left{}});
    });
    EXPECT_TRUE(logged) << logged.error().to_string();
    return store;
}

}
