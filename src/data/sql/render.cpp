/*
 * Writes a lowered statement out as SQLite text and adds the row rules on the way. Out walks the
 * tree and appends to text: a narrowed table in FROM becomes a filtered subquery, an UPDATE or
 * DELETE target gets its rule in WHERE, and expressions picked by can_fail_here are wrapped in a
 * CASE that tests the rules first. A stack of scopes tells expr which sources are narrowed at the
 * point being written. Bare rendering leaves the rules and guards out. The member is written as
 * one numbered parameter, and names_member tells the caller whether it must be bound.
 */
#include "data/sql/render.h"

#include "core/overloaded.h"
#include "data/search/index.h"
#include "data/sqlite/tables.h"

#include <algorithm>

namespace zorv_data::sql {
namespace {

using ir::ExprKind;
using zorv_data::sqlite::tables::identifier;
using zorv_data::sqlite::tables::literal;

// The operators whose chains are written without inner parentheses.
bool chains(std::string const& op) { return op == "AND" || op == "OR" || op == "||" || op == "+" || op == "*"; }

// What the expression being written can see. narrowed pairs the alias of each source a guard has
// to test with its rule; guarding is on while the guarded expression itself is written, so that
// its parts are not guarded again.
struct Scope {
    std::vector<std::pair<std::string, Rows>> narrowed;
    bool guarding = false;
    // Sources on the null-filled side of an outer join: their id can read NULL.
    std::vector<std::string> nullable = {};
};

// Collects the aliases whose columns an outer join can fill with NULL. filled is inherited: in (a
// LEFT JOIN b) RIGHT JOIN c the whole left side is filled, so a and b are listed and c is not.
void nullable_in(ir::From const& f, bool filled, std::vector<std::string>& out) {
    if (f.kind != ir::From::Kind::Join) {
        if (filled)
            out.push_back(f.alias);
        return;
    }
    // The kind is found by searching the join's words, so LEFT JOIN and LEFT OUTER JOIN read
    // alike. FULL fills both sides, RIGHT the left one and LEFT the right one.
    bool const full = f.join.find("FULL") != std::string::npos;
    nullable_in(*f.left, filled || full || f.join.find("RIGHT") != std::string::npos, out);
    nullable_in(*f.right, filled || full || f.join.find("LEFT") != std::string::npos, out);
}

std::vector<std::string> nullable_in(std::vector<ir::From> const& list) {
    std::vector<std::string> out;
    for (auto const& f : list)
        nullable_in(f, false, out);
    return out;
}

// Holds the state of one rendering. Text is written front to back, so calls must follow the order
// of the SQL, and a method that pushes a scope pops it before it returns. Nothing resets an
// instance, so each rendering needs a new one.
class Out {
public:
    Out(bool bare, std::size_t slot) : m_bare(bare), m_slot(slot) {}

    std::string text;
    bool names_member = false;

    void statement(ir::Statement const& s);
    void query(ir::Query const& q);
    std::string cond(Rows const& rows, std::string const& source);

private:
    void with(ir::With const& w);
    void body(ir::Body const& b);
    void from(ir::From const& f, std::vector<std::pair<std::string, Rows>>& bound);
    // Decides whether a guard is needed and then calls plain to write the node. Parts of a node
    // must be written through expr again, or their guards would be lost.
    void expr(ir::Expr const& e);
    void plain(ir::Expr const& e);
    // `open`, then the SQL of `x` or `q`, then `close`.
    void enclosed(char const* open, ir::Expr const& x, char const* close) {
        text += open;
        expr(x);
        text += close;
    }
    void enclosed(char const* open, ir::Query const& q, char const* close) {
        text += open;
        query(q);
        text += close;
    }
    void operation(ir::Expr const& e);
    void like(ir::Expr const& e);
    void in_list(ir::Expr const& e);
    void case_of(ir::Expr const& e);
    void aggregate(ir::Expr const& e);
    void found(ir::Expr const& e);
    // The SQL of a search's words, "NULL" when a rank was given none.
    std::string words_of(ir::Expr const& e);
    void list(std::vector<ir::Expr> const& items, std::size_t from = 0);
    void orders(std::vector<ir::Order> const& list);
    void over(ir::Window const& w);
    void bound(ir::Bound const& b);
    void filter(std::optional<ir::Expr> const& where, Rows const& rows, std::string const& source);
    void narrowed_in(ir::From const& f, std::vector<std::pair<std::string, Rows>>& out) const;
    std::vector<std::pair<std::string, Rows>> narrowed_in(std::vector<ir::From> const& list) const;
    // Conservative: a name null-filled in any enclosing scope counts, whichever it names.
    bool may_be_null(std::string const& alias) const {
        for (auto const& scope : m_scopes)
            if (std::find(scope.nullable.begin(), scope.nullable.end(), alias) != scope.nullable.end())
                return true;
        return false;
    }
    // The rules mention the member only through here. Repeating one explicit number lets a single
    // bound value serve them all, and the flag makes plan() add that bind.
    std::string member() {
        names_member = true;
        return "?" + std::to_string(m_slot);
    }

