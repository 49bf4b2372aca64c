/*
 * Turns SQLite's error texts into sentences that use the catalog's names. explained() takes a
 * failure's message and tries the patterns in turn: failed constraints, values of the wrong type,
 * limits of the connection, then errors in the SQL itself; the first that matches decides the
 * sentence. Place splits a physical name such as t1.c2 and finds its table, and the answer is a
 * refusal that keeps the contexts of the failure. A message that matches nothing leaves the
 * failure as it came.
 */
#include "data/store/sentences.h"

#include "data/constraint_failures.h"

#include <array>
#include <utility>

namespace zorv_data::store {

namespace {

using catalog::KindType;

void replace_all(std::string& text, std::string_view from, std::string_view to) {
    // An empty pattern is found at every position, so the loop below would never end.
    if (from.empty())
        return;
    // The search goes on after the inserted text, so a name that contains the physical one is not
    // replaced again: "t1" becoming "t1 list" ends after one replacement.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::string check_sentence(Place const& place) {
    auto const p = place.column_name();
    // Without a known table there is no kind to look up, and the general sentence is used.
    auto const kind = place.table ? place.table->kind_of_physical(place.column) : std::nullopt;
    if (!kind)
        return "a value does not fit " + p;
    switch (kind->type) {
    case KindType::Boolean: return p + " takes true or false";
    case KindType::Date: return p + " takes a date like 2026-12-01";
    case KindType::Datetime: return p + " takes a date and time like 2026-12-01T09:30:00Z";
    case KindType::Json: return p + " takes valid JSON";
    case KindType::File: return p + " takes a file from pickFile or a DropZone, as it gave it";
    case KindType::Color:
        return p + " takes a color written as #RRGGBB in capitals, like #2160E8, as a ColorPicker gives it";
    default: return "a value does not fit " + p;
    }
}

// The refusal that words a failure, keeping the failure's context.
DataError refusal_of(DataError const& failure, std::string sentence) {
    // A refusal starts with contexts of its own making, so those already gathered are copied over;
    // without this the logs would lose the operation that failed.
    auto refusal = DataError::refused(std::move(sentence));
    refusal.contexts = failure.contexts;
    return refusal;
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Parts of messages that point to the SQL text or its values. explained() answers these with the
// whole message, translated, because its details help the author of the statement.
constexpr std::array<std::string_view, 10> compile_errors = {
    "no such column", "no such table", "no such function", "syntax error", "wrong number of arguments",
    "ambiguous column name", "misuse of", "malformed JSON", "datatype mismatch", "integer overflow"};

}

// "t1.c2" gives the column "c2" and the table stored as t1; if no table has that physical name,
// the column is still cut out and the table stays null. The pointer is into `tables`, so the Place
// must not outlive them.
Place Place::of(std::string_view text, std::span<catalog::CatalogTable const> tables) {
    auto const dot = text.find('.');
    if (dot == std::string_view::npos)
        return Place{std::string(text), nullptr};
    auto const physical = text.substr(0, dot);
    Place place{std::string(text.substr(dot + 1)), nullptr};
    for (auto const& table : tables)
        if (table.physical == physical) {
            place.table = &table;
            break;
        }
    return place;
}

std::string Place::column_name() const {
    if (!table)
        return "the table." + column;
    // A column the catalog does not list keeps its physical name after the table's catalog name,
    // as in "tasks.c9".
    for (auto const& c : table->columns)
        if (c.physical == column)
            return table->name + "." + c.name;
    return table->name + "." + column;
}

std::optional<std::string> limit_reached(std::string_view message) {
    // The numbers are fixed text, so a limit changed on the connection must be changed here as
    // well.
    static constexpr std::pair<std::string_view, std::string_view> limits[] = {
        {"pattern too complex", "a like or glob pattern is at most 50 bytes; match a shorter part of the text"},
        {"too many arguments on function", "a function takes at most 32 values"},
        {"too many SQL variables", "a statement takes at most 100 values; write the rows in several statements"},
        {"variable number must be", "a statement takes at most 100 values; write the rows in several statements"},
        {"too many terms in compound SELECT",
         "a query joins at most 5 selects with union, intersect or except; read the rest in another query"},
        {"too many columns", "a table or a result has at most 100 columns"},
        {"string or blob too big", "a value is at most 8000000 bytes and a statement at most 100000"},
    };
    for (auto const& [part, sentence] : limits)
        if (contains(message, part))
            return std::string(sentence);
    return std::nullopt;
}

std::string translated(std::string message, std::span<catalog::CatalogTable const> tables) {
    for (auto const& table : tables) {
        // Columns go before their table: once t1 had become tasks, the text "t1.c2" would no
        // longer be found and c2 would stay in the message.
        for (auto const& column : table.columns)
            replace_all(message, table.physical + "." + column.physical, table.name + "." + column.name);
        replace_all(message, table.physical, table.name);
    }
    return message;
}

DataError explained(DataError failure, std::span<catalog::CatalogTable const> tables) {
    // Only a DataError that holds a failure has a message to word; refusals and conflicts leave
    // here.
    if (!failure.failure())
        return failure;
    auto const message = failure.failure()->error.to_string();
    if (auto named = constraint_failures::named_after(message, "NOT NULL constraint failed: "))
        return refusal_of(failure, Place::of(*named, tables).column_name() + " needs a value");
    if (auto named = constraint_failures::named_after(message, "CHECK constraint failed: "))
        return refusal_of(failure, check_sentence(Place::of(*named, tables)));
    auto unique = constraint_failures::named_after(message, "UNIQUE constraint failed: ");
    if (!unique)
        unique = constraint_failures::named_after(message, "PRIMARY KEY constraint failed: ");
    if (unique) {
        auto const place = Place::of(*unique, tables);
        return refusal_of(failure, (place.table ? place.table->name : std::string("the table")) +
                                       " already has a row with that id");
    }
    // A strict table words a wrong type like "cannot store TEXT value in INTEGER column t1.c2";
    // the column is taken from what follows " column ". If no name is found there, the checks
    // below still run.
    if (contains(message, "cannot store"))
        if (auto named = constraint_failures::named_after(message, " column "))
            return refusal_of(failure, "a value does not fit " + Place::of(*named, tables).column_name());
    if (auto sentence = limit_reached(message))
        return refusal_of(failure, std::move(*sentence));
    for (auto const part : compile_errors)
        if (contains(message, part))
            return refusal_of(failure, translated(message, tables));
    return failure;
}

}
