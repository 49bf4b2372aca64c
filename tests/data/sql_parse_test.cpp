/*
 * Checks the two stages before planning: splitting SQL text into tokens with their places, and
 * building a tree from those tokens. Small helpers turn both results into plain strings, so that
 * each rule can be one row in a table of cases. No catalog or database is involved, so the names
 * in the statements need not exist.
 */
#include "data/sql/parse.h"
#include "data/sql/token.h"

#include <gtest/gtest.h>

namespace sql = zorv_data::sql;
namespace parse = zorv_data::sql::parse;
namespace ast = zorv_data::sql::ast;

namespace {

// The closing End token is left out, so the expected lists hold just what was written. Text that
// doesn't tokenize fails the test and gives an empty list.
std::vector<std::string> values(std::string_view text) {
    auto tokens = sql::tokenize(text);
    EXPECT_TRUE(tokens) << text;
    std::vector<std::string> out;
    if (tokens)
        for (auto const& t : *tokens)
            if (t.kind != sql::TokenKind::End)
                out.push_back(t.value);
    return out;
}

// Wraps the condition in a whole statement, since the parser takes statements and not lone
// expressions. The expression is returned as a copy, because the tree it comes from ends with this
// function.
ast::Expr where_of(std::string const& text) {
    auto tokens = sql::tokenize("select 1 where " + text);
    EXPECT_TRUE(tokens);
    auto statements = parse::statements(*tokens);
    EXPECT_TRUE(statements) << (statements ? "" : statements.error().text);
    return *statements->front().query.body.select->where;
}

// The tree as a fully parenthesised text, to check precedence.
std::string shape(ast::Expr const& e) {
    switch (e.kind) {
    case ast::ExprKind::Binary: return "(" + shape(e.args[0]) + " " + e.text + " " + shape(e.args[1]) + ")";
    case ast::ExprKind::Unary: return "(" + e.text + " " + shape(e.args[0]) + ")";
    case ast::ExprKind::Name: return e.parts.back();
    case ast::ExprKind::Number: return e.text;
    case ast::ExprKind::Collate: return "(" + shape(e.args[0]) + " COLLATE " + e.text + ")";
    case ast::ExprKind::Like: return "(" + shape(e.args[0]) + " " + e.text + " " + shape(e.args[1]) + ")";
    case ast::ExprKind::IsNull: return "(" + shape(e.args[0]) + (e.negated ? " NOTNULL)" : " ISNULL)");
    // A kind without a case above prints as "?", which matches none of the expected shapes.
    default: return "?";
    }
}

}

TEST(SqlToken, LexicalRules) {
    using V = std::vector<std::string>;
    // A doubled quote stands for one quote character in three of the quoting styles; square
    // brackets are tried without one.
    EXPECT_EQ(values("'it''s' \"a\"\"b\" [c d] `e``f`"), (V{"it's", "a\"b", "c d", "e`f"}));
    EXPECT_EQ(values("x'0aFF' X''"), (V{"0aFF", ""}));
    EXPECT_EQ(values("? ?12 :a @b $c"), (V{"?", "?12", ":a", "@b", "$c"}));
    // Unquoted words have upper-case values, and the longest operator wins: ->> is one token, not
    // -> and then >.
    EXPECT_EQ(values("a->b->>c||d==e<>f<<g>>h!=i::j"),
              (V{"A", "->", "B", "->>", "C", "||", "D", "==", "E", "<>", "F", "<<", "G", ">>", "H", "!=", "I", "::", "J"}));
    // A block comment left open runs to the end of the text and is no failure.
    EXPECT_EQ(values("1 -- comment\n 2 /* block */ 3 /* open"), (V{"1", "2", "3"}));
    EXPECT_EQ(values("1.5e3 .5 0x1F 1_000"), (V{"1.5e3", ".5", "0x1F", "1_000"}));
}

