// Queries: bodies, selects, ORDER BY, LIMIT and OFFSET.
#include "data/sql/lower/lowering.h"

#include "data/catalog.h"

#include <algorithm>
#include <charconv>

namespace zorv_data::sql::lower {
namespace {

std::string count_text(std::size_t n) { return std::to_string(n) + (n == 1 ? " column" : " columns"); }

// Whether an expression holds an aggregate of this query (a window function or a query
// in parentheses works out its own).
bool holds_aggregate(ir::Expr const& e) {
    // An aggregate with a window doesn't count itself, yet its arguments are still searched: in
    // sum(count(*)) over () the inner count makes the answer true.
    if (e.kind == ir::ExprKind::Aggregate && !e.window)
        return true;
    return std::any_of(e.args.begin(), e.args.end(), holds_aggregate) ||
           std::any_of(e.filter.begin(), e.filter.end(), holds_aggregate);
}

// A number that isn't whole gives nothing, so callers treat it as an ordinary expression and not
// as a column position.
std::optional<std::uint64_t> unsigned_literal(ast::Expr const& e) {
    if (e.kind != ast::ExprKind::Number)
        return std::nullopt;
    return whole_number(e.text);
}

// The type of a column fed from two sides. A Null or Unknown side yields to the other, Integer
// with Real gives Real, and for any other mismatch the left side's type stands.
ir::Ty unified(ir::Ty left, ir::Ty right) {
    using ir::Ty;
    if (right == Ty::Null || right == Ty::Unknown || right == left)
        return left;
    if (left == Ty::Null || left == Ty::Unknown)
        return right;
    if ((left == Ty::Integer && right == Ty::Real) || (left == Ty::Real && right == Ty::Integer))
        return Ty::Real;
    return left;
}

}

std::pair<ir::Query, std::vector<Output>> Lowering::query(ast::Query const& q) {
    // Each refused clause is reported and lowering goes on, so one pass can also report problems
    // in the rest of the query.
    for (auto const& [word, at] : q.foreign) {
        if (word == "ORDER BY ALL")
            not_available(at, "name what to order by.");
        else if (word == "INTERPOLATE")
            not_available(at, "order by takes expressions with asc or desc.");
        else if (word == "LIMIT BY")
            not_available(at, "limit takes a number of rows.");
        else
            not_available(at, "use select with where, group by, order by and limit.");
    }
    ir::Query out;
    // The scope of common table expressions opens before the body and is closed by pop_with only
    // after order by and limit, so all of them can use its names.
    out.with = with(q.with);
    std::vector<Output> outputs;
    if (q.body.kind == ast::Body::Kind::Select) {
        // A single select is lowered here and not through body(), which would pop the frame: order
        // by and limit still need the select's sources and outputs.
        m_frames.push_back(Frame{});
        auto [select, selected] = this->select(*q.body.select);
        outputs = selected;
        frame().clause = OrderBy;
        out.order = order_by(q.order, false);
        // Runs after order_by, because it also takes the order terms, and before the pop, because
        // it works on the current frame.
        rank_select(*select, &out.order);
        out.body.kind = ir::Body::Kind::Select;
        out.body.select = std::move(select);
        frame().clause = LimitOffset;
        limit(q, out);
        m_frames.pop_back();
    } else {
        auto [body, made] = this->body(q.body);
        out.body = std::move(body);
        outputs = made;
        // The sides of a compound have popped their own frames by now. This one carries only the
        // result columns and no sources, which is what order_target looks through for a compound.
        Frame f;
        f.outputs = outputs;
        f.clause = OrderBy;
        m_frames.push_back(std::move(f));
        out.order = order_by(q.order, true);
        frame().clause = LimitOffset;
        limit(q, out);
        m_frames.pop_back();
    }
    pop_with(q.with);
    return {std::move(out), std::move(outputs)};
}

std::pair<ir::Body, std::vector<Output>> Lowering::body(ast::Body const& b) {
    switch (b.kind) {
    case ast::Body::Kind::Select: {
        // A select that is one side of a compound has no order by of its own, so rank_select gets
        // a null order.
        m_frames.push_back(Frame{});
        auto [select, selected] = this->select(*b.select);
        rank_select(*select, nullptr);
        m_frames.pop_back();
        ir::Body out;
        out.select = std::move(select);
        return {std::move(out), std::move(selected)};
    }
    case ast::Body::Kind::Values: return values_body(b);
    case ast::Body::Kind::Nested: return nested_body(b);
    case ast::Body::Kind::Compound: break;
    }
    return compound_body(b);
}

// The query's columns are read by their names from the outside, as from a query in from.
std::pair<ir::Body, std::vector<Output>> Lowering::nested_body(ast::Body const& b) {
    auto [query, outputs] = this->query(*b.query);
    ir::Body out;
    out.kind = ir::Body::Kind::Nested;
    // The inner query is lowered before the counter moves, so with nested parentheses the
    // innermost body gets the lowest number.
    out.alias = "_d" + std::to_string(++derived);
    out.query = std::make_shared<ir::Query>(std::move(query));
    // The inner expressions refer to sources that only the inner query has, so each output is
    // replaced by a reference to its name. Clearing `plain` keeps order_target from treating it as
    // a source column.
    for (auto& o : outputs) {
        o.expr = make(ir::ExprKind::Name);
        o.expr.name = o.name;
        o.plain = false;
    }
    return {std::move(out), std::move(outputs)};
}

std::pair<ir::Body, std::vector<Output>> Lowering::values_body(ast::Body const& b) {
    ir::Body out;
    out.kind = ir::Body::Kind::Values;
    std::vector<Output> outputs;
    Frame f;
    f.clause = LimitOffset;
    m_frames.push_back(std::move(f));
    bool uneven = false;
    for (auto const& row : b.values) {
        std::vector<ir::Expr> lowered;
        std::size_t i = 0;
        for (auto const& value : row) {
            auto t = expr(value);
            // `out.values` is empty only during the first row, so that row alone sets the number
            // of outputs, their names column1, column2 and so on, and their types.
            if (out.values.empty())
                outputs.push_back({"column" + std::to_string(++i), std::nullopt, make(ir::ExprKind::Name), false, t.ty});
            lowered.push_back(std::move(t.expr));
        }
        // Later rows are compared with the first one. The flag gives one report however many rows
        // differ.
        if (!out.values.empty() && lowered.size() != out.values.front().size())
            uneven = true;
        out.values.push_back(std::move(lowered));
    }
    m_frames.pop_back();
    for (auto& o : outputs)
        o.expr.name = o.name;
    if (uneven)
        problem(b.at, "Every row of values needs the same number of values.");
    return {std::move(out), std::move(outputs)};
}

std::pair<ir::Body, std::vector<Output>> Lowering::compound_body(ast::Body const& b) {
    // An operator that isn't known also ends up as "except" here, but the refusal below returns
    // before the name is used in a message.
    std::string name = b.op == "UNION" || b.op == "UNION ALL" ? "union" : b.op == "INTERSECT" ? "intersect" : "except";
    bool const refused = b.op != "UNION" && b.op != "UNION ALL" && b.op != "INTERSECT" && b.op != "EXCEPT";
    // Both sides are lowered before the operator is refused, so their own problems are reported as
    // well. After a refusal the left side stands for the whole.
    auto [left, left_outputs] = body(*b.left);
    auto [right, right_outputs] = body(*b.right);
    if (refused) {
        not_available(b.at, "combine queries with union, union all, intersect or except.");
        return {std::move(left), std::move(left_outputs)};
    }
    if (left_outputs.size() != right_outputs.size())
        problem(b.at, "Both sides of " + name + " need the same number of columns: the first has " +
                          std::to_string(left_outputs.size()) + " and the second " +
                          std::to_string(right_outputs.size()) + ".");
    std::vector<Output> outputs;
    // The result takes its names and its width from the left side. Integer on the left and Real on
    // the right gives a Real column, and the declared kind is dropped because it described only
    // the Integer side. A column with no partner on the right keeps the left type.
    for (std::size_t i = 0; i < left_outputs.size(); ++i) {
        auto const& l = left_outputs[i];
        auto const ty = unified(l.ty, i < right_outputs.size() ? right_outputs[i].ty : ir::Ty::Unknown);
        auto e = make(ir::ExprKind::Name);
        e.name = l.name;
        outputs.push_back({l.name, ty == l.ty ? l.kind : std::nullopt, std::move(e), false, ty});
    }
    ir::Body out;
    out.kind = ir::Body::Kind::Compound;
    out.op = b.op;
    out.left = std::make_shared<ir::Body>(std::move(left));
    out.right = std::make_shared<ir::Body>(std::move(right));
    return {std::move(out), std::move(outputs)};
}

// Works on the frame its caller pushed and leaves it in place. From is lowered first because it
// binds the sources that the items and later clauses look up, and `clause` is set before each part
// so that the frame tells which clause is being lowered.
std::pair<std::shared_ptr<ir::Select>, std::vector<Output>> Lowering::select(ast::Select const& s) {
    auto out = std::make_shared<ir::Select>();
    std::optional<std::size_t> window_clause;
    for (auto const& [word, at] : s.foreign) {
        if (word == "WINDOW")
            window_clause = at;
        else if (word == "GROUP BY ALL")
            not_available(at, "name the columns to group by.");
        else if (word == "GROUP BY WITH")
            not_available(at, "group by takes plain expressions.");
        else
            not_available(at, "write select … from … where … group by … having … and nothing more.");
    }
    // The counter belongs to the whole lowering, so only a comparison with its value from before
    // this select tells whether a call in here, nested queries included, named a window.
    int const windows_named_before = named_windows;
    out->distinct = s.distinct;
    if (s.distinct_on)
        not_available(s.at, "SQLite has no distinct on; use group by.");
    if (s.from)
        if (auto from = table_with_joins(*s.from))
            out->from.push_back(std::move(*from));
    frame().clause = SelectList;
    std::vector<Output> outputs;
    for (auto const& item : s.items)
        select_item(item, *out, outputs);
    // The frame gets its own copy once the list is complete; order_target later reads positions
    // and names from it.
    frame().outputs = outputs;
    if (s.where) {
        frame().clause = Where;
        out->where = predicate(*s.where);
    }
    frame().clause = GroupBy;
    for (auto const& g : s.group) {
        out->group.push_back(group_term(g, outputs.size()));
        // group by 2 names the second result column, which must not be an aggregate
        auto const& term = out->group.back();
        // Asks for both a Number result and a whole literal in the source, since another
        // expression might lower to a number without being a position. The range test comes next
        // because group_term returns the number even after reporting it as out of range, and it is
        // used as an index here. In "select status, count(*) … group by 2", item 2 is the count,
        // which is reported.
        bool const position = term.kind == ir::ExprKind::Number && unsigned_literal(g);
        if (position && term.number >= 1 && term.number <= out->items.size() &&
            holds_aggregate(out->items[term.number - 1].expr))
            problem(g.at, std::to_string(term.number) + " names " + outputs[term.number - 1].name +
                              ", an aggregate of each group, so it can't be what the rows are grouped by: group by "
                              "other columns of the result.");
    }
    if (s.having) {
        frame().clause = Having;
        out->having = predicate(*s.having);
    }
    // The calls that name a window already say how to write it; a window clause that no
    // call names is refused as any other clause.
    if (window_clause && named_windows == windows_named_before)
        not_available(*window_clause, "write select … from … where … group by … having … and nothing more.");
    return {std::move(out), std::move(outputs)};
}

// Adds to `out.items` and `outputs` together, so the same index means the same result column in
// both; the position checks in group by and order by depend on that.
void Lowering::select_item(ast::Item const& item, ir::Select& out, std::vector<Output>& outputs) {
    // Columns from a star are rendered by the source's SQL alias and the physical column name,
    // while the result keeps the declared name. They are marked plain, as a column written out
    // would be.
    auto push_binding = [&](Binding const& b) {
        for (auto const& c : b.columns) {
            auto e = make(ir::ExprKind::Column);
            e.table = b.sql_name;
            e.name = c.physical;
            out.items.push_back({c.name, e});
            outputs.push_back({c.name, c.kind, std::move(e), true, c.ty});
        }
    };
    if (item.wildcard_options)
        not_available(item.at, item.kind == ast::Item::Kind::Star ? "write * alone, or name the columns."
                                                                  : "write table.* alone, or name the columns.");
    if (item.several_aliases)
        not_available(item.at, "give each result column one name with as.");
    if (item.kind == ast::Item::Kind::Star) {
        // Comparing the sizes detects a star that added no column, as in a select without from.
        auto const before = outputs.size();
        for (auto const& b : frame().bindings)
            push_binding(b);
        if (outputs.size() == before)
            problem(item.at, "select * needs a table to read: add from and a table.");
        return;
    }
    if (item.kind == ast::Item::Kind::TableStar) {
        // The first source whose name matches is the one expanded. If none does, the report lists
        // the names that would have worked.
        for (auto const& b : frame().bindings)
            if (catalog::same_name(b.name, item.qualifier)) {
                push_binding(b);
                return;
            }
        std::string names;
        for (auto const& b : frame().bindings)
            names += (names.empty() ? "" : ", ") + b.name;
        problem(item.at, item.qualifier + ".* names no table of this query; its tables are " +
                             (names.empty() ? "none" : names) + ".");
        return;
    }
    // A star after a dotted name, such as main.tasks.*, reads as an expression.
    if (item.expr.kind == ast::ExprKind::Star && !item.expr.parts.empty()) {
        not_available(item.at, "write table.* with a table or alias of this query.");
        return;
    }
    auto t = expr(item.expr);
    auto name = item_name(item, t);
    // Judged on the lowered expression: a bare column is plain even under an alias, which decides
    // how order_target refers to it.
    bool const plain = t.expr.kind == ir::ExprKind::Column;
    out.items.push_back({name, t.expr});
    outputs.push_back({name, t.kind, t.expr, plain, t.ty});
}

// An item's alias; for a plain column, the column's name as declared; else its text.
std::string Lowering::item_name(ast::Item const& item, Typed const& t) const {
    if (item.has_alias)
        return item.alias;
    // An expression is named by its text in the source, or by a snippet of it if the source gives
    // none. A name that didn't lower to a column goes the same way.
    if (item.expr.kind != ast::ExprKind::Name || t.expr.kind != ir::ExprKind::Column)
        return source.item_text(item.expr.at).value_or(snippet(item.expr));
    auto const& written = item.expr.parts.back();
    // Looks for the declared spelling, from the innermost frame outward, and compares only the
    // last part of a dotted name. Without a match the name stays as written.
    for (auto it = m_frames.rbegin(); it != m_frames.rend(); ++it)
        for (auto const& b : it->bindings)
            for (auto const& c : b.columns)
                if (catalog::same_name(c.name, written))
                    return c.name;
    return written;
}

// A whole literal is a position counted from 1, and anything else is an expression. With two
// result columns, "group by 3" and "group by 0" are reported, but the number is still returned so
// that lowering can continue.
ir::Expr Lowering::group_term(ast::Expr const& g, std::size_t output_count) {
    auto const n = unsigned_literal(g);
    if (!n)
        return expr(g).expr;
    if (*n == 0 || *n > output_count)
        problem(g.at, std::to_string(*n) + " is not a column of the result: it has " + count_text(output_count) + ".");
    auto e = make(ir::ExprKind::Number);
    e.number = *n;
    return e;
}

std::vector<ir::Order> Lowering::order_by(std::vector<ast::Order> const& terms, bool compound) {
    std::vector<ir::Order> out;
    for (auto const& term : terms) {
        ir::Order o;
        if (term.foreign)
            not_available(term.at, "order by takes expressions with asc or desc.");
        o.desc = term.desc;
        o.nulls = term.nulls;
        o.expr = order_target(term, compound);
        out.push_back(std::move(o));
    }
    return out;
}

// What a term orders by: a result column by position, or by name in a compound; in a
// plain select a name of one output stands for it, anything else is an expression.
ir::Expr Lowering::order_target(ast::Order const& term, bool compound) {
    auto const& outputs = frame().outputs;
    // The position stays a number in the result. One out of range is reported and returned all the
    // same, so it must not be used as an index unchecked.
    if (auto const n = unsigned_literal(term.expr)) {
        if (*n == 0 || *n > outputs.size())
            problem(term.at, std::to_string(*n) + " is not a column of the result: it has " +
                                 count_text(outputs.size()) + ".");
        auto e = make(ir::ExprKind::Number);
        e.number = *n;
        return e;
    }
    auto const& name = term.expr.parts;
    // In a compound a dotted name such as t.title is accepted too, with only its last part
    // compared. In a plain select a dotted name is left to the expression path, where the
    // qualifier counts.
    bool const named = term.expr.kind == ast::ExprKind::Name && (name.size() == 1 || (compound && name.size() == 2));
    std::vector<Output const*> matches;
    if (named)
        for (auto const& output : outputs)
            if (catalog::same_name(output.name, name.back()))
                matches.push_back(&output);
    if (compound && matches.empty()) {
        problem(term.at, "A query combined with union, intersect or except orders by a result column's name or "
                         "position, as in order by name or order by 2.");
        // Stands in for the term after the report, so the list of order terms keeps its length.
        return make(ir::ExprKind::Null);
    }
    // Two outputs of the same name are settled differently: a compound takes the first, while a
    // plain select falls through and lowers the name as an expression.
    if (compound || matches.size() == 1) {
        // A plain output is ordered by its source column, so "select title … order by title"
        // repeats the column's expression. For "price * 2 as total", ordering by total refers to
        // the output's name instead.
        if (!compound && matches[0]->plain)
            return matches[0]->expr;
        auto e = make(ir::ExprKind::Name);
        e.name = matches[0]->name;
        return e;
    }
    return expr(term.expr).expr;
}

void Lowering::limit(ast::Query const& q, ir::Query& out) {
    auto row_count = [&](ast::Expr const& e, std::string const& word) {
        auto t = expr(e);
        // Notes the value with an Integer kind whether or not the check below refuses it.
        note_value(t.expr, catalog::ColumnKind{catalog::KindType::Integer, {}});
        // Only what is evident before the query runs is refused: a negated expression, or a type
        // that can't be a row count. Integer, Null and Unknown types pass, so a value whose type
        // isn't known here isn't reported.
        bool const bad = t.expr.kind == ir::ExprKind::Neg || t.ty == ir::Ty::Real || t.ty == ir::Ty::Text ||
                         t.ty == ir::Ty::Boolean || t.ty == ir::Ty::Json;
        if (bad)
            problem(e.at, word + " takes a whole number of rows, 0 or more; leave limit out to get every row.");
        return t.expr;
    };
    if (q.limit)
        out.limit = row_count(*q.limit, "limit");
    if (q.offset)
        out.offset = row_count(*q.offset, "offset");
}

}

namespace zorv_data::sql::lower {

// from_chars takes no "+" itself and, for an unsigned type, no "-", so one plus sign is removed
// first: "+5" gives 5, while "++5" and "-5" give nothing.
std::optional<std::uint64_t> whole_number(std::string_view text) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    std::uint64_t n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // Digits must fill the whole text: "12a" and "1.5" stop early and are refused by the end
    // check. A number too large for 64 bits sets `ec` and is refused rather than wrapped.
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return n;
}

}
