// Statements, queries, selects and table sources.
#include "data/sql/parse/parser.h"

#include <string>

namespace zorv_data::sql::parse {

// Turns tokens into query trees by recursive descent, with m_at as the one shared position. The
// small helpers at the top test and consume tokens, and the grammar methods below are built from
// them: compound reads bodies, each body may hold a select, and a select reads its items and table
// sources, which can nest further queries. Lookahead is clamped to the final token, so looking
// past the end gives that token again. This needs a token list that isn't empty and that closes
// with an End token, since loops elsewhere stop on End.
Token const& Parser::peek(std::size_t ahead) const {
    auto const i = std::min(m_at + ahead, m_tokens.size() - 1);
    return m_tokens[i];
}

// Stays on the final token instead of stepping past it, so a loop that calls take() must test for
// End itself or it won't finish. The reference points into the token span and stays good after
// m_at moves.
Token const& Parser::take() {
    auto const& t = peek();
    if (m_at + 1 < m_tokens.size())
        ++m_at;
    return t;
}

// Consumes the token only on a match and otherwise leaves the position alone. Callers rely on this
// to chain alternatives with || and to pass over an optional word by ignoring the result.
bool Parser::word(std::string_view upper) {
    if (!peek().is(upper))
        return false;
    take();
    return true;
}

bool Parser::op(std::string_view text) {
    if (!peek().is_op(text))
        return false;
    take();
    return true;
}

void Parser::expect_word(std::string_view upper) {
    if (!word(upper))
        fail_here(upper);
}

void Parser::expect_op(std::string_view text) {
    if (!op(text))
        fail_here("\"" + std::string(text) + "\"");
}

// The position reported is that of the current token, so a caller must fail before it consumes the
// token it objects to.
void Parser::fail(std::string what) const {
    auto const& t = peek();
    throw Stop{Failure{what + " at Line: " + std::to_string(t.line) + ", Column: " + std::to_string(t.column)}};
}

void Parser::fail_here(std::string_view expected) const {
    auto const& t = peek();
    std::string found = t.kind == TokenKind::End ? "end of input" : t.text;
    fail("Expected " + std::string(expected) + ", found " + found);
}

// Counts first and compares after, so max_depth levels are allowed and the next one throws. The
// true marks the failure as too deep rather than as a syntax error.
void Parser::enter() {
    if (++m_depth > max_depth)
        throw Stop{Failure{"recursion limit exceeded", true}};
}

void Parser::check_height(ast::Expr const& e) const {
    if (e.height > max_height)
        throw Stop{Failure{"recursion limit exceeded", true}};
}

// Decides where an alias without AS may begin: a word that is_keyword doesn't list can be
// swallowed as an alias, so a new clause word has to be listed there or excluded by the caller.
bool Parser::is_name_token(Token const& t) const {
    return t.kind == TokenKind::Name || (t.kind == TokenKind::Word && !is_keyword(t.value));
}

// A quoted or otherwise marked Name yields its value, while a plain word yields its text, because
// a word's value is the form compared with the keywords.
std::string Parser::name(std::string_view what) {
    auto const& t = peek();
    if (t.kind == TokenKind::Name) {
        // t refers into the span, so it still means this token after the position moves.
        take();
        return t.value;
    }
    if (t.kind == TokenKind::Word && !is_keyword(t.value)) {
        take();
        return t.text;
    }
    // SQLite also takes a string as a name in some places ("a" or 'a'); keep to names.
    fail_here(what);
}

// Takes a dot only when a name follows it: main.users gives two parts, while in users.* the dot
// and star are left unread. The start of the first part goes out through at.
std::vector<std::string> Parser::qualified_name(std::size_t& at) {
    at = peek().start;
    std::vector<std::string> parts{name("a table name")};
    while (peek().is_op(".") && is_name_token(peek(1))) {
        take();
        parts.push_back(name("a table name"));
    }
    return parts;
}

std::optional<ast::With> Parser::with() {
    if (!peek().is("WITH"))
        return std::nullopt;
    ast::With w;
    w.at = take().start;
    w.recursive = word("RECURSIVE");
    do {
        ast::Cte cte;
        cte.at = peek().start;
        cte.name = name("a name for the query");
        if (op("(")) {
            do
                cte.columns.push_back(name("a column name"));
            while (op(","));
            expect_op(")");
        }
        expect_word("AS");
        // Both spellings set the same flag, so the tree records that a hint was written but not
        // which one.
        if (word("NOT")) {
            expect_word("MATERIALIZED");
            cte.materialized = true;
        } else if (word("MATERIALIZED")) {
            cte.materialized = true;
        }
        expect_op("(");
        cte.query = std::make_shared<ast::Query>(query());
        expect_op(")");
        w.ctes.push_back(std::move(cte));
    } while (op(","));
    return w;
}

// Compound operators share one precedence and group to the left.
ast::Body Parser::compound() {
    auto body = simple_body();
    while (true) {
        // Read before body is moved from below; the joined node starts where its leftmost operand
        // does.
        auto const at = body.at;
        // In the chain below, the comma expression reads an optional DISTINCT and drops the
        // result, so UNION DISTINCT and UNION both give "UNION".
        std::string op;
        if (word("UNION"))
            op = word("ALL") ? "UNION ALL" : (word("DISTINCT"), "UNION");
        else if (word("INTERSECT"))
            op = word("ALL") ? "INTERSECT ALL" : (word("DISTINCT"), "INTERSECT");
        else if (word("EXCEPT"))
            op = word("ALL") ? "EXCEPT ALL" : (word("DISTINCT"), "EXCEPT");
        else if (word("MINUS"))
            op = "MINUS";
        else
            return body;
        // The result so far becomes the left operand: a UNION b EXCEPT c ends as EXCEPT with (a
        // UNION b) on its left and c on its right. ORDER BY and LIMIT are not read here, so they
        // apply to the whole chain.
        ast::Body joined;
        joined.kind = ast::Body::Kind::Compound;
        joined.at = at;
        joined.op = op;
        joined.left = std::make_shared<ast::Body>(std::move(body));
        joined.right = std::make_shared<ast::Body>(simple_body());
        body = std::move(joined);
    }
}

ast::Body Parser::simple_body() {
    ast::Body body;
    body.at = peek().start;
    if (op("(")) {
        body.kind = ast::Body::Kind::Nested;
        body.query = std::make_shared<ast::Query>(query());
        expect_op(")");
        return body;
    }
    // Each row is read as its own list, and rows of different lengths are not rejected here.
    if (word("VALUES")) {
        body.kind = ast::Body::Kind::Values;
        do {
            expect_op("(");
            body.values.push_back(expr_list());
            expect_op(")");
        } while (op(","));
        return body;
    }
    body.select = std::make_shared<ast::Select>(select());
    return body;
}

// Each clause is tried once, in this fixed order. A clause that is out of place is left unread,
// and whoever reads the next token has to reject it.
ast::Select Parser::select() {
    ast::Select s;
    s.at = peek().start;
    expect_word("SELECT");
    select_head(s);
    do
        s.items.push_back(item());
    while (op(","));
    if (word("FROM"))
        s.from = table_ref();
    if (word("WHERE"))
        s.where = expr();
    // Both words are checked before either is consumed. As End still follows them, adding 2 keeps
    // m_at within the list.
    if (peek().is("GROUP") && peek(1).is("BY")) {
        m_at += 2;
        group_by(s);
    }
    if (word("HAVING"))
        s.having = expr();
    select_tail(s);
    return s;
}

// TOP n and DISTINCT [ON (…)] or ALL, between SELECT and the list.
void Parser::select_head(ast::Select& s) {
    // TOP counts as a clause only before a number or a parenthesis, so SELECT top, a still reads
    // top as an expression. The count is parsed to get past it and then dropped; only the entry in
    // foreign remains.
    if (peek().is("TOP") && (peek(1).kind == TokenKind::Number || peek(1).is_op("("))) {
        s.foreign.emplace_back("TOP", s.at);
        take();
        primary();
        word("PERCENT");
        if (peek().is("WITH") && peek(1).is("TIES"))
            m_at += 2;
    }
    // ALL is the default, so it is consumed without leaving a trace in the tree.
    if (!word("DISTINCT")) {
        word("ALL");
        return;
    }
    s.distinct = true;
    if (word("ON")) {
        s.distinct_on = true;
        expect_op("(");
        expr_list();
        expect_op(")");
    }
}

// Named windows and QUALIFY after HAVING, read for refusal.
void Parser::select_tail(ast::Select& s) {
    if (peek().is("WINDOW")) {
        s.foreign.emplace_back("WINDOW", take().start);
        do {
            name("a window name");
            expect_word("AS");
            window();
        } while (op(","));
    }
    if (peek().is("QUALIFY")) {
        s.foreign.emplace_back("QUALIFY", take().start);
        expr();
    }
}

// The options other dialects put after a star: exclude, except, replace, rename and
// ilike, each with a list in parentheses or one name or text; read so they can be refused.
void Parser::wildcard_options(ast::Item& it) {
    while (true) {
        // Looked up before the option word is consumed, while the parenthesis would still be one
        // token ahead. EXCEPT needs it, because a bare EXCEPT after a star is the compound
        // operator and belongs to compound().
        bool const listed = peek(1).is_op("(");
        bool const option = peek().is("EXCLUDE") || peek().is("REPLACE") || peek().is("RENAME") || peek().is("ILIKE") ||
                            (peek().is("EXCEPT") && listed);
        if (!option)
            return;
        it.wildcard_options = true;
        bool const rename = peek().is("RENAME");
        take();
        if (listed) {
            skip_parenthesized();
            continue;
        }
        // Without parentheses the option has a single operand; for RENAME a AS b the new name is
        // consumed too. The loop then looks for another option.
        take();
        if (rename && word("AS"))
            take();
    }
}

ast::Item Parser::item() {
    ast::Item it;
    it.at = peek().start;
    if (op("*")) {
        it.kind = ast::Item::Kind::Star;
        wildcard_options(it);
        return it;
    }
    // Three tokens are checked before any is consumed, since t.a begins the same way and has to
    // reach expr() whole.
    if (is_name_token(peek()) && peek(1).is_op(".") && peek(2).is_op("*")) {
        it.kind = ast::Item::Kind::TableStar;
        it.qualifier = name("a table name");
        m_at += 2;
        wildcard_options(it);
        return it;
    }
    it.expr = expr();
    if (peek().is("AS") || is_name_token(peek()) || peek().kind == TokenKind::String) {
        // The AS is consumed even when the string test after it fails. So a AS b and a b both
        // arrive at the last branch, where name() reads b; a keyword after AS fails there.
        if (word("AS") && peek().kind == TokenKind::String) {
            it.alias = take().value;
            it.has_alias = true;
        } else if (peek().kind == TokenKind::String) {
            it.alias = take().value;
            it.has_alias = true;
        } else {
            it.alias = name("an alias");
            it.has_alias = true;
        }
    }
    // x as a as b, of other dialects: the further names are read so they can be refused.
    while (it.has_alias && word("AS")) {
        it.several_aliases = true;
        if (peek().kind == TokenKind::String)
            take();
        else
            name("an alias");
    }
    return it;
}

// Returns an empty string and leaves at untouched when there is no alias.
std::string Parser::alias_after(std::size_t& at) {
    if (word("AS")) {
        at = peek().start;
        return name("an alias");
    }
    // FETCH FIRST and FETCH NEXT begin a clause of other dialects, not an alias.
    bool const fetch = peek().is("FETCH") && (peek(1).is("FIRST") || peek(1).is("NEXT"));
    // INDEXED and SET are left for the caller, as in t INDEXED BY i and UPDATE t SET. After an
    // explicit AS these exclusions don't apply.
    if (is_name_token(peek()) && !peek().is("INDEXED") && !peek().is("SET") && !fetch) {
        at = peek().start;
        return name("an alias");
    }
    return {};
}

// Joins are kept as a flat list in source order: a JOIN b ON x, c gives first = a and two joins, b
// with its condition and then c with "COMMA". A single source is returned as it is, without a
// Joins node around it.
ast::TableRef Parser::table_ref() {
    ast::TableRef head;
    head.at = peek().start;
    auto first = table_factor();
    std::vector<ast::Join> joins;
    while (true) {
        ast::Join join;
        join.at = peek().start;
        if (!join_operator(join))
            break;
        join.right = std::make_shared<ast::TableRef>(table_factor());
        if (word("ON")) {
            join.on = expr();
        } else if (word("USING")) {
            // The names are checked for syntax and dropped; only the fact that USING was written
            // is kept.
            join.using_ = true;
            expect_op("(");
            do
                name("a column name");
            while (op(","));
            expect_op(")");
        }
        joins.push_back(std::move(join));
    }
    if (joins.empty())
        return first;
    head.kind = ast::TableRef::Kind::Joins;
    head.first = std::make_shared<ast::TableRef>(std::move(first));
    head.joins = std::move(joins);
    return head;
}

// A comma or [NATURAL] [LEFT|RIGHT|FULL [OUTER]|INNER|CROSS] JOIN; false when none follows.
bool Parser::join_operator(ast::Join& join) {
    if (op(",")) {
        join.op = "COMMA";
        return true;
    }
    join.natural = word("NATURAL");
    if (word("LEFT") || word("RIGHT") || word("FULL")) {
        // The token that word() has just consumed, so m_at is at least 1 here.
        join.op = m_tokens[m_at - 1].value;
        word("OUTER");
    } else if (word("INNER")) {
        join.op = "INNER";
    } else if (word("CROSS")) {
        join.op = "CROSS";
    } else {
        join.op = "JOIN";
    }
    if (word("JOIN"))
        return true;
    // "JOIN" in op means that no side or kind was read. If NATURAL is absent too, nothing was
    // consumed and the list of joins simply ends; after LEFT or NATURAL a missing JOIN is an
    // error.
    if (join.natural || join.op != "JOIN")
        fail_here("JOIN");
    return false;
}

ast::TableRef Parser::table_factor() {
    ast::TableRef t;
    t.at = peek().start;
    t.lateral = word("LATERAL");
    if (op("(")) {
        // Parentheses can nest through table_ref and back into this method, so each level has to
        // count towards the depth limit.
        Depth depth(*this);
        // The first token inside decides. For ((SELECT 1)) it is another parenthesis, so table_ref
        // runs and meets the subquery one level further in.
        if (peek().is("SELECT") || peek().is("WITH") || peek().is("VALUES")) {
            t.kind = ast::TableRef::Kind::Subquery;
            t.query = std::make_shared<ast::Query>(query());
            expect_op(")");
        } else {
            t = table_ref();  // (t) alone reads as the table
            expect_op(")");
        }
    } else {
        // Moves t.at on to the name itself, past a LATERAL.
        t.name = qualified_name(t.at);
        if (peek().is_op("(")) {
            take();
            t.kind = ast::TableRef::Kind::Function;
            if (!peek().is_op(")"))
                t.args = expr_list();
            expect_op(")");
        }
    }
    table_factor_tail(t);
    return t;
}

// The alias (with a column list of other dialects) and INDEXED BY hints after a table.
void Parser::table_factor_tail(ast::TableRef& t) {
    t.alias = alias_after(t.alias_at);
    // A column list needs an alias before it, as in t AS x(a, b), and is not read after a table
    // function.
    if (!t.alias.empty() && peek().is_op("(") && t.kind != ast::TableRef::Kind::Function) {
        t.alias_columns = true;
        take();
        do
            t.alias_names.push_back(name("a column name"));
        while (op(","));
        expect_op(")");
    }
    if (word("INDEXED")) {
        expect_word("BY");
        name("an index name");
        t.hinted = true;
    } else if (peek().is("NOT") && peek(1).is("INDEXED")) {
        m_at += 2;
        t.hinted = true;
    }
}

}
