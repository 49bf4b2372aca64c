/*
 * Turns the text of schema.ts into a list of tables, or into diagnostics if anything is wrong.
 * parse_schema gets a syntax tree, stops at syntax errors, and then runs one Reader over it in
 * three passes: imports, declarations, access rules. The order matters, since the second pass asks
 * which builders the first one found imported, and the third looks up tables and constants that
 * the second one gathered. Mistakes collect in `problems` while reading goes on, so one run can
 * report several, and a single entry there is enough to withhold the tables.
 */
#include "check/schema/reader.h"

#include "check/schema/table_messages.h"
#include "check/wording.h"

#include <algorithm>

namespace zorv_check::schema {

using wording::filled;

namespace {
constexpr std::string_view file_name = "schema.ts";

// Lists the builder names for the message on an unknown import, so that the message follows
// builder_names.
std::string joined_builders() {
    std::string out;
    for (auto name : builder_names) {
        if (!out.empty())
            out += ", ";
        out += name;
    }
    return out;
}
}

void Reader::error(NodeId at, std::string message) { error_at(t.node(at).start, std::move(message)); }

// For problems found after the node is no longer at hand, such as those of the access rules, where
// only the offset was kept.
void Reader::error_at(std::uint32_t offset, std::string message) {
    problems.push_back(Diagnostic::at(file_name, m_text, offset, std::move(message)));
}

// Reports a builder that is used without being imported, and lets the caller carry on. Comparing
// names is enough, because read_imports refuses renaming: an accepted import has the same name in
// the file as in the module.
void Reader::require_import(std::string_view name, NodeId at) {
    if (std::find(imported.begin(), imported.end(), name) == imported.end())
        error(at, filled(add_import, {{"name", name}}));
}

// Guards the recursive readers against running out of stack. It returns true each time the limit
// is passed, so every such walk stops, but the message is given once for each Reader.
bool Reader::too_deep(std::size_t depth, NodeId at) {
    if (depth <= syntax::max_walk_depth)
        return false;
    if (!m_deep_reported)
        error(at, filled(too_deeply_nested, {{"file", file_name}}));
    m_deep_reported = true;
    return true;
}

NodeId Reader::unwrap(NodeId e) const { return t.unwrapped(e); }

// A literal marked lossy does not count as a string, so callers refuse it instead of using its
// value.
bool Reader::is_string(NodeId id) const { return t.is(id, "StringLiteral") && !t.node(id).lossy; }

std::string Reader::string_or_empty(NodeId id) const { return is_string(id) ? std::string(t.value(id)) : std::string(); }

// Both shop: and "shop": give the name shop. Computed and numeric keys give nothing, and the
// caller reports them in its own words.
std::optional<std::string> Reader::key_name(NodeId key) const {
    if (t.is(key, "Identifier") || is_string(key))
        return std::string(t.value(key));
    return std::nullopt;
}

// A shorthand entry such as { read } gives the same node as key and value. The key can then be
// checked as usual, and the value is refused later, because a bare name is neither a builder call
// nor an access rule.
std::optional<Property> Reader::property(NodeId entry) const {
    if (t.is(entry, "PropertyAssignment"))
        return Property{t.one(entry, "name"), t.one(entry, "initializer")};
    if (t.is(entry, "ShorthandPropertyAssignment"))
        return Property{t.one(entry, "name"), t.one(entry, "name")};
    return std::nullopt;
}

// Gathers the builders that the file imports by name. It goes through all the top-level
// statements, so an import below a table counts as well. A refused import is not recorded, so a
// use of that builder is reported too.
void Reader::read_imports() {
    for (auto statement : t.in(0, "statements")) {
        if (!t.is(statement, "ImportDeclaration"))
            continue;
        auto source = t.one(statement, "moduleSpecifier");
        if (!is_string(source) || t.value(source) != "zorv/schema") {
            error(source, std::string(only_zorv_schema));
            continue;
        }
        auto clause = t.one(statement, "importClause");
        // An import for its side effects alone, import "zorv/schema", has no clause and brings in
        // no names.
        if (clause == no_node)
            continue;
        bool type_only_clause = t.node(clause).flags & syntax::flag_type_only;
        // Reading goes on after a default import, so that the names in import x, { table } are
        // still recorded.
        if (auto name = t.one(clause, "name"); name != no_node)
            error(name, std::string(import_by_name));
        auto bindings_node = t.one(clause, "namedBindings");
        if (t.is(bindings_node, "NamespaceImport")) {
            error(bindings_node, std::string(import_by_name));
            continue;
        }
        for (auto specifier : t.in(bindings_node, "elements")) {
            auto local = t.one(specifier, "name");
            auto property = t.one(specifier, "propertyName");
            // In { table as t } the property name is table and the local name is t; without
            // renaming there is just the local name. The name in the module is the one to look up.
            auto imported_node = property == no_node ? local : property;
            auto name = key_name(imported_node);
            bool builder = name && std::find(builder_names.begin(), builder_names.end(), *name) != builder_names.end();
            if (!builder)
                error(specifier, filled(has_only, {{"names", joined_builders()}}));
            else if (t.value(local) != *name)
                error(specifier, filled(no_renaming, {{"name", *name}}));
            else if (type_only_clause || (t.node(specifier).flags & syntax::flag_type_only))
                error(specifier, filled(no_type_import, {{"name", *name}}));
            else
                imported.push_back(*name);
        }
    }
}

namespace {
bool has_modifier(syntax::Tree const& t, NodeId statement, std::string_view kind) {
    for (auto m : t.in(statement, "modifiers"))
        if (t.is(m, kind))
            return true;
    return false;
}
}

// Reads the table constants from the top-level statements. The names in `bindings` are what
// through rules refer to, and `tables` keeps the order of the file.
void Reader::read_declarations() {
    auto statements = t.in(0, "statements");
    std::size_t first = 0;
    // The directives at the top ("use strict" and the like).
    for (; first < statements.size(); ++first) {
        auto s = statements[first];
        if (!t.is(s, "ExpressionStatement") || !t.is(t.one(s, "expression"), "StringLiteral"))
            break;
        error(s, std::string(only_tables));
    }
    for (auto i = first; i < statements.size(); ++i) {
        auto statement = statements[i];
        if (t.is(statement, "ImportDeclaration") || t.is(statement, "EmptyStatement"))
            continue;
        // An export modifier is let through, as in export const shops = table(...), but a default
        // export is refused.
        if (!t.is(statement, "VariableStatement") || has_modifier(t, statement, "DefaultKeyword")) {
            error(statement, std::string(only_tables));
            continue;
        }
        auto list = t.one(statement, "declarationList");
        auto flags = t.node(list).flags;
        // Both bits are tested, so a list with the using bit is refused even if the const bit is
        // set as well.
        bool is_const = (flags & syntax::flag_const) && !(flags & syntax::flag_using);
        if (!is_const || has_modifier(t, statement, "DeclareKeyword")) {
            error(statement, std::string(declare_with_const));
            continue;
        }
        for (auto declarator : t.in(list, "declarations")) {
            auto target = t.one(declarator, "name");
            if (!t.is(target, "Identifier")) {
                error(target, std::string(plain_const));
                continue;
            }
            if (auto type = t.one(declarator, "type"); type != no_node) {
                error(type, std::string(no_annotation));
                continue;
            }
            auto init = t.one(declarator, "initializer");
            if (init == no_node) {
                error(declarator, std::string(table_form));
                continue;
            }
            // A chain of calls ending in table(...), with member calls on it.
            bool chain = false;
            auto e = init;
            std::size_t depth = 0;
            // Looks ahead without reporting anything. For table("shop", {...}).was("store") it
            // steps from the .was(...) call to the table(...) call and finds the name table; for
            // other("x").was("y") it ends at another name and leaves `chain` false.
            for (; t.is(e, "CallExpression") && depth <= syntax::max_walk_depth; ++depth) {
                auto callee = t.one(e, "expression");
                if (t.is(callee, "Identifier")) {
                    chain = t.value(callee) == "table";
                    break;
                }
                if (!t.is(callee, "PropertyAccessExpression"))
                    break;
                e = t.one(callee, "expression");
            }
            if (!chain) {
                // The loop may have stopped at the depth limit instead of at a wrong call.
                // too_deep then gives its own message, and table_form is kept for the other cases.
                if (!too_deep(depth, init))
                    error(init, std::string(table_form));
                continue;
            }
            if (auto table = table_chain(init, 0)) {
                // Added together with the table, so a constant whose table was refused is unknown
                // to through rules.
                bindings.emplace_back(std::string(t.value(target)), table->name);
                tables.push_back(std::move(*table));
            }
        }
    }
}

// Reads the chain from the inside out, like builder() for columns: the recursion ends at
// table(...), and each modifier then gets the table as the ones before it left it.
std::optional<SchemaTable> Reader::table_chain(NodeId call, std::size_t depth) {
    if (too_deep(depth, call))
        return std::nullopt;
    auto callee = t.one(call, "expression");
    if (!t.is(callee, "PropertyAccessExpression"))
        return table(call);
    auto object = t.one(callee, "expression");
    if (!t.is(object, "CallExpression")) {
        error(call, std::string(table_form));
        return std::nullopt;
    }
    auto inner = table_chain(object, depth + 1);
    if (auto types = t.in(call, "typeArguments"); !types.empty())
        error(types[0], std::string(no_type_arguments));
    auto member = t.one(callee, "name");
    auto name = t.value(member);
    if (name == "was") {
        if (!inner)
            return std::nullopt;
        return table_was(call, member, std::move(*inner));
    }
    if (name == "access") {
        // Called even when `inner` is empty, so that mistakes in the rules are reported. The rules
        // are recorded in `accesses` and leave the table itself untouched.
        access_modifier(call, member, inner);
        return inner;
    }
    error(member, filled(table_not_a_modifier, {{"name", name}}));
    return std::nullopt;
}

// Reads the table(...) call itself. A bad name does not stop it: the columns are read first and
// the table is given up only at the end, so both sorts of mistakes are reported together.
std::optional<SchemaTable> Reader::table(NodeId call) {
    if (auto types = t.in(call, "typeArguments"); !types.empty())
        error(types[0], std::string(no_type_arguments));
    require_import("table", t.one(call, "expression"));
    auto args = arguments(call);
    if (args.size() != 2) {
        error(call, std::string(table_form));
        return std::nullopt;
    }
    std::optional<std::string> name;
    if (!t.is(args[0], "StringLiteral")) {
        error(args[0], std::string(name_as_string));
    } else {
        auto value = string_or_empty(args[0]);
        // Has to come before the general test of the form: sqlite_x would pass that one, though
        // SQLite keeps the prefix for itself, and _zorv_x would get a message that hides the real
        // reason. Capitals need no case here, because is_table_name refuses them.
        if (value.starts_with("_zorv_") || value.starts_with("sqlite_"))
            error(args[0], filled(reserved_prefix, {{"prefix", value.starts_with("_zorv_") ? "_zorv_" : "sqlite_"}}));
        else if (!is_table_name(value))
            error(args[0], std::string(table_name_form));
        else if (std::find(table_names.begin(), table_names.end(), value) != table_names.end())
            error(args[0], filled(table_taken, {{"name", value}}));
        else {
            // Recorded before the columns are read, so a second table of this name is reported
            // even if this one is refused for its columns.
            table_names.push_back(value);
            name = value;
        }
    }
    if (!t.is(args[1], "ObjectLiteralExpression")) {
        error(args[1], std::string(columns_object));
        return std::nullopt;
    }
    auto entries = t.in(args[1], "properties");
    if (entries.empty())
        error(args[1], std::string(needs_a_column));
    // Kept apart from `columns` because it also holds the names of columns whose builder failed.
    std::vector<std::string> taken;
    std::vector<SchemaColumn> columns;
    for (auto entry : entries)
        column(entry, taken, columns);
    if (!name)
        return std::nullopt;
    SchemaTable table;
    table.name = *name;
    table.columns = std::move(columns);
    return table;
}

// Takes the table by value and hands it back with its former name. A malformed argument loses the
// table, while a repeated .was(...) or one equal to the current name is reported and leaves the
// table as it was.
std::optional<SchemaTable> Reader::table_was(NodeId call, NodeId member, SchemaTable table) {
    auto args = arguments(call);
    if (args.size() != 1 || !is_string(args[0]) || !is_table_name(t.value(args[0]))) {
        error(call, std::string(table_was_form));
        return std::nullopt;
    }
    auto value = std::string(t.value(args[0]));
    if (table.was)
        error(member, std::string(table_was_once));
    else if (value == table.name)
        error(args[0], filled(table_was_is_name, {{"value", value}}));
    else
        table.was = value;
    return table;
}

Diagnostic syntax_error(std::string_view text, syntax::Finding const& finding) {
    return Diagnostic::at(file_name, text, finding.start, finding.message);
}

// Gives either the tables or at least one diagnostic, never both.
zorv_core::Result<Schema, std::vector<Diagnostic>> parse_schema(syntax::Frontend& frontend, std::string_view text) {
    auto tree = frontend.tree(text, false);
    // Without a tree there is no offset to point at, so the message is for the file as a whole.
    if (!tree) {
        auto message = tree.error().failure == syntax::Failure::TooDeep
                           ? filled(too_deeply_nested, {{"file", file_name}})
                           : "tallowin could not read schema.ts: " + tree.error().detail;
        return tl::make_unexpected(std::vector<Diagnostic>{Diagnostic::in_file(file_name, std::move(message))});
    }
    auto const& t = **tree;
    // Errors from parsing are returned before those from binding are looked at, and the Reader
    // runs only if both lists are free of errors. Findings that are not errors are passed over.
    for (auto const* list : {&t.parse, &t.bind}) {
        std::vector<Diagnostic> found;
        for (auto const& finding : *list)
            if (finding.error)
                found.push_back(syntax_error(text, finding));
        if (!found.empty())
            return tl::make_unexpected(std::move(found));
    }
    Reader reader(t, text);
    reader.read_imports();
    reader.read_declarations();
    reader.resolve_accesses();
    // Tested after all three passes, so that the problems of each of them are returned together.
    if (!reader.problems.empty())
        return tl::make_unexpected(std::move(reader.problems));
    return Schema{std::move(reader.tables)};
}

}
