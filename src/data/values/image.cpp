/*
 * Turns the stored JSON text of a row into an object whose boolean columns read as true and false,
 * and gathers commit ids from query results. Keys of the object are matched against the table's
 * physical column names.
 */
#include "data/values/image.h"

#include "core/json/read.h"

#include <cmath>
#include <limits>

namespace zorv_data::values {

namespace json = zorv_core::json;

namespace {

bool is_boolean_column(catalog::CatalogTable const& table, std::string const& physical) {
    auto const kind = table.kind_of_physical(physical);
    return kind && kind->type == catalog::KindType::Boolean;
}

std::optional<bool> truth_of(json::Value const& value) {
    if (auto const* n = std::get_if<std::int64_t>(&value.data))
        return *n != 0;
    // An unsigned number beyond the signed range counts as false, in line with floats, because
    // `param` would bind it as a real.
    if (auto const* n = std::get_if<std::uint64_t>(&value.data))
        return *n != 0 && *n <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (std::holds_alternative<double>(value.data))
        return false;  // a stored boolean is always an integer; a float is no truth
    return std::nullopt;
}

}

// No text, text that does not parse and JSON other than an object all give none. Without a table
// the object is returned with its numbers untouched.
std::optional<RowImage> image(std::optional<std::string> const& text, catalog::CatalogTable const* table) {
    if (!text)
        return std::nullopt;
    auto parsed = json::parse(*text);
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    RowImage found = *parsed->object();
    if (!table)
        return found;
    // In a boolean column 0 becomes false and 2 becomes true, while nulls and strings stay as they
    // are because `truth_of` gives none for them.
    for (auto& member : found.members)
        if (is_boolean_column(*table, member.key))
            if (auto truth = truth_of(member.value))
                member.value = *truth;
    return found;
}

// Collects integer cells row by row into one flat list. Other cells are skipped, so positions need
// not match the rows, and a negative integer becomes 0 instead of wrapping to a huge id.
std::vector<store::ChangeId> change_id(std::vector<std::vector<driver::SqlValue>> const& rows) {
    std::vector<store::ChangeId> found;
    for (auto const& row : rows)
        for (auto const& cell : row)
            if (auto const* n = std::get_if<std::int64_t>(&cell))
                found.push_back(*n < 0 ? 0 : static_cast<store::ChangeId>(*n));
    return found;
}

}
