/*
 * Converts one import cell into its column's stored form, a default, a file to fetch, or a
 * sentence of refusal. parse_cell is the entry: it sends absent or blank cells to missing_cell,
 * spreadsheet text to parse_text_cell and JSON values to parse_json_cell. JSON strings mostly
 * continue into parse_text_cell, so a date or a yes/no word is read the same way from either
 * source. Integers and money end in whole(), which keeps the range a shared space allows. No state
 * is kept between cells.
 */
#include "data/import/values/cells.h"

#include "core/ascii.h"
#include "core/files_json.h"
#include "core/json/read.h"
#include "core/white_space.h"
#include "data/import/curly_quotes.h"
#include "data/import/lowered.h"
#include "data/import/values/dates.h"
#include "data/import/values/money.h"
#include "core/format/digits.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace zorv_data::import::values {

namespace {

using catalog::CatalogColumn;
using catalog::KindType;
using zorv_core::json::Value;
using zorv_core::white_space::trimmed;

constexpr std::int64_t shared_most = 9'007'199'254'740'991;  // 2^53 − 1


tl::unexpected<std::string> refused(std::string sentence) { return tl::make_unexpected(std::move(sentence)); }

Converted stored(Value value) { return ConvertedCell{converted::Value{std::move(value)}}; }

// Whole numbers of a shared space must survive a trip through a double.
Converted whole(std::int64_t number, CatalogColumn const& column, ConversionSettings const& settings) {
    // Both ends are allowed: 9007199254740991 passes and 9007199254740992 is refused. Outside a
    // shared space the full 64-bit range is accepted.
    if (settings.shared && (number > shared_most || number < -shared_most)) {
        return refused(column.name + " has " + std::to_string(number) +
                       ", which is outside the whole numbers a shared space keeps accurately (from -9007199254740991 "
                       "to 9007199254740991).");
    }
    return stored(Value(number));
}

// The part of a path after its last "/"; the whole path when that part is empty.
std::string file_name_of(std::string_view path) {
    // "img/a.png" gives "a.png"; "img/" has nothing after the slash, so the whole "img/" is used
    // and the name isn't left empty.
    auto const slash = path.rfind('/');
    auto const name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return std::string(name.empty() ? path : name);
}

// Words are compared with text that has been through lowered(), so a new entry must be written in
// its lowered form or it can't match.
constexpr std::array<std::string_view, 10> true_words{
    "true", "yes", "y", "1", "on", "\xE3\x81\xAF\xE3\x81\x84", "\xE2\x97\x8B", "\xE2\x97\xAF", "\xE2\x9C\x93", "\xE2\x9C\x94"};
constexpr std::array<std::string_view, 8> false_words{
    "false", "no", "n", "0", "off", "\xE3\x81\x84\xE3\x81\x84\xE3\x81\x88", "\xC3\x97", "\xE2\x9C\x95"};

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The switch has no default label, which lets compilers warn when a new kind isn't handled. The
// return after it covers a value outside the enum.
std::string kind_phrase(CatalogColumn const& column) {
    switch (column.kind.type) {
    case KindType::Text: return "text";
    case KindType::Integer: return "a whole number";
    case KindType::Real: return "a number";
    case KindType::Boolean: return "true or false";
    case KindType::Date: return "a date";
    case KindType::Datetime: return "a date and time";
    case KindType::Money: return zorv_core::ascii::uppered(column.kind.currency);
    case KindType::Json: return "JSON";
    case KindType::File: return "a file";
    case KindType::Color: return "a hex color like #3B82F6";
    }
    return "text";
}

std::string not_json(CatalogColumn const& column, Value const& value) {
    return column.name + " takes " + kind_phrase(column) + ", not " + shown_json(value) + ".";
}

// A string "path" decides the case: the object is then a file to read, whatever else it holds.
// Without one it must be a complete file reference.
Converted file_object(zorv_core::json::Object const& object, CatalogColumn const& column) {
    if (auto const* path = object.find("path"); path && path->string()) {
        converted::FileAtPath file{*path->string(), file_name_of(*path->string()), std::nullopt};
        // A blank name leaves the one taken from the path, and a blank hash stays unset, so no
        // comparison is made later. The hash is stored trimmed, the name as written.
        if (auto const* name = object.find("name"); name && name->string() && !trimmed(*name->string()).empty())
            file.name = *name->string();
        if (auto const* hash = object.find("hash"); hash && hash->string() && !trimmed(*hash->string()).empty())
            file.hash = std::string(trimmed(*hash->string()));
        return ConvertedCell{std::move(file)};
    }
    auto ref = zorv_core::files::read_file_ref(Value(object));
    // The reader's own error is replaced by a sentence that names the column.
    if (!ref) return refused(column.name + " takes a file, not this object.");
    return ConvertedCell{converted::Kept{std::move(*ref)}};
}

// The same JSON number has two meanings. From an export, 1250 is already in minor units and is
// stored as 1250; from any other file it is an amount, passed to parse_money as text just as if
// someone had typed it. Strings are read as typed amounts in both cases.
Converted money_json(Value const& value, CatalogColumn const& column, ConversionSettings const& settings,
                     CurrencyHint const& hint) {
    // Runs before the value is looked at, so a currency problem refuses strings and numbers alike.
    if (hint.from_export) {
        auto const kept = hint.currency ? std::optional<std::string_view>(*hint.currency) : std::nullopt;
        if (auto problem = check_exported_currency(kept, column.kind.currency, column.name)) return refused(*problem);
    }
    if (auto const* text = value.string()) return parse_text_cell(*text, column, settings);
    if (hint.from_export) {
        // 12.0 is accepted as 12 units, while 12.5 is refused because a minor unit can't be split.
        auto const units = json_whole(value);
        if (!units) return refused(column.name + " takes a whole amount, not " + shown_json(value) + ".");
        return whole(*units, column, settings);
    }
    auto units = parse_money(zorv_core::json::compact(value), column.kind.currency, column.name);
    if (!units) return refused(std::move(units).error());
    return whole(*units, column, settings);
}

// Expects a value that isn't null, since parse_cell has dealt with null. The order of the first
// tests matters: Json columns store the value untouched and Text columns keep even a blank string,
// so both must return before blank strings are treated as missing.
Converted parse_json_cell(Value const& value, CatalogColumn const& column, ConversionSettings const& settings,
                          CurrencyHint const& hint) {
    auto const type = column.kind.type;
    if (type == KindType::Json) return stored(value);
    auto const* text = value.string();
    if (type == KindType::Text) return text ? stored(value) : refused(not_json(column, value));
    if (text && trimmed(*text).empty()) return missing_cell(column);
    // A boolean is not a number here, so true is refused for an Integer or Money column.
    bool const number = std::holds_alternative<std::int64_t>(value.data) ||
                        std::holds_alternative<std::uint64_t>(value.data) || std::holds_alternative<double>(value.data);
    switch (type) {
    case KindType::Money:
        if (text || number) return money_json(value, column, settings, hint);
        return refused(not_json(column, value));
    case KindType::Integer:
        if (text) return parse_text_cell(*text, column, settings);
        if (number) {
            // Stays empty for an unsigned value above the int64 maximum and for a double such as
            // 3.5, and both end in the refusal below; 3.0 becomes 3.
            std::optional<std::int64_t> got;
            if (auto const* i = std::get_if<std::int64_t>(&value.data)) got = *i;
            if (auto const* u = std::get_if<std::uint64_t>(&value.data);
                u && *u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                got = static_cast<std::int64_t>(*u);
            if (std::holds_alternative<double>(value.data)) got = json_whole(value);
            if (got) return whole(*got, column, settings);
        }
        return refused(not_json(column, value));
    case KindType::Real:
        if (text) return parse_text_cell(*text, column, settings);
        if (auto const* d = std::get_if<double>(&value.data)) {
            // Infinity or NaN falls through to the refusal.
            if (std::isfinite(*d)) return stored(Value(*d));
        } else if (auto const* i = std::get_if<std::int64_t>(&value.data)) {
            // Widening to double rounds beyond 2^53: 9007199254740993 is stored as
            // 9007199254740992.
            return stored(Value(static_cast<double>(*i)));
        } else if (auto const* u = std::get_if<std::uint64_t>(&value.data)) {
            return stored(Value(static_cast<double>(*u)));
        }
        return refused(not_json(column, value));
    case KindType::Boolean:
        if (text) return parse_text_cell(*text, column, settings);
        if (auto const* b = std::get_if<bool>(&value.data)) return stored(Value(*b));
        if (number) {
            double const n = std::holds_alternative<double>(value.data) ? std::get<double>(value.data)
                             : std::holds_alternative<std::int64_t>(value.data)
                                 ? static_cast<double>(std::get<std::int64_t>(value.data))
                                 : static_cast<double>(std::get<std::uint64_t>(value.data));
            // 0 and 1 are the only numbers taken as booleans, in any numeric form: 1.0 is true,
            // while 2 and 0.5 are refused.
            if (n == 0 || n == 1) return stored(Value(n == 1));
        }
        return refused(not_json(column, value));
    case KindType::File:
        if (text) return parse_text_cell(*text, column, settings);
        if (auto const* object = value.object()) return file_object(*object, column);
        return refused(not_json(column, value));
    // These kinds are read from text only, so a bare number such as 20240131 is refused, not
    // guessed to be a date.
    case KindType::Date:
    case KindType::Datetime:
    case KindType::Color:
        if (text) return parse_text_cell(*text, column, settings);
        return refused(not_json(column, value));
    // Both kinds returned before the switch; they are listed so that it names each kind.
    case KindType::Text:
    case KindType::Json:
        break;
    }
    return stored(value);
}

}

std::string shown_json(Value const& value) {
    if (value.is_null()) return "an empty value";
    if (auto const* b = std::get_if<bool>(&value.data)) return *b ? "true" : "false";
    if (auto const* s = value.string()) return in_curly_quotes(*s);
    if (value.is_array()) return "a list";
    if (value.is_object()) return "an object";
    return zorv_core::json::compact(value);
}

// Yields nothing, instead of rounding, for a value that isn't exactly a whole number: 1e3 gives
// 1000, 0.5 gives nothing.
std::optional<std::int64_t> json_whole(Value const& value) {
    if (auto const* i = std::get_if<std::int64_t>(&value.data)) return *i;
    if (auto const* u = std::get_if<std::uint64_t>(&value.data)) {
        if (*u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return static_cast<std::int64_t>(*u);
        return std::nullopt;
    }
    if (auto const* d = std::get_if<double>(&value.data)) {
        // Beyond this bound neighbouring whole numbers share one double, so the number written in
        // the file could no longer be told. The bound also keeps the cast within int64, since an
        // out-of-range cast is undefined.
        if (std::isfinite(*d) && std::trunc(*d) == *d && std::fabs(*d) <= static_cast<double>(shared_most))
            return static_cast<std::int64_t>(*d);
    }
    return std::nullopt;
}

// The default is tried before null, so an optional column that has a default gets the default. A
// column with neither refuses the row.
Converted missing_cell(CatalogColumn const& column) {
    if (column.default_value) return ConvertedCell{converted::Default{}};
    if (column.optional) return stored(Value(nullptr));
    return refused(column.name + " is required, and this row leaves it empty.");
}

// A null pointer means the row has no such cell. Blank spreadsheet text counts as missing for
// every kind, Text included, whereas a blank JSON string in a Text column is stored as it is.
Converted parse_cell(parse::CellValue const* cell, CatalogColumn const& column, ConversionSettings const& settings,
                     CurrencyHint const& hint) {
    if (!cell) return missing_cell(column);
    if (auto const* text = std::get_if<parse::CellText>(cell)) {
        if (trimmed(text->text).empty()) return missing_cell(column);
        return parse_text_cell(text->text, column, settings);
    }
    auto const& value = std::get<Value>(*cell);
    // An explicit JSON null asks for an empty value, so the default isn't used: an optional column
    // stores null, and a required one refuses even if it has a default.
    if (value.is_null()) {
        if (column.optional) return stored(Value(nullptr));
        return refused(column.name + " is required, and this row leaves it empty.");
    }
    return parse_json_cell(value, column, settings, hint);
}

// Parsing works on the trimmed text, but a Text column stores the original with its outer spaces.
// Blank text should be turned into a missing cell before the call, as both callers here do for the
// kinds that need it.
Converted parse_text_cell(std::string_view text, CatalogColumn const& column, ConversionSettings const& settings) {
    auto const t = trimmed(text);
    auto const& name = column.name;
    switch (column.kind.type) {
    case KindType::Text:
        return stored(Value(std::string(text)));
    case KindType::Integer: {
        auto const refusal = name + " takes a whole number, not " + in_curly_quotes(t) + ".";
        auto const plain = strip_thousands(normalize_number_chars(t));
        // A decimal point is refused even before a zero fraction, unlike a JSON 12.0, which an
        // Integer column accepts.
        if (!plain || plain->find('.') != std::string::npos) return refused(refusal);
        std::int64_t number = 0;
        auto const [end, error] = std::from_chars(plain->data(), plain->data() + plain->size(), number);
        // from_chars stops at the first character it can't use and reports overflow as an error,
        // so both the error and the end position must be tested; "12x" would otherwise pass as 12.
        if (error != std::errc() || end != plain->data() + plain->size()) return refused(refusal);
        return whole(number, column, settings);
    }
    case KindType::Real: {
        auto const refusal = name + " takes a number, not " + in_curly_quotes(t) + ".";
        auto const plain = strip_thousands(normalize_number_chars(t));
        if (!plain) return refused(refusal);
        // strtod (read as in the C locale) rounds to the nearest double and takes a tiny fraction as a number.
        char* end = nullptr;
        double const number = zorv_core::format::c_strtod(plain->c_str(), &end);
        // The end test refuses leftover characters, and the finite test refuses a number too large
        // for a double, which strtod returns as infinity.
        if (end != plain->c_str() + plain->size() || !std::isfinite(number)) return refused(refusal);
        return stored(Value(number));
    }
    case KindType::Boolean: {
        auto const word = lowered(t);
        for (auto const w : true_words)
            if (word == w) return stored(Value(true));
        for (auto const w : false_words)
            if (word == w) return stored(Value(false));
        return refused(name + " takes true or false, not " + in_curly_quotes(t) + ".");
    }
    case KindType::Date: {
        auto date = parse_date(t, settings.locale);
        // The date and time parsers aren't given the column name, so it is put in front of their
        // errors. parse_money receives the name, and its error is passed on unchanged.
        if (!date) return refused(name + ": " + date.error());
        return stored(Value(date_text(*date)));
    }
    case KindType::Datetime: {
        auto instant = parse_date_time(t, settings.zone, settings.locale);
        if (!instant) return refused(name + ": " + instant.error());
        return stored(Value(instant_text(*instant)));
    }
    case KindType::Money: {
        auto units = parse_money(t, column.kind.currency, name);
        if (!units) return refused(std::move(units).error());
        // Money is held to the same shared-space range as integers, counted in the units
        // parse_money returns.
        return whole(*units, column, settings);
    }
    case KindType::Json: {
        // Spreadsheet text is parsed, so [1] becomes a list. A JSON string for a Json column
        // doesn't come this way; parse_json_cell stores it as a string.
        auto value = zorv_core::json::parse(t);
        if (!value) return refused(name + " takes JSON, and " + in_curly_quotes(t) + " isn't valid JSON.");
        return stored(std::move(*value));
    }
    case KindType::File:
        // Plain text can't carry a hash, so the file is later taken without comparing contents.
        return ConvertedCell{converted::FileAtPath{std::string(t), file_name_of(t), std::nullopt}};
    case KindType::Color: {
        // The "#" is optional, and three digits are doubled one by one: "#3b8" becomes "#33BB88"
        // and "3b82f6" becomes "#3B82F6". Storing one upper-case, six-digit form makes equal
        // colors equal as text.
        auto digits = !t.empty() && t.front() == '#' ? t.substr(1) : t;
        bool ok = digits.size() == 6 || digits.size() == 3;
        for (char c : digits) ok = ok && is_hex(c);
        if (!ok) return refused(name + " takes a hex color like #3B82F6, not " + in_curly_quotes(t) + ".");
        std::string color = "#";
        for (char c : digits) {
            auto const upper = static_cast<char>(c >= 'a' && c <= 'f' ? c - 'a' + 'A' : c);
            color += digits.size() == 3 ? std::string(2, upper) : std::string(1, upper);
        }
        return stored(Value(color));
    }
    }
    // Each listed kind returns inside the switch, so this serves only a value outside the enum.
    return stored(Value(std::string(text)));
}

}
