// Reading plans and row rules back from the JSON the plan cache keeps.
#include "data/sql/plan.h"

#include "core/fingerprint_json.h"

namespace zorv_data::sql {
namespace {

namespace json = zorv_core::json;
using zorv_core::make_unexpected;

json::Read<catalog::TableId> read_id(json::Value const& value) {
    auto text = ZORV_TRY(json::read_string(value));
    auto id = catalog::parse_table_id(text);
    if (!id)
        return make_unexpected(json::custom(value, id.error().what()));
    return *id;
}

json::Read<std::optional<catalog::ColumnKind>> read_kind_or_null(json::Value const& value) {
    return json::read_nullable(value, catalog::read_kind);
}

json::Read<Bind> read_bind(json::Value const& value) {
    if (value.is_string()) {
        if (*value.string() != "member")
            return make_unexpected(json::invalid_value(value, "\"member\" or {\"value\": n}"));
        return Bind{};
    }
    auto fields = ZORV_TRY(json::Fields::of(value, "struct Bind"));
    auto slot = ZORV_TRY(fields.required("value", json::read_u64));
    return Bind{static_cast<std::size_t>(slot)};
}

json::Read<TableRead> read_table_read(json::Value const& value) {
    auto fields = ZORV_TRY(json::Fields::of(value, "struct TableRead"));
    TableRead read;
    read.table = ZORV_TRY(fields.required("table", read_id));
    read.rows = ZORV_TRY(fields.required("rows", sql::read_rows));
    return read;
}

json::Read<ResultColumn> read_column(json::Value const& value) {
    auto fields = ZORV_TRY(json::Fields::of(value, "struct ResultColumn"));
    ResultColumn column;
    column.name = ZORV_TRY(fields.required("name", json::read_string));
    column.kind = ZORV_TRY(fields.optional("kind", catalog::read_kind));
    return column;
}

json::Read<Through> read_through(json::Value const& value) {
    auto fields = ZORV_TRY(json::Fields::of(value, "struct Through"));
    Through t;
    t.table = ZORV_TRY(fields.required("table", read_id));
    t.physical = ZORV_TRY(fields.required("physical", json::read_string));
    t.member = ZORV_TRY(fields.required("member", json::read_string));
    t.matching = ZORV_TRY(fields.required("matching", json::read_string));
    t.column = ZORV_TRY(fields.required("column", json::read_string));
    return t;
}

}

json::Read<Rows> read_rows(json::Value const& value) {
    if (value.is_string()) {
        static constexpr std::string_view names[] = {"everyone", "nobody", "own"};
        auto index = ZORV_TRY(json::read_variant(value, names));
        if (index == 0)
            return Rows{Everyone{}};
        if (index == 1)
            return Rows{Nobody{}};
        return Rows{Own{}};
    }
    auto fields = ZORV_TRY(json::Fields::of(value, "enum Rows"));
    static constexpr std::string_view keys[] = {"role", "through", "any_of", "all_of"};
    ZORV_TRY(fields.deny_unknown(keys));
    if (auto role = ZORV_TRY(fields.optional("role", json::read_string)))
        return Rows{Role{*role}};
    if (auto through = ZORV_TRY(fields.optional("through", read_through)))
        return Rows{*through};
    if (auto any = ZORV_TRY(fields.optional("any_of", [](json::Value const& v) { return json::read_array(v, read_rows); })))
        return Rows{AnyOf{*any}};
    if (auto all = ZORV_TRY(fields.optional("all_of", [](json::Value const& v) { return json::read_array(v, read_rows); })))
        return Rows{AllOf{*all}};
    return make_unexpected(json::custom(value, json::message::no_variant_matches("enum Rows")));
}

json::Read<Plan> read_plan(json::Value const& value) {
    auto fields = ZORV_TRY(json::Fields::of(value, "struct Plan"));
    Plan p;
    p.fingerprint = ZORV_TRY(fields.required("fingerprint", zorv_core::read_fingerprint));
    static constexpr std::string_view purposes[] = {"read", "write"};
    p.purpose = ZORV_TRY(fields.required("purpose", [](json::Value const& v) { return json::read_enum<Purpose>(v, purposes); }));
    p.sql = ZORV_TRY(fields.required("sql", json::read_string));
    p.values = ZORV_TRY(fields.required("values", [](json::Value const& v) { return json::read_array(v, read_kind_or_null); }));
    auto words = ZORV_TRY(fields.optional("words", [](json::Value const& v) { return json::read_array(v, json::read_u64); }));
    if (words)
        for (auto w : *words)
            p.words.push_back(static_cast<std::size_t>(w));
    p.binds = ZORV_TRY(fields.required("binds", [](json::Value const& v) { return json::read_array(v, read_bind); }));
    p.by_functions = ZORV_TRY(fields.optional("by_functions", json::read_string));
    p.reads = ZORV_TRY(fields.required("reads", [](json::Value const& v) { return json::read_array(v, read_table_read); }));
    p.writes = ZORV_TRY(fields.required("writes", [](json::Value const& v) { return json::read_array(v, read_id); }));
    p.columns = ZORV_TRY(fields.required("columns", [](json::Value const& v) { return json::read_array(v, read_column); }));
    return p;
}

}
