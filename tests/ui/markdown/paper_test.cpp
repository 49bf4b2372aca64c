// The print page: its skeleton and style sheet, each block's HTML, escaping, and
// well-formed HTML for xmllint.
#include "ui/markdown/paper.h"

#include "fixtures/temp_path.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace {

using zorv_ui::markdown::paper::paper_html;

// The page's body, between "<body>" and "</body>".
std::string body(std::optional<std::string_view> title, std::string_view markdown) {
    auto const page = paper_html(title, markdown);
    // Six is the length of "<body>". Searching for the closing tag from the end finds the page's
    // own one whatever the body holds.
    auto const start = page.find("<body>") + 6;
    return page.substr(start, page.rfind("</body>") - start);
}

// Cuts the sheet out of an untitled empty page, so the skeleton test can put it back and compare
// the frame alone, leaving the wording of the rules to the test after it.
std::string style_sheet() {
    auto const page = paper_html(std::nullopt, "");
    auto const start = page.find("<style>") + 7;
    return page.substr(start, page.find("</style>") - start);
}

TEST(MarkdownPaper, SkeletonAroundAnEmptyBody) {
    // Text of nothing but spaces and line ends must give an empty body, with no empty paragraph.
    auto const page = paper_html(std::nullopt, "  \n\n ");
    EXPECT_EQ(page, "<!doctype html><html><head><meta charset=\"utf-8\"><style>" + style_sheet() +
                        "</style></head><body></body></html>");
    EXPECT_EQ(body("Plan", ""), "<h1>Plan</h1>");
}

TEST(MarkdownPaper, StyleSheetInLightColours) {
    // The colours are the built-in light palette's ink, accent-ink, line, code, ink2, line2.
    EXPECT_EQ(style_sheet(),
              "body { font-family: -apple-system, 'Helvetica Neue', sans-serif; font-size: 11pt; line-height: 1.45; "
              "color: #0D0D0F; } h1 { font-size: 20pt; } h2 { font-size: 15pt; } h3 { font-size: 12.5pt; } "
              "a { color: #C23A00; } sup.note { color: #C23A00; } "
              "table { border-collapse: collapse; margin: 8px 0; width: 100%; } "
              "th, td { border: 1px solid #E5E5E1; padding: 4px 8px; text-align: left; } "
              "code, pre { font-family: Menlo, monospace; font-size: 10pt; } "
              "pre { background-color: #F5F5F2; padding: 8px; } "
              "blockquote { color: #3B3C41; border-left: 3px solid #D5D5D0; margin-left: 0; padding-left: 10px; } "
              "table.alert td { border: none; padding: 6px 12px; } "
              "table.rule td { border: none; border-top: 1px solid #E5E5E1; padding: 0; font-size: 2pt; line-height: 1; } "
              "p.alert-title { font-weight: 600; margin: 0 0 4px 0; } p.check { margin: 2px 0 2px 18px; } "
              "div.notes { color: #3B3C41; font-size: 9.5pt; } img { max-width: 100%; }");
}

// One input with the exact body expected for it. The HTML is compared byte for byte, so blocks
// follow each other without line breaks.
struct PageCase {
    char const* markdown;
    char const* html;
};

