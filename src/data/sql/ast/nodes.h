// nodes: the tree the parser reads from app SQL, before anything is resolved.
//
// Nodes keep the byte offset where they start (`at`), so every refusal can point at
// what it is about. The tree holds the SQLite dialect and also the foreign forms an
// app's author is likely to write (ILIKE, :: casts, DISTINCT ON, QUALIFY, RETURNING,
// NATURAL and USING joins, LATERAL), each as a node of its own, so that the lowering
// answers each with a sentence that teaches the dialect's way instead.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zorv_data::sql::ast {

struct Query;
struct Window;

enum class ExprKind {
    Name,      // parts: a, t.a or s.t.a; `quoted` when the last part was a quoted name
    Number,    // text as written
    String,    // text: the value
    Blob,      // text: the hexadecimal digits
    Null,
    Bool,      // text: TRUE or FALSE
    Param,     // text: the placeholder as written
    Keyword,   // CURRENT_DATE, CURRENT_TIME, CURRENT_TIMESTAMP
    Unary,     // text: -, +, ~, NOT; args[0]
    Binary,    // text: the operator (upper case for words); args[0], args[1]
    Like,      // text: LIKE, GLOB, REGEXP, MATCH, ILIKE; args: x, pattern[, escape]
    Between,   // args: x, low, high
    InList,    // args: x, items…
    InQuery,   // args: x; query
    InTable,   // args: x; text: the table's name
    Exists,    // query
    Subquery,  // query, as a value
    IsNull,    // args: x
    Is,        // args: a, b; `distinct` for IS [NOT] DISTINCT FROM
    Case,      // args: [operand], when, then, …, [else]; has_operand, has_else
    Cast,      // args: x; text: the type name; `foreign` "::" for the x::type form
    Call,      // text: the name as written; parts: a qualified name, s.f; args; distinct; star
               // for f(*); filter; over; `foreign`: a call form of another dialect
    Collate,   // args: x; text: the collation
    Star,      // * or t.* inside an expression; parts: the qualifier
    Raise,
};

struct Expr {
    ExprKind kind = ExprKind::Null;
    std::size_t at = 0;
    std::size_t end = 0;  // one past the last byte
    std::string text;
    std::vector<std::string> parts;
    bool quoted = false;
    bool negated = false;
    bool distinct = false;
    bool star = false;
    bool has_operand = false;
    bool has_else = false;
    std::string foreign;
    std::vector<Expr> args;
    std::shared_ptr<Query const> query;
    std::vector<Expr> filter;               // zero or one condition of FILTER (WHERE …)
    std::shared_ptr<Window const> over;     // OVER (…) or OVER name
    std::uint32_t height = 1;               // the most nodes on one path down, this one included
};

struct Order {
    Expr expr;
    bool desc = false;
    int nulls = 0;  // 0 not given, 1 NULLS FIRST, 2 NULLS LAST
    std::size_t at = 0;
    bool foreign = false;  // WITH FILL or USING <operator>
};

struct Bound {
    enum class Kind { UnboundedPreceding, Preceding, CurrentRow, Following, UnboundedFollowing } kind =
        Kind::CurrentRow;
    std::optional<Expr> expr;
};

struct Frame {
    std::string units;  // ROWS, RANGE, GROUPS
    Bound start;
    std::optional<Bound> end;
    bool exclude = false;  // an EXCLUDE clause
};

struct Window {
    std::string name;  // OVER name, or the base window of OVER (name …)
    std::vector<Expr> partition;
    std::vector<Order> order;
    std::optional<Frame> frame;
    std::size_t at = 0;
};

struct TableRef;

struct Join {
    std::string op;  // JOIN, INNER, LEFT, RIGHT, FULL, CROSS, COMMA
    bool natural = false;
    std::shared_ptr<TableRef const> right;
    std::optional<Expr> on;
    bool using_ = false;
    std::size_t at = 0;
};

