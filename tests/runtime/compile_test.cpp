#include "runtime/compile.h"
#include "runtime/compile/esbuild_answer.h"
#include "runtime/compile/esbuild_packet.h"
#include "runtime/compile/js_tokens.h"

#include "core/json/read.h"
#include "printers.h"
#include "shared_compiler.h"
#include "fixtures/folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <tuple>

namespace {

using namespace zorv_runtime::compile;
using zorv_runtime_tests::shared_compiler;
namespace json = zorv_core::json;

std::string read_file(std::filesystem::path const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::uint32_t number(json::Value const& v) { return static_cast<std::uint32_t>(*json::read_u64(v)); }

Compiled recorded(json::Value const& expected) {
    Compiled out{*expected.object()->find("code")->string(), {}};
    for (auto const& m : *expected.object()->find("mappings")->array()) {
        auto const& l = *m.array();
        out.mappings.push_back(Mapping{number(l[0]), number(l[1]), number(l[2]), number(l[3])});
    }
    return out;
}

// The compiler run by itself with the same options, its map decoded by the source-map
// package; the service gives the same, exports mapped from their keyword and arrow bodies
// moved to lines of their own.
TEST(Compile, MatchesTheCompilerRunByItselfAndItsDecodedSourceMap) {
    auto folder = std::filesystem::path(zorv_fixtures::folder()) / "runtime" / "transpile";
    for (char const* name : {"app.tsx", "money.ts", "writer.tsx"}) {
        SCOPED_TRACE(name);
        auto source = read_file(folder / name);
        auto expected = recorded(*json::parse(read_file(folder / (std::string(name) + ".expected.json"))));
        auto tokens = js_tokens(expected.code);
        map_export_keywords(expected, tokens, source);
        expected = bodies_on_lines(std::move(expected), tokens);
        auto compiled = shared_compiler().compile(name, source);
        ASSERT_TRUE(compiled.has_value()) << compiled.error().message;
        EXPECT_EQ(compiled->code, expected.code);
        // Ours keep the map's order at equal generated positions, the decoder sorts those
        // by source position: compare them as sorted lists.
        auto by_generated = [](Mapping const& a, Mapping const& b) {
            return std::tie(a.generated_line, a.generated_column) < std::tie(b.generated_line, b.generated_column);
        };
        EXPECT_TRUE(std::is_sorted(compiled->mappings.begin(), compiled->mappings.end(), by_generated));
        auto whole = [](Mapping const& a, Mapping const& b) {
            return std::tie(a.generated_line, a.generated_column, a.source_line, a.source_column) <
                   std::tie(b.generated_line, b.generated_column, b.source_line, b.source_column);
        };
        auto ours = compiled->mappings;
        std::sort(ours.begin(), ours.end(), whole);
        std::sort(expected.mappings.begin(), expected.mappings.end(), whole);
        EXPECT_EQ(ours, expected.mappings);
    }
}

// An arrow's expression body starts a line of its own; the mappings after each break
// count from it, on the lines below.
// A statement's `export` is mapped to the source's, `default` between or not, when the
// source has it just before the declaration's own place.
TEST(Compile, ExportsAreMappedFromTheirKeyword) {
    std::string const source = "const x = 1;\nexport   const a = 1;\nexport default function f() {}\nexport { x };\n";
    auto compiled = shared_compiler().compile("lib.ts", source);
    ASSERT_TRUE(compiled.has_value());
    auto starts_of = [&](std::uint32_t line) {
        std::vector<Position> out;
        for (auto const& m : compiled->mappings)
            if (m.generated_line == line && m.generated_column == 0)
                out.push_back(Position{m.source_line, m.source_column});
        return out;
    };
    EXPECT_TRUE(compiled->code.starts_with("const x = 1;\nexport const a = 1;\nexport default function f() {")) << compiled->code;
    EXPECT_EQ(starts_of(1), (std::vector<Position>{Position{2, 1}}));
    EXPECT_EQ(starts_of(2), (std::vector<Position>{Position{3, 1}}));
}

TEST(Compile, ArrowBodiesMoveToLinesOfTheirOwn) {
    std::string const code = "const f = (x) => x + 1, g = () => \"é\" + h(() => 2);\nconst k = () => {\n};\n";
    // f at 6, x + 1 at 17, g at 24, the string at 34, h at 40, 2 at 48; k at 6 of line 1.
    Compiled compiled{code, {{0, 6, 1, 1}, {0, 17, 1, 9}, {0, 24, 2, 1}, {0, 34, 2, 9}, {0, 40, 2, 15}, {0, 48, 2, 20}, {1, 6, 3, 1}}};
    auto moved = bodies_on_lines(compiled, js_tokens(code));
    EXPECT_EQ(moved.code, "const f = (x) => \nx + 1, g = () => \n\"é\" + h(() => \n2);\nconst k = () => {\n};\n");
    EXPECT_EQ(moved.mappings, (std::vector<Mapping>{{0, 6, 1, 1}, {1, 0, 1, 9}, {1, 7, 2, 1}, {2, 0, 2, 9}, {2, 6, 2, 15},
                                                     {3, 0, 2, 20}, {4, 6, 3, 1}}));
}

struct RefusalCase {
    char const* path;
    char const* source;
    char const* message;
    std::uint32_t line, column;
};
constexpr char const* top_level_await =
    "Top-level await is not supported in app code: move the work into an effect (useEffect)";
const RefusalCase refusal_cases[] = {
    {"notes.TSX", "", "Unsupported file extension: use .tsx, .ts, .jsx, .js or .mjs", 1, 1},
    {"README", "", "Unsupported file extension: use .tsx, .ts, .jsx, .js or .mjs", 1, 1},
    {"lib.ts", "export const a = <Box>x</Box>;\n", "Unterminated regular expression", 1, 31},  // no JSX in .ts
    {"app.tsx", "const x = ;\n", "Unexpected \";\"", 1, 11},
    {"app.tsx", "const é😀 = 1;\n", "Expected \";\" but found \"😀\"", 1, 8},  // columns in UTF-16 units
    {"app.tsx", "let total = 1;\nlet total = 2;\n", "The symbol \"total\" has already been declared", 2, 5},  // bindings
    // syntax the engine lacks and the compiler keeps is refused at its source
    {"lib.ts", "export const a: number = 1;\n\nexport const m = /a(b)/d.exec('ab');\n", "invalid regular expression flags", 3, 1},
    // in an arrow's body, which the module gives a line of its own: placed at the body
    {"lib.ts", "export const a = 1;\nexport const m = () => /a(b)/d.exec('ab');\n", "invalid regular expression flags", 2, 24},
    {"lib.ts", "export let a = 1;\ndelete a;\n", "Delete of a bare identifier cannot be used in an ECMAScript module", 2, 8},
    // a lower-case element inside a prop value is found at its angle bracket
    {"app.tsx", "import { Box, Card } from 'zorv';\nconst é = <Box><Card footer={<span>x</span>} /></Box>;\n",
     "<span> is not a kit component: import Box, Text or another component from \"zorv\"", 2, 30},
    {"app.tsx", "const a = <Box><svg:rect /></Box>;\n",
     "<svg:rect> is not a kit component: import Box, Text or another component from \"zorv\"", 1, 16},
    // modules are evaluated in one step, so an await outside every function is refused
    {"app.tsx", "import { db } from 'zorv';\nconst rows = await db.query('x');\n", top_level_await, 2, 14},
    {"lib.ts", "export const f = async () => 1;\nif (f) {\n  for await (const x of [f()]) console.log(x);\n}\n", top_level_await, 3, 7},
    {"plain.js", "await 1;\n", top_level_await, 1, 1},
    {"lib.ts", "const r = { async [Symbol.asyncDispose]() {} };\nawait using held = r;\n", top_level_await, 2, 1},
};

TEST(Compile, RefusesWithMessageAndSourcePosition) {
    for (auto const& c : refusal_cases) {
        SCOPED_TRACE(c.source);
        auto result = shared_compiler().compile(c.path, c.source);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), (CompileError{c.path, c.message, c.line, c.column}));
    }
}

