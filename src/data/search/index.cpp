#include "data/search/index.h"

#include "data/sqlite/tables.h"

namespace zorv_data::search {
namespace {

using sqlite::tables::identifier;

// 100 to the power 6 - k for the first six columns; later columns add into the last pair.
std::string weight_of(std::size_t k) {
    if (k >= 6)
        return "1";
    return "1" + std::string(2 * (6 - k), '0');
}

}

std::optional<SearchIndex> index_of(catalog::CatalogTable const& table) {
    if (table.hidden)
        return std::nullopt;
    SearchIndex index{std::string(index_prefix) + table.physical, {}, table.id};
    for (auto const* column : table.searchable_columns())
        if (column->kind.type == catalog::KindType::Text)
            index.columns.push_back(column->physical);
    if (index.columns.empty())
        return std::nullopt;
    return index;
}

std::string found(std::string_view index, std::string_view source, std::string_view words) {
    auto const i = identifier(index);
    auto const w = std::string(words);
    return "CASE WHEN " + w + " IS NULL THEN TRUE ELSE " + identifier(source) + "." + identifier("id") +
           " IN (SELECT rowid FROM " + i + " WHERE " + i + " MATCH " + w + ") END";
}

std::string relevance(std::string_view index, std::vector<std::string> const& columns, std::string_view source,
                      std::string_view words) {
    auto const i = identifier(index);
    auto const w = std::string(words);
    std::string sum;
    for (std::size_t k = 0; k < columns.size(); ++k) {
        if (k > 0)
            sum += " + ";
        sum += "min(coalesce(length(highlight(" + i + ", " + std::to_string(k) + ", '[', '')) - length(" + i + "." +
               identifier(columns[k]) + "), 0), 99) * " + weight_of(k);
    }
    return "CASE WHEN " + w + " IS NULL THEN 0 ELSE coalesce((SELECT " + sum + " FROM " + i + " WHERE " + i +
           " MATCH " + w + " AND " + i + ".rowid = " + identifier(source) + "." + identifier("id") + "), 0) END";
}

}
