// Expressions, in SQLite's order of precedence.
#include "data/sql/parse/parser.h"

#include <algorithm>
#include <array>

namespace zorv_data::sql::parse {
namespace {

using ast::Expr;
using ast::ExprKind;

// The node spans from the start of the left operand to the end of the right one. Both positions
// are read before the operands are moved into args, left first.
Expr binary(std::string op, Expr left, Expr right) {
    auto e = node(ExprKind::Binary, left.at);
    e.end = right.end;
    e.text = std::move(op);
    e.args.push_back(std::move(left));
    e.args.push_back(std::move(right));
    return e;
}

// Words that cannot stand unquoted as a name. Adding one here also ends type names and window
// names at it, since type_name() and window() ask is_keyword() too. Words with a meaning only in
// context, such as ROLLUP, SIMILAR or RAISE, are left out and so stay usable as column names.
constexpr std::array reserved = {
    "ALL",      "AND",     "AS",       "ASC",    "BETWEEN", "BY",     "CASE",      "CAST",     "COLLATE",
    "CROSS",    "CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP", "DEFAULT", "DELETE", "DESC", "DISTINCT",
    "ELSE",     "END",     "ESCAPE",   "EXCEPT", "EXISTS",  "FILTER", "FROM",      "FULL",     "GLOB",
    "GROUP",    "HAVING",  "ILIKE",    "IN",     "INDEXED", "INNER",  "INSERT",    "INTERSECT", "INTO",
    "IS",       "ISNULL",  "JOIN",     "LATERAL", "LEFT",   "LIKE",   "LIMIT",     "MATCH",    "NATURAL",
    "NOT",      "NOTNULL", "NULL",     "OFFSET", "ON",      "OR",     "ORDER",     "OUTER",    "OVER",
    "QUALIFY",  "REGEXP",  "RETURNING", "RIGHT", "SELECT",  "SET",    "THEN",      "UNION",    "UPDATE",
    "USING",    "VALUES",  "WHEN",     "WHERE",  "WINDOW",  "WITH",   "MINUS"};

}

// The match is exact, so the word must already be in upper case.
bool is_keyword(std::string_view upper) {
    return std::find(reserved.begin(), reserved.end(), upper) != reserved.end();
}

// The entry for every nested expression, and the place where its level is counted. Each function
// below reads its operands with the next tighter one, so a + b * c reaches additive(), which takes
// a, then the plus, then b * c whole from multiplicative().
Expr Parser::expr() {
    Depth depth(*this);
    return or_expr();
}

// The loop makes the operator left-associative: a OR b OR c becomes (a OR b) OR c. Such a chain
// adds height but no recursion here, so Depth does not notice it; that is why the height of the
// left side is handed to measured(). The binary levels below work the same way.
Expr Parser::or_expr() {
    auto left = and_expr();
    while (word("OR"))
        left = measured(left.height, [&] { return binary("OR", std::move(left), and_expr()); });
    return left;
}

Expr Parser::and_expr() {
    auto left = not_expr();
    while (word("AND"))
        left = measured(left.height, [&] { return binary("AND", std::move(left), not_expr()); });
    return left;
}

Expr Parser::not_expr() {
    // NOT EXISTS is left for primary(), which builds one negated Exists node. Any other NOT takes
    // in a whole equality, so NOT a = b means NOT (a = b). A run of NOTs recurses without passing
    // through expr(), hence the Depth of its own.
    if (peek().is("NOT") && !peek(1).is("EXISTS")) {
        auto const at = take().start;
        Depth depth(*this);
        return measured(0, [&] {
            auto operand = not_expr();
            auto e = node(ExprKind::Unary, at);
            e.text = "NOT";
            e.end = operand.end;
            e.args.push_back(std::move(operand));
            return e;
        });
    }
    return equality();
}

// All these tests share one precedence and group from the left, so a = b IS NULL is (a = b) IS
// NULL.
Expr Parser::equality() {
    auto left = comparison();
    while (true) {
        auto const& t = peek();
        if (t.is_op("=") || t.is_op("==") || t.is_op("!=") || t.is_op("<>")) {
            auto op = take().text;
            // Later steps see one spelling of each operator: == is stored as = and != as <>.
            left = measured(left.height, [&] { return binary(op == "==" ? "=" : op == "!=" ? "<>" : op, std::move(left), comparison()); });
        } else if (t.is("ISNULL") || t.is("NOTNULL") || (t.is("NOT") && peek(1).is("NULL"))) {
            left = measured(left.height, [&] { return null_tail(std::move(left)); });
        } else if (t.is("IS")) {
            left = measured(left.height, [&] { return is_tail(std::move(left)); });
        } else if (starts_pattern()) {
            left = measured(left.height, [&] { return pattern_tail(std::move(left)); });
        } else {
            return left;
        }
    }
}

// x ISNULL, x NOTNULL, x NOT NULL.
Expr Parser::null_tail(Expr left) {
    bool const negated = !peek().is("ISNULL");
    // NOT NULL is two tokens, while ISNULL and NOTNULL are one. The end is then taken from the
    // last token consumed.
    m_at += peek().is("NOT") ? 2 : 1;
    auto e = node(ExprKind::IsNull, left.at);
    e.end = m_tokens[m_at - 1].end;
    e.negated = negated;
    e.args.push_back(std::move(left));
    return e;
}

// x IS [NOT] [DISTINCT FROM] y; IS NULL becomes the null test.
Expr Parser::is_tail(Expr left) {
    take();
    auto e = node(ExprKind::Is, left.at);
    e.negated = word("NOT");
    if (word("DISTINCT")) {
        expect_word("FROM");
        e.distinct = true;
    }
    auto right = comparison();
    e.end = right.end;
    // A null test keeps only the left operand, so x IS NOT NULL becomes a negated IsNull with one
    // argument. With DISTINCT FROM the node stays an Is with both operands, because there the
    // sense of negated is turned round: x IS DISTINCT FROM NULL has negated false.
    if (right.kind == ExprKind::Null && !e.distinct) {
        e.kind = ExprKind::IsNull;
        e.args.push_back(std::move(left));
    } else {
        e.args.push_back(std::move(left));
        e.args.push_back(std::move(right));
    }
    return e;
}

// [NOT] IN, BETWEEN, LIKE and the other pattern tests, SIMILAR TO among them.
bool Parser::starts_pattern() const {
    // Only looks ahead and takes nothing, so a NOT that starts no pattern test is still there for
    // the caller. SIMILAR counts only when TO follows, since it is not a reserved word and may be
    // a name.
    bool const negated = peek().is("NOT");
    auto const& u = negated ? peek(1) : peek();
    if (u.is("SIMILAR"))
        return peek(negated ? 2 : 1).is("TO");
    for (auto const* w : {"IN", "BETWEEN", "LIKE", "GLOB", "MATCH", "REGEXP", "RLIKE", "ILIKE"})
        if (u.is(w))
            return true;
    return false;
}

// Call only after starts_pattern() has said yes: whatever word is left after the other cases is
// taken as the operator without a check.
Expr Parser::pattern_tail(Expr left) {
    bool const negated = word("NOT");
    if (word("SIMILAR")) {
        take();  // TO
        return like_tail(std::move(left), "SIMILAR TO", negated);
    }
    if (word("IN"))
        return in_tail(std::move(left), negated);
    if (!word("BETWEEN"))
        return like_tail(std::move(left), take().value, negated);
    auto e = node(ExprKind::Between, left.at);
    e.negated = negated;
    e.args.push_back(std::move(left));
    // The bounds are read by comparison(), which stops at AND. In x BETWEEN 1 AND 5 AND y the
    // first AND separates the bounds and the second is left for and_expr(); expr() here would
    // swallow 1 AND 5 AND y as the lower bound.
    e.args.push_back(comparison());
    expect_word("AND");
    e.args.push_back(comparison());
    e.end = e.args.back().end;
    return e;
}

// args[0] is the value tested and the list items follow it. An empty list, x IN (), is accepted
// and leaves x alone in args. For a table or a query the kind changes and args holds just x.
Expr Parser::in_tail(Expr x, bool negated) {
    auto e = node(ExprKind::InList, x.at);
    e.negated = negated;
    e.args.push_back(std::move(x));
    if (!peek().is_op("(")) {
        std::size_t at = 0;
        e.kind = ExprKind::InTable;
        auto parts = qualified_name(at);
        e.text = parts.back();
        e.end = m_tokens[m_at - 1].end;
        return e;
    }
    take();
    if (peek().is("SELECT") || peek().is("WITH") || peek().is("VALUES")) {
        e.kind = ExprKind::InQuery;
        e.query = std::make_shared<ast::Query>(query());
    } else if (!peek().is_op(")")) {
        for (auto& item : expr_list())
            e.args.push_back(std::move(item));
    }
    e.end = peek().end;
    expect_op(")");
    return e;
}

Expr Parser::like_tail(Expr x, std::string op, bool negated) {
    auto e = node(ExprKind::Like, x.at);
    e.text = std::move(op);
    e.negated = negated;
    e.args.push_back(std::move(x));
    if ((peek().is("ANY") || peek().is("ALL")) && peek(1).is_op("(")) {
        // x like any (p, q), of other dialects: the patterns are kept for refusal.
        e.foreign = take().value;
        auto patterns = node(ExprKind::Call, peek().start);
        patterns.text = e.foreign;
        take();
        // This Call node is built without call(), so the level for its list is counted here.
        Depth depth(*this);
        patterns.args = expr_list();
        patterns.end = peek().end;
        expect_op(")");
        e.end = patterns.end;
        e.args.push_back(std::move(patterns));
        return e;
    }
    // args holds the value, the pattern and, only when ESCAPE is written, a third entry for the
    // escape. Reading the pattern with comparison() lets a LIKE b || c match against the joined
    // text.
    e.args.push_back(comparison());
    if (word("ESCAPE"))
        e.args.push_back(comparison());
    e.end = e.args.back().end;
    return e;
}

Expr Parser::comparison() {
    auto left = bitwise();
    while (peek().is_op("<") || peek().is_op("<=") || peek().is_op(">") || peek().is_op(">=")) {
        auto op = take().text;
        left = measured(left.height, [&] { return binary(op, std::move(left), bitwise()); });
    }
    return left;
}

// The four operators have equal precedence, unlike in C: 1 | 2 & 4 is (1 | 2) & 4, which is 0,
// where C would give 1.
Expr Parser::bitwise() {
    auto left = additive();
    while (peek().is_op("&") || peek().is_op("|") || peek().is_op("<<") || peek().is_op(">>")) {
        auto op = take().text;
        left = measured(left.height, [&] { return binary(op, std::move(left), additive()); });
    }
    return left;
}

// Also called directly for window frame bounds and the values of WITH FILL, where comparisons and
// AND must not be taken in.
Expr Parser::additive() {
    auto left = multiplicative();
    while (peek().is_op("+") || peek().is_op("-")) {
        auto op = take().text;
        left = measured(left.height, [&] { return binary(op, std::move(left), multiplicative()); });
    }
    return left;
}

Expr Parser::multiplicative() {
    auto left = concat();
    while (peek().is_op("*") || peek().is_op("/") || peek().is_op("%")) {
        auto op = take().text;
        left = measured(left.height, [&] { return binary(op, std::move(left), concat()); });
    }
    return left;
}

// These bind tighter than arithmetic, so 2 * a || b multiplies 2 by the joined text.
Expr Parser::concat() {
    auto left = postfix();
    while (peek().is_op("||") || peek().is_op("->") || peek().is_op("->>")) {
        auto op = take().text;
        left = measured(left.height, [&] { return binary(op, std::move(left), postfix()); });
    }
    return left;
}

// Suffixes apply to the whole result of unary(), so -1::text casts -1 and does not negate a cast.
// Each further suffix wraps the one before: in a::text COLLATE nocase the Collate node holds the
// Cast.
Expr Parser::postfix() {
    auto e = unary();
    while (true) {
        if (word("COLLATE")) {
            e = measured(e.height, [&] {
                auto c = node(ExprKind::Collate, e.at);
                c.text = name("a collation");
                c.end = m_tokens[m_at - 1].end;
                c.args.push_back(std::move(e));
                return c;
            });
        } else if (op("::")) {
            e = measured(e.height, [&] {
                auto c = node(ExprKind::Cast, e.at);
                c.foreign = "::";
                c.text = type_name();
                c.end = m_tokens[m_at - 1].end;
                c.args.push_back(std::move(e));
                return c;
            });
        } else {
            return e;
        }
    }
}

Expr Parser::unary() {
    auto const& t = peek();
    if (t.is_op("-") || t.is_op("+") || t.is_op("~")) {
        auto const at = take().start;
        // A run of signs recurses here without passing through expr(), so each sign has to count
        // its own level. The sign stays a Unary node over its operand; -1 is not folded into a
        // number.
        Depth depth(*this);
        return measured(0, [&] {
            auto operand = unary();
            auto e = node(ExprKind::Unary, at);
            e.text = t.text;
            e.end = operand.end;
            e.args.push_back(std::move(operand));
            return e;
        });
    }
    // A call, a case or a query in parentheses stands above the expressions inside it.
    return measured(0, [&] { return primary(); });
}

// Order matters here. NULL, CASE, CAST and EXISTS are reserved, so they must be tried before the
// is_keyword() test turns them away; TRUE and FALSE are not, and would otherwise be read as column
// names. RAISE without a parenthesis falls through and is a plain name.
Expr Parser::primary() {
    auto const& t = peek();
    auto const at = t.start;
    auto literal = [&](ExprKind kind, std::string text) {
        auto e = node(kind, at);
        e.text = std::move(text);
        e.end = take().end;
        return e;
    };
    switch (t.kind) {
    case TokenKind::Number: return literal(ExprKind::Number, t.text);
    case TokenKind::String: return literal(ExprKind::String, t.value);
    case TokenKind::Blob: return literal(ExprKind::Blob, t.value);
    case TokenKind::Param: return literal(ExprKind::Param, t.text);
    case TokenKind::Name: return name_or_call();
    default: break;
    }
    if (t.is("NULL"))
        return literal(ExprKind::Null, "NULL");
    if (t.is("TRUE") || t.is("FALSE"))
        return literal(ExprKind::Bool, t.value);
    if (t.is("CURRENT_DATE") || t.is("CURRENT_TIME") || t.is("CURRENT_TIMESTAMP"))
        return literal(ExprKind::Keyword, t.value);
    if (t.is("CASE"))
        return case_expr();
    if (t.is("CAST") && peek(1).is_op("("))
        return cast_expr();
    if (t.is("EXISTS") || (t.is("NOT") && peek(1).is("EXISTS")))
        return exists_expr();
    if (t.is("RAISE") && peek(1).is_op("("))
        return raise_expr();
    // A star in operand position, as in a select list. The star of a multiplication does not get
    // here, since multiplicative() takes it after its left operand.
    if (t.is_op("*")) {
        auto e = node(ExprKind::Star, at);
        e.end = take().end;
        return e;
    }
    if (t.is_op("("))
        return parenthesized();
    if (t.kind == TokenKind::Word && !is_keyword(t.value))
        return name_or_call();
    fail_here("an expression");
}

Expr Parser::exists_expr() {
    auto e = node(ExprKind::Exists, peek().start);
    e.negated = peek().is("NOT");
    m_at += e.negated ? 2 : 1;
    expect_op("(");
    e.query = std::make_shared<ast::Query>(query());
    e.end = peek().end;
    expect_op(")");
    return e;
}

// RAISE(…) is read whole, only so that it can be refused by name.
Expr Parser::raise_expr() {
    auto e = node(ExprKind::Raise, peek().start);
    take();
    int level = 0;
    // primary() has checked that a parenthesis comes next, so the first round raises level to 1
    // and the loop ends at its match. Testing level before the first round would stop at once.
    do {
        if (peek().kind == TokenKind::End)
            fail_here("\")\"");
        if (peek().is_op("("))
            ++level;
        if (peek().is_op(")"))
            --level;
        e.end = take().end;
    } while (level > 0);
    return e;
}

// A query as a value, an expression in parentheses, or a row value (a, b).
Expr Parser::parenthesized() {
    auto const at = take().start;
    Depth depth(*this);
    if (peek().is("SELECT") || peek().is("WITH") || peek().is("VALUES")) {
        auto e = node(ExprKind::Subquery, at);
        e.query = std::make_shared<ast::Query>(query());
        e.end = peek().end;
        expect_op(")");
        return e;
    }
    auto inner = expr();
    // The row value becomes a Call node on which no function name is set, with the values as its
    // args.
    if (peek().is_op(",")) {
        // A row value: read it so it can be refused by name.
        auto e = node(ExprKind::Call, at);
        e.args.push_back(std::move(inner));
        while (op(","))
            e.args.push_back(expr());
        e.end = peek().end;
        expect_op(")");
        return e;
    }
    expect_op(")");
    // Plain parentheses get no node of their own; the shape of the tree keeps the grouping, and
    // the inner node's span is widened to cover them.
    inner.at = at;
    inner.end = m_tokens[m_at - 1].end;
    return inner;
}

Expr Parser::name_or_call() {
    auto e = node(ExprKind::Name, peek().start);
    e.quoted = peek().kind == TokenKind::Name;
    e.parts.push_back(name("a name"));
    e.end = m_tokens[m_at - 1].end;
    // A quoted name is not taken as a function, so the parenthesis after it stays unread.
    if (peek().is_op("(") && !e.quoted)
        return call(std::move(e));
    // Each dot adds a part, so main.t.c gives three parts, and quoted tells about the last one
    // read. For t.* the node turns into a Star that keeps t in parts.
    while (peek().is_op(".")) {
        take();
        if (peek().is_op("*")) {
            e.kind = ExprKind::Star;
            e.end = take().end;
            return e;
        }
        e.quoted = peek().kind == TokenKind::Name;
        e.parts.push_back(name("a column name"));
        e.end = m_tokens[m_at - 1].end;
        // A function called by a qualified name, main.lower(x): read so it can be refused.
        if (peek().is_op("(") && !e.quoted)
            return call(std::move(e));
    }
    return e;
}

// args is flat: the operand if has_operand, then pairs of WHEN and THEN, then the ELSE value if
// has_else. CASE x WHEN 1 THEN 2 ELSE 3 END gives x, 1, 2, 3. The flags are needed because three
// args alone could mean an operand or an ELSE.
Expr Parser::case_expr() {
    auto e = node(ExprKind::Case, take().start);
    Depth depth(*this);
    if (!peek().is("WHEN")) {
        e.has_operand = true;
        e.args.push_back(expr());
    }
    // The loop below would accept no branch at all, so at least one WHEN is demanded first.
    if (!peek().is("WHEN"))
        fail_here("WHEN");
    while (word("WHEN")) {
        e.args.push_back(expr());
        expect_word("THEN");
        e.args.push_back(expr());
    }
    if (word("ELSE")) {
        e.has_else = true;
        e.args.push_back(expr());
    }
    e.end = peek().end;
    expect_word("END");
    return e;
}

Expr Parser::cast_expr() {
    auto e = node(ExprKind::Cast, take().start);
    take();  // (
    Depth depth(*this);
    e.args.push_back(expr());
    expect_word("AS");
    e.text = type_name();
    e.end = peek().end;
    expect_op(")");
    return e;
}

// A type name: words, then an optional (n) or (n, m).
std::string Parser::type_name() {
    std::string text;
    while ((peek().kind == TokenKind::Word && !peek().is("AS") && !is_keyword(peek().value)) ||
           peek().kind == TokenKind::Name) {
        if (!text.empty())
            text += ' ';
        text += peek().kind == TokenKind::Word ? peek().value : peek().value;
        take();
    }
    if (text.empty())
        fail_here("a type name");
    // The size is read past and dropped, so varchar(10) and varchar give the same text. Skipping
    // ends at the first closing parenthesis, and the End test keeps an unclosed one from looping
    // on.
    if (op("(")) {
        while (!peek().is_op(")")) {
            if (peek().kind == TokenKind::End)
                fail_here("\")\"");
            take();
        }
        take();
    }
    return text;
}

// Needs at least one expression. Callers that allow an empty list, such as in_tail(), look for the
// closing parenthesis before calling.
std::vector<Expr> Parser::expr_list() {
    std::vector<Expr> list;
    list.push_back(expr());
    while (op(","))
        list.push_back(expr());
    return list;
}

}