// Nesting deep enough to exhaust the compiler's stack (its process ends) is refused, not a
// crash, and the next file gets a fresh compiler.
TEST(Compile, RefusesNestingTooDeepForTheCompiler) {
    std::string const deep = "export const a = " + std::string(200000, '[') + std::string(200000, ']') + ";\n";
    auto starts = shared_compiler().compiler_starts();
    auto result = shared_compiler().compile("deep.ts", deep);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().message, "tallowin could not compile deep.ts: the compiler stopped");
    EXPECT_TRUE(shared_compiler().compile("after.ts", "export const b = 1;\n").has_value());
    EXPECT_EQ(shared_compiler().compiler_starts(), std::max<std::size_t>(starts, 1) + 1);
}

// A compiler that cannot be started refuses every file with the reason, and is tried
// again for the next one rather than remembered.
TEST(Compile, ACompilerThatCannotStartRefusesEachFile) {
    auto service = CompileService::start({.compiler = "/nonexistent/esbuild", .cache_folder = std::nullopt});
    for (int i = 0; i < 2; ++i) {
        auto result = service->compile("a.ts", "export const a = 1;\n");
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), (CompileError{"a.ts", "tallowin could not compile a.ts: could not start /nonexistent/esbuild: No such file or directory", 1, 1}));
    }
    EXPECT_EQ(service->transpiled(), 2u);
}