    bool m_bare;
    std::size_t m_slot;
    std::vector<Scope> m_scopes;
};

// Gives a rule as a condition on source, which is an alias and not a physical table. With slot 3,
// AnyOf of Own and Role becomes (t."addedBy" = ?3 OR EXISTS (…)). The text is returned, not
// appended, but names_member can still be set.
std::string Out::cond(Rows const& rows, std::string const& source) {
    auto const s = identifier(source);
    // The parentheses keep an OR list whole when a caller or an outer AllOf puts AND beside it.
    auto join = [&](std::vector<Rows> const& parts, char const* op) {
        std::string out = "(";
        for (std::size_t i = 0; i < parts.size(); ++i)
            out += (i ? op : "") + cond(parts[i], source);
        return out + ")";
    };
    return std::visit(
        zorv_core::Overloaded{
            [](Everyone const&) -> std::string { return "TRUE"; },
            [](Nobody const&) -> std::string { return "FALSE"; },
            [&](Own const&) { return s + ".\"addedBy\" = " + member(); },
            [&](Role const& r) {
                // A stored role of * matches whichever role the rule names. The "main" prefix
                // matters: SQLite does not resolve a name with a schema to a CTE, so one of the
                // same name in the query cannot take the table's place.
                return "EXISTS (SELECT 1 FROM \"main\".\"_zorv_roles\" AS \"_zorv_held\" WHERE "
                       "\"_zorv_held\".\"member\" = " +
                       member() + " AND \"_zorv_held\".\"role\" IN ('*', " + literal(r.name) + "))";
            },
            [&](Through const& t) {
                // Holds if some row of the linking table has the member in one column and this
                // source's value in another. A NULL on either side matches nothing, since = with
                // NULL is not true.
                return "EXISTS (SELECT 1 FROM \"main\"." + identifier(t.physical) +
                       " AS \"_zorv_through\" WHERE \"_zorv_through\"." + identifier(t.member) + " = " + member() +
                       " AND \"_zorv_through\"." + identifier(t.matching) + " = " + s + "." + identifier(t.column) +
                       ")";
            },
            [&](AnyOf const& a) { return join(a.parts, " OR "); },
            [&](AllOf const& a) { return join(a.parts, " AND "); }},
        rows.rule);
}

// Only tables are collected. Subqueries and CTEs have the rules of their tables written inside
// them.
void Out::narrowed_in(ir::From const& f, std::vector<std::pair<std::string, Rows>>& out) const {
    if (f.kind == ir::From::Kind::Table && !is_everyone(f.rows))
        out.emplace_back(f.alias, f.rows);
    if (f.kind == ir::From::Kind::Join) {
        narrowed_in(*f.left, out);
        narrowed_in(*f.right, out);
    }
}

std::vector<std::pair<std::string, Rows>> Out::narrowed_in(std::vector<ir::From> const& list) const {
    std::vector<std::pair<std::string, Rows>> out;
    if (m_bare)
        return out;
    for (auto const& f : list)
        narrowed_in(f, out);
    return out;
}

void Out::statement(ir::Statement const& s) {
    switch (s.kind) {
    case ir::Statement::Kind::Query: query(s.query); return;
    case ir::Statement::Kind::Insert: {
        // The target gets no condition of its own; tables that the source query reads are narrowed
        // as in a SELECT.
        auto const& ins = s.insert;
        if (ins.with)
            with(*ins.with);
        text += "INSERT INTO " + identifier(ins.physical);
        if (!ins.source) {
            text += " DEFAULT VALUES";
            return;
        }
        text += " (";
        for (std::size_t i = 0; i < ins.columns.size(); ++i)
            text += (i ? ", " : "") + identifier(ins.columns[i]);
        text += ") ";
        query(*ins.source);
        return;
    }
    case ir::Statement::Kind::Update: {
        auto const& up = s.update;
        if (up.with)
            with(*up.with);
        // Built before SET is written, because assignments can name both the FROM sources and the
        // target. The target is outside the join tree, so it goes into narrowed but not into
        // nullable.
        Scope scope{narrowed_in(up.from), false, nullable_in(up.from)};
        if (!m_bare && !is_everyone(up.rows))
            scope.narrowed.emplace_back(up.alias, up.rows);
        m_scopes.push_back(scope);
        text += "UPDATE " + identifier(up.physical) + " AS " + identifier(up.alias) + " SET ";
        for (std::size_t i = 0; i < up.assignments.size(); ++i) {
            text += (i ? ", " : "") + identifier(up.assignments[i].first) + " = ";
            expr(up.assignments[i].second);
        }
        if (!up.from.empty()) {
            text += " FROM ";
            std::vector<std::pair<std::string, Rows>> bound;
            for (std::size_t i = 0; i < up.from.size(); ++i) {
                text += i ? ", " : "";
                from(up.from[i], bound);
            }
        }
        // Must run before the scope is popped: the WHERE expression is guarded with the same
        // sources as the assignments.
        filter(up.where, up.rows, up.alias);
        m_scopes.pop_back();
        return;
    }
    case ir::Statement::Kind::Delete: {
        auto const& del = s.del;
        if (del.with)
            with(*del.with);
        // A DELETE has no FROM list here, so the target is the only source to guard.
        Scope scope;
        if (!m_bare && !is_everyone(del.rows))
            scope.narrowed.emplace_back(del.alias, del.rows);
        m_scopes.push_back(scope);
        text += "DELETE FROM " + identifier(del.physical) + " AS " + identifier(del.alias);
        filter(del.where, del.rows, del.alias);
        m_scopes.pop_back();
        return;
    }
    }
}

// With a condition and a rule it writes WHERE (condition) AND rule, so a row has to pass both;
// with only one it writes that one, and with neither it writes no WHERE at all.
void Out::filter(std::optional<ir::Expr> const& where, Rows const& rows, std::string const& source) {
    if (m_bare || is_everyone(rows)) {
        if (where) {
            text += " WHERE ";
            expr(*where);
        }
        return;
    }
    if (where) {
        text += " WHERE (";
        expr(*where);
        text += ") AND " + cond(rows, source);
        return;
    }
    text += " WHERE " + cond(rows, source);
}

// Runs before the scope of the statement it belongs to is pushed, since a CTE cannot name that
// statement's sources. The closing space separates it from the next keyword.
void Out::with(ir::With const& w) {
    text += w.recursive ? "WITH RECURSIVE " : "WITH ";
    for (std::size_t i = 0; i < w.ctes.size(); ++i) {
        auto const& cte = w.ctes[i];
        text += (i ? ", " : "") + identifier(cte.name);
        if (!cte.columns.empty()) {
            text += "(";
            for (std::size_t c = 0; c < cte.columns.size(); ++c)
                text += (c ? ", " : "") + identifier(cte.columns[c]);
            text += ")";
        }
        text += " AS (";
        query(*cte.query);
        text += ")";
    }
    text += " ";
}

void Out::query(ir::Query const& q) {
    if (q.with)
        with(*q.with);
    body(q.body);
    // ORDER BY comes after body has popped its scope, yet in a plain SELECT it can still name the
    // FROM sources, so an equal scope is built again. For the other kinds of body it stays empty.
    Scope order_scope;
    if (q.body.kind == ir::Body::Kind::Select) {
        order_scope.narrowed = narrowed_in(q.body.select->from);
        order_scope.nullable = nullable_in(q.body.select->from);
    }
    m_scopes.push_back(order_scope);
    if (!q.order.empty()) {
        text += " ORDER BY ";
        orders(q.order);
    }
    m_scopes.pop_back();
    // LIMIT and OFFSET see no table: they are written in an empty scope.
    m_scopes.push_back(Scope{});
    if (q.limit) {
        text += " LIMIT ";
        expr(*q.limit);
        if (q.offset) {
            text += " OFFSET ";
            expr(*q.offset);
        }
    } else if (q.offset) {
        // SQLite has no OFFSET without LIMIT; -1 means no limit.
        text += " LIMIT -1 OFFSET ";
        expr(*q.offset);
    }
    m_scopes.pop_back();
}

// A nulls of 1 or 2 writes the placement. Otherwise SQLite's default applies, where NULL counts as
// the smallest value: first in ascending order, last with DESC.
void Out::orders(std::vector<ir::Order> const& list) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        text += i ? ", " : "";
        expr(list[i].expr);
        if (list[i].desc)
            text += " DESC";
        if (list[i].nulls == 1)
            text += " NULLS FIRST";
        if (list[i].nulls == 2)
            text += " NULLS LAST";
    }
}

