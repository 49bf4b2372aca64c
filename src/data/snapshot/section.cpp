/*
 * Builds the SQL text that reads one table page by page in rowid order, with matching queries that
 * give each row's size. Both public constructors go through make, which quotes the names, fills
 * the table part and joins the pieces. Placeholder numbers are worked out once in filters, so the
 * four queries agree on where each value is bound.
 */
#include "data/snapshot/section.h"

#include "data/sqlite/tables.h"

#include <cassert>

namespace zorv_data::snapshot {

using sqlite::tables::identifier;

namespace {

struct Filters {
    std::string first;
    std::string next;
    std::string n;       // the placeholder of the first page's size
    std::string next_n;  // the placeholder of a next page's size
};

// The caller's arguments take the first numbers. With two arguments, n is 3 and next_n is 4: a
// first page binds its size at ?3, while a next page binds the last rowid at ?3 and its size at
// ?4.
Filters filters(std::optional<std::string_view> condition, std::size_t arguments) {
    Filters f;
    f.n = std::to_string(arguments + 1);
    f.next_n = std::to_string(arguments + 2);
    f.next = "WHERE rowid > ?" + f.n + " ";
    // Without a condition, first stays empty and the first page has no WHERE at all.
    if (condition) {
        f.first = "WHERE " + std::string(*condition) + " ";
        f.next = "WHERE " + std::string(*condition) + " AND rowid > ?" + f.n + " ";
    }
    return f;
}

// The bytes a row's values take, near enough: text and blobs by their length, numbers by
// their text form. Never more than the row part, less its few bytes of tags and counts.
std::string size_of(std::span<std::string const> columns) {
    std::string sum;
    for (auto const& column : columns) {
        if (!sum.empty())
            sum += " + ";
        // The cast makes length count bytes instead of characters, and coalesce keeps one NULL
        // from turning the whole sum into NULL.
        sum += "coalesce(length(CAST(" + identifier(column) + " AS BLOB)), 0)";
    }
    return sum;
}

Section make(std::string_view table, std::span<std::string const> columns, std::optional<std::string_view> condition,
             std::vector<driver::SqlValue> arguments, bool rowid_leads) {
    assert(!columns.empty() && "a section reads at least one column");
    std::string joined;
    Section section;
    section.table_part.push_back(std::string(table));
    for (auto const& column : columns) {
        if (!joined.empty())
            joined += ", ";
        joined += identifier(column);
        // Same order as the select list, so names and values pair up by position.
        section.table_part.push_back(column);
    }
    // Reads the argument count, so it has to come before arguments is moved into the section.
    auto const f = filters(condition, arguments.size());
    auto const from = " FROM " + identifier(table) + " ";
    auto const head = (rowid_leads ? "SELECT rowid, " : "SELECT ") + joined + from;
    section.first_page = head + f.first + "ORDER BY rowid LIMIT ?" + f.n;
    section.next_page = head + f.next + "ORDER BY rowid LIMIT ?" + f.next_n;
    // The rowid is selected here even when rowid_leads is false. Filter, order and limit match the
    // page queries, so both cover the same rows.
    auto const sizes = "SELECT rowid, " + size_of(columns) + from;
    section.first_sizes = sizes + f.first + "ORDER BY rowid LIMIT ?" + f.n;
    section.next_sizes = sizes + f.next + "ORDER BY rowid LIMIT ?" + f.next_n;
    section.arguments = std::move(arguments);
    section.rowid_leads = rowid_leads;
    return section;
}

}

Section Section::within(std::string_view table, std::span<std::string const> columns,
                        std::optional<std::string_view> condition, std::vector<driver::SqlValue> arguments) {
    return make(table, columns, condition, std::move(arguments), true);
}

Section Section::of_rowid_table(std::string_view table, std::span<std::string const> columns) {
    return make(table, columns, std::nullopt, {}, false);
}

}
