#include "core/links.h"
#include "core/pages/link.h"
#include "core/pages/link_json.h"
#include "core/white_space.h"

#include "core/python_json.h"

#include <gtest/gtest.h>

using namespace zorv_core;
using namespace zorv_core::pages;

namespace {

Params params(std::string_view object) { return *json::parse(object).value().object(); }

}

TEST(PageLink, WritesItsTextForm) {
    struct Case { PageLink link; std::string_view text; };
    Case const cases[] = {
        {{"tracker", "issue", params(R"({"id": 42, "tab": "open items"})")}, "zorv:tracker/issue?id=42&tab=open%20items"},
        {{"tracker", std::nullopt, params(R"({"id": 42})")}, "zorv:tracker"},  // no page: no parameters
        {{"tracker", "issues", {}}, "zorv:tracker/issues"},
        // Strings are encoded byte by byte in upper-case hex; other values are compact JSON.
        {{"a", "p", params(R"({"s": "a/b c-._~é", "n": -1.5, "b": true, "o": {"k": [1]}, "z": null})")},
         "zorv:a/p?s=a%2Fb%20c-._~%C3%A9&n=-1.5&b=true&o={\"k\":[1]}&z=null"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.link.text(), c.text);
    }
}

TEST(PageLink, JsonLeavesOutWhatIsAbsent) {
    PageLink const full{"tracker", "issue", params(R"({"id": 42})")};
    PageLink const bare{"tracker", std::nullopt, {}};
    EXPECT_EQ(json::compact(to_json(full)), R"({"app":"tracker","page":"issue","params":{"id":42}})");
    EXPECT_EQ(json::compact(to_json(bare)), R"({"app":"tracker"})");
    EXPECT_EQ(json::read_text(R"({"app":"tracker","page":"issue","params":{"id":42}})", read_page_link).value(), full);
    EXPECT_EQ(json::read_text(R"({"extra":1,"app":"tracker","page":null})", read_page_link).value(), bare);
    EXPECT_EQ(json::read_text(R"({"page":"issue"})", read_page_link).error().to_string(), "missing field `app` at line 1 column 16");
    EXPECT_TRUE(zorv_test::python_rewrites_same({json::compact(to_json(full)), json::compact(to_json(bare))}, "links"));
}

TEST(PageLink, FindsLinksInMarkdown) {
    struct Case { std::string_view text; std::vector<FoundLink> links; std::string_view without; };
    Case const cases[] = {
        {"See [ Issue 42 ](zorv:tracker/issue?id=42) now.", {{"zorv:tracker/issue?id=42", "Issue 42"}}, "See  Issue 42  now."},
        {"[a [b](zorv:x) and [c](zorv:y/z)", {{"zorv:x", "b"}, {"zorv:y/z", "c"}}, "[a b and c"},
        // A closing bracket between the nearest opening one and the target: not a link.
        {"[a] b](zorv:x) [c](zorv:y)", {{"zorv:y", "c"}}, "[a] b](zorv:x) c"},
        {"no [opening](https://x) b](zorv:x)", {}, "no [opening](https://x) b](zorv:x)"},
        // No ")" after "](zorv:" ends the search.
        {"[a](zorv:x [b](zorv:y)", {{"zorv:x [b](zorv:y", "a"}}, "a"},
        {"[a](zorv:x", {}, "[a](zorv:x"},
        // The opening bracket of a link is not looked for inside the link before it.
        {"[t](zorv:a[b) c](zorv:d)", {{"zorv:a[b", "t"}}, "t c](zorv:d)"},
        // Matches that are no links, sharing one ")" or each with its own, before a link.
        {"x](zorv:a y](zorv:b) [c](zorv:d)", {{"zorv:d", "c"}}, "x](zorv:a y](zorv:b) c"},
        {"](zorv:a) ](zorv:b) [c](zorv:d)", {{"zorv:d", "c"}}, "](zorv:a) ](zorv:b) c"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(page_links_in(c.text), c.links);
        EXPECT_EQ(without_page_links(c.text), c.without);
    }
}

// However many matches fail before it, each ")" is looked for once.
TEST(PageLink, FindsALinkAfterManyMatchesThatAreNone) {
    std::string text;
    for (int i = 0; i < 50'000; ++i)
        text += "](zorv:x";
    text += "[t](zorv:y)";
    EXPECT_EQ(page_links_in(text), (std::vector<FoundLink>{{"zorv:y", "t"}}));
    EXPECT_EQ(without_page_links(text), text.substr(0, text.size() - 11) + "t");
}

TEST(PageLink, DecodesPercentEscapesAndPlus) {
    struct Case { std::string_view text; std::string_view decoded; };
    Case const cases[] = {
        {"open+items%2Fnow", "open items/now"},
        {"%c3%A9", "é"},
        {"100%zz", "100%zz"},  // not two hex digits
        {"50%", "50%"},
        {"5%2", "5%2"},
        {"%C3", "\xEF\xBF\xBD"},  // an invalid sequence becomes U+FFFD
        {"%2B", "+"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(decoded(c.text), c.decoded);
    }
}

TEST(WebAddress, OpensOnlyHttpAndHttpsAddresses) {
    EXPECT_EQ(links::web_address("  HTTPS://Example.COM/Path?q=1 \n").value(), "HTTPS://Example.COM/Path?q=1");
    EXPECT_EQ(links::web_address("http://a").value(), "http://a");
    EXPECT_EQ(links::web_address("\xE3\x80\x80https://a.b\xE2\x80\xA8").value(), "https://a.b");  // Unicode spaces trimmed
    std::string_view const refused[] = {
        "https://",
        "https:///path",        // empty host part
        "https://?q",
        "https://@evil.example",
        "ftp://example.com",
        "javascript:alert(1)",
        "file:///etc/passwd",
        "https://exa mple.com",
        "https://a.b/\tc",
        "https://a.b/\xC2\xA0x",     // a no-break space inside
        "https://a.b/\x7f",
        "https://a.b/\xC2\x85x",     // U+0085, a control character
        "https://a.b/\xFF",          // not UTF-8
        "",
    };
    for (auto text : refused) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(links::web_address(text));
    }
    EXPECT_EQ(links::web_address(" ftp://x\"y ").error(),
              "openLink opens only http and https addresses, such as \"https://example.com\", not \"ftp://x\\\"y\"");
}

TEST(WhiteSpace, TrimsUnicodeWhiteSpaceAtBothEnds) {
    EXPECT_EQ(white_space::trimmed("\t \xC2\xA0x y\xE2\x80\x83\r\n"), "x y");
    EXPECT_EQ(white_space::trimmed(" \xFF "), "\xFF");
    EXPECT_EQ(white_space::trimmed("   "), "");
}
