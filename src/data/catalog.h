// catalog: the logical schema of one space, every table any app declared, as a plain value.
//
// Invariants of a catalog that a snapshot reader checks (check_invariants):
// - table ids are unique, every table has a non-empty app and name, and its physical name
//   is "t" and its id's base-36 text;
// - column ids are unique within a table;
// - every physical column name is "c" and a decimal number of 32 bits without sign or
//   leading zeros, and no two in one table are equal;
// - a table holds at most 100 physical columns: id, addedBy and at most `max_columns`
//   columns and retired columns together.
// Tables and columns never leave a catalog: they are hidden, and their physical tables,
// columns and values stay. Names compare ignoring ASCII case only.
#pragma once

#include "core/json.h"
#include "core/json/read.h"
#include "core/result.h"
#include "data/access.h"
#include "data/catalog/kind.h"

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_data::catalog {

// A table's id: written in lowercase base 36, at most 13 characters.
struct TableId {
    std::uint64_t value = 0;
    auto operator<=>(TableId const&) const = default;
};
// A column's number within its table, written in decimal.
using ColumnId = std::uint32_t;

// Columns and retired columns together that one physical table holds besides id and addedBy.
inline constexpr std::size_t max_columns = 98;

std::string table_id_text(TableId id);
// Refuses with `"<text>" is not a table id`.
zorv_core::Result<TableId> parse_table_id(std::string_view text);

// Equal ignoring ASCII case: only A-Z fold to a-z, every other byte must be equal.
bool same_name(std::string_view a, std::string_view b);

struct CatalogColumn {
    ColumnId id = 0;
    std::string name;
    std::string physical;  // "c" and a decimal number
    ColumnKind kind;
    bool optional = false;
    std::optional<ColumnDefault> default_value;
    bool hidden = false;
    bool searchable = false;
    bool operator==(CatalogColumn const&) const = default;
};

// A physical column a column left behind when its kind changed; it keeps its old values.
struct RetiredColumn {
    ColumnId column = 0;
    std::string physical;
    ColumnKind kind;
    bool operator==(RetiredColumn const&) const = default;
};

struct CatalogTable {
    TableId id;
    std::string app;
    std::string name;
    std::string physical;  // "t" and the id's text
    bool hidden = false;
    std::vector<CatalogColumn> columns;
    std::vector<RetiredColumn> retired;
    std::uint32_t next = 1;  // the number the next new physical column takes
    access::Access access;

    std::vector<CatalogColumn const*> visible_columns() const;
    // The first visible column named like `name`; a hidden one is never found.
    CatalogColumn const* visible_column(std::string_view name) const;
    std::vector<CatalogColumn const*> searchable_columns() const;
    // "id", every column's physical name (hidden too), every retired one, "addedBy".
    std::vector<std::string> physical_columns() const;
    // The kind stored in one physical column: integer for "id", none for "addedBy".
    std::optional<ColumnKind> kind_of_physical(std::string_view physical) const;
    CatalogColumn const* column_by_id(ColumnId id) const;

    bool operator==(CatalogTable const&) const = default;
};

struct Catalog {
    std::vector<CatalogTable> tables;

    CatalogTable* table_mut(TableId id);
    CatalogTable const* table(TableId id) const;
    // Exact, case-sensitive app ids; hidden tables included.
    std::vector<CatalogTable const*> tables_of(std::string_view app) const;

    bool operator==(Catalog const&) const = default;
};

// The first broken invariant of the list above, as a sentence; nothing when all hold.
std::optional<std::string> broken_invariant(Catalog const& catalog);

zorv_core::json::Value catalog_json(Catalog const& catalog);
zorv_core::json::Read<Catalog> read_catalog(zorv_core::json::Value const& value);
// The compact text stored with every commit that changes the catalog.
std::string catalog_text(Catalog const& catalog);
zorv_core::Result<Catalog> parse_catalog(std::string_view text);

}
