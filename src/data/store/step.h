// step: one step of a catalog change, made by the schema plan in the order the store
// carries the steps out. Every step names its table; column steps also name the column.
// The physical tables act on AddColumn and ChangeKind only; the others leave their mark
// in the new catalog's shapes.
#pragma once

#include "data/catalog.h"

#include <string>
#include <variant>

namespace zorv_data::store {

using catalog::ColumnId;
using catalog::ColumnKind;
using catalog::TableId;

struct CreateTable { TableId table_id; bool operator==(CreateTable const&) const = default; };
struct RenameTable {
    std::string from_name;
    std::string to_name;
    TableId table_id;
    bool operator==(RenameTable const&) const = default;
};
struct HideTable { TableId table_id; bool operator==(HideTable const&) const = default; };
struct ShowTable { TableId table_id; bool operator==(ShowTable const&) const = default; };
struct AddColumn {
    TableId table_id;
    ColumnId column_id = 0;
    bool operator==(AddColumn const&) const = default;
};
struct RenameColumn {
    std::string from_name;
    std::string to_name;
    TableId table_id;
    ColumnId column_id = 0;
    bool operator==(RenameColumn const&) const = default;
};
// The optional flag or the default changed; the kind did not.
struct ChangeColumn {
    TableId table_id;
    ColumnId column_id = 0;
    bool operator==(ChangeColumn const&) const = default;
};
// The column moved from `from_physical` (now retired) to `to_physical`.
struct ChangeKind {
    std::string from_physical;
    std::string to_physical;
    ColumnKind from_kind;
    ColumnKind to_kind;
    TableId table_id;
    ColumnId column_id = 0;
    bool operator==(ChangeKind const&) const = default;
};
struct HideColumn {
    TableId table_id;
    ColumnId column_id = 0;
    bool operator==(HideColumn const&) const = default;
};
struct ShowColumn {
    TableId table_id;
    ColumnId column_id = 0;
    bool operator==(ShowColumn const&) const = default;
};
struct ReorderColumns { TableId table_id; bool operator==(ReorderColumns const&) const = default; };
struct ChangeAccess { TableId table_id; bool operator==(ChangeAccess const&) const = default; };
struct ChangeSearch { TableId table_id; bool operator==(ChangeSearch const&) const = default; };

using Step = std::variant<CreateTable, RenameTable, HideTable, ShowTable, AddColumn, RenameColumn, ChangeColumn,
                          ChangeKind, HideColumn, ShowColumn, ReorderColumns, ChangeAccess, ChangeSearch>;

inline TableId table_of(Step const& step) {
    return std::visit([](auto const& s) { return s.table_id; }, step);
}

}
