// Expressions: names, literals, operators, comparisons, CASE and CAST.
#include "data/sql/lower/lowering.h"

#include "data/catalog.h"

namespace zorv_data::sql::lower {
namespace {

using ir::Ty;
using K = ast::ExprKind;

constexpr char const* general_hint =
    "tallowin's SQL takes columns, values, + - * / % ||, comparisons, and, or, not, like, between, in, is null, "
    "case, cast, exists, subqueries and the functions in the docs of sql.";
constexpr char const* pattern_hint = "match text with like: % stands for any text and _ for one character.";
constexpr char const* operator_hint =
    "use + - * / % for numbers, || to join text, and = <> < <= > >= to compare.";

// Compares the literal as written, so 1 matches "1" while 01 and 1.0 do not.
bool is_literal(ir::Expr const& e, char const* text) { return e.kind == ir::ExprKind::Integer && e.name == text; }

// Turns a bare 1 or 0 into TRUE or FALSE and leaves anything else unchanged. It serves apps that
// write done = 1 for a boolean column.
ir::Expr as_bool(ir::Expr e) {
    if (is_literal(e, "1") || is_literal(e, "0")) {
        bool const value = e.name == "1";
        e = make(ir::ExprKind::Bool);
        e.flag = value;
    }
    return e;
}

// What a value slot compared with `t` should hold. The column's kind goes first, so a slot beside
// a date column is noted as a date, not as plain text. Null and Unknown without a kind give
// nothing.
std::optional<catalog::ColumnKind> kind_or_type(Typed const& t) {
    if (t.kind)
        return t.kind;
    switch (t.ty) {
    case Ty::Integer: return catalog::ColumnKind{catalog::KindType::Integer, {}};
    case Ty::Real: return catalog::ColumnKind{catalog::KindType::Real, {}};
    case Ty::Text: return catalog::ColumnKind{catalog::KindType::Text, {}};
    case Ty::Boolean: return catalog::ColumnKind{catalog::KindType::Boolean, {}};
    case Ty::Json: return catalog::ColumnKind{catalog::KindType::Json, {}};
    default: return std::nullopt;
    }
}

// For computed results: they have a type but no column kind, so lower(name) or a sum is no longer
// tied to a column's rules.
Typed typed(ir::Expr e, Ty ty) { return Typed{std::nullopt, std::move(e), ty}; }

// Here the app's names give way to the statement's: the source's SQL name and the physical column
// name. The kind goes along, so that comparisons can pass it on to value slots.
Typed bound_column(Binding const& b, BoundColumn const& c) {
    auto col = make(ir::ExprKind::Column);
    col.table = b.sql_name;
    col.name = c.physical;
    return Typed{c.kind, std::move(col), c.ty};
}

ir::Expr node(ir::ExprKind kind, std::vector<ir::Expr> args, bool negated = false) {
    auto e = make(kind);
    e.args = std::move(args);
    e.negated = negated;
    return e;
}

}

// The source text of an expression, for messages. Without an item at that place it cuts the text
// from start to end, and gives an empty string when the end is not after the start.
std::string Lowering::snippet(ast::Expr const& e) const {
    if (auto text = source.item_text(e.at))
        return *text;
    return std::string(source.text.substr(e.at, e.end > e.at ? e.end - e.at : 0));
}

ir::Expr Lowering::predicate(ast::Expr const& e) { return truth(expr(e), e); }

// Makes a value usable as a condition. A literal 1 or 0 becomes TRUE or FALSE, and other numbers
// stay as they are. Text is a problem: where name is answered with name <> ''. Boolean, Null and
// Unknown pass unchanged.
ir::Expr Lowering::truth(Typed t, ast::Expr const& e) {
    if (t.ty == Ty::Integer || t.ty == Ty::Real)
        return as_bool(std::move(t.expr));
    if (t.ty == Ty::Text || t.ty == Ty::Json) {
        auto const s = snippet(e);
        problem(e.at, s + " is text, not true or false: compare it, as in " + s + " <> ''.");
    }
    // Returned even after the problem, so the surrounding expression can still be checked; the
    // recorded problem refuses the statement in the end.
    return std::move(t.expr);
}

// Checks an operand of arithmetic. A boolean counts as an integer with no change to its
// expression, while text is a problem, with a hint on date functions when the column is a date.
// Unknown passes, so a value slot may stand on either side.
Typed Lowering::numeric(Typed t, ast::Expr const& e, std::string const& op) {
    if (t.ty == Ty::Boolean)
        return typed(std::move(t.expr), Ty::Integer);
    if (t.ty == Ty::Text || t.ty == Ty::Json) {
        bool const date = t.kind && (t.kind->type == catalog::KindType::Date || t.kind->type == catalog::KindType::Datetime);
        problem(e.at, op + " needs numbers, and " + snippet(e) + " is text." +
                          (date ? " For days between dates use julianday(a) - julianday(b); to move a date use "
                                  "date(d, '+1 day')."
                                : " To read a number out of text, cast it: cast(x as integer)."));
    }
    return t;
}

// Gives an expression that is text in SQLite as well. A value slot has type Unknown and is
// therefore cast too, so in name || ${n} a number is joined as text. A null needs no cast, since
// it stays null.
ir::Expr Lowering::text_value(Typed t) {
    if (t.ty == Ty::Text || t.ty == Ty::Null)
        return std::move(t.expr);
    return cast_to_text(std::move(t.expr));
}

// Fits two sides to each other before they are compared, since SQLite sorts numbers below all text
// instead of converting a plain value. Text beside a number casts the number: lower(code) = 5
// compares with cast(5 as text). Beside a boolean, a literal 1 or 0 becomes TRUE or FALSE. Returns
// both sides in the order given.
std::pair<ir::Expr, ir::Expr> Lowering::comparable(Typed const& a, Typed const& b) {
    // A slot takes the kind of the other side: in spentOn = ${d} the value is noted with the kind
    // of spentOn. Between two slots neither kind is known and nothing is noted. This looks at the
    // original expressions, before a cast could wrap the slot.
    if (a.expr.kind == ir::ExprKind::Param)
        note_value(a.expr, kind_or_type(b));
    if (b.expr.kind == ir::ExprKind::Param)
        note_value(b.expr, kind_or_type(a));
    auto x = a.expr;
    auto y = b.expr;
    // Boolean is tested before text and JSON, so it decides the form whenever one side is boolean;
    // JSON beside it is cast to text.
    if (a.ty == Ty::Boolean)
        y = b.ty == Ty::Json ? cast_to_text(std::move(y)) : as_bool(std::move(y));
    else if (b.ty == Ty::Boolean)
        x = a.ty == Ty::Json ? cast_to_text(std::move(x)) : as_bool(std::move(x));
    else if (a.ty == Ty::Text && (b.ty == Ty::Integer || b.ty == Ty::Real || b.ty == Ty::Json))
        y = cast_to_text(std::move(y));
    else if (b.ty == Ty::Text && (a.ty == Ty::Integer || a.ty == Ty::Real || a.ty == Ty::Json))
        x = cast_to_text(std::move(x));
    else if (a.ty == Ty::Json)
        x = cast_to_text(std::move(x));
    else if (b.ty == Ty::Json)
        y = cast_to_text(std::move(y));
    return {std::move(x), std::move(y)};
}

// Finds one type for values that end up in the same place, such as the results of a case, and
// adapts the expressions to it. The expressions come back in the order given, one for each item,
// and callers rely on that.
std::pair<std::vector<ir::Expr>, Ty> Lowering::unify(std::vector<Typed> items) {
    std::vector<Ty> types;
    bool unknown = false;
    for (auto const& i : items) {
        if (i.ty == Ty::Unknown)
            unknown = true;
        // Null and Unknown do not vote: in (1, null, ${x}) the result is Integer.
        if (i.ty != Ty::Null && i.ty != Ty::Unknown)
            types.push_back(i.ty);
    }
    std::vector<ir::Expr> out;
    // Copied, not moved, because is_literal() below still reads the expressions in `items`.
    for (auto& i : items)
        out.push_back(i.expr);
    if (types.empty())
        return {std::move(out), unknown ? Ty::Unknown : Ty::Null};
    auto has = [&](Ty ty) { return std::find(types.begin(), types.end(), ty) != types.end(); };
    if (std::all_of(types.begin(), types.end(), [&](Ty t) { return t == types.front(); }))
        return {std::move(out), types.front()};
    // Mixed with text or JSON, everything becomes text: the numbers, booleans and JSON are cast,
    // while text, nulls and value slots stay as they are.
    if (has(Ty::Text) || has(Ty::Json)) {
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].ty == Ty::Integer || items[i].ty == Ty::Real || items[i].ty == Ty::Boolean ||
                items[i].ty == Ty::Json)
                out[i] = cast_to_text(std::move(out[i]));
        return {std::move(out), Ty::Text};
    }
    // Booleans mixed with numbers stay boolean only if the numbers are the literals 0 and 1. With
    // a boolean column `done`, done and 0 give Boolean with 0 as FALSE, but done and 2 give
    // Integer.
    if (has(Ty::Boolean)) {
        bool other = false;
        for (auto const& i : items)
            if ((i.ty == Ty::Integer || i.ty == Ty::Real) && !is_literal(i.expr, "0") && !is_literal(i.expr, "1"))
                other = true;
        if (other)
            return {std::move(out), has(Ty::Real) ? Ty::Real : Ty::Integer};
        for (auto& e : out)
            e = as_bool(std::move(e));
        return {std::move(out), Ty::Boolean};
    }
    // Only Integer and Real are left here, and their mix is Real.
    return {std::move(out), Ty::Real};
}

