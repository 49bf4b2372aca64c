/*
 * Decides which JSON values a column kind accepts, and reads and writes kinds and defaults as
 * JSON. The readers turn a type name into its position in a name table, and that position selects
 * the kind or the default. The name tables and the code that uses these positions must therefore
 * change together.
 */
#include "data/catalog/kind.h"

#include "core/overloaded.h"

#include <cmath>

namespace zorv_data::catalog {

namespace json = zorv_core::json;
using zorv_core::make_unexpected;

namespace {

// These two give the fields' places in the array form, so ["money","JPY"] reads as type, then
// currency. Reordering them changes what such arrays mean.
constexpr std::string_view kind_order[] = {"type", "currency"};
constexpr std::string_view default_order[] = {"type", "value"};
constexpr std::string_view default_names[] = {"value", "now"};

}

// Lowercase digits are refused: "#1A2B3C" passes, "#1a2b3c" does not.
bool is_written_color(std::string_view text) {
    if (text.size() != 7 || text[0] != '#')
        return false;
    for (char c : text.substr(1)) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

namespace {

bool is_whole(json::Value const& value) {
    // The finite test is needed because trunc leaves infinity equal to itself. 3.0 counts as
    // whole, 3.5 does not.
    if (auto const* d = std::get_if<double>(&value.data))
        return std::isfinite(*d) && std::trunc(*d) == *d;
    return std::holds_alternative<std::int64_t>(value.data) || std::holds_alternative<std::uint64_t>(value.data);
}

bool is_number(json::Value const& value) {
    return std::holds_alternative<double>(value.data) || std::holds_alternative<std::int64_t>(value.data) ||
           std::holds_alternative<std::uint64_t>(value.data);
}

bool number_fits(json::Value const& value, KindType type) {
    switch (type) {
    case KindType::Real: return true;
    case KindType::Integer:
    case KindType::Money: return is_whole(value);
    case KindType::Boolean: {
        // read_f64 can fail, so the result is tested before it is compared.
        auto const n = json::read_f64(value);
        return n && (*n == 0 || *n == 1);
    }
    default: return false;
    }
}

}

// The order of the tests matters. Null passes before the kind is looked at; json and file columns
// take arrays and objects, so they pass before those are refused; and a missing kind must be
// settled before `kind` is dereferenced below.
bool fits(json::Value const& value, std::optional<ColumnKind> const& kind) {
    if (value.is_null())
        return true;
    if (kind && (kind->type == KindType::Json || kind->type == KindType::File))
        return true;
    if (value.is_array() || value.is_object())
        return false;
    if (!kind)
        return true;
    // Text for a date or datetime column is accepted without checking its format; a colour must be
    // in the written form.
    if (auto const* text = value.string()) {
        auto const type = kind->type;
        return type == KindType::Text || type == KindType::Date || type == KindType::Datetime ||
               (type == KindType::Color && is_written_color(*text));
    }
    if (std::holds_alternative<bool>(value.data))
        return kind->type == KindType::Boolean;
    return is_number(value) && number_fits(value, kind->type);
}

json::Value kind_json(ColumnKind const& kind) {
    json::Object object;
    // The enumerator is the index into kind_names, so both lists must keep the same order.
    object.add("type", std::string(kind_names[static_cast<std::size_t>(kind.type)]));
    if (kind.type == KindType::Money)
        object.add("currency", kind.currency);
    return object;
}

json::Read<ColumnKind> read_kind(json::Value const& value) {
    auto fields = ZORV_TRY(json::Fields::of_object_or_array(value, "struct ColumnKind", kind_order));
    auto const type = ZORV_TRY(fields.required("type", [](json::Value const& v) { return json::read_variant(v, kind_names); }));
    ColumnKind kind{static_cast<KindType>(type), {}};
    // The currency is required for money and not looked up for other kinds, whose currency stays
    // empty as equality between kinds expects.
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
    // 1 is the place of "now" in default_names; "value" is 0 and goes on to need its value.
    if (type == 1)
        return ColumnDefault{DefaultNow{}};
    // A null value is a default of null, not an absent one: find it rather than read it optionally.
    auto const* found = ZORV_TRY(fields.find("value"));
    if (!found)
        return make_unexpected(fields.missing("value"));
    return ColumnDefault{DefaultValue{*found}};
}

}
