// typings: the text of an app's generated .zorv/schema.d.ts: the shape of each table the
// app keeps (rows and inserts) and of the tables of the apps it uses (rows only).
#pragma once

#include "data/catalog.h"
#include "data/schema.h"

#include <span>
#include <string>
#include <vector>

namespace zorv_check::typings {

// The whole file, ending in a line feed.
std::string declaration_file(zorv_data::schema::Schema const& own, std::vector<zorv_data::schema::SchemaTable> const& readable);
void table_lines(std::vector<std::string>& lines, zorv_data::schema::SchemaTable const& table, bool own);
std::string value_type(zorv_data::catalog::ColumnKind const& kind, bool optional);

// The visible tables of the given apps, as schema tables, in catalog order.
std::vector<zorv_data::schema::SchemaTable> readable_tables(std::span<std::string const> apps,
                                                            std::span<zorv_data::catalog::CatalogTable const> tables);

}