// Lowers one expression by its kind; the methods for operators and calls come back here for their
// operands. A form that is not available records its problem and gives a placeholder, so the parts
// around it are still checked.
Typed Lowering::expr(ast::Expr const& e) {
    switch (e.kind) {
    case K::Name: return column(e);
    case K::Number: return number(e);
    case K::String: {
        auto t = make(ir::ExprKind::Text);
        t.name = e.text;
        return typed(std::move(t), Ty::Text);
    }
    case K::Bool: {
        auto b = make(ir::ExprKind::Bool);
        b.flag = e.text == "TRUE";
        return typed(std::move(b), Ty::Boolean);
    }
    case K::Null: return typed(make(ir::ExprKind::Null), Ty::Null);
    case K::Param: return param(e);
    case K::Blob:
        not_available(e.at, "write text in single quotes, numbers in digits, and true, false or null.");
        return placeholder();
    case K::Unary: return unary(e);
    case K::Binary: return binary(e);
    // Any type may be tested for null, so the operand goes through expr() and not through
    // predicate(), which would refuse text.
    case K::IsNull: return typed(node(ir::ExprKind::IsNull, {expr(e.args[0]).expr}, e.negated), Ty::Boolean);
    case K::Is: return is_comparison(e);
    case K::InList: return in_list(e);
    case K::InQuery: return in_query(e);
    case K::InTable: not_available(e.at, general_hint); return placeholder();
    case K::Between: return between(e);
    case K::Like: return like(e);
    case K::Exists: return exists(e);
    case K::Subquery: return subquery(e);
    case K::Case: return case_of(e);
    case K::Cast: return cast(e);
    case K::Call: return call(e);
    case K::Keyword: return call(e);
    case K::Collate:
        not_available(e.at, "to ignore case, order by lower(name), compare lower(a) = lower(b), or use like.");
        return placeholder();
    case K::Star: not_available(e.at, "* only stands for every column in select * or count(*)."); return placeholder();
    case K::Raise: not_available(e.at, general_hint); return placeholder();
    }
    // Reached by a kind without a case above, and no problem is recorded here. A new ast::ExprKind
    // needs its own case, or it would silently become null.
    return placeholder();
}

