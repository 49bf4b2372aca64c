#include "data/snapshot/section.h"

#include "data/sqlite/tables.h"

#include <cassert>

namespace zorv_data::snapshot::making {

using sqlite::tables::identifier;

Section Section::within(std::string_view table, std::span<std::string const> columns,
                        std::optional<std::string_view> condition, std::vector<driver::SqlValue> arguments) {
    assert(!columns.empty() && "a section reads at least one column");
    std::string joined;
    Section section;
    section.table_part.push_back(std::string(table));
    for (auto const& column : columns) {
        if (!joined.empty())
            joined += ", ";
        joined += identifier(column);
        section.table_part.push_back(column);
    }
    auto const n = std::to_string(arguments.size() + 1);
    auto const next_n = std::to_string(arguments.size() + 2);
    std::string first_filter;
    std::string next_filter = "WHERE rowid > ?" + n + " ";
    if (condition) {
        first_filter = "WHERE " + std::string(*condition) + " ";
        next_filter = "WHERE " + std::string(*condition) + " AND rowid > ?" + n + " ";
    }
    auto const head = "SELECT rowid, " + joined + " FROM " + identifier(table) + " ";
    section.first_page = head + first_filter + "ORDER BY rowid LIMIT ?" + n;
    section.next_page = head + next_filter + "ORDER BY rowid LIMIT ?" + next_n;
    section.arguments = std::move(arguments);
    return section;
}

}
