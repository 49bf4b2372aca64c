// table_messages: what the schema reader says about schema.ts as a whole, its imports,
// its declarations and its table calls. "{...}" marks an inserted value.
#pragma once

#include <array>
#include <string_view>

namespace zorv_check::schema {

// Fixed texts for problems about the schema file as a whole, each telling the reader what to write
// instead, often with a sample line. A word directly inside braces, as {name} or {value}, is
// replaced before the text is shown, while braces with spaces inside, as { shop: text() }, are
// sample code to be shown as written. An edit has to keep that difference and the placeholder's
// exact spelling.
inline constexpr std::string_view only_tables =
    "schema.ts holds only an import from \"zorv/schema\" and tables, like export const expenses = table(\"expenses\", { shop: text() })";
inline constexpr std::string_view only_zorv_schema = "schema.ts can only import from \"zorv/schema\"";
inline constexpr std::string_view import_by_name = "import the builders by name, like import { table, text } from \"zorv/schema\"";
inline constexpr std::string_view has_only = "\"zorv/schema\" has only {names}";
// Reader::imported holds plain names with no alias beside them, so text imported as t would have
// no entry that links the two.
inline constexpr std::string_view no_renaming = "import {name} without renaming it";
// A type-only import is erased when the module is compiled and leaves nothing to call at run time.
inline constexpr std::string_view no_type_import = "import {name} without \"type\"; schema.ts calls it";
inline constexpr std::string_view declare_with_const =
    "declare a table with const, like export const expenses = table(\"expenses\", { shop: text() })";
// A destructuring pattern gives no single name, and Reader::bindings pairs one constant with one
// table.
inline constexpr std::string_view plain_const = "name a table with a plain const, like const expenses = table(...)";
inline constexpr std::string_view no_annotation = "remove the type annotation; table(...) gives the type";
inline constexpr std::string_view table_form =
    "write a table as table(\"name\", { column: builder }), like table(\"expenses\", { shop: text() })";
inline constexpr std::string_view no_type_arguments = "remove the type arguments";
// The text lists the modifiers by hand, so a new one has to be added here as well.
inline constexpr std::string_view table_not_a_modifier = "{name} is not a table modifier; use .was(\"old name\") or .access({ read, write })";
inline constexpr std::string_view add_import = "add {name} to the import from \"zorv/schema\"";
inline constexpr std::string_view name_as_string = "give the table name as a string, like table(\"expenses\", { ... })";
inline constexpr std::string_view reserved_prefix = "table names can't start with \"{prefix}\"; tallowin and SQLite use those";
// By this rule expenses_2 is accepted, while Expenses, 2_expenses and _expenses are not.
inline constexpr std::string_view table_name_form =
    "start a table name with a lowercase letter and use only a-z, 0-9 and _, like \"expenses\"";
inline constexpr std::string_view table_taken = "there is already a table named \"{name}\"; pick another name";
inline constexpr std::string_view columns_object = "list the columns in an object, like { shop: text() }";
inline constexpr std::string_view needs_a_column = "a table needs at least one column, like { title: text() }";
inline constexpr std::string_view table_was_form = "give .was(...) the name the table had before, like .was(\"opportunities\")";
inline constexpr std::string_view table_was_once = "use .was(...) once";
// For example, table("expenses", ...) followed by .was("expenses") names no earlier table.
inline constexpr std::string_view table_was_is_name = "{value} is already the table's name; .was(...) takes the name it had before";
// A file nested deeper than the parser or the reader follows.
inline constexpr std::string_view too_deeply_nested =
    "{file} is too deeply nested to read: write it with fewer brackets and calls inside each other";

// The builders "zorv/schema" offers, in the order the has_only message lists them.
inline constexpr std::array<std::string_view, 13> builder_names = {
    "table", "text", "integer", "real", "boolean", "date", "datetime", "money", "json", "file", "color", "through", "role"};

}
