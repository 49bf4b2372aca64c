// The catalog's JSON form: compact, keys in record order, defaults left out as listed.
#include "data/catalog.h"

namespace zorv_data::catalog {

namespace json = zorv_core::json;
using zorv_core::make_unexpected;

namespace {

json::Value column_json(CatalogColumn const& column) {
    json::Object object;
    object.add("id", column.id).add("name", column.name).add("physical", column.physical);
    object.add("kind", kind_json(column.kind)).add("optional", column.optional);
    object.add("default", column.default_value ? default_json(*column.default_value) : json::Value());
    if (column.hidden)
        object.add("hidden", true);
    if (column.searchable)
        object.add("searchable", true);
    return object;
}

json::Value retired_json(RetiredColumn const& retired) {
    return json::Object{}.add("column", retired.column).add("physical", retired.physical).add("kind", kind_json(retired.kind));
}

json::Value table_json(CatalogTable const& table) {
    json::Object object;
    object.add("id", table_id_text(table.id)).add("app", table.app).add("name", table.name);
    object.add("physical", table.physical);
    if (table.hidden)
        object.add("hidden", true);
    json::Array columns;
    for (auto const& column : table.columns)
        columns.push_back(column_json(column));
    object.add("columns", std::move(columns));
    if (!table.retired.empty()) {
        json::Array retired;
        for (auto const& old : table.retired)
            retired.push_back(retired_json(old));
        object.add("retired", std::move(retired));
    }
    object.add("next", table.next);
    if (!table.access.is_default())
        object.add("access", access::access_json(table.access));
    return object;
}

json::Read<TableId> read_table_id(json::Value const& value) {
    auto text = ZORV_TRY(json::read_string(value));
    auto id = parse_table_id(text);
    if (!id)
        return make_unexpected(json::custom(value, id.error().what()));
    return *id;
}

json::Read<CatalogColumn> read_column(json::Value const& value) {
    auto fields = ZORV_TRY(json::Fields::of(value, "struct CatalogColumn"));
    CatalogColumn column;
    column.id = ZORV_TRY(fields.required("id", json::read_u32));
    column.name = ZORV_TRY(fields.required("name", json::read_string));
    column.physical = ZORV_TRY(fields.required("physical", json::read_string));
    column.kind = ZORV_TRY(fields.required("kind", read_kind));
    column.optional = ZORV_TRY(fields.required("optional", json::read_bool));
    column.default_value = ZORV_TRY(fields.optional("default", read_default));
    column.hidden = ZORV_TRY(fields.or_default("hidden", json::read_bool, false));
    column.searchable = ZORV_TRY(fields.or_default("searchable", json::read_bool, false));
    return column;
}

json::Read<RetiredColumn> read_retired(json::Value const& value) {
    auto fields = ZORV_TRY(json::Fields::of(value, "struct RetiredColumn"));
    RetiredColumn retired;
    retired.column = ZORV_TRY(fields.required("column", json::read_u32));
    retired.physical = ZORV_TRY(fields.required("physical", json::read_string));
    retired.kind = ZORV_TRY(fields.required("kind", read_kind));
    return retired;
}

json::Read<CatalogTable> read_table(json::Value const& value) {
    auto fields = ZORV_TRY(json::Fields::of(value, "struct CatalogTable"));
    CatalogTable table;
    table.id = ZORV_TRY(fields.required("id", read_table_id));
    table.app = ZORV_TRY(fields.required("app", json::read_string));
    table.name = ZORV_TRY(fields.required("name", json::read_string));
    table.physical = ZORV_TRY(fields.required("physical", json::read_string));
    table.hidden = ZORV_TRY(fields.or_default("hidden", json::read_bool, false));
    table.columns = ZORV_TRY(fields.required("columns", [](json::Value const& v) { return json::read_array(v, read_column); }));
    auto retired = ZORV_TRY(fields.optional("retired", [](json::Value const& v) { return json::read_array(v, read_retired); }));
    table.retired = retired ? std::move(*retired) : std::vector<RetiredColumn>{};
    table.next = ZORV_TRY(fields.required("next", json::read_u32));
    table.access = ZORV_TRY(fields.or_default("access", access::read_access, access::Access{}));
    return table;
}

}

json::Value catalog_json(Catalog const& catalog) {
    json::Array tables;
    for (auto const& table : catalog.tables)
        tables.push_back(table_json(table));
    return json::Object{}.add("tables", std::move(tables));
}

json::Read<Catalog> read_catalog(json::Value const& value) {
    auto fields = ZORV_TRY(json::Fields::of(value, "struct Catalog"));
    Catalog catalog;
    catalog.tables = ZORV_TRY(fields.required("tables", [](json::Value const& v) { return json::read_array(v, read_table); }));
    return catalog;
}

std::string catalog_text(Catalog const& catalog) { return json::compact(catalog_json(catalog)); }

zorv_core::Result<Catalog> parse_catalog(std::string_view text) { return json::read_text(text, read_catalog); }

}
