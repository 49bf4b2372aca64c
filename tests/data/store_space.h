// A store with two apps, for the tests of reads, writes and typing.
// - notes: Notes (table 1: title text, body text optional), read by everyone, changed by
//   the row's owner; Tasks (table 2: title text), changed by holders of the app role
//   "editor". Its app.json uses vault. Its kept templates are the ones below.
// - vault: Secrets (table 3: title text), a private app nobody but m9 uses.
// m1 and m2 are members; g1 is a guest, who uses no app that isn't private.
#pragma once

#include "data/store/sqlite_store.h"

#include "history_test_fixtures.h"

namespace store_space {

using namespace history_fixtures;
using namespace zorv_data::store;
using zorv_data::DataError;
namespace json = zorv_core::json;
namespace host = zorv_core::host;
namespace sql = zorv_data::sql;

inline std::vector<std::string> const titles_query{"select id, title from notes order by id"};
inline std::vector<std::string> const one_note{"select title, body from notes where id = ", ""};
inline std::vector<std::string> const secrets_query{"select title from secrets"};
inline std::vector<std::string> const rename_all{"update notes set title = ", ""};
inline std::vector<std::string> const broken_query{"select nothing from notes"};

inline zorv_core::Fingerprint fingerprint(std::vector<std::string> const& parts) {
    return zorv_core::Fingerprint::of_template(std::span<std::string const>(parts));
}

inline Catalog space_catalog() {
    Catalog catalog;
    auto notes = table(1, "Notes", {column(1, "title", kind(KindType::Text)),
                                     column(2, "body", kind(KindType::Text), true)}, "notes");
    notes.access.write = zorv_data::access::Members{{zorv_data::access::Own{}}};
    auto tasks = table(2, "Tasks", {column(1, "title", kind(KindType::Text))}, "notes");
    tasks.access.write = zorv_data::access::Members{{zorv_data::access::Role{"editor"}}};
    catalog.tables = {notes, tasks, table(3, "Secrets", {column(1, "title", kind(KindType::Text))}, "vault")};
    return catalog;
}

inline SourcesChange app_sources(std::string const& app, std::string uses, std::vector<std::vector<std::string>> templates) {
    auto const manifest = "{\"id\":\"" + app + "\",\"name\":\"" + app +
                          "\",\"icon\":\"note\",\"color\":\"blue\",\"roles\":[\"editor\"],\"uses\":[" + uses + "]}";
    return SourcesChange{app, std::nullopt, {{"app.json", manifest}, {"app.tsx", "export default 1"}},
                         std::move(templates)};
}

inline Stamp by(std::string const& member) { return Stamp::make("person:" + member, "Change").asked_by_member(member); }

// The store over `tables`, which have the ids, apps and names of space_catalog()'s.
inline std::shared_ptr<SqliteStore> make_space(Catalog const& tables, std::string const& path = ":memory:") {
    auto store = SqliteStore::open_path(path).value();
    Apply change;
    CatalogChange catalog;
    catalog.catalog = tables;
    for (auto const& t : catalog.catalog.tables)
        catalog.steps.push_back(CreateTable{t.id});
    change.catalog = catalog;
    change.sources = {app_sources("notes", "\"vault\"", {titles_query, one_note, secrets_query, rename_all, broken_query}),
                      app_sources("vault", "", {})};
    auto made = store->apply(by("m1"), change);
    EXPECT_TRUE(made && *made) << (made ? "" : made.error().to_string());
    zorv_data::roles::AppUsers vault_users;
    vault_users.is_private = true;
    vault_users.members = {"m9"};
    EXPECT_TRUE(store->change_roles(zorv_data::roles::change::Users{"vault", vault_users}));
    EXPECT_TRUE(store->change_roles(zorv_data::roles::change::SpaceRole{"g1", zorv_data::roles::SpaceRole::Guest}));
    return store;
}

inline std::shared_ptr<SqliteStore> make_space() { return make_space(space_catalog()); }

inline host::Insert note(std::string title) { return host::Insert{"notes", json::Object{}.add("title", std::move(title))}; }

inline std::string sentence(DataError const& error) { return error.to_string(); }

}
