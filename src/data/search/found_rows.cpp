/*
 * Finds the rows that match a text across the tables of the given apps and returns them best
 * first, each with a title. found_rows makes one query of the text and runs it through found_in
 * for each indexed table. found_in puts the table's read rule into the select itself, so the limit
 * counts only rows that pass the rule. The lists are then merged, ordered by `better` and cut to
 * most_found.
 */
#include "data/search/found_rows.h"

#include "core/utf8.h"
#include "core/white_space.h"
#include "data/search/index.h"
#include "data/search/words.h"
#include "data/sql/catalog.h"
#include "data/sql/render.h"
#include "data/sql/rows.h"
#include "data/sqlite/tables.h"
#include "data/view.h"

#include <algorithm>

namespace zorv_data::search {
namespace {

using driver::SqlValue;
using sqlite::tables::identifier;
using zorv_core::host::FoundRow;
using zorv_core::Result;

// The alias of the searched table. select_of and the rule's condition must both use it, or the
// condition would name a table the select doesn't have.
constexpr std::string_view source = "_zorv_rows";

struct Ranked {
    std::int64_t relevance = 0;
    FoundRow row;
};

// The text's words, parted by any Unicode white space, joined by single spaces.
std::string single_spaced(std::string_view text) {
    std::string out;
    bool parted = false;
    std::size_t at = 0;
    while (at < text.size()) {
        auto const decoded = zorv_core::utf8::decode(text, at);
        // A byte that doesn't decode counts as a one-byte piece of a word and is copied as it is,
        // so the loop always moves on.
        auto const length = decoded ? decoded->length : 1;
        if (decoded && zorv_core::white_space::is_white(decoded->scalar)) {
            parted = true;
        } else {
            // The space is written only when a next word begins, so white space at either end
            // leaves nothing: "  a \t b " becomes "a b".
            if (parted && !out.empty())
                out += ' ';
            parted = false;
            out.append(text.substr(at, length));
        }
        at += length;
    }
    return out;
}

// The match drives the select: each matched row is looked up by id and ranked on the
// match's own cursor, so the words are matched once per table, however many rows they find.
// CROSS JOIN keeps the index as the outer loop.
std::string select_of(SearchIndex const& index, catalog::CatalogTable const& table, std::string const& condition) {
    auto const r = identifier(source);
    auto const i = identifier(index.name);
    std::string columns;
    for (auto const& column : index.columns)
        columns += ", " + r + "." + identifier(column);
    // ORDER BY goes by position: 2 is the rank and 1 the id, so the first two selected values must
    // stay in place. found_in reads them by position too.
    return "SELECT " + r + "." + identifier("id") + ", " + ranked(index.name, index.columns) + columns + " FROM " + i +
           " CROSS JOIN " + identifier(table.physical) + " AS " + r + " ON " + r + "." + identifier("id") + " = " + i +
           ".rowid WHERE " + i + " MATCH ?1 AND " + condition + " ORDER BY 2 DESC, 1 DESC LIMIT " +
           std::to_string(most_found);
}

// The rows of one table, or none when its read rule does not resolve.
Result<std::vector<Ranked>, DataError> found_in(driver::Sql& sql, catalog::Catalog const& catalog,
                                                catalog::CatalogTable const& table, SearchIndex const& index,
                                                std::string const& query, std::string const& member) {
    auto const view = view::AppView::alone(table.app, catalog);
    sql::ViewCatalog const reading(view);
    auto rule = sql::rows_of(reading, table, table.access.read);
    if (!rule)
        return std::vector<Ranked>{};
    // Values bind by position: the query is ?1, and the member, bound only when the rule names it,
    // is ?2. The 2 given to sql::condition has to agree with that.
    std::vector<SqlValue> values{query};
    if (sql::names_the_member(*rule))
        values.emplace_back(member);
    auto const condition = sql::condition(*rule, std::string(source), 2);
    auto const rows = ZORV_TRY(sql.query(select_of(index, table, condition), values));
    std::vector<Ranked> ranked;
    for (auto const& row : rows.rows) {
        auto const* id = std::get_if<std::int64_t>(&row.at(0));
        auto const* rank = std::get_if<std::int64_t>(&row.at(1));
        // Skips id and rank, leaving the indexed columns in index order. A row without a usable
        // title is dropped.
        auto title = title_of(std::span(row).subspan(2));
        if (id && rank && title)
            ranked.push_back(Ranked{*rank, FoundRow{table.app, table.name, *id, std::move(*title)}});
    }
    return ranked;
}

// Ties go by app, then table, then the higher row id. Within one table this is the order of
// select_of, so its limit keeps the rows that would come first here.
bool better(Ranked const& a, Ranked const& b) {
    if (a.relevance != b.relevance)
        return a.relevance > b.relevance;
    if (a.row.app != b.row.app)
        return a.row.app < b.row.app;
    if (a.row.table != b.row.table)
        return a.row.table < b.row.table;
    return a.row.row > b.row.row;
}

}

std::optional<std::string> title_of(std::span<SqlValue const> values) {
    for (auto const& value : values) {
        auto const* text = std::get_if<std::string>(&value);
        if (!text)
            continue;
        auto title = single_spaced(*text);
        if (title.empty())
            continue;
        // Counts scalars, not bytes, so the cut never splits a character, and leaves one place for
        // the ellipsis. With a limit of 5, "abcdefg" becomes "abcd…".
        if (zorv_core::utf8::scalar_count(title) > longest_title)
            title = title.substr(0, zorv_core::utf8::byte_offset_of_scalar(title, longest_title - 1)) + "…";
        return title;
    }
    return std::nullopt;
}

Result<std::vector<FoundRow>, DataError> found_rows(driver::Sql& sql, std::span<catalog::CatalogTable const> tables,
                                                    std::span<std::string const> apps, std::string_view text,
                                                    std::string const& member) {
    auto const query = search::query(text);
    if (!query)
        return std::vector<FoundRow>{};
    // Holds the tables of all apps, since read rules are resolved against this catalog; the loop
    // below picks out the apps to search.
    catalog::Catalog const catalog{{tables.begin(), tables.end()}};
    std::vector<Ranked> kept;
    for (auto const& table : catalog.tables) {
        auto const index = index_of(table);
        if (!index || std::find(apps.begin(), apps.end(), table.app) == apps.end())
            continue;
        auto found = ZORV_TRY(found_in(sql, catalog, table, *index, *query, member));
        kept.insert(kept.end(), found.begin(), found.end());
    }
    std::stable_sort(kept.begin(), kept.end(), better);
    std::vector<FoundRow> rows;
    for (std::size_t i = 0; i < kept.size() && i < most_found; ++i)
        rows.push_back(std::move(kept[i].row));
    return rows;
}

}
