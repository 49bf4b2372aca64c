// sql/plan_records: the fields of a plan and the records inside it, listed once for the
// JSON the plan cache keeps (core/json/record.h): objects only, keys in field order,
// `words` left out when empty. Include it only where that form is read or written.
#pragma once

#include "core/fingerprint_json.h"
#include "core/json/record_form.h"
#include "data/catalog_records.h"
#include "data/sql/plan.h"

#include <array>
#include <string_view>

namespace zorv_data::sql {

inline constexpr std::array<std::string_view, 2> purpose_names{"read", "write"};
ZORV_JSON_ENUM(Purpose, purpose_names)

// A bind is "member" or {"value": n}.
zorv_core::json::Read<Bind> read_json(zorv_core::json::Value const& value, std::type_identity<Bind>);
zorv_core::json::Value to_json(Bind const& bind);
inline zorv_core::json::Read<Rows> read_json(zorv_core::json::Value const& value, std::type_identity<Rows>) {
    return read_rows(value);
}
inline zorv_core::json::Value to_json(Rows const& rows) { return rows_json(rows); }

ZORV_JSON_OBJECT(Through, "struct Through", Null, (table, physical, member, matching, column))
ZORV_JSON_OBJECT(TableRead, "struct TableRead", Null, (table, rows))
ZORV_JSON_OBJECT(ResultColumn, "struct ResultColumn", Null, (name, kind))
ZORV_JSON_FORM(Plan, (fingerprint, purpose, sql, values, words, binds, by_functions, reads, writes, columns),
               .name = "struct Plan", .shape = zorv_core::json::Shape::Object, .when_set = "words")

}