Typed Lowering::unary(ast::Expr const& e) {
    if (e.text == "NOT")
        return typed(node(ir::ExprKind::Not, {predicate(e.args[0])}), Ty::Boolean);
    if (e.text == "~") {
        not_available(e.at, "use +, -, *, /, %, || and not.");
        return placeholder();
    }
    // numeric() runs for plus as well, so +name is refused for text just as -name is.
    auto operand = numeric(expr(e.args[0]), e.args[0], e.text);
    // Unary plus changes nothing: the operand comes back with its kind, while the negated form
    // below keeps only the type.
    if (e.text == "+")
        return operand;
    return typed(node(ir::ExprKind::Neg, {std::move(operand.expr)}), operand.ty);
}

// IS TRUE and IS FALSE test the truth of a value; IS and IS DISTINCT FROM compare two.
Typed Lowering::is_comparison(ast::Expr const& e) {
    // The left side is a condition here, so predicate() refuses text and turns 1 or 0 into a
    // boolean. With distinct, TRUE and FALSE are ordinary values and take the comparison path
    // below.
    if (e.args[1].kind == K::Bool && !e.distinct) {
        auto b = node(ir::ExprKind::IsBool, {predicate(e.args[0])}, e.negated);
        b.flag = e.args[1].text == "TRUE";
        return typed(std::move(b), Ty::Boolean);
    }
    auto a = expr(e.args[0]);
    auto b = expr(e.args[1]);
    auto [x, y] = comparable(a, b);
    // IS DISTINCT FROM is IS NOT; IS NOT DISTINCT FROM is IS.
    bool const negated = e.distinct ? !e.negated : e.negated;
    return typed(node(ir::ExprKind::Is, {std::move(x), std::move(y)}, negated), Ty::Boolean);
}

