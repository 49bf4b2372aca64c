// Clauses of queries: ORDER BY, LIMIT and GROUP BY, and the other dialects' forms of them.
#include "data/sql/parse/parser.h"

namespace zorv_data::sql::parse {

// ORDER BY and LIMIT are read after compound() has taken the whole body, so they belong to the
// query and not to its last select. Nested queries, as in IN, EXISTS and parentheses, come through
// here too, and each costs a level of depth.
ast::Query Parser::query() {
    Depth depth(*this);
    ast::Query q;
    q.at = peek().start;
    q.with = with();
    q.body = compound();
    order_and_limit(q);
    return q;
}

// ORDER BY, LIMIT and OFFSET, and the other dialects' forms of them, kept for refusal.
void Parser::order_and_limit(ast::Query& q) {
    if (peek().is("ORDER") && peek(1).is("BY")) {
        m_at += 2;
        // ALL is a reserved word, which expr() would reject, so it has to be caught before
        // order_by(). q.order stays empty and a direction after it is read and dropped.
        if (peek().is("ALL")) {
            q.foreign.emplace_back("ORDER BY ALL", take().start);
            if (!word("ASC"))
                word("DESC");
        } else {
            q.order = order_by();
        }
        if (peek().is("INTERPOLATE")) {
            q.foreign.emplace_back("INTERPOLATE", take().start);
            if (peek().is_op("("))
                skip_parenthesized();
        }
    }
    limit(q);
    fetch(q);
}

// FETCH FIRST n ROWS ONLY, with or without OFFSET n ROWS before it.
void Parser::fetch(ast::Query& q) {
    if (!peek().is("FETCH"))
        return;
    q.foreign.emplace_back("FETCH", q.at);
    take();
    if (!word("FIRST"))
        expect_word("NEXT");
    if (!peek().is("ROW") && !peek().is("ROWS"))
        expr();
    if (!word("ROW"))
        expect_word("ROWS");
    if (word("WITH"))
        expect_word("TIES");
    else
        expect_word("ONLY");
}

// Takes tokens up to the parenthesis that closes the first one: for (a, (b)) the depth runs 1, 2,
// 1, 0. The End test comes before take(), so an unclosed list fails instead of running past the
// last token.
void Parser::skip_parenthesized() {
    expect_op("(");
    for (int depth = 1; depth > 0;) {
        if (peek().kind == TokenKind::End)
            fail_here("a closing parenthesis");
        auto const& t = take();
        depth += t.is_op("(") ? 1 : t.is_op(")") ? -1 : 0;
    }
}

// GROUP BY: plain expressions, and the forms of other dialects kept for refusal.
void Parser::group_by(ast::Select& s) {
    if (word("ALL")) {
        s.foreign.emplace_back("GROUP BY ALL", s.at);
        return;
    }
    bool const sets = peek().is("GROUPING") && peek(1).is("SETS");
    // ROLLUP and CUBE count only before a parenthesis, so a column of that name still groups as an
    // expression. Stepping over the words leaves the parser on the opening parenthesis that
    // skip_parenthesized() expects.
    if (sets || ((peek().is("ROLLUP") || peek().is("CUBE")) && peek(1).is_op("("))) {
        s.foreign.emplace_back("GROUP BY WITH", s.at);
        m_at += sets ? 2 : 1;
        skip_parenthesized();
        return;
    }
    s.group = expr_list();
    if (peek().is("WITH") && (peek(1).is("ROLLUP") || peek(1).is("CUBE") || peek(1).is("TOTALS"))) {
        s.foreign.emplace_back("GROUP BY WITH", s.at);
        m_at += 2;
    }
}

std::vector<ast::Order> Parser::order_by() {
    std::vector<ast::Order> list;
    do {
        ast::Order o;
        o.at = peek().start;
        o.expr = expr();
        if (word("DESC"))
            o.desc = true;
        else
            word("ASC");
        // nulls becomes 1 for FIRST and 2 for LAST, and keeps its initial value when neither is
        // written.
        if (word("NULLS")) {
            if (word("FIRST"))
                o.nulls = 1;
            else {
                expect_word("LAST");
                o.nulls = 2;
            }
        }
        if (peek().is("WITH") && peek(1).is("FILL")) {
            o.foreign = true;
            m_at += 2;
            for (auto const* part : {"FROM", "TO", "STEP"})
                if (word(part))
                    additive();
        }
        list.push_back(std::move(o));
    } while (op(","));
    return list;
}

void Parser::limit(ast::Query& q) {
    auto const at = peek().start;
    if (!word("LIMIT"))
        return;
    auto first = expr();
    if (word("BY")) {  // limit n by x, of other dialects
        q.foreign.emplace_back("LIMIT BY", at);
        expr_list();
        q.limit = std::move(first);
        return;
    }
    // The comma form puts the offset first: LIMIT 5, 10 gives offset 5 and limit 10, the same as
    // LIMIT 10 OFFSET 5.
    if (op(",")) {
        q.offset = std::move(first);
        q.limit = expr();
    } else {
        q.limit = std::move(first);
        if (word("OFFSET"))
            q.offset = expr();
    }
}

}
