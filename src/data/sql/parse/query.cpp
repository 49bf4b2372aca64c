// Statements, queries, selects and table sources.
#include "data/sql/parse/parser.h"

#include <string>

namespace zorv_data::sql::parse {

token::Token const& Parser::peek(std::size_t ahead) const {
    auto const i = std::min(m_at + ahead, m_tokens.size() - 1);
    return m_tokens[i];
}

token::Token const& Parser::take() {
    auto const& t = peek();
    if (m_at + 1 < m_tokens.size())
        ++m_at;
    return t;
}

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

void Parser::fail(std::string what) const {
    auto const& t = peek();
    throw Stop{Failure{what + " at Line: " + std::to_string(t.line) + ", Column: " + std::to_string(t.column)}};
}

void Parser::fail_here(std::string_view expected) const {
    auto const& t = peek();
    std::string found = t.kind == token::Kind::End ? "end of input" : t.text;
    fail("Expected " + std::string(expected) + ", found " + found);
}

void Parser::enter() {
    if (++m_depth > max_depth)
        throw Stop{Failure{"recursion limit exceeded", true}};
}

bool Parser::is_name_token(token::Token const& t) const {
    return t.kind == token::Kind::Name || (t.kind == token::Kind::Word && !is_keyword(t.value));
}

std::string Parser::name(std::string_view what) {
    auto const& t = peek();
    if (t.kind == token::Kind::Name) {
        take();
        return t.value;
    }
    if (t.kind == token::Kind::Word && !is_keyword(t.value)) {
        take();
        return t.text;
    }
    // SQLite also takes a string as a name in some places ("a" or 'a'); keep to names.
    fail_here(what);
}

std::vector<std::string> Parser::qualified_name(std::size_t& at) {
    at = peek().start;
    std::vector<std::string> parts{name("a table name")};
    while (peek().is_op(".") && is_name_token(peek(1))) {
        take();
        parts.push_back(name("a table name"));
    }
    return parts;
}

std::vector<ast::Statement> Parser::statements() {
    std::vector<ast::Statement> list;
    while (peek().kind != token::Kind::End) {
        if (op(";"))
            continue;
        list.push_back(statement());
        if (peek().kind != token::Kind::End && !peek().is_op(";"))
            fail_here("end of statement");
    }
    return list;
}

ast::Statement Parser::statement() {
    Depth depth(*this);
    auto const at = peek().start;
    std::optional<ast::With> w;
    if (peek().is("WITH")) {
        w = with();
        if (peek().is("INSERT") || peek().is("REPLACE"))
            return insert(std::move(w), at);
        if (peek().is("UPDATE"))
            return update(std::move(w), at);
        if (peek().is("DELETE"))
            return remove(std::move(w), at);
        if (!peek().is("SELECT") && !peek().is("VALUES") && !peek().is_op("(") && peek().kind == token::Kind::Word) {
            ast::Statement other;
            other.at = at;
            other.other_after_with = peek().start;
            while (peek().kind != token::Kind::End && !peek().is_op(";"))
                take();
            return other;
        }
    } else if (peek().is("INSERT") || peek().is("REPLACE")) {
        return insert(std::nullopt, at);
    } else if (peek().is("UPDATE")) {
        return update(std::nullopt, at);
    } else if (peek().is("DELETE")) {
        return remove(std::nullopt, at);
    }
    ast::Statement s;
    s.at = at;
    s.query.at = at;
    s.query.with = std::move(w);
    s.query.body = compound();
    order_and_limit(s.query);
    if (peek().is("RETURNING"))
        returning_and_tail(s);
    return s;
}

void Parser::returning_and_tail(ast::Statement& s) {
    if (peek().is("RETURNING")) {
        s.returning = take().start;
        expr_list();
    }
    if (peek().is("ORDER") || peek().is("LIMIT")) {
        s.order_or_limit = peek().start;
        if (word("ORDER")) {
            expect_word("BY");
            order_by();
        }
        ast::Query ignored;
        limit(ignored);
    }
}

ast::Statement Parser::insert(std::optional<ast::With> w, std::size_t at) {
    ast::Statement s;
    s.kind = ast::Statement::Kind::Insert;
    s.at = at;
    s.with = std::move(w);
    auto& ins = s.insert;
    if (word("REPLACE")) {
        ins.conflict = "REPLACE INTO";
    } else {
        expect_word("INSERT");
        if (word("OR"))
            ins.conflict = take().value;
    }
    expect_word("INTO");
    ins.table = qualified_name(ins.table_at);
    if (word("AS"))
        ins.alias = name("an alias");
    if (op("(")) {
        do {
            auto const column_at = peek().start;
            ins.columns.emplace_back(name("a column name"), column_at);
        } while (op(","));
        expect_op(")");
    }
    if (word("DEFAULT")) {
        expect_word("VALUES");
    } else {
        ast::Query q;
        q.at = peek().start;
        q.with = with();
        q.body = compound();
        order_and_limit(q);
        ins.source = std::move(q);
    }
    if (peek().is("ON") && peek(1).is("CONFLICT"))
        upsert(ins);
    returning_and_tail(s);
    return s;
}

// ON CONFLICT …: skipped up to RETURNING or the end, since it is refused whole.
void Parser::upsert(ast::Insert& ins) {
    ins.upsert = true;
    ins.upsert_at = peek().start;
    int level = 0;
    while (peek().kind != token::Kind::End && !(level == 0 && (peek().is_op(";") || peek().is("RETURNING")))) {
        if (peek().is_op("("))
            ++level;
        if (peek().is_op(")"))
            --level;
        take();
    }
}

ast::Statement Parser::update(std::optional<ast::With> w, std::size_t at) {
    ast::Statement s;
    s.kind = ast::Statement::Kind::Update;
    s.at = at;
    s.with = std::move(w);
    auto& up = s.update;
    expect_word("UPDATE");
    if (word("OR"))
        up.conflict = take().value;
    up.table = qualified_name(up.table_at);
    std::size_t alias_at = 0;
    up.alias = alias_after(alias_at);
    if (word("INDEXED")) {
        expect_word("BY");
        name("an index name");
    } else if (peek().is("NOT") && peek(1).is("INDEXED")) {
        m_at += 2;
    }
    expect_word("SET");
    do {
        ast::Assignment a;
        a.at = peek().start;
        if (op("(")) {
            do
                a.columns.push_back(name("a column name"));
            while (op(","));
            expect_op(")");
        } else {
            a.columns.push_back(name("a column name"));
        }
        expect_op("=");
        a.value = expr();
        up.set.push_back(std::move(a));
    } while (op(","));
    if (word("FROM"))
        up.from = table_ref();
    if (word("WHERE"))
        up.where = expr();
    returning_and_tail(s);
    return s;
}

ast::Statement Parser::remove(std::optional<ast::With> w, std::size_t at) {
    ast::Statement s;
    s.kind = ast::Statement::Kind::Delete;
    s.at = at;
    s.with = std::move(w);
    expect_word("DELETE");
    expect_word("FROM");
    s.del.table = qualified_name(s.del.table_at);
    std::size_t alias_at = 0;
    s.del.alias = alias_after(alias_at);
    if (word("WHERE"))
        s.del.where = expr();
    returning_and_tail(s);
    return s;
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

void Parser::skip_parenthesized() {
    expect_op("(");
    for (int depth = 1; depth > 0;) {
        if (peek().kind == token::Kind::End)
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

// Compound operators share one precedence and group to the left.
ast::Body Parser::compound() {
    auto body = simple_body();
    while (true) {
        auto const at = body.at;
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
    if (peek().is("TOP") && (peek(1).kind == token::Kind::Number || peek(1).is_op("("))) {
        s.foreign.emplace_back("TOP", s.at);
        take();
        primary();
        word("PERCENT");
        if (peek().is("WITH") && peek(1).is("TIES"))
            m_at += 2;
    }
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

ast::Item Parser::item() {
    ast::Item it;
    it.at = peek().start;
    if (op("*")) {
        it.kind = ast::Item::Kind::Star;
        return it;
    }
    if (is_name_token(peek()) && peek(1).is_op(".") && peek(2).is_op("*")) {
        it.kind = ast::Item::Kind::TableStar;
        it.qualifier = name("a table name");
        m_at += 2;
        return it;
    }
    it.expr = expr();
    std::size_t alias_at = 0;
    if (peek().is("AS") || is_name_token(peek()) || peek().kind == token::Kind::String) {
        if (word("AS") && peek().kind == token::Kind::String) {
            it.alias = take().value;
            it.has_alias = true;
        } else if (peek().kind == token::Kind::String) {
            it.alias = take().value;
            it.has_alias = true;
        } else {
            it.alias = name("an alias");
            it.has_alias = true;
        }
    }
    (void)alias_at;
    return it;
}

std::string Parser::alias_after(std::size_t& at) {
    if (word("AS")) {
        at = peek().start;
        return name("an alias");
    }
    // FETCH FIRST and FETCH NEXT begin a clause of other dialects, not an alias.
    bool const fetch = peek().is("FETCH") && (peek(1).is("FIRST") || peek(1).is("NEXT"));
    if (is_name_token(peek()) && !peek().is("INDEXED") && !peek().is("SET") && !fetch) {
        at = peek().start;
        return name("an alias");
    }
    return {};
}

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
    if (join.natural || join.op != "JOIN")
        fail_here("JOIN");
    return false;
}

ast::TableRef Parser::table_factor() {
    ast::TableRef t;
    t.at = peek().start;
    t.lateral = word("LATERAL");
    if (op("(")) {
        Depth depth(*this);
        if (peek().is("SELECT") || peek().is("WITH") || peek().is("VALUES")) {
            t.kind = ast::TableRef::Kind::Subquery;
            t.query = std::make_shared<ast::Query>(query());
            expect_op(")");
        } else {
            t = table_ref();  // (t) alone reads as the table
            expect_op(")");
        }
    } else {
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
    if (!t.alias.empty() && peek().is_op("(") && t.kind != ast::TableRef::Kind::Function) {
        t.alias_columns = true;
        take();
        do
            name("a column name");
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
    if (!word("LIMIT"))
        return;
    auto first = expr();
    if (op(",")) {
        q.offset = std::move(first);
        q.limit = expr();
    } else {
        q.limit = std::move(first);
        if (word("OFFSET"))
            q.offset = expr();
    }
}

zorv_core::Result<std::vector<ast::Statement>, Failure> statements(std::span<token::Token const> tokens) {
    try {
        return Parser(tokens).statements();
    } catch (Stop& stop) {
        return zorv_core::make_unexpected(std::move(stop.failure));
    }
}

}
