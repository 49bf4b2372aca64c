/*
 * Converts between SQLite cells and JSON values in both directions. Reading goes by the cell's own
 * type first and lets the column's kind refine it; writing goes through `stored` for columns,
 * which falls back to `param` wherever the kind does not call for JSON text. The two directions
 * must agree on which kinds hold JSON, so both ask `holds_json`.
 */
#include "data/values.h"

#include "core/json/read.h"
#include "core/overloaded.h"

#include <cmath>
#include <limits>
#include <utility>

namespace zorv_data::values {

namespace json = zorv_core::json;
using catalog::KindType;
using driver::SqlValue;

namespace {

bool holds_json(std::optional<catalog::ColumnKind> const& kind) {
    return kind && (kind->type == KindType::Json || kind->type == KindType::File);
}

std::string hex(std::span<std::uint8_t const> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text(bytes.size() * 2, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // High half first: the byte 0x2f becomes "2f".
        text[2 * i] = digits[bytes[i] >> 4];
        text[2 * i + 1] = digits[bytes[i] & 15];
    }
    return text;
}

}

// NOTE: a switch on the cell's alternative, not a visit: this runs for every cell of every
// answer, and the switch inlines where the visit's table of calls does not.
json::Value read(driver::CellView const& cell, std::optional<catalog::ColumnKind> const& kind) {
    // The case numbers are the positions of the alternatives in CellView, so reordering them there
    // would make the unchecked get_if dereferences below hit null.
    switch (cell.index()) {
    case 1: {
        auto const n = *std::get_if<std::int64_t>(&cell);
        if (kind && kind->type == KindType::Real)
            return json::Value(static_cast<double>(n));
        if (kind && kind->type == KindType::Boolean)
            return json::Value(n != 0);
        return json::Value(n);
    }
    case 2: {
        auto const d = *std::get_if<double>(&cell);
        // JSON has no way to write infinity or NaN.
        return std::isfinite(d) ? json::Value(d) : json::Value();
    }
    case 3: {
        auto const text = *std::get_if<std::string_view>(&cell);
        if (holds_json(kind)) {
            if (auto parsed = json::parse(text))
                return std::move(parsed).value();
        }
        return json::Value(text);
    }
    case 4:
        return json::Value(hex(*std::get_if<std::span<std::uint8_t const>>(&cell)));
    default:
        return json::Value();
    }
}

json::Value read(SqlValue const& cell, std::optional<catalog::ColumnKind> const& kind) {
    return read(driver::view_of(cell), kind);
}

SqlValue param(json::Value const& value) {
    return std::visit(Overloaded{
        [](std::nullptr_t) { return SqlValue(nullptr); },
        [](bool b) { return SqlValue(std::int64_t{b ? 1 : 0}); },
        [](std::int64_t n) { return SqlValue(n); },
        [](std::uint64_t n) {
            // 9223372036854775808 is one past the largest signed integer, so it is bound as a
            // real; larger values may lose their low digits this way.
            if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return SqlValue(static_cast<double>(n));
            return SqlValue(static_cast<std::int64_t>(n));
        },
        [](double d) { return SqlValue(d); },
        [](std::string const& s) { return SqlValue(s); },
        [&](json::Array const&) { return SqlValue(json::compact(value)); },
        [&](json::Object const&) { return SqlValue(json::compact(value)); }}, value.data);
}

SqlValue stored(json::Value const& value, std::optional<catalog::ColumnKind> const& kind) {
    // The string 12 is stored with its quotes, so `read` parses it back to a string; without them
    // it would come back as the number 12. A JSON null skips this and becomes SQL NULL, not the
    // text null.
    if (!value.is_null() && holds_json(kind))
        return json::compact(value);
    return param(value);
}

SqlValue stored(json::Value&& value, std::optional<catalog::ColumnKind> const& kind) {
    if (auto* text = std::get_if<std::string>(&value.data); text && !holds_json(kind))
        return SqlValue(std::move(*text));
    // as_const selects the const overload; passing the value as an rvalue would call this function
    // again without end.
    return stored(std::as_const(value), kind);
}

}
