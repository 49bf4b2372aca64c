// kind: the kind of a catalog column (ColumnKind) and the default a new row takes
// (ColumnDefault), with their JSON forms.
//
// A kind is one of ten; money carries its currency code, and two money kinds are equal
// only when their currencies are equal byte for byte. A default is a JSON value, or "now":
// the moment of the insert (today's UTC date for a date column).
#pragma once

#include "core/json.h"
#include "core/json/read.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace zorv_data::catalog {

enum class KindType { Text, Integer, Real, Boolean, Date, Datetime, Money, Json, File, Color };

// The kinds' names in JSON, in enumeration order.
inline constexpr std::array<std::string_view, 10> kind_names = {
    "text", "integer", "real", "boolean", "date", "datetime", "money", "json", "file", "color"};

struct ColumnKind {
    KindType type = KindType::Text;
    std::string currency;  // money only; empty for every other kind

    static ColumnKind money(std::string currency) { return {KindType::Money, std::move(currency)}; }
    bool operator==(ColumnKind const&) const = default;
};

struct DefaultValue {
    zorv_core::json::Value value;
    bool operator==(DefaultValue const&) const = default;
};
struct DefaultNow {
    bool operator==(DefaultNow const&) const = default;
};
using ColumnDefault = std::variant<DefaultValue, DefaultNow>;

// "#" and six digits 0-9 or A-F, exactly seven bytes: the only way a colour is written.
bool is_written_color(std::string_view text);

// Whether a JSON value an app binds or writes fits a column of the kind (without a kind:
// anything but an array or an object). null fits every kind; whether the column takes null
// is its optional flag. Numbers fit integer and money when whole, boolean when 0 or 1.
bool fits(zorv_core::json::Value const& value, std::optional<ColumnKind> const& kind);

// {"type":"text"}, {"type":"money","currency":"JPY"}.
zorv_core::json::Value kind_json(ColumnKind const& kind);
// Also takes the array form ["money","JPY"].
zorv_core::json::Read<ColumnKind> read_kind(zorv_core::json::Value const& value);

// {"type":"value","value":0} or {"type":"now"}.
zorv_core::json::Value default_json(ColumnDefault const& fallback);
// Also takes the array form ["value",0].
zorv_core::json::Read<ColumnDefault> read_default(zorv_core::json::Value const& value);

}
