#include "check/offers.h"
#include "engine.h"
#include "fixtures/folder.h"
#include "tsc.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace zorv_check::offers {
namespace {

std::string fixture(std::string const& name) {
    std::ifstream in(zorv_fixtures::folder() + "/check/offers/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(OfferedFunctions, ListsExportedFunctionsWithTheirTypesAndDocs) {
    auto& fe = *check_test::frontend();
    auto listed = offered_functions(fe, R"(
/** Adds two numbers. */
export async function add(a: number, b?: string): Promise<number> { return a; }
/* plain */
export function plain({ id, name }: Row, n = 2) {}

export const total = (rows: Row[]): number => 0;
export const limit = 10;
export default function hidden() {}
/** closes early */ const x = 1;
export function after(): {
  a: number;
} { return { a: 1 }; }
)");
    std::vector<OfferedFunction> want = {
        {"add", {{"a", "number", false}, {"b", "string", true}}, "Promise<number>", "Adds two numbers."},
        {"plain", {{"arg1", "Row", false}, {"n", std::nullopt, true}}, std::nullopt, std::nullopt},
        {"total", {{"rows", "Row[]", false}}, "number", std::nullopt},
        {"after", {}, "{ a: number; }", std::nullopt},
    };
    EXPECT_EQ(listed, want);
    auto multi = offered_functions(fe, fixture("people.ts"));
    ASSERT_EQ(multi.size(), 2u);
    EXPECT_EQ(multi[0].doc, "Finds a person by their id.");
    EXPECT_EQ(multi[1].result, "{ count: number; names: string[]; }");
    auto blank_line = offered_functions(fe, "/** Kept. */\n\nexport function f(): void {}");
    ASSERT_EQ(blank_line.size(), 1u);
    EXPECT_EQ(blank_line[0].doc, "Kept.");
}

struct DocCase {
    std::string_view before;  // what stands before "export function f(): void {}"
    std::optional<std::string> doc;
};
DocCase const doc_cases[] = {
    {"/**/\n", std::nullopt},                        // an empty block comment, not a doc comment
    {"/** a */ /**/\n", std::nullopt},
    {"/***/\n", std::nullopt},
    {"/** Kept. */\u3000\n", "Kept."},               // ideographic space before the export
    {"/** Kept. */\u00a0", "Kept."},                  // no-break space
    {"/**\u3000Spaced\u00a0*/\n", "Spaced"},         // the comment's lines trim Unicode space too
    {"/**\n * One\n *\u2003two\n */\n", "One two"},
};

TEST(OfferedFunctions, FindsTheDocCommentPastUnicodeSpaceAndNotInAnEmptyComment) {
    auto& fe = *check_test::frontend();
    for (auto const& c : doc_cases) {
        SCOPED_TRACE(c.before);
        auto listed = offered_functions(fe, std::string(c.before) + "export function f(): void {}\n");
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(listed[0].doc, c.doc);
    }
}

TEST(Offered, DeclarationsAreTheCompilersWithEveryResultAPromise) {
    auto& fe = *check_test::frontend();
    struct Case {
        std::string file;
        std::vector<std::pair<std::string, std::string>> wrapped;  // in the compiler's own output
    };
    std::vector<Case> const cases = {
        {"totals.ts", {{"): number;", "): Promise<number>;"}}},
        {"people.ts", {{"): Person | undefined;", "): Promise<Person | undefined>;"},
                       {"): {\n    count: number;\n    names: string[];\n};", "): Promise<{\n    count: number;\n    names: string[];\n}>;"}}},
        {"shapes.ts", {{"area(shape: Shape): number;", "area(shape: Shape): Promise<number>;"},
                       {"label(shape: Shape): string;", "label(shape: Shape): Promise<string>;"},
                       {"double: (x: number) => number;", "double: (x: number) => Promise<number>;"}}},
    };
    for (auto const& c : cases) {
        auto text = fixture(c.file);
        auto ours = offered(fe, "shop", text);
        EXPECT_TRUE(ours.problems.empty()) << c.file << ": " << (ours.problems.empty() ? "" : ours.problems[0].message);
        auto run = check_test::tsc({{"functions.ts", text}},
                                   "--declaration --emitDeclarationOnly --isolatedDeclarations --strict --target es2020 "
                                   "--module esnext --lib es2020 --outDir out functions.ts && cat out/functions.d.ts");
        if (!run.ran)
            GTEST_SKIP() << "node or tsc is missing";
        ASSERT_EQ(run.status, 0) << run.output;
        auto want = run.output;
        for (auto const& [from, to] : c.wrapped) {
            auto at = want.find(from);
            ASSERT_NE(at, std::string::npos) << c.file << " lacks " << from << " in\n" << want;
            want.replace(at, from.size(), to);
        }
        EXPECT_EQ(ours.declarations, "// Written by tallowin from shop/functions.ts: what shop offers. Do not edit.\n" + want) << c.file;
    }
}

// A constant holding an arrow function is offered and called as a function is, so its
// result reaches other apps as a Promise too.
TEST(Offered, AnOfferedArrowFunctionsResultIsAPromise) {
    auto ours = offered(*check_test::frontend(), "shop",
                        "export const total = (rows: number[]): number => rows.length;\n"
                        "export const later = async (n: number): Promise<number> => n;\n"
                        "export const named = function (n: number): string { return String(n); };\n"
                        "export const limit: number = 10;\n");
    EXPECT_TRUE(ours.problems.empty());
    for (auto const* line : {"export declare const total: (rows: number[]) => Promise<number>;",
                             "export declare const later: (n: number) => Promise<number>;",
                             "export declare const named: (n: number) => Promise<string>;",
                             "export declare const limit: number;"})
        EXPECT_NE(ours.declarations.find(line), std::string::npos) << line << " in\n" << ours.declarations;
}

TEST(Offered, AnUntypedExportIsAProblemWhereTheCompilerPlacesIt) {
    auto ours = offered(*check_test::frontend(), "shop", "export function f(a: number) {\n  return a;\n}\n");
    ASSERT_EQ(ours.problems.size(), 1u);
    EXPECT_EQ(ours.problems[0].file, "functions.ts");
    EXPECT_EQ(ours.problems[0].line, 1u);
    EXPECT_EQ(ours.problems[0].column, 17u);
    EXPECT_TRUE(ours.problems[0].message.starts_with("Other apps call what functions.ts exports, so it spells out its types: "))
        << ours.problems[0].message;
    EXPECT_EQ(ours.problems[0].message.find("--isolatedDeclarations"), std::string::npos);
}

}
}