TEST(Compile, AcceptsAwaitInsideFunctions) {
    auto result = shared_compiler().compile(
        "lib.ts", "export async function f() { await 1; }\nexport const g = async () => { for await (const x of [1]) await x; };\n"
                  "export class C { async m() { await f(); } }\n");
    EXPECT_TRUE(result.has_value()) << result.error().message;
}

TEST(Compile, AcceptsKitElementsAndJsxInJavaScript) {
    for (char const* path : {"app.tsx", "lib.mjs", "view.jsx", "plain.js"}) {
        SCOPED_TRACE(path);
        auto result = shared_compiler().compile(path, "import { Box, Text } from 'zorv';\nexport const v = <Box><Text>hi</Text><ui.Card /></Box>;\n");
        ASSERT_TRUE(result.has_value()) << result.error().message;
        EXPECT_NE(result->code.find("from \"zorv/jsx-runtime\""), std::string::npos);
    }
}

struct PositionCase { std::string_view text; std::size_t offset; Position at; };
const PositionCase position_cases[] = {
    {"a\nb", 0, {1, 1}},
    {"a\nb", 2, {2, 1}},
    {"é!", 2, {1, 2}},         // é is two bytes, one UTF-16 unit
    {"é!", 1, {1, 3}},         // inside é: the end of the text
    {"😀x", 4, {1, 3}},        // an emoji counts two columns
    {"ab\r\ncd", 3, {1, 4}},   // a carriage return is an ordinary character
    {"abc", 99, {1, 4}},       // past the end: the end
};

TEST(Compile, PositionsCountLinesAndUtf16Columns) {
    for (auto const& c : position_cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(position_at(c.text, c.offset), c.at);
    }
}

TEST(Compile, DiagnosticMessagesLoseFullStopsAndFoldHelp) {
    EXPECT_EQ(diagnostic_message("Unexpected token.", "Try inserting\n   a semicolon"), "Unexpected token. Try inserting a semicolon");
    EXPECT_EQ(diagnostic_message("Wait...", ""), "Wait");
}

// The service protocol's packets: an answer reads back as written, and a packet cut short
// or with an unknown tag is refused rather than read past its end.
TEST(Compile, CompilerPacketsReadBackAndMalformedOnesAreRefused) {
    auto value = json::Value(json::Object{}
                                 .add("code", "x")
                                 .add("errors", json::Array{json::Value(nullptr), json::Value(true), json::Value(std::uint64_t{7})}));
    auto packet = esbuild::answer_packet(5, value);
    ASSERT_GE(packet.size(), 4u);
    auto body = std::string_view(packet).substr(4);
    auto read = esbuild::read_packet(body);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->id, 5u);
    EXPECT_FALSE(read->request);
    EXPECT_EQ(read->value, value);
    EXPECT_FALSE(esbuild::read_packet(body.substr(0, body.size() - 1)).has_value());
    EXPECT_FALSE(esbuild::read_packet(std::string("\x02\0\0\0\x09", 5)).has_value());
    auto request = esbuild::transform_request(3, {{"--loader=ts"}, "let a"});
    auto asked = esbuild::read_packet(std::string_view(request).substr(4));
    ASSERT_TRUE(asked.has_value());
    EXPECT_TRUE(asked->request);
    EXPECT_EQ(asked->value, json::Value(json::Object{}
                                            .add("command", "transform")
                                            .add("flags", json::Array{json::Value("--loader=ts")})
                                            .add("inputFS", false)
                                            .add("input", "let a")));
}

TEST(Compile, MalformedSourceMapsAreRefused) {
    EXPECT_EQ(decode_mappings("AAAA;;CAAC"), (std::vector<Mapping>{{0, 0, 1, 1}, {2, 1, 1, 2}}));
    EXPECT_EQ(decode_mappings("A!AA"), std::nullopt);
    EXPECT_EQ(decode_mappings("AA"), std::nullopt);  // two fields are no segment
}

TEST(Compile, LinksOfAGeneratedModule) {
    auto links = shared_compiler().links(
        "import a, { b as c } from \"./x\";\n"
        "import * as ns from \"./y\";\n"
        "export { d as e } from \"./z\";\n"
        "export * from \"./w\";\n"
        "export * as all from \"./v\";\n"
        "import { f } from \"./x\";\n"
        "export const g = 1, { h } = {};\n"
        "export default 2;\n");
    EXPECT_EQ(links.requested, (std::vector<Requested>{{"./x", {1, 27}}, {"./y", {2, 21}}, {"./z", {3, 24}},
                                                      {"./w", {4, 15}}, {"./v", {5, 22}}}));
    EXPECT_EQ(links.imported, (std::vector<Imported>{{"./z", "d", {3, 10}}, {"./x", "default", {1, 8}},
                                                    {"./x", "b", {1, 13}}, {"./x", "f", {6, 10}}}));
    EXPECT_EQ(links.exported, (std::vector<std::string>{"g", "h", "default", "e", "all"}));
    EXPECT_EQ(links.reexported_wholesale, std::vector<std::string>{"./w"});
}

