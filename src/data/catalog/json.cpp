// The catalog's JSON form: compact, keys in record order, defaults left out as
// catalog_records.h lists them.
#include "data/catalog.h"

#include "core/json/record.h"
#include "data/catalog_records.h"

namespace zorv_data::catalog {

namespace json = zorv_core::json;
using zorv_core::make_unexpected;

// The parser's message is attached to the JSON value, so the error points at the id in question.
// "1A" is accepted as 46, and to_json writes it back as "1a".
json::Read<TableId> read_json(json::Value const& value, std::type_identity<TableId>) {
    auto text = ZORV_TRY(json::read_string(value));
    auto id = parse_table_id(text);
    if (!id)
        return make_unexpected(json::custom(value, id.error().what()));
    return *id;
}

json::Value catalog_json(Catalog const& catalog) { return json::write_record(catalog); }

json::Read<Catalog> read_catalog(json::Value const& value) { return json::read_record<Catalog>(value); }

std::string catalog_text(Catalog const& catalog) { return json::compact(catalog_json(catalog)); }

// Settles the form alone: two tables with the same id can still parse. A caller that relies on the
// catalog's invariants runs broken_invariant on the result.
zorv_core::Result<Catalog> parse_catalog(std::string_view text) { return json::read_text(text, read_catalog); }

}
