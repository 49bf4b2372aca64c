// In-document link targets and the emoji table.
#include "ui/markdown/emoji.h"
#include "ui/markdown/links.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

namespace emoji = zorv_ui::markdown::emoji;
namespace links = zorv_ui::markdown::links;

TEST(MarkdownLinks, FragmentIsDecodedAndLowerCasedNotSlugged) {
    struct Case {
        char const* target;
        std::optional<std::string> key;
    };
    // Percent pairs are decoded to bytes and then read as UTF-8, so %C3%A9 becomes one letter,
    // while a "%" without two hex digits stays. The space in "my title" is kept, where a slug
    // would have a hyphen. A target that does not begin with "#" after trimming has no key.
    Case const cases[] = {
        {"  #Setup-1 ", "setup-1"},
        {"#%C3%A9t%C3%A9", "été"},
        {"#100%", "100%"},
        {"#My%20Title", "my title"},
        {"#%FFx", "\uFFFDx"},  // an invalid byte is replaced
        {"setup", std::nullopt},
        {"https://x.org/#a", std::nullopt},
        {"#", ""},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(links::fragment(c.target), c.key);
    }
}

TEST(MarkdownLinks, AutolinksAreSortedWithTheirRanges) {
    // Mail addresses stand on both sides of a web address, so results gathered kind by kind would
    // come out of order. Ends are exclusive: the web address starts at 12, has 15 bytes and ends
    // at 27, leaving out the "?".
    std::string const text = "b@x.org and https://y.org/p?, c@z.io";
    auto const found = links::autolinks(text);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0], (links::Autolink{0, 7, "mailto:b@x.org"}));
    EXPECT_EQ(found[1], (links::Autolink{12, 27, "https://y.org/p"}));
    EXPECT_EQ(found[2], (links::Autolink{30, 36, "mailto:c@z.io"}));
}

// The end of an address loses punctuation, the ")" that no "(" opened and an entity, in
// any mix, and keeps the brackets that pair up, however long the run.
TEST(MarkdownLinks, AnAddressEndIsTrimmedOfWhatClosesNothing) {
    struct Case {
        std::string text;
        std::string address;
    };
    // Trimming works from the end and stops at the first character that belongs. In "x).;)?" the
    // "?" goes, then the unopened ")", but the ";" ends no entity and so protects the ")." before
    // it. With "((x" and five closers, the "!" and three closers go, leaving two pairs. The runs
    // of 40,000 would expose trimming that counts all brackets again for every one dropped; in the
    // last text the final "(" stops it at once.
    Case const cases[] = {
        {"(see https://a.example/x)", "https://a.example/x"},
        {"https://a.example/f(x))).", "https://a.example/f(x)"},
        {"https://a.example/((x))", "https://a.example/((x))"},
        {"https://a.example/a_(b)_c).", "https://a.example/a_(b)_c"},
        {"https://a.example/x).;)?", "https://a.example/x).;"},
        {"https://a.example/x&amp;)", "https://a.example/x"},
        {"https://a.example/x)&amp;", "https://a.example/x"},
        {"https://a.example/((x" + std::string(5, ')') + "!", "https://a.example/((x))"},
        {"see https://a.example/" + std::string(40'000, ')'), "https://a.example/"},
        {"see https://a.example/(" + std::string(40'000, ')') + "(", "https://a.example/(" + std::string(40'000, ')') + "("},
    };
    for (auto const& c : cases) {
        // Shortened because two of the texts are over 40,000 bytes long.
        SCOPED_TRACE(c.text.substr(0, 40));
        auto const found = links::autolinks(c.text);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(c.text.substr(found[0].start, found[0].end - found[0].start), c.address);
        EXPECT_EQ(found[0].target, c.address);
    }
}

TEST(MarkdownEmoji, TableIsGitHubsAliasList) {
    auto const table = emoji::shortcodes();
    // Asserted before front() and back(), which need a table that is not empty.
    ASSERT_EQ(table.size(), 1913u);
    EXPECT_EQ(table.front().name, "+1");
    EXPECT_EQ(table.back().name, "zzz");
    // The order is by bytes, which puts "+1" before "-1" and both before digits and letters.
    EXPECT_TRUE(std::is_sorted(table.begin(), table.end(), [](auto const& a, auto const& b) { return a.name < b.name; }));
    std::set<std::string_view> distinct;
    for (auto const& s : table)
        distinct.insert(s.emoji);
    // Fewer than the names because aliases share an emoji, as "+1" and "thumbsup" do.
    EXPECT_EQ(distinct.size(), 1870u);
    std::pair<char const*, char const*> const rows[] = {
        {"-1", "👎"}, {"100", "💯"}, {"smile", "😄"}, {"tada", "🎉"}, {"rocket", "🚀"},
        {"white_check_mark", "✅"}, {"warning", "⚠️"}, {"x", "❌"}, {"zzz", "💤"},
        {"thumbsup", "👍"}, {"satisfied", "😆"}, {"shit", "💩"}, {"heart", "❤️"},
        {"shaking_face", "🫨"}, {"pink_heart", "🩷"}, {"lime", ""}, {"octocat", ""},
    };
    for (auto const& [name, expected] : rows) {
        SCOPED_TRACE(name);
        EXPECT_EQ(emoji::lookup(name), expected);
    }
}

TEST(MarkdownEmoji, TextWithoutShortcodesIsNotCopied) {
    std::string storage;
    std::string_view const text = "no codes: here";
    // Comparing pointers shows that the result is a view of the input; comparing the text could
    // not tell it from a copy. The colon in it must not count as a shortcode.
    EXPECT_EQ(emoji::with_emoji(text, storage).data(), text.data());
    // The two colons in the middle belong to different codes: one closes the first, the other
    // opens the second.
    EXPECT_EQ(emoji::with_emoji(":a::b:"), "🅰️🅱️");
}

}
