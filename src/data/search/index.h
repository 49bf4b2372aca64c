// index: the full-text index of one catalog table and the SQL that reads it.
//
// A table that is not hidden and has visible searchable text columns has one FTS5 table,
// "_zorv_search_" + its physical name, whose columns are those columns' physical names in
// catalog order and whose rowid is the row's id. It stores the folded words of each value
// (words::indexed), never the raw text. Two descriptions are equal when name, columns (in
// order) and table are equal; an index is rebuilt exactly when its description changes.
#pragma once

#include "data/catalog.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_data::search {

struct SearchIndex {
    std::string name;
    std::vector<std::string> columns;
    catalog::TableId table;
    bool operator==(SearchIndex const&) const = default;
};

inline constexpr std::string_view index_prefix = "_zorv_search_";

std::optional<SearchIndex> index_of(catalog::CatalogTable const& table);

// An SQL truth value: the row of `source` is in the index's match of `words`, an SQL
// expression written as it stands ("?1", or "NULL" when there are none). Null words
// match every row.
std::string found(std::string_view index, std::string_view source, std::string_view words);
// The same truth value for a source whose id is never NULL (a table's INTEGER PRIMARY KEY,
// not on the null-filled side of an outer join), written so that SQLite looks the matched
// rows up by id rather than reading the whole table. On a NULL id it would give NULL, not
// `found`'s TRUE for null words, hence the restriction.
std::string found_by_id(std::string_view index, std::string_view source, std::string_view words);
// An SQL integer: the row's matches per index column, capped at 99 each, the first six
// columns in separate pairs of decimal digits, the first the highest; 0 for null words
// and for a row the index does not hold.
std::string relevance(std::string_view index, std::vector<std::string> const& columns, std::string_view source,
                      std::string_view words);
// The same integer for the row a select's own match of the index is on: valid only in a
// select whose FROM holds the index and whose WHERE matches it.
std::string ranked(std::string_view index, std::vector<std::string> const& columns);

}
