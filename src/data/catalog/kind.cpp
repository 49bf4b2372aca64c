#include "data/catalog/kind.h"

#include "core/overloaded.h"

namespace zorv_data::catalog {

namespace json = zorv_core::json;
using zorv_core::make_unexpected;

namespace {

constexpr std::string_view kind_order[] = {"type", "currency"};
constexpr std::string_view default_order[] = {"type", "value"};
constexpr std::string_view default_names[] = {"value", "now"};

}

bool is_written_color(std::string_view text) {
    if (text.size() != 7 || text[0] != '#')
        return false;
    for (char c : text.substr(1)) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

json::Value kind_json(ColumnKind const& kind) {
    json::Object object;
    object.add("type", std::string(kind_names[static_cast<std::size_t>(kind.type)]));
    if (kind.type == KindType::Money)
        object.add("currency", kind.currency);
    return object;
}

json::Read<ColumnKind> read_kind(json::Value const& value) {
    auto fields = ZORV_TRY(json::Fields::of_object_or_array(value, "struct ColumnKind", kind_order));
    auto const type = ZORV_TRY(fields.required("type", [](json::Value const& v) { return json::read_variant(v, kind_names); }));
    ColumnKind kind{static_cast<KindType>(type), {}};
    if (kind.type == KindType::Money)
        kind.currency = ZORV_TRY(fields.required("currency", json::read_string));
    return kind;
}

json::Value default_json(ColumnDefault const& fallback) {
    return std::visit(Overloaded{
        [](DefaultValue const& d) { return json::Value(json::Object{}.add("type", "value").add("value", d.value)); },
        [](DefaultNow) { return json::Value(json::Object{}.add("type", "now")); }}, fallback);
}

json::Read<ColumnDefault> read_default(json::Value const& value) {
    auto fields = ZORV_TRY(json::Fields::of_object_or_array(value, "struct ColumnDefault", default_order));
    auto const type = ZORV_TRY(fields.required("type", [](json::Value const& v) { return json::read_variant(v, default_names); }));
    if (type == 1)
        return ColumnDefault{DefaultNow{}};
    // A null value is a default of null, not an absent one: find it rather than read it optionally.
    auto const* found = ZORV_TRY(fields.find("value"));
    if (!found)
        return make_unexpected(fields.missing("value"));
    return ColumnDefault{DefaultValue{*found}};
}

}