// Some results depend on the whole list or on the target. Boxes print as check paragraphs only
// when the list is a bullet list with a box on every item; a numbered or mixed list stays a list
// with the box character in front. A file picture becomes an img, while a web picture prints its
// alternative text. Left-aligned cells carry no style because the sheet already aligns left. The
// space closing the note is the one the model puts before its back link, which is not printed.
constexpr PageCase page_cases[] = {
    {"## Two", "<h2>Two</h2>"},
    {"a *b* **c** ~~d~~ <ins>e</ins> H<sub>2</sub> x<sup>2</sup> `f`",
     "<p>a <em>b</em> <strong>c</strong> <del>d</del> <u>e</u> H<sub>2</sub> x<sup>2</sup> <code>f</code></p>"},
    {"***`x`***", "<p><strong><em><code>x</code></em></strong></p>"},
    {"[a  \nb](https://x.org/?a=1&b=\"2\")", "<p><a href=\"https://x.org/?a=1&amp;b=&quot;2&quot;\">a<br>b</a></p>"},
    {"[Home](page:home)", "<p><span class=\"chip\" style=\"background-color: #FFEBE0; color: #C23A00;\">Home</span></p>"},
    {"```ts\n<a> & 'b'\n```", "<pre><code>&lt;a&gt; &amp; 'b'</code></pre>"},
    {"> q", "<blockquote><p>q</p></blockquote>"},
    {"> [!NOTE]\n> n", "<table class=\"alert\"><tr><td style=\"border-left: 4px solid #2160E8; background-color: #E4ECFD;\">"
                        "<p class=\"alert-title\" style=\"color: #2160E8;\">Note</p><p>n</p></td></tr></table>"},
    {"> [!IMPORTANT]\n> i", "<table class=\"alert\"><tr><td style=\"border-left: 4px solid #FF4F00; background-color: #FFEBE0;\">"
                             "<p class=\"alert-title\" style=\"color: #C23A00;\">Important</p><p>i</p></td></tr></table>"},
    {"| a | b | c |\n|:-:|--:|:--|\n| 1 | 2 | 3 |",
     "<table><thead><tr><th style=\"text-align: center;\">a</th><th style=\"text-align: right;\">b</th><th>c</th></tr></thead>"
     "<tbody><tr><td style=\"text-align: center;\">1</td><td style=\"text-align: right;\">2</td><td>3</td></tr></tbody></table>"},
    {"| a |\n|---|", "<table><thead><tr><th>a</th></tr></thead><tbody></tbody></table>"},
    {"---", "<table class=\"rule\"><tr><td>&nbsp;</td></tr></table>"},
    {"![a \"b\"](file:///tmp/a&b.png)", "<p><img src=\"file:///tmp/a&amp;b.png\" alt=\"a &quot;b&quot;\"></p>"},
    {"![logo](https://x.org/a.png)", "<p>logo</p>"},
    {"<a id=x></a>", ""},
    {"- [x] a\n- [ ] b", "<p class=\"check\">\u2611 a</p><p class=\"check\">\u2610 b</p>"},
    {"- [x] a\n\n  more", "<p class=\"check\">\u2611 a</p><p>more</p>"},
    {"1. [x] a", "<ol><li>\u2611 a</li></ol>"},
    {"- [x] a\n- b", "<ul><li>\u2611 a</li><li>b</li></ul>"},
    {"5. x", "<ol start=\"5\"><li>x</li></ol>"},
    {"- > q", "<ul><li><blockquote><p>q</p></blockquote></li></ul>"},
    {"t[^a]\n\n[^a]: note *n*", "<p>t<sup class=\"note\">1</sup></p><table class=\"rule\"><tr><td>&nbsp;</td></tr></table>"
                                  "<div class=\"notes\"><ol><li>note <em>n</em> </li></ol></div>"},
    // an indented code block at the start stays code
    {"    code\n", "<pre><code>code</code></pre>"},
};

TEST(MarkdownPaper, BlockTemplates) {
    // No title is passed, so the body holds the block's HTML and nothing else. The same table also
    // feeds the xmllint test below, so an entry added here becomes part of that page.
    for (auto const& c : page_cases) {
        SCOPED_TRACE(c.markdown);
        EXPECT_EQ(body(std::nullopt, c.markdown), c.html);
    }
}