Typed Lowering::in_query(ast::Expr const& e) {
    auto x = expr(e.args[0]);
    auto [query, outputs] = this->query(*e.query);
    if (outputs.size() != 1)
        problem(e.query->at, "The select after in must give exactly one column.");
    auto in = node(ir::ExprKind::InQuery, {std::move(x.expr)}, e.negated);
    in.query = std::make_shared<ir::Query>(std::move(query));
    return typed(std::move(in), Ty::Boolean);
}

// Only whether a row exists counts, so unlike in_query() and subquery() this takes any number of
// columns.
Typed Lowering::exists(ast::Expr const& e) {
    auto [query, outputs] = this->query(*e.query);
    auto x = node(ir::ExprKind::Exists, {}, e.negated);
    x.query = std::make_shared<ir::Query>(std::move(query));
    return typed(std::move(x), Ty::Boolean);
}

// A select used as a value takes the kind and type of its one column.
Typed Lowering::subquery(ast::Expr const& e) {
    auto [query, outputs] = this->query(*e.query);
    if (outputs.size() != 1)
        problem(e.at, "A select used as a value must give exactly one column.");
    auto x = make(ir::ExprKind::Scalar);
    x.query = std::make_shared<ir::Query>(std::move(query));
    // The wrong column count is already a problem, but the lowering goes on, so outputs[0] may
    // only be read when there is one.
    if (outputs.empty())
        return typed(std::move(x), Ty::Unknown);
    return Typed{outputs[0].kind, std::move(x), outputs[0].ty};
}

Typed Lowering::in_list(ast::Expr const& e) {
    auto x = expr(e.args[0]);
    // x without its column kind: a value slot in the list is noted by the plain type, so beside a
    // date column it is noted as text.
    Typed bare{std::nullopt, x.expr, x.ty};
    std::vector<ir::Expr> args{x.expr};
    for (std::size_t i = 1; i < e.args.size(); ++i) {
        auto [left, right] = comparable(bare, expr(e.args[i]));
        if (i == 1)
            args[0] = std::move(left);
        args.push_back(std::move(right));
    }
    return typed(node(ir::ExprKind::InList, std::move(args), e.negated), Ty::Boolean);
}

Typed Lowering::between(ast::Expr const& e) {
    auto x = expr(e.args[0]);
    auto low = expr(e.args[1]);
    auto high = expr(e.args[2]);
    auto adjusted_low = comparable(Typed{std::nullopt, x.expr, x.ty}, low).second;
    auto [adjusted_x, adjusted_high] = comparable(x, high);
    return typed(node(ir::ExprKind::Between, {std::move(adjusted_x), std::move(adjusted_low), std::move(adjusted_high)},
                      e.negated),
                 Ty::Boolean);
}

