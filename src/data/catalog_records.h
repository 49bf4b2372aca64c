// catalog_records: the fields of the catalog's records, listed once for their JSON form
// (core/json/record.h; the form is described in catalog/json.cpp), with the forms of the
// values they hold. Include it only where those forms are read or written.
#pragma once

#include "core/json/record_form.h"
#include "data/access.h"
#include "data/catalog.h"

namespace zorv_data::catalog {

// A table id is its text; a text that is not one is refused at its place.
zorv_core::json::Read<TableId> read_json(zorv_core::json::Value const& value, std::type_identity<TableId>);
inline zorv_core::json::Value to_json(TableId id) { return table_id_text(id); }
inline zorv_core::json::Read<ColumnKind> read_json(zorv_core::json::Value const& value, std::type_identity<ColumnKind>) {
    return read_kind(value);
}
inline zorv_core::json::Value to_json(ColumnKind const& kind) { return kind_json(kind); }
inline zorv_core::json::Read<ColumnDefault> read_json(zorv_core::json::Value const& value,
                                                      std::type_identity<ColumnDefault>) {
    return read_default(value);
}
inline zorv_core::json::Value to_json(ColumnDefault const& fallback) { return default_json(fallback); }

ZORV_JSON_FORM(CatalogColumn, (id, name, physical, kind, optional, default_value, hidden, searchable),
               .name = "struct CatalogColumn", .shape = zorv_core::json::Shape::Object, .when_set = "hidden searchable",
               .keys = "default_value:default")
ZORV_JSON_OBJECT(RetiredColumn, "struct RetiredColumn", Null, (column, physical, kind))
ZORV_JSON_FORM(CatalogTable, (id, app, name, physical, hidden, columns, retired, next, access),
               .name = "struct CatalogTable", .shape = zorv_core::json::Shape::Object,
               .when_set = "hidden retired access")
ZORV_JSON_OBJECT(Catalog, "struct Catalog", Null, (tables))

}

namespace zorv_data::access {

inline zorv_core::json::Read<Access> read_json(zorv_core::json::Value const& value, std::type_identity<Access>) {
    return read_access(value);
}
inline zorv_core::json::Value to_json(Access const& access) { return access_json(access); }

}
