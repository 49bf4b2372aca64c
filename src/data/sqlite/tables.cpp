/*
 * Builds the SQL text for catalog tables. shapes() flattens a table into physical columns, and
 * create_table() has column_definition() write each one from its type, default and CHECK. Names
 * pass through identifier() and text values through literal(), so quotes inside them can't end the
 * SQL token early. Only create_unlogged() runs statements; the rest return text or shapes.
 */
#include "data/sqlite/tables.h"

#include "core/hex.h"
#include "core/overloaded.h"
#include "data/sqlite/tables/sql_text.h"

namespace zorv_data::sqlite::tables {

namespace json = zorv_core::json;
using catalog::ColumnDefault;
using catalog::ColumnKind;
using catalog::KindType;

namespace {

// The question marks are escaped so that no trigraph is read.
constexpr std::string_view datetime_pattern = "?\?\?\?-?\?-?\?T[0-9][0-9]:[0-9][0-9]*";

// Expressions that are false, not NULL, for a NULL cell (SQLite's json_valid(NULL) is 0),
// so a nullable column of these kinds lets NULL pass only through an explicit test.
bool needs_null_wrap(KindType type) {
    return type == KindType::Datetime || type == KindType::Json || type == KindType::File;
}

}

// Shapes are also compared to tell whether a stored column changed, so making a column optional or
// hiding it yields a different shape. A retired column has neither NOT NULL nor a default, so an
// insert that doesn't name it stores NULL.
std::vector<ShapedColumn> shapes(catalog::CatalogTable const& table) {
    std::vector<ShapedColumn> list;
    for (auto const& column : table.columns)
        list.push_back({column.physical, {column.default_value, column.kind, !column.optional && !column.hidden}});
    for (auto const& retired : table.retired)
        list.push_back({retired.physical, {std::nullopt, retired.kind, false}});
    return list;
}

std::string identifier(std::string_view name) {
    std::string text = "\"";
    for (char c : name) {
        text += c;
        if (c == '"')
            text += '"';
    }
    return text + "\"";
}

std::string literal(std::string_view value) {
    // SQLite reads SQL text only up to a NUL byte, so a text holding one is written as the
    // cast of its bytes in hexadecimal.
    if (value.find('\0') != std::string_view::npos) {
        // The bytes 'a', NUL, 'b' become (CAST(X'610062' AS TEXT)). The outer parentheses are
        // needed because SQLite takes an expression after DEFAULT only inside them.
        auto const* bytes = reinterpret_cast<std::uint8_t const*>(value.data());
        return "(CAST(X'" + zorv_core::hex::lower({bytes, value.size()}) + "' AS TEXT))";
    }
    std::string text = "'";
    for (char c : value) {
        text += c;
        if (c == '\'')
            text += '\'';
    }
    return text + "'";
}

// Place ?1 belongs to columns[0], ?2 to columns[1] and so on, so values must be bound in the order
// of columns. The list must not be empty: SQLite has no INSERT with empty parentheses.
std::string insert_into(std::string_view table, std::span<std::string const> columns) {
    std::vector<std::string> names;
    std::vector<std::string> places;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        names.push_back(identifier(columns[i]));
        places.push_back("?" + std::to_string(i + 1));
    }
    return "INSERT INTO " + identifier(table) + " (" + joined(names, ", ") + ") VALUES (" + joined(places, ", ") + ")";
}

std::string create_table(std::string_view name, std::string_view prefix, std::span<ShapedColumn const> list) {
    std::vector<std::string> definitions{identifier("id") + " INTEGER PRIMARY KEY"};
    for (auto const& column : list)
        definitions.push_back(column_definition(prefix, column.physical, column.shape));
    definitions.push_back(identifier("addedBy") + " TEXT");
    return "CREATE TABLE " + identifier(name) + " (" + joined(definitions, ", ") + ") STRICT";
}