// Sorts out the pattern operators: MATCH goes to the full-text search in found(), LIKE is built
// here, and the others are refused with a hint.
Typed Lowering::like(ast::Expr const& e) {
    if (e.text == "ILIKE") {
        not_available(e.at, "write like, which already ignores the case of A to Z.");
        return placeholder();
    }
    if (e.text == "GLOB" || e.text == "REGEXP" || e.text == "RLIKE" || e.text == "SIMILAR TO") {
        not_available(e.at, pattern_hint);
        return placeholder();
    }
    if (e.text == "MATCH")
        return found(e);
    if (!e.foreign.empty()) {  // like any (…) or like all (…)
        not_available(e.at, "compare with one pattern at a time, joined with or.");
        // The results are dropped; these calls only record the problems inside the operands, so
        // they are told together with this one.
        expr(e.args[0]);
        for (auto const& pattern : e.args[1].args)
            expr(pattern);
        return placeholder();
    }
    catalog::ColumnKind const text{catalog::KindType::Text, {}};
    auto x = expr(e.args[0]);
    auto pattern = expr(e.args[1]);
    // Must come before text_value(), which wraps a slot in a cast; note_value() recognises only a
    // bare Param.
    note_value(x.expr, text);
    note_value(pattern.expr, text);
    std::vector<ir::Expr> args{text_value(std::move(x)), text_value(std::move(pattern))};
    if (e.args.size() > 2)
        args.push_back(expr(e.args[2]).expr);
    return typed(node(ir::ExprKind::Like, std::move(args), e.negated), Ty::Boolean);
}

// The arguments are flat: [operand], when, then, …, [else]. For case x when 1 then 'a' else 'b'
// end they are x, 1, 'a', 'b': the pairs start at 1 and end before 3, so one pass reads 1 and 'a',
// and 'b' is left as the else.
Typed Lowering::case_of(ast::Expr const& e) {
    std::size_t i = 0;
    std::optional<Typed> operand;
    if (e.has_operand)
        operand = expr(e.args[i++]);
    auto const pairs_end = e.args.size() - (e.has_else ? 1 : 0);
    std::vector<ir::Expr> conditions;
    std::vector<Typed> results;
    for (; i < pairs_end; i += 2) {
        // With an operand each when is a value compared with it, so a slot there is noted with the
        // operand's type; without one each when is a condition of its own.
        if (operand)
            conditions.push_back(comparable(Typed{std::nullopt, operand->expr, operand->ty}, expr(e.args[i])).second);
        else
            conditions.push_back(predicate(e.args[i]));
        results.push_back(expr(e.args[i + 1]));
    }
    if (e.has_else)
        results.push_back(expr(e.args.back()));
    // The else was pushed last, so it takes part in finding the common type: results 1 and 'x'
    // make the case text, with 1 cast.
    auto [unified, ty] = unify(std::move(results));
    auto c = make(ir::ExprKind::Case);
    c.has_operand = e.has_operand;
    c.has_else = e.has_else;
    if (operand)
        c.args.push_back(operand->expr);
    // unify() kept the order, so result w belongs to condition w, and the else, when there is one,
    // is the last entry.
    for (std::size_t w = 0; w < conditions.size(); ++w) {
        c.args.push_back(std::move(conditions[w]));
        c.args.push_back(std::move(unified[w]));
    }
    if (e.has_else)
        c.args.push_back(std::move(unified.back()));
    return typed(std::move(c), ty);
}

Typed Lowering::number(ast::Expr const& e) {
    // Must come before the search for e and E below, which would take a hex number such as 0x1E
    // for a real.
    if (e.text.find('_') != std::string::npos || e.text.rfind("0x", 0) == 0 || e.text.rfind("0X", 0) == 0) {
        not_available(e.at, "write numbers in plain decimal digits.");
        return placeholder();
    }
    bool const real = e.text.find_first_of(".eE") != std::string::npos;
    auto n = make(real ? ir::ExprKind::Real : ir::ExprKind::Integer);
    // The digits stay as written and are never converted here, so no precision is lost on the way
    // to SQLite.
    n.name = e.text;
    return typed(std::move(n), real ? Ty::Real : Ty::Integer);
}