void Out::body(ir::Body const& b) {
    switch (b.kind) {
    case ir::Body::Kind::Compound:
        // Arms are written without parentheses, which SQLite does not accept here; it groups
        // compound operators from left to right. An arm that needs its own grouping, ORDER BY or
        // LIMIT has to use the Nested form.
        body(*b.left);
        text += " " + b.op + " ";
        body(*b.right);
        return;
    case ir::Body::Kind::Values:
        text += "VALUES ";
        // VALUES has no sources and pushes no scope, so its expressions fall under the enclosing
        // scope, if there is one.
        for (std::size_t r = 0; r < b.values.size(); ++r) {
            text += r ? ", (" : "(";
            list(b.values[r]);
            text += ")";
        }
        return;
    case ir::Body::Kind::Nested:
        text += "SELECT * FROM (";
        query(*b.query);
        text += ") AS " + identifier(b.alias);
        return;
    case ir::Body::Kind::Select: break;
    }
    auto const& s = *b.select;
    // Pushed before the item list, because the items name sources that are written only later, in
    // FROM.
    m_scopes.push_back(Scope{narrowed_in(s.from), false, nullable_in(s.from)});
    text += s.distinct ? "SELECT DISTINCT " : "SELECT ";
    for (std::size_t i = 0; i < s.items.size(); ++i) {
        text += i ? ", " : "";
        expr(s.items[i].expr);
        // SQLite promises no particular column name without AS, so each item is given its own.
        text += " AS " + identifier(s.items[i].name);
    }
    if (!s.from.empty()) {
        text += " FROM ";
        std::vector<std::pair<std::string, Rows>> bound;
        for (std::size_t i = 0; i < s.from.size(); ++i) {
            text += i ? ", " : "";
            from(s.from[i], bound);
        }
    }
    if (s.where) {
        text += " WHERE ";
        expr(*s.where);
    }
    if (!s.group.empty()) {
        text += " GROUP BY ";
        list(s.group);
    }
    if (s.having) {
        text += " HAVING ";
        expr(*s.having);
    }
    m_scopes.pop_back();
}