std::string column_definition(std::string_view prefix, std::string_view column, Shape const& shape) {
    auto const quoted = identifier(column);
    std::string text = quoted + " " + std::string(sql_type(shape.kind.type));
    if (shape.not_null)
        text += " NOT NULL";
    if (shape.default_value)
        text += " DEFAULT " + default_value(shape.kind, *shape.default_value);
    // A CHECK fails only on a false result, so a kind whose expression is NULL or true for a NULL
    // cell needs no wrapping. A nullable json column c gets "c" IS NULL OR (json_valid("c")); with
    // NOT NULL the test for NULL would be pointless.
    if (auto check = check_expression(shape.kind.type, quoted)) {
        if (needs_null_wrap(shape.kind.type) && !shape.not_null)
            check = quoted + " IS NULL OR (" + *check + ")";
        text += " CONSTRAINT " + identifier(std::string(prefix) + "." + std::string(column)) + " CHECK (" + *check + ")";
    }
    return text;
}

// The result must fit both after DEFAULT and inside a SELECT, where a table rebuild uses it to
// fill cells. The function calls are parenthesized for the DEFAULT clause.
std::string default_value(ColumnKind const& kind, ColumnDefault const& fallback) {
    auto const* given = std::get_if<catalog::DefaultValue>(&fallback);
    if (!given)
        return kind.type == KindType::Date ? "(date('now'))" : "(strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))";
    auto const& value = given->value;
    // These columns hold JSON text, so the value keeps its JSON form: the string a is stored as
    // "a" with its double quotes, and a JSON null as the text null, not as SQL NULL.
    if (kind.type == KindType::Json || kind.type == KindType::File)
        return literal(json::compact(value));
    return std::visit(Overloaded{
        [](std::nullptr_t) -> std::string { return "NULL"; },
        [](bool b) -> std::string { return b ? "1" : "0"; },
        [](std::string const& s) { return literal(s); },
        [&](json::Array const&) { return literal(json::compact(value)); },
        [&](json::Object const&) { return literal(json::compact(value)); },
        [&](auto const&) { return json::compact(value); }}, value.data);
}

std::string_view sql_type(KindType type) {
    switch (type) {
    case KindType::Integer:
    case KindType::Boolean:
    case KindType::Money:
        return "INTEGER";
    case KindType::Real:
        return "REAL";
    default:
        return "TEXT";
    }
}

std::optional<std::string> check_expression(KindType type, std::string_view quoted) {
    switch (type) {
    case KindType::Boolean:
        return filled("{0} IN (0, 1)", quoted);
    // A day is valid when the date made back from its day number is the same text: date()
    // alone gives "2026-02-30" back unchanged, while its day number is that of 2026-03-02.
    case KindType::Date:
        // IS also settles text that is no date: for 'hello' the right side is NULL and IS gives 0,
        // where = would give NULL and the CHECK would pass.
        return filled("{0} IS strftime('%Y-%m-%d', julianday({0}))", quoted);
    case KindType::Datetime:
        // datetime() alone accepts a bare date such as 2026-01-31, so the pattern demands the T
        // with hours and minutes after it. The last part applies the day test to the first ten
        // characters, which turns away 2026-02-30T10:00.
        return filled("datetime({0}) IS NOT NULL AND {0} GLOB '", quoted) + std::string(datetime_pattern) +
               filled("' AND strftime('%Y-%m-%d', julianday(substr({0}, 1, 10))) IS substr({0}, 1, 10)", quoted);
    case KindType::Json:
        return filled("json_valid({0})", quoted);
    case KindType::File:
        // IS, not =: a value without a hash gives NULL there, which a CHECK would let pass.
        return filled("json_valid({0}) AND json_type({0}, '$.hash') IS 'text'", quoted);
    case KindType::Color:
        // GLOB is case-sensitive, so #2160E8 passes and #2160e8 does not.
        return filled("length({0}) = 7 AND {0} GLOB '#*' AND substr({0}, 2) NOT GLOB '*[^0-9A-F]*'", quoted);
    default:
        return std::nullopt;
    }
}

zorv_core::Result<void, DataError> create_unlogged(driver::Sql& sql, catalog::Catalog const& catalog) {
    for (auto const& table : catalog.tables) {
        auto const list = shapes(table);
        ZORV_TRY(sql.execute(create_table(table.physical, table.physical, list), {}));
    }
    return {};
}

}
