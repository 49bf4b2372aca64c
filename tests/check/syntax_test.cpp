/*
 * Checks the tree the frontend builds from TypeScript text: node kinds, byte spans, values, parse
 * and bind findings, and caching. The tests take a frontend from check_test, pass text to tree()
 * with a flag that selects TSX, and walk the result by node id. Id 0 is the source file; in()
 * reads a list of children from a node and one() a single child.
 */
#include "engine.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zorv_check::syntax {
namespace {

TEST(Syntax, ExportsATableWithByteSpansFieldsAndValues) {
    auto fe = check_test::frontend();
    std::string text = "// note\nconst é = \"x\" + f(1);\n";
    auto tree = fe->tree(text, false);
    ASSERT_TRUE(tree) << tree.error().detail;
    auto const& t = **tree;
    EXPECT_EQ(t.kind(0), "SourceFile");
    auto statements = t.in(0, "statements");
    ASSERT_EQ(statements.size(), 1u);
    auto statement = statements[0];
    EXPECT_EQ(t.kind(statement), "VariableStatement");
    // "// note" and its line feed fill bytes 0 to 7, so the statement starts at 8.
    EXPECT_EQ(t.node(statement).start, 8u);  // the comment is trivia
    auto list = t.one(statement, "declarationList");
    EXPECT_TRUE(t.node(list).flags & flag_const);
    auto declaration = t.in(list, "declarations").at(0);
    auto name = t.one(declaration, "name");
    EXPECT_EQ(t.value(name), "é");
    auto init = t.one(declaration, "initializer");
    EXPECT_EQ(t.kind(init), "BinaryExpression");
    auto right = t.one(init, "right");
    EXPECT_EQ(t.kind(right), "CallExpression");
    // "f(1)" starts after the two-byte é: byte offsets, not UTF-16 ones.
    EXPECT_EQ(text.substr(t.node(right).start, t.node(right).end - t.node(right).start), "f(1)");
    EXPECT_FALSE(t.has_errors());
}

TEST(Syntax, KeepsParseAndBindFindingsApartAndMarksLossyStrings) {
    auto fe = check_test::frontend();
    auto broken = fe->tree("const a = ;", false);
    ASSERT_TRUE(broken);
    EXPECT_FALSE((*broken)->parse.empty());
    EXPECT_TRUE((*broken)->bind.empty());
    auto twice = fe->tree("const a = 1; const a = 2;", false);
    ASSERT_TRUE(twice);
    EXPECT_TRUE((*twice)->parse.empty());
    ASSERT_FALSE((*twice)->bind.empty());
    // The finding sits on the second name: "const a = 1; " takes 13 bytes and "const " six more,
    // which gives 19.
    EXPECT_TRUE(std::any_of((*twice)->bind.begin(), (*twice)->bind.end(), [](Finding const& f) { return f.start == 19; }));
    // The escape names a lone surrogate, which UTF-8 can't encode, so the literal's value can't be
    // held exactly.
    auto lossy = fe->tree("const s = \"\\uD800\";", false);
    ASSERT_TRUE(lossy);
    bool found = false;
    for (NodeId i = 0; i < (*lossy)->nodes.size(); ++i)
        if ((*lossy)->is(i, "StringLiteral"))
            found = (*lossy)->node(i).lossy;
    EXPECT_TRUE(found);
}

TEST(Syntax, AnswersRepeatedTextsFromTheCache) {
    auto fe = check_test::frontend();
    // Counts are compared with this reading, so earlier parses by the same frontend don't matter.
    auto before = fe->parsed();
    auto a = fe->tree("export const cached = 1;", false);
    auto b = fe->tree("export const cached = 1;", false);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->get(), b->get());
    EXPECT_EQ(fe->parsed(), before + 1);
    auto c = fe->tree("export const cached = 1;", true);  // TSX is its own tree
    EXPECT_EQ(fe->parsed(), before + 2);
}

TEST(Syntax, DeeplyNestedTextIsOneFailureNotACrash) {
    auto fe = check_test::frontend();
    std::string text = "const a = " + std::string(10000, '[') + std::string(10000, ']') + ";";
    auto tree = fe->tree(text, false);
    // Either result passes: a tree, or an error that says TooDeep.
    if (!tree) {
        EXPECT_EQ(tree.error().failure, Failure::TooDeep) << tree.error().detail;
    }
}

}
}