// `bound` collects the narrowed sources written so far, so that a join's ON is guarded
// only with sources SQLite lets it name.
void Out::from(ir::From const& f, std::vector<std::pair<std::string, Rows>>& bound) {
    switch (f.kind) {
    case ir::From::Kind::Table:
        if (m_bare || is_everyone(f.rows)) {
            text += identifier(f.physical) + " AS " + identifier(f.alias);
            return;
        }
        // The rule is applied in a subquery under the alias the query already uses, so references
        // elsewhere stay as they are. LIMIT -1 OFFSET 0 removes no rows, but SQLite does not push
        // an outer WHERE into a subquery with a LIMIT, so outer conditions run on rows that
        // already passed the rule.
        text += "(SELECT * FROM " + identifier(f.physical) + " AS \"_zorv_rows\" WHERE " + cond(f.rows, "_zorv_rows") +
                " LIMIT -1 OFFSET 0) AS " + identifier(f.alias);
        bound.emplace_back(f.alias, f.rows);
        return;
    case ir::From::Kind::Cte: text += identifier(f.physical) + " AS " + identifier(f.alias); return;
    case ir::From::Kind::Subquery:
        text += "(";
        query(*f.query);
        text += ") AS " + identifier(f.alias);
        return;
    case ir::From::Kind::Join: break;
    }
    from(*f.left, bound);
    text += f.join == "," ? ", " : " " + f.join + " ";
    // Joins group from the left, so only a join on the right needs parentheses: a LEFT JOIN (b
    // JOIN c) must not turn into (a LEFT JOIN b) JOIN c.
    bool const nested = f.right->kind == ir::From::Kind::Join;
    text += nested ? "(" : "";
    from(*f.right, bound);
    text += nested ? ")" : "";
    if (f.on) {
        text += " ON ";
        // Both sides are written by now, so bound holds their narrowed tables but none from a join
        // further right. nullable stays empty here because may_be_null also searches the enclosing
        // scope, which lists those aliases.
        m_scopes.push_back(Scope{m_bare ? std::vector<std::pair<std::string, Rows>>{} : bound});
        expr(*f.on);
        m_scopes.pop_back();
    }
}

