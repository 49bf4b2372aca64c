// Function calls, their standard SQL forms, and windows.
#include "data/sql/parse/parser.h"

namespace zorv_data::sql::parse {

using ast::Expr;
using ast::ExprKind;

Expr Parser::call(Expr head) {
    auto e = node(ExprKind::Call, head.at);
    e.text = head.parts.back();
    if (head.parts.size() > 1)
        e.parts = std::move(head.parts);
    take();  // (
    Depth depth(*this);
    if (word("DISTINCT"))
        e.distinct = true;
    else if (peek().is("ALL"))
        take();
    if (peek().is_op("*") && peek(1).is_op(")")) {
        take();
        e.star = true;
    } else if (peek().is("SELECT") || peek().is("WITH") || peek().is("VALUES")) {
        // A query as the list of values, count(select …): read and keep for refusal.
        e.foreign = "QUERY";
        query();
    } else if (sql_form_call(e)) {
    } else if (!peek().is_op(")")) {
        e.args = call_values(e);
        call_clauses(e);
    }
    e.end = peek().end;
    expect_op(")");
    call_suffixes(e);
    if (word("FILTER")) {
        expect_op("(");
        expect_word("WHERE");
        e.filter.push_back(expr());
        e.end = peek().end;
        expect_op(")");
    }
    if (word("OVER")) {
        e.over = window();
        e.end = m_tokens[m_at - 1].end;
    }
    return e;
}

// The values of a call. A named value, f(a => 1), is read so it can be refused.
std::vector<Expr> Parser::call_values(Expr& e) {
    std::vector<Expr> list;
    do {
        bool const named = (peek().kind == TokenKind::Word || peek().kind == TokenKind::Name) && peek(1).is_op("=") &&
                           peek(2).is_op(">") && peek(1).end == peek(2).start;
        if (named) {
            m_at += 3;
            e.foreign = "NAMED";
        }
        list.push_back(expr());
    } while (op(","));
    return list;
}

// Clauses of other dialects inside the parentheses, after the values: ORDER BY, LIMIT,
// SEPARATOR, and IGNORE or RESPECT NULLS. Each is read and kept for refusal.
void Parser::call_clauses(Expr& e) {
    if (null_treatment(e))
        return;
    if (word("ORDER")) {
        expect_word("BY");
        e.foreign = "ORDER BY";
        order_by();
    }
    if (word("LIMIT")) {
        e.foreign = "LIMIT";
        expr();
    }
    if (peek().kind == TokenKind::Word && peek().value == "SEPARATOR") {
        take();
        e.foreign = "SEPARATOR";
        expr();
    }
}

bool Parser::null_treatment(Expr& e) {
    if (!(peek().is("IGNORE") || peek().is("RESPECT")) || !peek(1).is("NULLS"))
        return false;
    m_at += 2;
    e.foreign = "NULLS";
    return true;
}

// What other dialects write after a call's parentheses: IGNORE or RESPECT NULLS,
// WITHIN GROUP (ORDER BY …), and a second list of values. Each is read and kept for
// refusal.
void Parser::call_suffixes(Expr& e) {
    null_treatment(e);
    if (peek().is("WITHIN") && peek(1).is("GROUP")) {
        m_at += 2;
        e.foreign = "WITHIN GROUP";
        expect_op("(");
        expect_word("ORDER");
        expect_word("BY");
        order_by();
        e.end = peek().end;
        expect_op(")");
    }
    if (peek().is_op("(")) {
        take();
        e.foreign = "SECOND LIST";
        if (!peek().is_op(")"))
            expr_list();
        e.end = peek().end;
        expect_op(")");
    }
}

// The standard forms trim([BOTH|LEADING|TRAILING] [characters] FROM text) and
// substring(text FROM start [FOR length]). A substring with FROM becomes substr's values;
// the trim forms and a substring with FOR alone keep their name in `foreign` for refusal.
bool Parser::sql_form_call(Expr& e) {
    std::string upper = e.text;
    for (auto& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    if (upper == "TRIM") {
        bool const side = word("BOTH") || word("LEADING") || word("TRAILING");
        std::vector<Expr> first;
        if (!peek().is("FROM") && !peek().is_op(")"))
            first = expr_list();
        if (word("FROM")) {
            e.foreign = "TRIM";
            e.args.push_back(expr());
        } else if (side) {
            e.foreign = "TRIM";
            if (!first.empty())
                e.args.push_back(std::move(first.front()));
        } else {
            e.args = std::move(first);
        }
        return true;
    }
    if (upper != "SUBSTRING" && upper != "SUBSTR")
        return false;
    if (peek().is_op(")"))
        return true;
    e.args.push_back(expr());
    if (word("FROM")) {
        e.args.push_back(expr());
        if (word("FOR"))
            e.args.push_back(expr());
    } else if (word("FOR")) {
        e.foreign = "SUBSTRING FOR";
        expr();
    } else if (op(",")) {
        for (auto& more : expr_list())
            e.args.push_back(std::move(more));
    }
    return true;
}

std::shared_ptr<ast::Window const> Parser::window() {
    auto w = std::make_shared<ast::Window>();
    w->at = peek().start;
    if (!peek().is_op("(")) {
        w->name = name("a window name");
        return w;
    }
    take();
    if ((peek().kind == TokenKind::Word && !is_keyword(peek().value) && !peek().is("ROWS") &&
         !peek().is("RANGE") && !peek().is("GROUPS") && !peek().is("PARTITION")) ||
        peek().kind == TokenKind::Name)
        w->name = name("a window name");
    if (word("PARTITION")) {
        expect_word("BY");
        w->partition = expr_list();
    }
    if (word("ORDER")) {
        expect_word("BY");
        w->order = order_by();
    }
    if (peek().is("ROWS") || peek().is("RANGE") || peek().is("GROUPS"))
        w->frame = window_frame();
    expect_op(")");
    return w;
}

// ROWS, RANGE or GROUPS with its bounds, and an EXCLUDE clause kept for refusal.
ast::Frame Parser::window_frame() {
    ast::Frame frame;
    frame.units = take().value;
    if (word("BETWEEN")) {
        frame.start = bound();
        expect_word("AND");
        frame.end = bound();
    } else {
        frame.start = bound();
    }
    if (!word("EXCLUDE"))
        return frame;
    frame.exclude = true;
    if (word("TIES") || word("GROUP"))
        return frame;
    if (word("NO")) {
        expect_word("OTHERS");
    } else {
        expect_word("CURRENT");
        expect_word("ROW");
    }
    return frame;
}

ast::Bound Parser::bound() {
    ast::Bound b;
    if (word("UNBOUNDED")) {
        if (word("PRECEDING"))
            b.kind = ast::Bound::Kind::UnboundedPreceding;
        else {
            expect_word("FOLLOWING");
            b.kind = ast::Bound::Kind::UnboundedFollowing;
        }
        return b;
    }
    if (word("CURRENT")) {
        expect_word("ROW");
        return b;
    }
    b.expr = additive();
    if (word("PRECEDING"))
        b.kind = ast::Bound::Kind::Preceding;
    else {
        expect_word("FOLLOWING");
        b.kind = ast::Bound::Kind::Following;
    }
    return b;
}

}
