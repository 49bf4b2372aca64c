// Page and mention link forms and the inline marks the presentation shows.
#include "dump.h"
#include "fixtures/command_output.h"

#include "ui/editor/inlines/chips.h"
#include "ui/editor/inlines/fill.h"
#include "ui/editor/markdown/present.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace {

namespace inlines = zorv_ui::editor::inlines;
namespace view = zorv_ui::editor::view;
using zorv_core::json::Value;

// Sends the text through a whole page link and gives back the value read from it. Escaping comes
// first so that a character such as "+" reaches the value as itself.
Value param(std::string const& text) {
    auto link = inlines::chip_link("page:P?v=" + inlines::escape(text));
    EXPECT_TRUE(link);
    return std::get<view::PageLink>(*link).params.members.at(0).value;
}

TEST(EditorChips, ParameterValues) {
    // A text is read as a number only if that number would be written as the same text. "012"
    // would come back as "12", so it stays a string and the link keeps its spelling.
    EXPECT_EQ(param("12"), Value(std::int64_t{12}));
    // 2^63 and 2^70 are doubles written exactly, but their shortest writing is another text.
    for (auto text : {"012", "+5", "1e3", "1.50", "x", "9223372036854775808", "1180591620717411303424"})
        EXPECT_EQ(param(text), Value(std::string(text))) << text;
    EXPECT_EQ(param("1.5"), Value(1.5));
    EXPECT_EQ(param("100000000000000000000"), Value(1e20));
    // 9223372036854775808 is one more than a signed 64-bit integer holds; kept as text, it is
    // written back digit for digit.
    auto const big = inlines::chip_link("page:a?n=9223372036854775808");
    ASSERT_TRUE(big);
    EXPECT_EQ(inlines::page_href(std::get<view::PageLink>(*big)), "page:a?n=9223372036854775808");
    // -0.0 == 0.0 is true, so only signbit shows that the sign was kept.
    auto const minus_zero = std::get<double>(param("-0").data);
    EXPECT_TRUE(minus_zero == 0.0 && std::signbit(minus_zero));
}

TEST(EditorChips, LinkForms) {
    EXPECT_FALSE(inlines::chip_link("page:"));
    EXPECT_FALSE(inlines::chip_link("mention:"));
    EXPECT_EQ(inlines::chip_link("mention:t%207"), view::Link(view::MentionLink{"t 7"}));
    // The empty piece between the two "&" is dropped, "b" without "=" gets an empty text, and the
    // second "a" replaces the value 1 in place. "%26" is decoded after the split at "&", so it
    // stays inside the value.
    auto const link = std::get<view::PageLink>(*inlines::chip_link("page:My%20Page?a=1&&b&a=x%26y"));
    EXPECT_EQ(link.page, "My Page");
    ASSERT_EQ(link.params.members.size(), 2u);
    EXPECT_EQ(link.params.members[0].key, "a");  // a later duplicate keeps the first place
    EXPECT_EQ(link.params.members[0].value, Value("x&y"));
    EXPECT_EQ(link.params.members[1].value, Value(""));
    view::PageLink written{"Home page", {}};
    written.params.add("id", 7).add("q", "a b").add("on", true);
    EXPECT_EQ(inlines::page_href(written), "page:Home%20page?id=7&q=a%20b&on=true");
    // Hex digits count in either case, while "%zz" and a lone "%" stay as written.
    EXPECT_EQ(inlines::unescape("%41%4a%zz%"), "AJ%zz%");
    // The byte FF can't occur in UTF-8, so it becomes U+FFFD, the replacement character.
    EXPECT_EQ(inlines::unescape("%FF"), "\xEF\xBF\xBD");
}

std::string shown(std::string_view source, inlines::Labels const& labels = {}) {
    return editor_test::dump(zorv_ui::editor::markdown::present_writing(source, labels).blocks);
}

TEST(EditorChips, ChipsShowTheLookupsLabel) {
    inlines::Labels const labels = [](view::Link const& l, std::string_view written) -> std::optional<std::string> {
        if (std::holds_alternative<view::PageLink>(l) && written == "Old")
            return "New";
        return std::nullopt;
    };
    // The chip's text has a thin space of three bytes on each side, so "New" takes nine shown
    // bytes, 4..13, for the sixteen source bytes 4..20.
    EXPECT_EQ(shown("see [Old](page:Home) x", labels),
              "paragraph whole 0..22 content 0..22\n  text \"see \xE2\x80\x89New\xE2\x80\x89 x\"\n"
              "  segments 0..4:0..4 4..13=4..20 13..15:20..22\n  styles 0..4 plain 4..13 page(Home) 13..15 plain\n  spans 4..20\n");
}

}

namespace {

// python3's urllib.parse.quote with nothing kept safe escapes exactly the same bytes.
TEST(EditorChips, EscapeAgreesWithPythonQuote) {
    std::vector<std::string> const texts = {"a b", "Design team/7", "ü€🙂", "-._~!*'();:@&=+$,/?#[]%", "\t\n\x01\x7f"};
    for (auto const& t : texts) {
        std::string hex;
        // The text goes to Python as hex digits, so its quotes, "$" and control bytes never meet
        // the shell. The unsigned type keeps a byte from 80 up at two digits, which with the
        // ending zero fill the buffer.
        for (unsigned char c : t) {
            char buffer[3];
            std::snprintf(buffer, sizeof buffer, "%02x", c);
            hex += buffer;
        }
        auto const command = std::string(ZORV_PYTHON3) + " -c \"import sys,urllib.parse as u; sys.stdout.write(u.quote(bytes.fromhex('" +
                             hex + "'), safe=''))\"";
        auto const out = zorv_test::command_output(command);
        EXPECT_EQ(inlines::escape(t), out) << t;
        EXPECT_EQ(inlines::unescape(out), t);
    }
}

}

namespace {

// The tag may stand in any white space; only ASCII letters change case.
TEST(EditorInlines, LineBreakTagsTrimAnyWhiteSpace) {
    for (auto html : {"<br>", " <BR/>\n", "\u00A0<br />\u3000", "\t<Br>\r\n"})
        EXPECT_TRUE(inlines::is_a_line_break(html)) << html;
    // White space is trimmed around the tag but not accepted everywhere within it: "<br />" passes
    // and "<br >" doesn't.
    for (auto html : {"", " ", "<br >", "<b r>", "<br>x", "<\u0130r>"})
        EXPECT_FALSE(inlines::is_a_line_break(html)) << html;
}

}