// A slot is found by its place in the text, not by counting in the tree. Its type is Unknown; the
// expression around it may note a kind for it through note_value().
Typed Lowering::param(ast::Expr const& e) {
    auto slot = e.text == "?" ? source.param_at(e.at) : std::nullopt;
    if (!slot) {
        // Other spellings were reported when the source was read.
        if (e.text == "?")
            problem(e.at, e.text + " is not a place for a value: write values as ${…} in sql`…`, which binds "
                                   "them in order.");
        return placeholder();
    }
    auto p = make(ir::ExprKind::Param);
    p.number = *slot;
    return typed(std::move(p), Ty::Unknown);
}

Typed Lowering::binary(ast::Expr const& e) {
    auto const& op = e.text;
    if (op == "->") {
        not_available(e.at, "-> gives a value's JSON, not the value; read a value with cast(data ->> '$.key' as text).");
        return placeholder();
    }
    // cast_operand() takes a ->> standing directly under a cast before it gets here, so this is
    // met only where no cast fixes the type of the result.
    if (op == "->>") {
        problem(e.at, "->> gives a number or text, whichever the value is: wrap it in cast, as in cast(data ->> "
                      "'$.title' as text).");
        return placeholder();
    }
    if (op == "&" || op == "|" || op == "<<" || op == ">>") {
        not_available(e.at, operator_hint);
        return placeholder();
    }
    // Both sides are lowered before the operator is looked at, so problems on the right are told
    // even when the left has one.
    auto left = expr(e.args[0]);
    auto right = expr(e.args[1]);
    auto out = make(ir::ExprKind::Binary);
    out.op = op;
    if (op == "AND" || op == "OR") {
        out.args = {truth(std::move(left), e.args[0]), truth(std::move(right), e.args[1])};
        return typed(std::move(out), Ty::Boolean);
    }
    if (op == "||") {
        out.args = {text_value(std::move(left)), text_value(std::move(right))};
        return typed(std::move(out), Ty::Text);
    }
    if (op == "=" || op == "<>" || op == "<" || op == "<=" || op == ">" || op == ">=") {
        auto [x, y] = comparable(left, right);
        out.args = {std::move(x), std::move(y)};
        return typed(std::move(out), Ty::Boolean);
    }
    // Arithmetic is what remains: every other operator has returned by now.
    auto l = numeric(std::move(left), e.args[0], op);
    auto r = numeric(std::move(right), e.args[1], op);
    Ty ty = Ty::Integer;
    if (l.ty == Ty::Real || r.ty == Ty::Real) {
        ty = op == "%" ? Ty::Integer : Ty::Real;
        // The remainder is typed as an integer, so real operands are cast first: 7.5 % 2 becomes
        // cast(7.5 as integer) % 2, which is 7 % 2 = 1. Operands that are not Real stay as they
        // are.
        if (op == "%") {
            auto whole = [](Typed t) {
                if (t.ty != Ty::Real)
                    return std::move(t.expr);
                auto c = make(ir::ExprKind::Cast);
                c.name = "INTEGER";
                c.args.push_back(std::move(t.expr));
                return c;
            };
            out.args = {whole(std::move(l)), whole(std::move(r))};
            return typed(std::move(out), ty);
        }
    } else if (l.ty != Ty::Integer && r.ty != Ty::Integer) {
        // With neither side known as a number, as in ${a} + ${b}, the result stays open. One
        // integer side is enough for Integer: count + ${n} is typed so.
        ty = Ty::Unknown;
    }
    out.args = {std::move(l.expr), std::move(r.expr)};
    return typed(std::move(out), ty);
}

// The frames a column name may come from, innermost first: the query's own, then each
// enclosing one up to the first closed frame, which a query in a FROM clause cannot see past.
std::vector<Frame const*> Lowering::frames_inward() const {
    // Points into m_frames and m_base, so the list is for use at once, before a frame is popped.
    std::vector<Frame const*> list;
    // Outside any select the names come from m_base alone.
    if (m_frames.empty())
        list.push_back(&m_base);
    for (auto f = m_frames.rbegin(); f != m_frames.rend(); ++f) {
        if (f != m_frames.rbegin() && f->closed)
            continue;
        list.push_back(&*f);
    }
    return list;
}

