#include "data/values.h"

#include "core/json/read.h"
#include "core/overloaded.h"

#include <cmath>
#include <limits>

namespace zorv_data::values {

namespace json = zorv_core::json;
using catalog::KindType;
using driver::SqlValue;

namespace {

bool holds_json(std::optional<catalog::ColumnKind> const& kind) {
    return kind && (kind->type == KindType::Json || kind->type == KindType::File);
}

std::string hex(driver::Blob const& blob) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (auto byte : blob.bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

}

json::Value read(SqlValue const& cell, std::optional<catalog::ColumnKind> const& kind) {
    return std::visit(Overloaded{
        [](std::nullptr_t) { return json::Value(); },
        [&](std::int64_t n) {
            if (kind && kind->type == KindType::Real)
                return json::Value(static_cast<double>(n));
            if (kind && kind->type == KindType::Boolean)
                return json::Value(n != 0);
            return json::Value(n);
        },
        [](double d) { return std::isfinite(d) ? json::Value(d) : json::Value(); },
        [&](std::string const& text) {
            if (holds_json(kind)) {
                if (auto parsed = json::parse(text))
                    return std::move(parsed).value();
            }
            return json::Value(text);
        },
        [](driver::Blob const& blob) { return json::Value(hex(blob)); }}, cell);
}

SqlValue param(json::Value const& value) {
    return std::visit(Overloaded{
        [](std::nullptr_t) { return SqlValue(nullptr); },
        [](bool b) { return SqlValue(std::int64_t{b ? 1 : 0}); },
        [](std::int64_t n) { return SqlValue(n); },
        [](std::uint64_t n) {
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
    if (!value.is_null() && holds_json(kind))
        return json::compact(value);
    return param(value);
}

}