void Out::list(std::vector<ir::Expr> const& items, std::size_t from) {
    for (std::size_t i = from; i < items.size(); ++i) {
        text += i > from ? ", " : "";
        expr(items[i]);
    }
}

void Out::expr(ir::Expr const& e) {
    bool guard = !m_bare && !m_scopes.empty() && !m_scopes.back().guarding && !m_scopes.back().narrowed.empty() &&
                 can_fail_here(e);
    if (!guard) {
        plain(e);
        return;
    }
    // For t with rule r this gives CASE WHEN (t."id" IS NULL OR r) THEN e END; two sources give
    // two such tests joined by AND. SQLite evaluates THEN only if the test holds, so for other
    // rows e is not computed and the value is NULL. The id test lets through rows that an outer
    // join filled with NULL, where a rule such as Own cannot hold.
    text += "CASE WHEN ";
    auto narrowed = m_scopes.back().narrowed;
    for (std::size_t i = 0; i < narrowed.size(); ++i)
        text += (i ? " AND (" : "(") + identifier(narrowed[i].first) + ".\"id\" IS NULL OR " +
                cond(narrowed[i].second, narrowed[i].first) + ")";
    text += " THEN ";
    // Parts of e are now written without a second guard. A subquery inside e pushes its own scope,
    // where guarding starts off again, and pops it, so back() is the same scope after plain.
    m_scopes.back().guarding = true;
    plain(e);
    m_scopes.back().guarding = false;
    text += " END";
}

void Out::over(ir::Window const& w) {
    text += " OVER (";
    // Records whether a clause was already written, so an empty window comes out as OVER () and a
    // lone clause has no blank before it.
    bool space = false;
    if (!w.partition.empty()) {
        text += "PARTITION BY ";
        list(w.partition);
        space = true;
    }
    if (!w.order.empty()) {
        text += space ? " ORDER BY " : "ORDER BY ";
        orders(w.order);
        space = true;
    }
    if (w.frame) {
        text += (space ? " " : "") + w.frame->units + " ";
        // A frame with only a start ends at the current row in SQLite.
        if (w.frame->end) {
            text += "BETWEEN ";
            bound(w.frame->start);
            text += " AND ";
            bound(*w.frame->end);
        } else {
            bound(w.frame->start);
        }
    }
    text += ")";
}

