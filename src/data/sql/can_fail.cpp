// The can-fail analysis of the renderer: which expressions can raise an SQLite error
// by themselves, and which hold one somewhere inside.
#include "data/sql/render.h"

#include "core/utf8.h"

#include <algorithm>

namespace zorv_data::sql {
namespace {

using ir::ExprKind;

// An empty list cannot fail, so absent arguments, filters or groups need no test of their own.
bool any_fails(std::vector<ir::Expr> const& list) { return std::any_of(list.begin(), list.end(), fails); }

bool window_can_fail(ir::Window const& w) {
    auto order_fails = std::any_of(w.order.begin(), w.order.end(), [](auto const& o) { return fails(o.expr); });
    auto bound_fails = [](std::optional<ir::Bound> const& b) { return b && b->expr && fails(*b->expr); };
    return any_fails(w.partition) || order_fails ||
           (w.frame && (bound_fails(w.frame->start) || bound_fails(w.frame->end)));
}

// A table or CTE name adds no failure here: the query behind a CTE is checked where it is defined,
// in query_can_fail. Joins are walked down both sides and through their ON condition.
bool from_can_fail(ir::From const& f) {
    switch (f.kind) {
    case ir::From::Kind::Table:
    case ir::From::Kind::Cte: return false;
    case ir::From::Kind::Subquery: return query_can_fail(*f.query);
    case ir::From::Kind::Join: return from_can_fail(*f.left) || from_can_fail(*f.right) || (f.on && fails(*f.on));
    }
    return false;
}

bool body_can_fail(ir::Body const& b) {
    switch (b.kind) {
    case ir::Body::Kind::Compound: return body_can_fail(*b.left) || body_can_fail(*b.right);
    case ir::Body::Kind::Values:
        return std::any_of(b.values.begin(), b.values.end(), [](auto const& row) { return any_fails(row); });
    case ir::Body::Kind::Nested: return query_can_fail(*b.query);
    case ir::Body::Kind::Select: break;
    }
    auto const& s = *b.select;
    return std::any_of(s.items.begin(), s.items.end(), [](auto const& i) { return fails(i.expr); }) ||
           std::any_of(s.from.begin(), s.from.end(), from_can_fail) || (s.where && fails(*s.where)) ||
           any_fails(s.group) || (s.having && fails(*s.having));
}

}

// Looks at this node only, leaving its arguments to fails. For abs(x) + 1 this gives false at the
// plus, yet fails gives true because it goes on to abs. A subquery counts as part of its node.
bool can_fail_here(ir::Expr const& e) {
    switch (e.kind) {
    // Joining text can exceed SQLite's length limit.
    case ExprKind::Binary: return e.op == "||";
    case ExprKind::Like: {
        auto const& p = e.args[1];
        // Only a literal can be judged ahead of time, so a pattern from a column or parameter
        // counts as able to fail. The size is in bytes.
        bool const short_pattern = p.kind == ExprKind::Text && p.name.size() <= 50;
        // SQLite raises an error unless the escape is exactly one character, hence the count of
        // scalars, not bytes.
        bool const plain_escape = e.args.size() < 3 || (e.args[2].kind == ExprKind::Text &&
                                                        zorv_core::utf8::scalar_count(e.args[2].name) == 1);
        return !(short_pattern && plain_escape);
    }
    case ExprKind::Function:
        // For example, abs overflows on the smallest 64-bit integer, and json_extract rejects
        // malformed JSON.
        return e.name == "abs" || e.name == "concat" || e.name == "replace" || e.name == "json_extract" ||
               e.name == "json_array_length";
    case ExprKind::InQuery:
    case ExprKind::Exists:
    case ExprKind::Scalar: return query_can_fail(*e.query);
    default: return false;
    }
}

bool fails(ir::Expr const& e) {
    if (can_fail_here(e))
        return true;
    switch (e.kind) {
    case ExprKind::InQuery:
    case ExprKind::Exists:
    case ExprKind::Scalar: return any_fails(e.args) || query_can_fail(*e.query);
    case ExprKind::Aggregate:
        // An aggregate has a window only when used with OVER, so the pointer is tested first; a
        // ranking function below must have one.
        return e.can_fail || any_fails(e.args) || any_fails(e.filter) || (e.window && window_can_fail(*e.window));
    case ExprKind::Ranking:
        // Both raise an error when their count argument is not a positive integer.
        return e.name == "ntile" || e.name == "nth_value" || any_fails(e.args) || window_can_fail(*e.window);
    default: return any_fails(e.args);
    }
}

bool query_can_fail(ir::Query const& q) {
    // CTEs are checked even if the body never names them, which lets from_can_fail pass over
    // references to them.
    if (q.with && std::any_of(q.with->ctes.begin(), q.with->ctes.end(),
                              [](auto const& c) { return query_can_fail(*c.query); }))
        return true;
    return body_can_fail(q.body) ||
           std::any_of(q.order.begin(), q.order.end(), [](auto const& o) { return fails(o.expr); }) ||
           (q.limit && fails(*q.limit)) || (q.offset && fails(*q.offset));
}

}