TEST(SqlToken, FailuresCarryTheirPlaceInCharacters) {
    struct Case {
        char const* text;
        std::uint32_t line, column;
    } const cases[] = {
        {"select 'open", 1, 8},
        {"select é,\n  x'abc'", 2, 3},  // odd number of hex digits
        {"select 12abc", 1, 8},
        {"select ééé #", 1, 12},
        {"select \"no end", 1, 8},
        {"select 1,\n 2, 'open", 2, 5},  // counted afresh on each line
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        auto tokens = sql::tokenize(c.text);
        ASSERT_FALSE(tokens);
        EXPECT_EQ(tokens.error().line, c.line);
        EXPECT_EQ(tokens.error().column, c.column);
    }
}

// Every token of a long line has its column, counted once along the line.
TEST(SqlToken, TokensOfALongLineKnowTheirColumns) {
    // Each round adds three characters and two tokens. Counting rounds from 0, round k puts its é
    // at index 2k + 1 and column 8 + 3k, and its comma one further in both. The last comma (k =
    // 19,999) is thus at index 40,000 and column 60,006, and x follows at column 60,008.
    std::string text = "select ";
    for (int i = 0; i < 20'000; ++i)
        text += "é, ";
    text += "x\n y";
    auto tokens = sql::tokenize(text);
    ASSERT_TRUE(tokens);
    ASSERT_EQ(tokens->size(), 40'004u);  // select, 20,000 é and commas, x, y and the end
    EXPECT_EQ((*tokens)[1].column, 8u);
    EXPECT_EQ((*tokens)[2].column, 9u);
    EXPECT_EQ((*tokens)[40'000].column, 8u + 3 * 19'999 + 1);  // the last comma
    EXPECT_EQ((*tokens)[40'001].column, 8u + 3 * 20'000);      // x
    EXPECT_EQ((*tokens)[40'002].line, 2u);
    EXPECT_EQ((*tokens)[40'002].column, 2u);
}

TEST(SqlParse, PrecedenceFollowsSqlite) {
    struct Case {
        char const* text;
        char const* shape;
    } const cases[] = {
        {"a or b and c", "(a OR (b AND c))"},
        {"not a = b", "(NOT (a = b))"},
        {"a = b < c", "(a = (b < c))"},
        {"a < b | c", "(a < (b | c))"},
        {"a | b + c", "(a | (b + c))"},
        {"a + b * c", "(a + (b * c))"},
        {"a * b || c", "(a * (b || c))"},
        {"a || b -> c", "((a || b) -> c)"},
        {"-a || b", "((- a) || b)"},
        {"- a collate nocase", "((- a) COLLATE nocase)"},
        {"a - b - c", "((a - b) - c)"},
        {"a like b = c", "((a LIKE b) = c)"},
        {"a notnull = b", "((a NOTNULL) = b)"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shape(where_of(c.text)), c.shape);
    }
}

TEST(SqlParse, CompoundsGroupToTheLeft) {
    auto tokens = sql::tokenize("select 1 union select 2 intersect select 3 except select 4");
    auto statements = parse::statements(*tokens);
    ASSERT_TRUE(statements);
    auto const& body = statements->front().query.body;
    // The last operator is the root, and INTERSECT binds no tighter than UNION, unlike in standard
    // SQL. Read this way the statement gives no rows, since 1 and 2 don't meet 3; with INTERSECT
    // first, it would give 1.
    EXPECT_EQ(body.op, "EXCEPT");
    EXPECT_EQ(body.left->op, "INTERSECT");
    EXPECT_EQ(body.left->left->op, "UNION");
}

TEST(SqlParse, FailuresNameLineAndColumn) {
    struct Case {
        char const* text;
        char const* failure;
    } const cases[] = {
        {"select 1 from", "Expected a table name, found end of input at Line: 1, Column: 14"},
        {"select\n  (1", "Expected \")\", found end of input at Line: 2, Column: 5"},
        {"select 1 2", "Expected end of statement, found 2 at Line: 1, Column: 10"},
        {"select case end", "Expected an expression, found end at Line: 1, Column: 13"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        auto statements = parse::statements(*sql::tokenize(c.text));
        ASSERT_FALSE(statements);
        EXPECT_EQ(statements.error().text, c.failure);
    }
}
