// schema: an app's parsed schema.ts, as the app checker hands it to the schema plan.
// Tables and columns are in the order schema.ts gives them; `was` is an old name given
// with .was(...).
#pragma once

#include "data/access.h"
#include "data/catalog/kind.h"

#include <optional>
#include <string>
#include <vector>

namespace zorv_data::schema {

struct SchemaColumn {
    std::string name;
    catalog::ColumnKind kind;
    bool optional = false;
    std::optional<catalog::ColumnDefault> default_value;
    bool searchable = false;
    std::optional<std::string> was;
};

struct SchemaTable {
    std::string name;
    std::vector<SchemaColumn> columns;
    access::Access access;
    std::optional<std::string> was;
};

struct Schema {
    std::vector<SchemaTable> tables;
};

}