// Resolves a name in a fixed order: the columns of the open frames first, then the outputs of the
// current select. A column therefore wins over an output of the same name, even when the column
// belongs to an enclosing query.
Typed Lowering::column(ast::Expr const& e) {
    if (e.parts.size() > 2) {
        problem(e.at, "Write a column as name or table.name.");
        return placeholder();
    }
    auto const open = frames_inward();
    if (e.parts.size() == 2)
        return qualified_column(e, open);
    auto const& x = e.parts[0];
    auto const hit = column_in_frames(e, open);
    if (hit.column)
        return bound_column(*hit.binding, *hit.column);
    // column_in_frames() has already recorded the problem, so none is added here.
    if (hit.ambiguous)
        return placeholder();
    auto const& inner = frame();
    // In these clauses an output's name stands for its expression: with price * 2 as twice, where
    // twice > 10 becomes price * 2 > 10. This is a range test, so it depends on the order in which
    // the clauses are declared.
    if (inner.clause >= Where && inner.clause <= OrderBy)
        for (auto const& o : inner.outputs)
            if (catalog::same_name(o.name, x))
                return Typed{o.kind, o.expr, o.ty};
    // Double quotes name a column in SQL, and an app often means text by them, so this case gets
    // its own hint instead of the list of columns.
    if (e.quoted) {
        problem(e.at, "There is no column named " + x + ". Text goes in single quotes, as in '" + x +
                          "'; double quotes name columns.");
        return placeholder();
    }
    no_such_column(e, open);
    return placeholder();
}

// table.column: the first binding of that name, innermost first, must have the column.
Typed Lowering::qualified_column(ast::Expr const& e, std::vector<Frame const*> const& open) {
    auto const& t = e.parts[0];
    auto const& x = e.parts[1];
    for (auto const* f : open)
        for (auto const& b : f->bindings) {
            if (!catalog::same_name(b.name, t))
                continue;
            for (auto const& c : b.columns)
                if (catalog::same_name(c.name, x))
                    return bound_column(b, c);
            std::vector<std::string> names;
            for (auto const& c : b.columns)
                names.push_back(c.name);
            problem(e.at, unknown_column(x, b.name, names));
            return placeholder();
        }
    // No source has that name, so the message lists all that can be seen, those of enclosing
    // queries included.
    std::string names;
    for (auto const* f : open)
        for (auto const& b : f->bindings)
            names += (names.empty() ? "" : ", ") + b.name;
    problem(e.at, names.empty() ? t + " is not a table of this query; add it to from."
                                : t + " is not a table or alias of this query; it reads " + names + ".");
    return placeholder();
}

// A bare column name in the innermost frame that has it: the column when one binding of
// that frame has it; ambiguous, after the problem, when several do.
ColumnHit Lowering::column_in_frames(ast::Expr const& e, std::vector<Frame const*> const& open) {
    auto const& x = e.parts[0];
    for (auto const* f : open) {
        // The whole frame is searched before deciding. Two joined tables a and b both have an id,
        // so a bare id gives two hits and the message "id could mean a.id or b.id".
        std::vector<std::pair<Binding const*, BoundColumn const*>> hits;
        for (auto const& b : f->bindings)
            for (auto const& c : b.columns)
                if (catalog::same_name(c.name, x))
                    hits.emplace_back(&b, &c);
        // One hit ends the search, so an inner column hides one of the same name in an enclosing
        // query. Only a frame without a hit lets the search go further out.
        if (hits.size() == 1)
            return {hits[0].first, hits[0].second, false};
        if (hits.size() > 1) {
            std::string candidates;
            for (auto const& [b, c] : hits)
                candidates += (candidates.empty() ? "" : " or ") + b->name + "." + x;
            problem(e.at, x + " could mean " + candidates + ": write which one.");
            return {nullptr, nullptr, true};
        }
    }
    return {};
}

