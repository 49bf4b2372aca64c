/*
 * Turns one converted JSON cell into the text of a sample table, going by the value's own JSON
 * type first and by the column's kind second. Null, booleans, numbers and strings are settled in
 * that order, and objects and arrays come last. A number or boolean that doesn't fit its column
 * comes out as compact JSON, and a date that doesn't parse comes out as it was written, so no
 * input is reported as an error.
 */
#include "data/import/values/preview_text.h"

#include "core/ascii.h"
#include "core/format/moment_text.h"
#include "core/format/number.h"

#include <limits>

namespace zorv_data::import::values {

namespace {

using catalog::KindType;
using zorv_core::json::Value;

// Exact whole numbers only: a double gives nothing even when it is whole (3.0), and so does an
// unsigned value above the signed maximum, which would otherwise turn negative in the cast.
std::optional<std::int64_t> as_int64(Value const& value) {
    if (auto const* i = std::get_if<std::int64_t>(&value.data)) return *i;
    if (auto const* u = std::get_if<std::uint64_t>(&value.data);
        u && *u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return static_cast<std::int64_t>(*u);
    return std::nullopt;
}

// Tells numbers from other values and feeds Real columns. Integers beyond 2^53 can lose digits as
// a double, so Integer and Money columns take their value from as_int64 instead.
std::optional<double> as_number(Value const& value) {
    if (auto const* d = std::get_if<double>(&value.data)) return *d;
    if (auto const* i = std::get_if<std::int64_t>(&value.data)) return static_cast<double>(*i);
    if (auto const* u = std::get_if<std::uint64_t>(&value.data)) return static_cast<double>(*u);
    return std::nullopt;
}

}

std::string format_preview_value(Value const& value, catalog::ColumnKind const& kind, zorv_core::format::Locale locale,
                                 zorv_core::format::Zone const& zone) {
    namespace format = zorv_core::format;
    auto const json = [&] { return zorv_core::json::compact(value); };
    if (value.is_null()) return "\xE2\x80\x94";
    if (auto const* b = std::get_if<bool>(&value.data)) return kind.type == KindType::Boolean ? (*b ? "Yes" : "No") : json();
    if (auto const number = as_number(value)) {
        auto const whole = as_int64(value);
        // A 2.5 in an Integer or Money column has no `whole`, so it passes both branches and ends
        // as JSON, unrounded.
        if (kind.type == KindType::Integer && whole) return format::integer(*whole);
        if (kind.type == KindType::Real) return format::number(*number);
        if (kind.type == KindType::Money && whole) return format::money_minor(*whole, zorv_core::ascii::uppered(kind.currency));
        return json();
    }
    if (auto const* text = value.string()) {
        switch (kind.type) {
        case KindType::Text:
        case KindType::Color:
            return *text;
        case KindType::Date:
            if (auto moment = format::Moment::from_json(value)) return format::date(*moment, "short", locale, zone);
            return *text;
        case KindType::Datetime:
            if (auto instant = format::parse_rfc3339(*text)) return format::day_and_time(format::local_time(*instant, zone), locale);
            return *text;
        case KindType::File:
            return "File";
        default:
            return json();
        }
    }
    // Strings returned from every case of the switch above, so a File column gets here with an
    // object or an array; without a text "name" it shows the plain word.
    if (kind.type == KindType::File) {
        if (auto const* object = value.object()) {
            if (auto const* name = object->find("name"); name && name->string()) return *name->string();
        }
        return "File";
    }
    return json();
}

std::string column_kind_label(catalog::ColumnKind const& kind) {
    switch (kind.type) {
    case KindType::Text: return "Text";
    case KindType::Integer: return "Whole number";
    case KindType::Real: return "Number";
    case KindType::Boolean: return "Yes/No";
    case KindType::Date: return "Date";
    case KindType::Datetime: return "Date & time";
    case KindType::Money: return zorv_core::ascii::uppered(kind.currency);
    case KindType::Json: return "JSON";
    case KindType::File: return "File";
    case KindType::Color: return "Color";
    }
    // Reached only by a kind value that has no case above.
    return "Text";
}

}
