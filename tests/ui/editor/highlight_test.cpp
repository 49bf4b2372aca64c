// Highlighter runs per language, written as the covered text and its class.
#include "ui/editor/highlight/highlight.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

namespace hl = zorv_ui::editor::highlight;
using T = hl::Token;

// The table is indexed by the token's numeric value, so its order must match the enum's
// declaration. A token added in the middle of the enum needs its name at the same place here.
char const* name(T t) {
    static char const* names[] = {"kw", "str", "const", "comment", "type", "fn", "tag", "key", "heading", "em", "strong", "code", "link"};
    return names[static_cast<int>(t)];
}

// "text:class" for every run, joined by spaces.
std::string runs(std::string_view language, std::string_view code) {
    std::ostringstream out;
    // Text that no run covers is left out, so "fn main()" gives "fn:kw main:fn" without the
    // parentheses. `tellp` is 0 until something is written, which keeps a space from leading the
    // result.
    for (auto const& r : hl::highlight(language, code))
        out << (out.tellp() ? " " : "") << code.substr(r.start, r.end - r.start) << ":" << name(r.token);
    return out.str();
}

// Several rows pin down where a run ends or what decides its class. A plain quoted string left
// open stops at the line's end, while triple quotes and Go's backquotes run across lines. In js a
// capitalised name is a function before "(" and a type otherwise. SQL keywords match in either
// case. Language names are trimmed and matched without regard to case.
TEST(EditorHighlight, RunsPerLanguage) {
    struct Row {
        char const* language;
        char const* code;
        char const* runs;
    } const rows[] = {
        {"rust", "fn main() { let s = 1; }", "fn:kw main:fn let:kw 1:const"},
        {"RUST ", "fn", "fn:kw"},
        {"\u3000rust\u00A0", "fn", "fn:kw"},  // white space beyond ASCII is trimmed too
        {"rust", R"(x = "a\"b" + c)", R"("a\"b":str)"},
        {"python", "# note\nx", "# note:comment"},
        {"python", "\"\"\"a\nb\"\"\" \"c\nd", "\"\"\"a\nb\"\"\":str \"c:str"},
        {"json", R"({"name": "Ada", "n": 3, "t": true})", R"("name":key "Ada":str "n":key 3:const "t":key true:const)"},
        {"sql", "SELECT a from t", "SELECT:kw from:kw"},
        {"js", "If(x)", "If:fn"},
        {"js", "If x", "If:type"},
        {"js", "x = y // c", "// c:comment"},
        {"js", "go https://x.org", "//x.org:comment"},
        {"yaml", "key: value", "key:key"},
        {"toml", "[server]\n [x]", "[server]:type"},
        {"css", "body { color: #fff; }", "body:type color:key #fff:const"},
        {"scss", "a { color: #fff; }", "color:key"},
        {"sh", "echo $HOME", "echo:kw $HOME:key"},
        {"html", "</div>", "</div:tag >:tag"},
        {"html", "<a data-id=\"7\">x</a>", "<a:tag data-id:key \"7\":str >:tag </a:tag >:tag"},
        {"markdown", "```js\nlet x\n```\n- item\n1) one", "```js:code let x:code ```:code -:kw 1):kw"},
        {"md", "# Title\n**b** *e* `c` [l](u)", "# Title:heading **b**:strong *e*:em `c`:code [l](u):link"},
        {"md", "a **b", "**:em"},
        {"md", "\u00A0- item\n\u3000# Title", "-:kw \u3000# Title:heading"},
        {"md", "[a](b) [c](d)", "[a](b):link [c](d):link"},
        {"md", "[x] y [l](u) [m]", "[x] y [l](u):link"},
        {"md", "[a](b [c](d", ""},
        {"c", "x /* open", "/* open:comment"},
        {"kotlin", "@Test fun", "@Test:kw fun:kw"},
        {"go", "`a\nb`", "`a\nb`:str"},
    };
    for (auto const& r : rows)
        EXPECT_EQ(runs(r.language, r.code), r.runs) << r.language << ": " << r.code;
    // An unknown or empty language gives no runs at all, even for code with an obvious keyword and
    // comment.
    for (auto none : {"plain", "", "text", "markdwn"})
        EXPECT_TRUE(hl::highlight(none, "fn x() // y").empty()) << none;
}

// Brackets that open no link, however many on one line, are passed over in one scan.
TEST(EditorHighlight, MarkdownBracketsOnALongLine) {
    // Starting a new search at each bracket would take about 50,000 * 50,000 / 2 = 1.25 billion
    // steps, so a slow scan shows up here as a test that hardly ends.
    std::string const opened(50'000, '[');
    EXPECT_EQ(runs("md", opened), "");
    EXPECT_EQ(runs("md", opened + "](u)"), opened + "](u):link");
    std::string unclosed;
    for (int i = 0; i < 20'000; ++i)
        unclosed += "[a](";
    EXPECT_EQ(runs("md", unclosed), "");
    // A single closing parenthesis turns the whole line into one link that starts at the first
    // bracket.
    EXPECT_EQ(runs("md", unclosed + ")"), unclosed + "):link");
}

}
