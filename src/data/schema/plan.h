// plan: the next catalog of one app and the store steps that bring it about, made from
// the app's parsed schema and the current catalog.
//
// Nothing is removed: a table or column that leaves schema.ts is hidden, and a column whose
// kind changes keeps its old physical column as a retired column, taken up again when the
// column returns to that kind. Schema tables and columns match catalog ones by name
// (ignoring ASCII case) or by the old name of .was(...); a removal together with an
// addition is never guessed to be a rename: it is refused with a sentence that says what
// to write instead. The plan is a pure computation.
#pragma once

#include "core/result.h"
#include "data/catalog.h"
#include "data/schema.h"
#include "data/store/step.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_data::schema {

struct Plan {
    // Every table of the app as the next catalog holds it, in catalog order, then the new ones.
    std::vector<catalog::CatalogTable> catalog_tables;
    std::vector<store::Step> store_steps;
};

using FreshTableId = std::function<catalog::TableId()>;

// The plan, or the sentences that refuse it (never an empty list). `fresh` is called once
// for every new table.
zorv_core::Result<Plan, std::vector<std::string>> plan(std::string_view app,
                                                       std::span<catalog::CatalogTable const> tables,
                                                       Schema const& schema, FreshTableId const& fresh);

// A new column of `table`, taking the table's next number as its id and physical name.
catalog::CatalogColumn new_column(catalog::CatalogTable& table, SchemaColumn const& column);

// How schema.ts writes a kind: "text()", money("JPY").
std::string builder_of(catalog::ColumnKind const& kind);

}