// One table or subquery with the joins that follow it.
struct TableRef {
    enum class Kind { Table, Function, Subquery, Joins } kind = Kind::Table;
    std::vector<std::string> name;  // schema.table or table
    std::string alias;
    std::size_t alias_at = 0;
    bool alias_columns = false;     // an alias with a column list, t(a, b)
    std::vector<std::string> alias_names;  // the names of that list
    bool hinted = false;            // INDEXED BY or NOT INDEXED
    bool lateral = false;
    std::vector<Expr> args;         // table function arguments
    std::shared_ptr<Query const> query;
    std::vector<Join> joins;        // for Joins: the joins after `first`
    std::shared_ptr<TableRef const> first;
    std::size_t at = 0;
};

struct Item {
    enum class Kind { Expr, Star, TableStar } kind = Kind::Expr;
    Expr expr;
    std::string alias;
    bool has_alias = false;
    std::string qualifier;  // t of t.*
    std::size_t at = 0;
    bool wildcard_options = false;  // * exclude (…), * replace (…) and the like, of other dialects
    bool several_aliases = false;   // x as a as b
};

struct Select {
    bool distinct = false;
    bool distinct_on = false;
    std::vector<Item> items;
    std::optional<TableRef> from;
    std::optional<Expr> where;
    std::vector<Expr> group;
    std::optional<Expr> having;
    // QUALIFY, WINDOW, TOP, GROUP BY ALL and GROUP BY modifiers ("GROUP BY WITH"), with their places
    std::vector<std::pair<std::string, std::size_t>> foreign;
    std::size_t at = 0;
};

struct Body {
    // Nested: a query in parentheses standing as a body, such as one side of a union.
    enum class Kind { Select, Values, Compound, Nested } kind = Kind::Select;
    std::shared_ptr<Select const> select;
    std::vector<std::vector<Expr>> values;
    std::shared_ptr<Body const> left;
    std::shared_ptr<Body const> right;
    std::string op;  // UNION, UNION ALL, INTERSECT, EXCEPT
    std::shared_ptr<Query const> query;
    std::size_t at = 0;
};

struct Cte {
    std::string name;
    std::size_t at = 0;
    std::vector<std::string> columns;
    bool materialized = false;  // [NOT] MATERIALIZED
    std::shared_ptr<Query const> query;
};

struct With {
    bool recursive = false;
    std::vector<Cte> ctes;
    std::size_t at = 0;
};

struct Query {
    std::optional<With> with;
    Body body;
    std::vector<Order> order;
    std::optional<Expr> limit;
    std::optional<Expr> offset;
    std::size_t at = 0;
    std::vector<std::pair<std::string, std::size_t>> foreign;  // ORDER BY ALL, INTERPOLATE, FETCH
};

struct Insert {
    std::vector<std::string> table;
    std::size_t table_at = 0;
    std::string alias;
    std::string conflict;  // OR REPLACE, OR IGNORE, … or REPLACE INTO
    std::vector<std::pair<std::string, std::size_t>> columns;
    std::vector<std::size_t> qualified;  // where a column was named with a table, t.a
    std::optional<Query> source;  // absent: DEFAULT VALUES
    bool upsert = false;
    std::size_t upsert_at = 0;
};

struct Assignment {
    std::vector<std::string> columns;  // one, or a (a, b) = … list
    std::size_t at = 0;
    Expr value;
};

struct Update {
    std::vector<std::string> table;
    std::size_t table_at = 0;
    bool one_table = true;  // false: a join, a list or a query in place of the one table
    std::string alias;
    std::string conflict;
    std::vector<Assignment> set;
    std::optional<TableRef> from;
    std::optional<Expr> where;
};

struct Delete {
    std::vector<std::string> table;
    std::size_t table_at = 0;
    bool one_table = true;  // false: a join or a list of tables after from
    bool other_clause = false;  // tables named before from, or using …
    std::string alias;
    std::optional<Expr> where;
};

struct Statement {
    enum class Kind { Query, Insert, Update, Delete } kind = Kind::Query;
    std::optional<With> with;  // a WITH in front of a write
    Query query;
    Insert insert;
    Update update;
    Delete del;
    std::size_t at = 0;
    std::optional<std::size_t> returning;  // place of a RETURNING clause
    std::optional<std::size_t> order_or_limit;  // ORDER BY or LIMIT on a write
    std::optional<std::size_t> other_after_with;  // a WITH before a statement that is no query or write
};

}