void Out::bound(ir::Bound const& b) {
    if (b.kind == ir::Bound::Kind::CurrentRow) {
        text += "CURRENT ROW";
        return;
    }
    char const* side = b.kind == ir::Bound::Kind::Preceding ? " PRECEDING" : " FOLLOWING";
    if (!b.expr) {
        text += std::string("UNBOUNDED") + side;
        return;
    }
    expr(*b.expr);
    text += side;
}

std::string Out::words_of(ir::Expr const& e) {
    if (e.args.empty())
        return "NULL";
    // expr writes only to text, so the words are rendered at its end, copied out and cut off
    // again. A member named on the way stays recorded in names_member.
    auto const start = text.size();
    expr(e.args[0]);
    auto words = text.substr(start);
    text.resize(start);
    return words;
}

void Out::found(ir::Expr const& e) {
    auto const& alias = e.searched->alias;
    auto const words = words_of(e);
    // The by-id form is chosen only if no open scope lists the alias as one whose id can read
    // NULL.
    text += may_be_null(alias) ? search::found(e.searched->index, alias, words)
                               : search::found_by_id(e.searched->index, alias, words);
}

// A chain of one left-associative operator, (a op b) op c, is written a op b op c, which
// SQLite reads the same way: nested parentheses would exhaust its parser's stack at about
// a hundred terms.
void Out::operation(ir::Expr const& e) {
    // Walks down the left side and collects right operands from last to first: (a + b) + c gives
    // c, then b, with a left over, and the reverse loop writes (a + b + c). A different operator
    // ends the walk, and a chain on the right, as in a + (b + c), keeps its parentheses.
    std::vector<ir::Expr const*> operands{&e.args[1]};
    ir::Expr const* left = &e.args[0];
    if (chains(e.op))
        while (left->kind == ExprKind::Binary && left->op == e.op) {
            operands.push_back(&left->args[1]);
            left = &left->args[0];
        }
    text += "(";
    expr(*left);
    for (auto at = operands.rbegin(); at != operands.rend(); ++at) {
        text += " " + e.op + " ";
        expr(**at);
    }
    text += ")";
}

void Out::like(ir::Expr const& e) {
    enclosed("(", e.args[0], e.negated ? " NOT LIKE " : " LIKE ");
    expr(e.args[1]);
    if (e.args.size() > 2) {
        text += " ESCAPE ";
        expr(e.args[2]);
    }
    text += ")";
}

// An empty list holds nothing: IN () is false and NOT IN () true.
void Out::in_list(ir::Expr const& e) {
    // args[0] is the tested value and the rest are the list, so a size of 1 means an empty list.
    if (e.args.size() == 1) {
        text += e.negated ? "TRUE" : "FALSE";
        return;
    }
    enclosed("(", e.args[0], e.negated ? " NOT IN (" : " IN (");
    list(e.args, 1);
    text += "))";
}

void Out::case_of(ir::Expr const& e) {
    text += "CASE";
    std::size_t i = 0;
    if (e.has_operand)
        enclosed(" ", e.args[i++], "");
    // args holds the operand if any, then WHEN and THEN in pairs, then the ELSE if any. With an
    // operand, two pairs and an ELSE there are 6 entries: pairs_end is 5 and i takes 1 and 3.
    auto const pairs_end = e.args.size() - (e.has_else ? 1 : 0);
    for (; i < pairs_end; i += 2) {
        enclosed(" WHEN ", e.args[i], " THEN ");
        expr(e.args[i + 1]);
    }
    if (e.has_else)
        enclosed(" ELSE ", e.args.back(), "");
    text += " END";
}

void Out::aggregate(ir::Expr const& e) {
    text += e.name + "(";
    text += e.flag ? "DISTINCT " : "";
    if (e.star)
        text += "*";
    else
        list(e.args);
    text += ")";
    // Only the first entry of filter is written. SQLite's grammar wants FILTER before OVER.
    if (!e.filter.empty())
        enclosed(" FILTER (WHERE ", e.filter[0], ")");
    if (e.window)
        over(*e.window);
}

