/*
 * Turns the SQLite error of a failed table change into a sentence about the app's own table and
 * column names. The physical column name is cut out of the message text and looked up among the
 * table's columns. A match gives a refusal with advice; otherwise the failure is kept and gains a
 * context. The result therefore depends on the wording of SQLite's messages.
 */
#include "data/constraint_failures.h"

#include "core/utf8.h"
#include "core/white_space.h"
#include "data/sqlite/tables/conversions.h"

namespace zorv_data::constraint_failures {

std::optional<std::string> named_after(std::string_view message, std::string_view marker) {
    auto const at = message.find(marker);
    if (at == std::string_view::npos)
        return std::nullopt;
    auto rest = message.substr(at + marker.size());
    std::size_t end = 0;
    while (end < rest.size()) {
        auto decoded = zorv_core::utf8::decode(rest, end);
        // A byte that does not decode is kept as part of the name, and stepping over it lets the
        // loop move on.
        if (!decoded) {
            ++end;
            continue;
        }
        if (zorv_core::white_space::is_white(decoded->scalar) || decoded->scalar == ')' || decoded->scalar == ',')
            break;
        end += decoded->length;
    }
    auto name = rest.substr(0, end);
    // Colons go before quotes, since in `"c3":` the closing quote is last only once the colon is
    // gone.
    while (!name.empty() && name.back() == ':')
        name.remove_suffix(1);
    while (!name.empty() && name.front() == '"')
        name.remove_prefix(1);
    while (!name.empty() && name.back() == '"')
        name.remove_suffix(1);
    if (name.empty())
        return std::nullopt;
    return std::string(name);
}

// An error that holds no failure, such as a refusal, comes back unchanged. `failed` points into
// `failure`, which must stay untouched while it is in use.
DataError explained_in(DataError failure, catalog::CatalogTable const& table) {
    auto const* failed = failure.failure();
    if (!failed)
        return failure;
    auto const message = failed->error.to_string();
    auto named = named_after(message, "constraint failed: ");
    if (!named)
        named = named_after(message, " column ");
    if (named) {
        // SQLite may put the table first: "NOT NULL constraint failed: t1.c3" gives "t1.c3", and
        // the part after the last dot, "c3", is compared with the physical names. A retired
        // column's name matches nothing here and falls through to the general failure.
        auto const dot = named->rfind('.');
        auto const physical = dot == std::string::npos ? *named : named->substr(dot + 1);
        for (auto const& column : table.columns) {
            if (column.physical != physical)
                continue;
            auto refusal = message.find("NOT NULL") != std::string::npos
                               ? DataError::refused("Some " + table.name + " rows have no " + column.name +
                                                    "; make it optional or give it a default")
                               : DataError::refused("Some " + table.name + " rows have " + column.name +
                                                    " values that aren't " +
                                                    std::string(sqlite::tables::kind_description(column.kind.type)) +
                                                    "; keep " + column.name + " as it was or add a new column instead");
            // The new error starts without the contexts gathered so far, so they are carried over,
            // here and below.
            refusal.contexts = failure.contexts;
            return refusal;
        }
    }
    // Keeps the SQLite code, so callers can still tell failures apart by it.
    auto changed = DataError::failed(failed->error.context("could not change " + table.name), failed->sqlite_code);
    changed.contexts = failure.contexts;
    return changed;
}

}
