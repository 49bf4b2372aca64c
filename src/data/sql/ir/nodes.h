// nodes: the compiler's own statement tree, built by the lowering, read by the renderer.
//
// Catalog tables appear only as `From` tables and write targets, by physical name, each
// with the row rule that narrows it. Values the app passes appear only as `Param` slots
// (1-based). Function names are fixed names of the dialect, never text from the query.
// Children are shared and never changed after the lowering built them, so copying a
// tree is cheap and safe.
#pragma once

#include "data/catalog.h"
#include "data/sql/rows.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zorv_data::sql::ir {

enum class Ty { Integer, Real, Text, Boolean, Json, Null, Unknown };

struct Query;
struct Window;

// A full-text search of one source: `alias` names the source in the query, `index` its
// table's index, whose `columns` are the indexed physical columns. The words are the
// Found or Relevance node's args[0]; a Relevance has none until the ranking step gives
// it the words of its select's one match on the same source.
struct Searched {
    std::string alias;
    std::string index;
    std::vector<std::string> columns;
    catalog::TableId table;
    bool operator==(Searched const&) const = default;
};

enum class ExprKind {
    Column,     // table, name
    Name,       // name: an output column by name
    Number,     // number: an output column by position
    Integer,    // name: the literal as written
    Real,       // name: the literal as written
    Text,       // name: the value
    Bool,       // flag
    Null,
    Param,      // number: the 1-based slot
    Neg,        // args[0]
    Not,        // args[0]
    Binary,     // op: + - * / % || = <> < <= > >= AND OR; args[0], args[1]
    Like,       // args: x, pattern[, escape]; negated
    Between,    // args: x, low, high; negated
    InList,     // args: x, items…; negated
    InQuery,    // args: x; query; negated
    Exists,     // query; negated
    Scalar,     // query
    IsNull,     // args[0]; negated
    IsBool,     // args[0]; flag: TRUE or FALSE; negated
    Is,         // args[0], args[1]; negated
    Case,       // args: [operand], when, then…, [else]; has_operand, has_else
    Cast,       // args[0]; name: TEXT, INTEGER or REAL
    Function,   // name; args
    Aggregate,  // name; args; star (count(*)); flag: distinct; filter; window; can_fail (sum over integers, group_concat)
    Ranking,    // name; args; window
    Time,       // name: date, time, datetime, julianday, unixepoch or strftime; args: [format,] input,
                // ['unixepoch',] modifiers, each already in its written text form
    Found,      // searched; args[0]: the words (a Text query, a Param or Null)
    Relevance,  // searched; args: [the words], given by the ranking step
};

struct Expr {
    ExprKind kind = ExprKind::Null;
    std::string table;
    std::string name;
    std::string op;
    std::uint64_t number = 0;
    bool flag = false;
    bool negated = false;
    bool star = false;
    bool has_operand = false;
    bool has_else = false;
    bool can_fail = false;
    std::vector<Expr> args;
    std::shared_ptr<Query const> query;
    std::vector<Expr> filter;
    std::shared_ptr<Window const> window;
    std::shared_ptr<Searched const> searched;
};

struct Order {
    Expr expr;
    bool desc = false;
    int nulls = 0;  // 0 not given, 1 NULLS FIRST, 2 NULLS LAST
};

struct Bound {
    enum class Kind { CurrentRow, Preceding, Following } kind = Kind::CurrentRow;
    std::optional<Expr> expr;  // absent for CURRENT ROW and the UNBOUNDED forms
};

struct Frame {
    std::string units;  // ROWS, RANGE, GROUPS
    Bound start;
    std::optional<Bound> end;
};

struct Window {
    std::vector<Expr> partition;
    std::vector<Order> order;
    std::optional<Frame> frame;
};

struct From {
    enum class Kind { Table, Cte, Subquery, Join } kind = Kind::Table;
    std::string physical;  // Table: the physical name; Cte: the rendered name
    std::string alias;
    Rows rows;
    catalog::TableId table;
    std::shared_ptr<Query const> query;
    std::shared_ptr<From const> left;
    std::shared_ptr<From const> right;
    std::string join;  // JOIN, LEFT JOIN, RIGHT JOIN, FULL JOIN, CROSS JOIN, or "," for a from list
    std::optional<Expr> on;
};

struct Item {
    std::string name;
    Expr expr;
};

struct Select {
    std::vector<Item> items;
    std::vector<From> from;
    std::optional<Expr> where;
    std::vector<Expr> group;
    std::optional<Expr> having;
    bool distinct = false;
};

struct Body {
    enum class Kind { Select, Values, Compound, Nested } kind = Kind::Select;
    std::shared_ptr<Select const> select;
    std::vector<std::vector<Expr>> values;
    std::shared_ptr<Body const> left;
    std::shared_ptr<Body const> right;
    std::string op;  // UNION, UNION ALL, INTERSECT, EXCEPT
    std::string alias;
    std::shared_ptr<Query const> query;
};

struct Cte {
    std::string name;  // as rendered
    std::vector<std::string> columns;
    std::shared_ptr<Query const> query;
};

struct With {
    std::vector<Cte> ctes;
    bool recursive = false;
};

struct Query {
    std::optional<With> with;
    Body body;
    std::vector<Order> order;
    std::optional<Expr> limit;
    std::optional<Expr> offset;
};

struct Insert {
    std::string physical;
    std::vector<std::string> columns;
    std::optional<With> with;
    std::optional<Query> source;  // absent: one row of default values
};

struct Update {
    std::string physical;
    std::string alias;
    std::vector<std::pair<std::string, Expr>> assignments;
    std::vector<From> from;
    std::optional<With> with;
    Rows rows;
    std::optional<Expr> where;
};

struct Delete {
    std::string physical;
    std::string alias;
    std::optional<With> with;
    Rows rows;
    std::optional<Expr> where;
};

struct Statement {
    enum class Kind { Query, Insert, Update, Delete } kind = Kind::Query;
    Query query;
    Insert insert;
    Update update;
    Delete del;
};

}