void Out::plain(ir::Expr const& e) {
    switch (e.kind) {
    case ExprKind::Column: text += identifier(e.table) + "." + identifier(e.name); return;
    case ExprKind::Name: text += identifier(e.name); return;
    case ExprKind::Number: text += std::to_string(e.number); return;
    // Written from the stored text instead of a converted number, so no digits are lost in
    // printing.
    case ExprKind::Integer:
    case ExprKind::Real: text += e.name; return;
    case ExprKind::Text: text += literal(e.name); return;
    case ExprKind::Bool: text += e.flag ? "TRUE" : "FALSE"; return;
    case ExprKind::Null: text += "NULL"; return;
    // The number has to be the slot plus one, ?1 for slot 0, to agree with the order of binds that
    // plan() builds.
    case ExprKind::Param: text += "?" + std::to_string(e.number); return;
    case ExprKind::Found: found(e); return;
    case ExprKind::Relevance:
        text += search::relevance(e.searched->index, e.searched->columns, e.searched->alias, words_of(e));
        return;
    // The space matters: an operand of -5 gives (- -5), while --5 would start an SQL comment.
    case ExprKind::Neg: enclosed("(- ", e.args[0], ")"); return;
    case ExprKind::Not: enclosed("(NOT ", e.args[0], ")"); return;
    case ExprKind::Binary: operation(e); return;
    case ExprKind::Like: like(e); return;
    case ExprKind::Between:
        enclosed("(", e.args[0], e.negated ? " NOT BETWEEN " : " BETWEEN ");
        expr(e.args[1]);
        enclosed(" AND ", e.args[2], ")");
        return;
    case ExprKind::InList: in_list(e); return;
    case ExprKind::InQuery:
        enclosed("(", e.args[0], e.negated ? " NOT IN (" : " IN (");
        query(*e.query);
        text += "))";
        return;
    case ExprKind::Exists: enclosed(e.negated ? "(NOT EXISTS (" : "(EXISTS (", *e.query, "))"); return;
    case ExprKind::Scalar: enclosed("(", *e.query, ")"); return;
    case ExprKind::IsNull: enclosed("(", e.args[0], e.negated ? " IS NOT NULL)" : " IS NULL)"); return;
    // IS TRUE is a truth test in SQLite and does not yield NULL: 2 IS TRUE holds, although 2 =
    // TRUE does not.
    case ExprKind::IsBool:
        enclosed("(", e.args[0], e.negated ? " IS NOT " : " IS ");
        text += e.flag ? "TRUE)" : "FALSE)";
        return;
    case ExprKind::Is:
        enclosed("(", e.args[0], e.negated ? " IS NOT " : " IS ");
        enclosed("", e.args[1], ")");
        return;
    case ExprKind::Case: case_of(e); return;
    // The temporary string lives until the end of the full expression, so the pointer stays valid
    // during the call.
    case ExprKind::Cast: enclosed("CAST(", e.args[0], (" AS " + e.name + ")").c_str()); return;
    case ExprKind::Function:
    case ExprKind::Time:
        text += e.name + "(";
        list(e.args);
        text += ")";
        return;
    case ExprKind::Aggregate: aggregate(e); return;
    case ExprKind::Ranking:
        text += e.name + "(";
        list(e.args);
        text += ")";
        // The window is read without a test, so a Ranking must carry one; for an aggregate it is
        // optional.
        over(*e.window);
        return;
    }
}

}

// Renders a whole statement with a fresh Out. member_slot must not collide with a number used by
// the statement's own values; names_member in the result says whether the SQL refers to it.
Rendered statement(ir::Statement const& s, bool bare, std::size_t member_slot) {
    Out out(bare, member_slot);
    out.statement(s);
    return {std::move(out.text), out.names_member};
}

// Renders a rule alone, against the alias in name. Unlike statement, it does not report whether
// the member parameter was used, so the caller has to know that before binding it.
std::string condition(Rows const& rows, std::string const& name, std::size_t member_slot) {
    Out out(false, member_slot);
    return out.cond(rows, name);
}

}