// What looks like an import or export inside a string, a template, a regular expression,
// a comment or a function body is not one; the statements after them still are.
TEST(Compile, LinksReadPastStringsTemplatesRegularExpressionsAndBodies) {
    auto links = shared_compiler().links(
        "const s = \"import x from './no'\", t = `${`export ${'{'}`}` + '\\'';\n"
        "const r = /\"[/]export/g, d = 4 / 2 / 1;\n"
        "/* export const no = 1; */ // import './no'\n"
        "function f() { const export_ = 1; return `}`; }\n"
        "const m = import.meta, n = import('./lazy');\n"
        "export const { a, b: [c, , ...e], ...rest } = {}, [g = 1, { h }] = [];\n"
        "export function* gen() {}\nexport async function run() {}\nexport class K {}\n"
        "export { s as \"quoted name\", t as default };\n"
        "import { \"other name\" as o } from './q';\n");
    EXPECT_EQ(links.requested, (std::vector<Requested>{{"./q", {11, 35}}}));
    EXPECT_EQ(links.imported, (std::vector<Imported>{{"./q", "other name", {11, 10}}}));
    EXPECT_EQ(links.exported, (std::vector<std::string>{"a", "c", "e", "rest", "g", "h", "gen", "run", "K", "quoted name", "default"}));
}

// Strings and names keep their values across escapes anywhere in them.
TEST(Compile, TokensKeepTheValuesOfEscapedStringsAndNames) {
    auto tokens = js_tokens("x\\u0079z = \"a\\tb\\u{1F600}c\" + '\\'d\\x41' + \"\\uD83D\\uDE00\\n\" + ab\\u0063;\n");
    std::vector<std::pair<TokenKind, std::string>> read;
    for (auto const& t : tokens)
        if (t.kind == TokenKind::Name || t.kind == TokenKind::String)
            read.emplace_back(t.kind, t.text);
    EXPECT_EQ(read, (std::vector<std::pair<TokenKind, std::string>>{{TokenKind::Name, "xyz"},
                                                                    {TokenKind::String, "a\tb\U0001F600c"},
                                                                    {TokenKind::String, "'dA"},
                                                                    {TokenKind::String, "\U0001F600\n"},
                                                                    {TokenKind::Name, "abc"}}));
}

TEST(Compile, NamesExportedAndImportedByName) {
    auto& compiler = shared_compiler();
    EXPECT_EQ(compiler.exported_names("functions.ts", "export default function f() {}\nexport const total = 1;\nexport type T = number;\nexport interface I {}\n"),
              std::vector<std::string>{"total"});
    EXPECT_EQ(compiler.imported_names("app.tsx", "import sum, { total as t, type T } from 'apps/ledger';\nimport { other } from 'apps/x';\nexport { more } from 'apps/ledger';\n", "apps/ledger"),
              (std::vector<std::string>{"total", "more"}));
    EXPECT_TRUE(compiler.exported_names("notes.txt", "export const a = 1;").empty());
}

TEST(Compile, ASecondServiceOnTheSameCacheCompilesNothing) {
    zorv_runtime_tests::TempFolder folder;
    auto cache = folder.path() / "compiled";
    std::string const source = "export const a: number = 1;\nconst b = ;\n";
    auto first = CompileService::start({.cache_folder = cache});
    auto ok = first->compile("a.ts", "export const a: number = 1;\n");
    auto bad = first->compile("b.ts", source);
    EXPECT_EQ(first->transpiled(), 2u);
    auto second = CompileService::start({.cache_folder = cache});
    EXPECT_EQ(second->compile("a.ts", "export const a: number = 1;\n"), ok);
    EXPECT_EQ(second->compile("b.ts", source), bad);
    EXPECT_EQ(second->transpiled(), 0u);
    // A damaged cache file counts as absent: the file is compiled again.
    for (auto const& entry : std::filesystem::directory_iterator(cache))
        std::ofstream(entry.path(), std::ios::trunc) << "{\"code\": 1";
    auto third = CompileService::start({.cache_folder = cache});
    EXPECT_EQ(third->compile("a.ts", "export const a: number = 1;\n"), ok);
    EXPECT_EQ(third->transpiled(), 1u);
    // So does a file of an earlier format, which holds no links and no names.
    for (auto const& entry : std::filesystem::directory_iterator(cache))
        std::ofstream(entry.path(), std::ios::trunc) << R"({"code": "export const a = 2;\n", "mappings": []})";
    auto fourth = CompileService::start({.cache_folder = cache});
    EXPECT_EQ(fourth->compile("a.ts", "export const a: number = 1;\n"), ok);
    EXPECT_EQ(fourth->transpiled(), 1u);
}

}
