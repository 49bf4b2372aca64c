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

std::string found_by_id(std::string_view index, std::string_view source, std::string_view words) {
    auto const i = identifier(index);
    auto const w = std::string(words);
    auto const table = identifier(index.substr(index_prefix.size()));
    // NOTE: a bare IN on the id is what SQLite looks rows up by; a CASE or an OR around it
    // makes it scan the whole table. Null words list every id of the table instead, and the
    // guard keeps the index from being asked to match NULL, which it refuses.
    return identifier(source) + "." + identifier("id") + " IN (SELECT rowid FROM " + i + " WHERE " + w +
           " IS NOT NULL AND " + i + " MATCH " + w + " UNION ALL SELECT " + identifier("id") + " FROM \"main\"." +
           table + " WHERE " + w + " IS NULL)";
}

std::string ranked(std::string_view index, std::vector<std::string> const& columns) {
    auto const i = identifier(index);
    std::string sum;
    for (std::size_t k = 0; k < columns.size(); ++k) {
        if (k > 0)
            sum += " + ";
        sum += "min(zorv_spans(" + i + ", " + std::to_string(k) + "), 99) * " + weight_of(k);
    }
    return sum;
}

std::string relevance(std::string_view index, std::vector<std::string> const& columns, std::string_view source,
                      std::string_view words) {
    auto const i = identifier(index);
    auto const w = std::string(words);
    // NOTE: the inner select ranks every match of the words once per statement; matching
    // again for each row of the source re-expands every prefix of the words, which took
    // minutes for a short prefix over a large table. Its LIMIT keeps SQLite from merging it
    // into the correlated select, so it stays one materialised list searched by row.
    return "CASE WHEN " + w + " IS NULL THEN 0 ELSE coalesce((SELECT \"_zorv_rank\" FROM (SELECT rowid AS "
           "\"_zorv_row\", " + ranked(index, columns) + " AS \"_zorv_rank\" FROM " + i + " WHERE " + i + " MATCH " +
           w + " LIMIT -1) WHERE \"_zorv_row\" = " + identifier(source) + "." + identifier("id") + "), 0) END";
}

}
