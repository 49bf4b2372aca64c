// A prepared in-memory space file with one logged app table, for the history tests.
#pragma once

#include "data/history/system_tables.h"
#include "data/sqlite/tables/reconcile.h"
#include "fixtures.h"

namespace history_fixtures {

using namespace fixtures;

// Notes (id 1, app "notes"): c1 title text, c2 attachment file (optional).
inline Catalog notes_catalog() {
    Catalog catalog;
    catalog.tables.push_back(table(1, "Notes",
                                   {column(1, "title", kind(KindType::Text)),
                                    column(2, "attachment", kind(KindType::File), true)},
                                   "notes"));
    return catalog;
}

inline SqliteFile prepared(Catalog const& catalog = notes_catalog()) {
    auto db = SqliteFile::open(":memory:");
    EXPECT_TRUE(db);
    auto done = zorv_data::history::prepare(*db);
    EXPECT_TRUE(done) << done.error().to_string();
    std::vector<zorv_data::store::Step> steps;
    for (auto const& t : catalog.tables)
        steps.push_back(zorv_data::store::CreateTable{t.id});
    auto made = zorv_data::sqlite::tables::reconcile_all(*db, Catalog{}, catalog, steps);
    EXPECT_TRUE(made) << made.error().to_string();
    return std::move(db).value();
}

}
