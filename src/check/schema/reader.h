// reader: the state of reading one schema.ts: the builders imported, the tables and
// their constants, the access declarations waiting for the end of the file, and the
// problems found. Tables (reader.cpp), columns (columns.cpp) and access rules
// (access_rules.cpp) each read their part of the tree into it.
#pragma once

#include "check/diagnostic.h"
#include "check/schema.h"
#include "check/syntax.h"
#include "core/json.h"
#include "data/access.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace zorv_check::schema {

using syntax::no_node;
using syntax::NodeId;

struct WrittenThrough {
    std::string constant;
    std::string column;
    std::uint32_t offset = 0;  // of the through call
};
using Written = std::variant<zorv_data::access::Everyone, zorv_data::access::Own, zorv_data::access::Role, WrittenThrough>;

struct Writes {
    std::vector<Written> rules;
    bool functions = false;  // only the app's functions write
};

struct DeclaredAccess {
    std::string table;
    std::vector<Written> read;
    Writes write;
};

struct Builder {
    std::optional<std::uint32_t> searchable;
    std::optional<std::pair<std::string, std::uint32_t>> was;
    std::optional<std::pair<zorv_core::json::Value, std::uint32_t>> fallback;
    zorv_data::catalog::ColumnKind kind;
    bool optional = false;
};

// One entry of an object literal: `key: value`, or `key` alone, whose value is the key.
struct Property {
    NodeId key = syntax::no_node;
    NodeId value = syntax::no_node;
};

class Reader {
public:
    Reader(syntax::Tree const& tree, std::string_view text) : t(tree), m_text(text) {}

    void error(NodeId at, std::string message);
    void error_at(std::uint32_t offset, std::string message);
    void require_import(std::string_view name, NodeId at);
    // True, with one problem for the file, once a walk goes deeper than it may.
    bool too_deep(std::size_t depth, NodeId at);

    // Tables.
    void read_imports();
    void read_declarations();
    std::optional<SchemaTable> table_chain(NodeId call, std::size_t depth);
    std::optional<SchemaTable> table(NodeId call);
    std::optional<SchemaTable> table_was(NodeId call, NodeId member, SchemaTable table);

    // Columns.
    void column(NodeId entry, std::vector<std::string>& taken, std::vector<SchemaColumn>& columns);
    std::optional<Builder> builder(NodeId expression, std::size_t depth);
    // A call of a column type by name, as `text()` or `money("EUR")`.
    std::optional<Builder> type_builder(NodeId call, NodeId callee);
    // `inner` with the modifier that `call` (`.default(…)`, `.was(…)`, `.optional()`,
    // `.searchable()`) names at `member`.
    std::optional<Builder> modified(std::optional<Builder> inner, NodeId call, NodeId member, std::size_t depth);
    std::optional<zorv_core::json::Value> literal(NodeId expression, std::size_t depth);

    // Access rules.
    void access_modifier(NodeId call, NodeId member, std::optional<SchemaTable> const& inner);
    std::optional<Writes> writes(NodeId value, bool as_write);
    std::optional<Written> rule(NodeId value);
    void resolve_accesses();

    // Tree helpers.
    NodeId unwrap(NodeId expression) const;  // parentheses removed
    bool is_string(NodeId id) const;         // a string literal the parser kept exactly
    std::string string_or_empty(NodeId id) const;
    std::vector<NodeId> arguments(NodeId call) const { return t.in(call, "arguments"); }
    // A property's key as a name, when it is a plain name or an exact string.
    std::optional<std::string> key_name(NodeId key) const;
    // The entry's key and value; nothing for a spread, a method or an accessor.
    std::optional<Property> property(NodeId entry) const;

    syntax::Tree const& t;
    std::vector<std::string> imported;
    std::vector<std::string> table_names;
    std::vector<std::pair<std::string, std::string>> bindings;  // constant, table
    std::vector<DeclaredAccess> accesses;
    std::vector<SchemaTable> tables;
    std::vector<Diagnostic> problems;

private:
    std::string_view m_text;
    bool m_deep_reported = false;
};

}
