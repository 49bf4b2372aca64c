// cells: one cell of an import row turned into what its column stores, or into one
// sentence that says why it can't go in. Forgiving about how people write values in
// spreadsheets (full-width digits, thousands commas, yes/no words and check marks,
// currency signs, the date forms of dates.h), strict about the one stored form per kind.
#pragma once

#include "core/files.h"
#include "core/format/locale.h"
#include "core/format/zone.h"
#include "core/json.h"
#include "core/result.h"
#include "data/catalog.h"
#include "data/import/parse.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace zorv_data::import::values {

struct ConversionSettings {
    zorv_core::format::Zone zone = zorv_core::format::Zone::utc();
    zorv_core::format::Locale locale;
    bool shared = false;  // a cloud space keeps whole numbers only within ±(2^53 − 1)
};

struct CurrencyHint {
    bool from_export = false;             // amounts of money are whole minor units
    std::optional<std::string> currency;  // what the export recorded for the column
};

namespace converted {
struct Value {
    zorv_core::json::Value value;  // the stored form; null for an optional column left empty
    friend bool operator==(Value const&, Value const&) = default;
};
// Nothing is written, so the store fills the column's default.
struct Default {
    friend bool operator==(Default, Default) = default;
};
// A file to read from a path beside the import file and keep.
struct FileAtPath {
    std::string path;
    std::string name;
    std::optional<std::string> hash;
    friend bool operator==(FileAtPath const&, FileAtPath const&) = default;
};
// A file an export names by its hash.
struct Kept {
    zorv_core::files::FileRef file;
    friend bool operator==(Kept const&, Kept const&) = default;
};
}
using ConvertedCell = std::variant<converted::Value, converted::Default, converted::FileAtPath, converted::Kept>;

using Converted = zorv_core::Result<ConvertedCell, std::string>;

Converted parse_cell(parse::CellValue const* cell, catalog::CatalogColumn const& column,
                     ConversionSettings const& settings, CurrencyHint const& hint);
Converted parse_text_cell(std::string_view text, catalog::CatalogColumn const& column,
                          ConversionSettings const& settings);
Converted missing_cell(catalog::CatalogColumn const& column);

// How a JSON value is named in a sentence: "an empty value", "true", 12.5, "“text”",
// "a list", "an object".
std::string shown_json(zorv_core::json::Value const& value);
// A JSON integer as itself, or a float without a fraction within ±(2^53 − 1).
std::optional<std::int64_t> json_whole(zorv_core::json::Value const& value);

}