// Only web, mail and in-page targets become links; any other target, scripts above all
// and however their scheme is spelled, prints as its text.
TEST(MarkdownPaper, OnlyWebMailAndPageTargetsAreLinks) {
    // The decision has to be made on the target as the parser decodes it: "&#106;" is "j" and
    // "&#58;" is ":", so both entity forms spell the same script scheme. The scheme is matched in
    // any case, yet the href keeps "HTTPS" as written. Relative and file targets lose their link
    // too. Only the link goes: marks inside it, like the strong "a", are still printed.
    constexpr PageCase cases[] = {
        {"[a](http://x.org) [b](HTTPS://x.org) [c](mailto:a@x.org) [d](#top)",
         "<p><a href=\"http://x.org\">a</a> <a href=\"HTTPS://x.org\">b</a> <a href=\"mailto:a@x.org\">c</a> "
         "<a href=\"#top\">d</a></p>"},
        {"www.x.org and ann@x.org", "<p><a href=\"http://www.x.org\">www.x.org</a> and <a href=\"mailto:ann@x.org\">ann@x.org</a></p>"},
        {"[a](javascript:alert(1))", "<p>a</p>"},
        {"[a](JavaScript:alert(1))", "<p>a</p>"},
        {"[a](&#106;avascript:alert(1))", "<p>a</p>"},
        {"[a](&#x6A;&#x61;vascript&#58;alert(1))", "<p>a</p>"},
        {"[a](<java\tscript:alert(1)>)", "<p>a</p>"},
        {"[a](data:text/html;base64,PHNjcmlwdD4=)", "<p>a</p>"},
        {"[a](vbscript:msgbox)", "<p>a</p>"},
        {"<javascript:alert(1)>", "<p>javascript:alert(1)</p>"},
        {"[a](docs/a.md) [b](file:///etc/passwd)", "<p>a b</p>"},
        {"[**a**](data:x)", "<p><strong>a</strong></p>"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.markdown);
        EXPECT_EQ(body(std::nullopt, c.markdown), c.html);
    }
}

// However deep the text nests, the page is written: levels past the deepest the model
// keeps join the deepest one.
TEST(MarkdownPaper, DeepNestingPrints) {
    for (std::string_view unit : {">", "- "}) {
        SCOPED_TRACE(unit);
        std::string text;
        // A million levels would exhaust the stack of any parser or writer that recursed once for
        // each.
        for (int i = 0; i < 1'000'000; ++i)
            text += unit;
        text += "deep";
        auto const page = body(std::nullopt, text);
        EXPECT_NE(page.find("deep"), std::string::npos);
        // The limit shows that levels were really dropped. A quote costs 25 bytes of tags, so a
        // million of them would need 25 MB, while 130 levels, the most the parse test allows, take
        // 3,250.
        EXPECT_LT(page.size(), 10'000u);
    }
}

TEST(MarkdownPaper, TitleUnlessTheTextHasItsOwnTopHeading) {
    // A level-one heading at the top replaces the title, and blank lines before it make no
    // difference. The level decides and not the words: "## Plan" repeats the title's text, yet the
    // title is still printed above it.
    EXPECT_EQ(body("Plan", "# Plan\nx"), "<h1>Plan</h1><p>x</p>");
    EXPECT_EQ(body("Plan", "\n\n# Plan"), "<h1>Plan</h1>");
    EXPECT_EQ(body("Plan", "## Plan"), "<h1>Plan</h1><h2>Plan</h2>");
    EXPECT_EQ(body("a < b & \"c\"", ""), "<h1>a &lt; b &amp; &quot;c&quot;</h1>");
    EXPECT_EQ(body(std::nullopt, "## Plan"), "<h2>Plan</h2>");
}

// Every page, of each block kind and of awkward text, is HTML that libxml2 reads cleanly.
TEST(MarkdownPaper, PagesPassXmllint) {
    std::string markdown = "# T <&>\n\n";
    // The blank line after each case starts a new block. Neighbouring lists can still merge into
    // one, which does no harm here because only the validity of the page is checked, not its exact
    // HTML.
    for (auto const& c : page_cases)
        markdown += std::string(c.markdown) + "\n\n";
    markdown += "<div>raw</div> <b>x</b> a > b < c \"q\"\n";
    auto const file = zorv_test::temp_path("paper.html");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // xmllint opens the file.
    std::ofstream(file) << paper_html("Title & <more>", markdown);
    // xmllint reports problems on its error stream, while the pipe carries standard output only,
    // so the two are merged.
    auto const command = "xmllint --html --noout " + file + " 2>&1";
    // The deleter closes the pipe if the test leaves before the explicit close at the end.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string complaints;
    char buffer[512];
    // Reads up to 511 bytes at a time until the command closes its output, so all complaints are
    // collected before its status is asked for.
    while (std::fgets(buffer, sizeof buffer, pipe.get()))
        complaints += buffer;
    EXPECT_EQ(complaints, "");
    // Releasing the pointer first keeps the deleter from closing the pipe a second time. The
    // status is zero only if the command ran and exited with zero, so a machine without xmllint
    // fails here instead of passing silently.
    EXPECT_EQ(pclose(pipe.release()), 0);
}

}
