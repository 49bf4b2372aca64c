// Statements: the list of them, and writes with their clauses.
#include "data/sql/parse/parser.h"

namespace zorv_data::sql::parse {

// Reads a script of statements separated by semicolons and returns either all their trees or one
// failure. The free function at the end builds a Parser over the tokens and turns a thrown Stop
// into an error value. For each statement the first word, or the word after a leading WITH, picks
// the reader; writes are handed the WITH and the start position already read. Stray semicolons add
// nothing to the list, and two statements with no semicolon between them fail. Forms that are only
// to be refused are skipped or parsed and dropped, leaving a flag or a position in the tree.
std::vector<ast::Statement> Parser::statements() {
    std::vector<ast::Statement> list;
    while (peek().kind != TokenKind::End) {
        if (op(";"))
            continue;
        list.push_back(statement());
        if (peek().kind != TokenKind::End && !peek().is_op(";"))
            fail_here("end of statement");
    }
    return list;
}

ast::Statement Parser::statement() {
    Depth depth(*this);
    auto const at = peek().start;
    std::optional<ast::With> w;
    if (peek().is("WITH")) {
        // The WITH has to be read first, because only the word after it tells a write from a
        // query.
        w = with();
        if (peek().is("INSERT") || peek().is("REPLACE"))
            return insert(std::move(w), at);
        if (peek().is("UPDATE"))
            return update(std::move(w), at);
        if (peek().is("DELETE"))
            return remove(std::move(w), at);
        // Another word after WITH is not a syntax error: its position is recorded and the rest is
        // passed over up to a semicolon or the end. Tokens that aren't words fall through and fail
        // in compound().
        if (!peek().is("SELECT") && !peek().is("VALUES") && !peek().is_op("(") && peek().kind == TokenKind::Word) {
            ast::Statement other;
            other.at = at;
            other.other_after_with = peek().start;
            while (peek().kind != TokenKind::End && !peek().is_op(";"))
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
    // What is left is read as a query, so a statement that starts with an unknown word fails with
    // SELECT as the expected word.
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

// Shared by the three writes and by a query followed by RETURNING. The expressions are parsed to
// find where the clauses end and then dropped; just the positions stay.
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
        // limit() needs a query to write to, and this one is thrown away. The call is also made
        // when only ORDER BY was present.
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
    // The two spellings stay distinct: REPLACE INTO t stores "REPLACE INTO", while INSERT OR
    // REPLACE stores the value of the word after OR. That word is not checked here.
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
    // A parenthesis straight after the table or its alias is taken as the column list, not as the
    // start of a bracketed source.
    if (op("(")) {
        do {
            auto const column_at = peek().start;
            ins.columns.emplace_back(name("a column name"), column_at);
            // Only the last name is kept: for t.a the column becomes a, and its start is added to
            // qualified so that the prefix can be refused.
            while (op(".")) {
                ins.columns.back().first = name("a column name");
                ins.qualified.push_back(column_at);
            }
        } while (op(","));
        expect_op(")");
    }
    // With DEFAULT VALUES the source stays unset.
    if (word("DEFAULT")) {
        expect_word("VALUES");
    } else {
        ast::Query q;
        q.at = peek().start;
        // A WITH at this point belongs to the source query and is kept apart from s.with, which
        // came before INSERT.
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
    // RETURNING and semicolons count only outside parentheses. RETURNING is left unread for
    // returning_and_tail, and further ON CONFLICT clauses are swallowed in the same pass.
    while (peek().kind != TokenKind::End && !(level == 0 && (peek().is_op(";") || peek().is("RETURNING")))) {
        if (peek().is_op("("))
            ++level;
        if (peek().is_op(")"))
            --level;
        take();
    }
}

// A join or a list of tables goes on after a table of a write, which takes one.
bool Parser::starts_join() const {
    for (auto const* w : {"JOIN", "LEFT", "RIGHT", "INNER", "CROSS", "FULL", "NATURAL", "OUTER"})
        if (peek().is(w))
            return true;
    return peek().is_op(",");
}

// The forms of other dialects in a write are passed over, outside parentheses, up to one
// of `words`, a semicolon or the end, so that the write can be refused by what it holds.
void Parser::skip_until(std::initializer_list<std::string_view> words) {
    int level = 0;
    while (peek().kind != TokenKind::End && !(level == 0 && peek().is_op(";"))) {
        // Words are matched only at level 0, so a FROM or WHERE inside a subquery doesn't end the
        // skip. The matching word is left for the caller; if none turns up, a caller that requires
        // one fails at the end.
        if (level == 0)
            for (auto w : words)
                if (peek().is(w))
                    return;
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
    if (peek().is_op("(")) {
        // A table in parentheses leaves up.table empty, and one_table tells that apart from a
        // plain update.
        up.one_table = false;
        up.table_at = peek().start;
        skip_until({"SET"});
    } else {
        up.table = qualified_name(up.table_at);
        std::size_t alias_at = 0;
        up.alias = alias_after(alias_at);
    }
    if (starts_join()) {
        up.one_table = false;
        skip_until({"SET"});
    }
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
        // A list in parentheses shares one value: (a, b) = (1, 2) is a single assignment with two
        // columns.
        if (op("(")) {
            do
                a.columns.push_back(name("a column name"));
            while (op(","));
            expect_op(")");
        } else {
            a.columns.push_back(name("a column name"));
            while (op("."))  // t.title: read so it can be refused
                a.columns.push_back(name("a column name"));
        }
        // Targets are read with name() and not expr(), which would take the = as a comparison and
        // swallow the value.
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
    if (!peek().is("FROM") && peek().kind != TokenKind::End) {
        s.del.other_clause = true;  // delete t from t …
        skip_until({"FROM"});
    }
    expect_word("FROM");
    s.del.table = qualified_name(s.del.table_at);
    std::size_t alias_at = 0;
    s.del.alias = alias_after(alias_at);
    // USING is among the stop words, so that the next step still sees it and sets its own flag.
    if (starts_join()) {
        s.del.one_table = false;
        skip_until({"USING", "WHERE", "RETURNING", "ORDER", "LIMIT"});
    }
    if (word("USING")) {
        s.del.other_clause = true;
        skip_until({"WHERE", "RETURNING", "ORDER", "LIMIT"});
    }
    if (word("WHERE"))
        s.del.where = expr();
    returning_and_tail(s);
    return s;
}

// Failure is all or nothing: an error in the third statement also discards the two already read.
// The Stop is caught by reference so that its failure can be moved into the result.
zorv_core::Result<std::vector<ast::Statement>, Failure> statements(std::span<Token const> tokens) {
    try {
        return Parser(tokens).statements();
    } catch (Stop& stop) {
        return zorv_core::make_unexpected(std::move(stop.failure));
    }
}

}