// The problem of a bare name no source has, with the columns there are to choose from.
void Lowering::no_such_column(ast::Expr const& e, std::vector<Frame const*> const& open) {
    auto const& x = e.parts[0];
    std::vector<Binding const*> bindings;
    for (auto const* f : open)
        for (auto const& b : f->bindings)
            bindings.push_back(&b);
    if (bindings.empty()) {
        problem(e.at, "There is no column named " + x + ": this query reads no table; add from and a table.");
        return;
    }
    // With one source the shared unknown_column() message is enough; the longer one below is for
    // several.
    if (bindings.size() == 1) {
        std::vector<std::string> names;
        for (auto const& c : bindings[0]->columns)
            names.push_back(c.name);
        problem(e.at, unknown_column(x, bindings[0]->name, names));
        return;
    }
    // Two forms of the same columns: `all` holds the bare names for closest(), and `list` groups
    // them by source for the message, as in "a (id, name); b (id, day)".
    std::vector<std::string> all;
    std::string list;
    for (auto const* b : bindings) {
        std::string names;
        for (auto const& c : b->columns) {
            all.push_back(c.name);
            names += (names.empty() ? "" : ", ") + c.name;
        }
        list += (list.empty() ? "" : "; ") + b->name + " (" + names + ")";
    }
    if (auto s = closest(x, all))
        problem(e.at, "No table in this query has a column " + x + ". Did you mean " + *s + "? The columns are " +
                          list + ".");
    else
        problem(e.at, "No table in this query has a column " + x + "; the columns are " + list + ".");
}

// Reduces the type names of several dialects to the three targets TEXT, INTEGER and REAL; the
// result has the target's type and no column kind.
Typed Lowering::cast(ast::Expr const& e) {
    if (!e.foreign.empty()) {
        not_available(e.at, "write cast(value as integer), cast(value as real) or cast(value as text).");
        return placeholder();
    }
    auto const& type = e.text;
    // Only the first word decides, so DOUBLE PRECISION counts as DOUBLE. The names are compared in
    // upper case.
    auto first = type.substr(0, type.find(' '));
    std::string target;
    Ty ty = Ty::Unknown;
    if (first == "CHARACTER" || first == "CHAR" || first == "VARCHAR" || first == "TEXT" || first == "STRING") {
        target = "TEXT";
        ty = Ty::Text;
    } else if (first == "TINYINT" || first == "SMALLINT" || first == "MEDIUMINT" || first == "INT" ||
               first == "INT64" || first == "INTEGER" || first == "BIGINT") {
        target = "INTEGER";
        ty = Ty::Integer;
    } else if (first == "NUMERIC" || first == "DECIMAL" || first == "FLOAT" || first == "FLOAT64" || first == "REAL" ||
               first == "DOUBLE") {
        target = "REAL";
        ty = Ty::Real;
    }
    // INT UNSIGNED would pass by its first word, so UNSIGNED is looked for in the whole name.
    // Types without a target, such as BOOLEAN, end here too.
    if (target.empty() || type.find("UNSIGNED") != std::string::npos) {
        not_available(e.at, "cast to integer, real or text; true and false compare with = true or = false.");
        return placeholder();
    }
    auto c = make(ir::ExprKind::Cast);
    c.name = target;
    c.args.push_back(cast_operand(e.args[0]));
    return typed(std::move(c), ty);
}

// A cast is where json_extract is taken: data ->> path, or json_extract(data, path).
ir::Expr Lowering::cast_operand(ast::Expr const& operand) {
    bool const arrow = operand.kind == K::Binary && operand.text == "->>";
    bool const extract = operand.kind == K::Call && catalog::same_name(operand.text, "json_extract");
    if (!arrow && !extract)
        return expr(operand).expr;
    bool const plain = !operand.star && !operand.distinct && operand.filter.empty() && !operand.over &&
                       operand.foreign.empty();
    // Must come before the arguments are read below: a call may have fewer than two. A star,
    // distinct, filter or over has no place in this function and is refused with it.
    if (extract && (operand.args.size() != 2 || !plain)) {
        problem(operand.at, "json_extract() takes 2 values, as in json_extract(data, '$.title').");
        return make(ir::ExprKind::Null);
    }
    auto data = expr(operand.args[0]);
    auto path = json_path(operand.args[1]);
    if (!path)
        return make(ir::ExprKind::Null);
    auto inner = make(ir::ExprKind::Function);
    inner.name = "json_extract";
    auto p = make(ir::ExprKind::Text);
    // The path that json_path() returned is written as a text literal, so it is fixed in the
    // statement and is never a value slot.
    p.name = *path;
    inner.args = {std::move(data.expr), std::move(p)};
    return inner;
}

}
