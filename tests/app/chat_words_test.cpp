/*
 * Checks the wording chat shows for an agent's tool calls and replies, and how the @-mentions a
 * person types are found, offered and explained to the agent. Most tests run a table of inputs
 * through one function and print the input that failed. The mention tests share groceries(), whose
 * four targets come in a fixed order, each app before its pages, and index into it. Limits and
 * letter rules are tested with text past ASCII, because they hold for characters and not for
 * bytes. The Unicode test reads its expected values from a fixture table.
 */
#include "app/chat/pointing.h"
#include "app/chat/words.h"
#include "core/utf8.h"
#include "core/white_space.h"

#include "fixtures/folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

namespace words = zorv_mac::model::chat::words;
namespace pointing = zorv_mac::model::chat::pointing;
using zorv_core::agent::ShellCommand;
using zorv_core::agent::ToolKind;

// Neighbouring rules are set against each other: themes/dusk.json and tracker/app.json share an
// ending but not a subject, and app.tsx is told apart from list.tsx. Matching respects case, so
// App.TSX falls back to "a file", as do an empty path and one without an ending.
TEST(ChatWords, SubjectsNameWhatAFileIs) {
    struct Case {
        char const* path;
        char const* subject;
    };
    for (auto const& c : {Case{"notes/.zorv/kit.d.ts", "how tallowin apps work"}, Case{"themes/dusk.json", "the space's look"},
                          Case{"themes/read.md", "a file"}, Case{"tracker/app.tsx", "the screen"},
                          Case{"tracker/list.tsx", "part of the screen"}, Case{"tracker/logic.ts", "the app's logic"},
                          Case{"tracker/schema.ts", "the data"}, Case{"tracker/app.json", "the app's name and look"},
                          Case{"CLAUDE.md", "how tallowin apps work"}, Case{"ab", "a file"}, Case{"", "a file"},
                          Case{"App.TSX", "a file"}})
        EXPECT_EQ(words::subject(c.path), c.subject) << c.path;
}

TEST(ChatWords, StepsAndShownFiles) {
    // With no file to name, the step speaks of the app as a whole.
    auto read = words::step(ToolKind::Read, {});
    ASSERT_TRUE(read);
    EXPECT_EQ(read->running, "Looking over the app");
    EXPECT_EQ(read->done, "Looked over the app");
    // Running a command yields no step, even when a file comes with it; a search yields a step
    // that lists no files.
    EXPECT_FALSE(words::step(ToolKind::Execute, {"a.ts"}));
    EXPECT_TRUE(words::step(ToolKind::Search, {"a/app.tsx"})->files.empty());
    // Folders are dropped before duplicates are, so a/app.tsx and b/app.tsx become one app.tsx,
    // and the order of first appearance stays.
    EXPECT_EQ(words::shown_files(ToolKind::Edit, {"a/app.tsx", "b/app.tsx", "a/schema.ts"}),
              (std::vector<std::string>{"app.tsx", "schema.ts"}));
    auto edit = words::step(ToolKind::Edit, {"t/schema.ts"});
    EXPECT_EQ(edit->running, "Changing the data");
    EXPECT_EQ(edit->done, "Changed the data");
}

TEST(ChatWords, QuestionsCondenseThePurposeOfACommand) {
    auto asked = words::question(ToolKind::Execute, {}, ShellCommand{"npm test", "  run\n   tests  "});
    EXPECT_EQ(asked.text, "Run a command on this computer?");
    EXPECT_EQ(asked.purpose, "run tests");
    EXPECT_EQ(asked.command, "npm test");
    // A purpose of nothing but white space counts as no purpose, not as an empty one.
    EXPECT_FALSE(words::question(ToolKind::Execute, {}, ShellCommand{"ls", " \n "}).purpose);
    // A command passed along with a Read is ignored: the question names the file access and
    // carries no command.
    auto read = words::question(ToolKind::Read, {}, ShellCommand{"ls", "x"});
    EXPECT_EQ(read.text, "Read a file?");
    EXPECT_FALSE(read.command);
    EXPECT_EQ(words::question(ToolKind::Think, {}, std::nullopt).text, "Go ahead with the next step?");
}

TEST(ChatWords, ShortenedKeepsAtMostTheLimit) {
    std::string hundred(100, 'a');
    EXPECT_EQ(words::shortened(hundred, 100), hundred);
    // 98 letters and " bc" make 101 characters. One of the 100 goes to the ellipsis, so 99 are
    // kept, and the space at the end of those is dropped: 98 letters and the ellipsis remain.
    auto long_text = std::string(98, 'a') + " bc";
    EXPECT_EQ(words::shortened(long_text, 100), std::string(98, 'a') + "\u2026");
    // Each of these letters takes two bytes, so a byte limit of 2 would leave no room for the
    // ellipsis.
    EXPECT_EQ(words::shortened("\u00e9\u00e9\u00e9", 2), "\u00e9\u2026");
    // What is kept of a text that begins with white space loses it too when nothing follows.
    EXPECT_EQ(words::shortened("  \u3000 long after the spaces", 4), "\u2026");
    // The first four characters are " a  ". White space before the cut goes, while the leading
    // space stays because a letter follows it.
    EXPECT_EQ(words::shortened(" a  long", 5), " a\u2026");
}

TEST(ChatWords, Summaries) {
    struct Case {
        char const* reply;
        std::optional<std::string> summary;
    };
    // A summary is the first sentence of the first line that says something: fenced code,
    // headings, quotes, rules and lines ending in a colon are passed over. A full stop ends a
    // sentence when white space follows, so "3.5" and "12.x" stay whole, while the CJK marks need
    // no space after them. Closing quotes and brackets after the end mark belong to the sentence.
    for (auto const& c : {
             Case{"Here is what I did:\nI made a **tracker** app. It lists issues.", "I made a tracker app."},
             Case{"```\ncode\n```", std::nullopt},
             Case{"See [the list](zorv:tracker/list) now", "See the list now"},
             Case{"Version 3.5 is out", "Version 3.5 is out"},
             Case{"# Title\n> quote\n- Done (really!) next", "Done (really!)"},
             Case{"12. Second step. More", "Second step."},
             Case{"12.x", "12.x"},
             Case{"\u4F5C\u6210\u3057\u307E\u3057\u305F\u3002\u6B21\u306F", "\u4F5C\u6210\u3057\u307E\u3057\u305F\u3002"},
             Case{"\u300C\u3067\u304D\u305F\uFF01\u300D\u3068", "\u300C\u3067\u304D\u305F\uFF01\u300D"},
             Case{"He said \"done.\" Then", "He said \"done.\""},
             Case{"\u8868\uFF1A\n---\n\u2192", std::nullopt},
             Case{"~~~\nx\n~~~\nAfter the fence.\r\n", "After the fence."},
         })
        EXPECT_EQ(words::summary(c.reply), c.summary) << c.reply;
}

// Case mappings, white space and letters against python3's str methods.
TEST(ChatWords, UnicodeRulesAgreeWithPython) {
    std::ifstream in(zorv_fixtures::folder() + "/chat/unicode.tsv");
    ASSERT_TRUE(in);
    // One letter can map to several, so a column holds code points in hex separated by spaces; "53
    // 53" becomes "SS".
    auto text_of = [](std::string const& hexes) {
        std::string out;
        std::istringstream parts(hexes);
        std::string part;
        while (parts >> part)
            zorv_core::utf8::append(out, static_cast<char32_t>(std::stoul(part, nullptr, 16)));
        return out;
    };
    std::string line;
    int cases = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream cols(line);
        std::string code, upper, lower, space, alnum;
        std::getline(cols, code, '\t');
        std::getline(cols, upper, '\t');
        std::getline(cols, lower, '\t');
        std::getline(cols, space, '\t');
        std::getline(cols, alnum, '\t');
        auto c = static_cast<char32_t>(std::stoul(code, nullptr, 16));
        auto one = zorv_core::utf8::encode(c);
        EXPECT_EQ(pointing::upper_case(one), text_of(upper)) << code;
        EXPECT_EQ(pointing::lower_case(one), text_of(lower)) << code;
        EXPECT_EQ(zorv_core::white_space::is_white(c), space == "1") << code;
        EXPECT_EQ(words::is_letter_or_number(c), alnum == "1") << code;
        ++cases;
    }
    // Without this, a table with no usable rows would pass, since the loop would check nothing.
    EXPECT_GT(cases, 20);
}

// The callback lists the pages of an app. The two pages of groceries become targets of their own,
// while the single page of notes adds none, which makes 1 + 2 + 1 = 4.
std::vector<pointing::Target> groceries() {
    return pointing::targets_of({{"groceries", "Groceries"}, {"notes", "Notes"}}, [](std::string const& app) {
        if (app == "groceries")
            return std::optional<std::vector<std::string>>({"list", "shopping-list"});
        return std::optional<std::vector<std::string>>({"only"});
    });
}

TEST(ChatPointing, TargetsOfASpace) {
    auto targets = groceries();
    ASSERT_EQ(targets.size(), 4u);
    EXPECT_EQ(targets[0].name, "Groceries");
    EXPECT_EQ(targets[1].name, "Groceries \u203A List");
    EXPECT_EQ(targets[2].name, "Groceries \u203A Shopping list");
    EXPECT_EQ(targets[2].page, "shopping-list");
    EXPECT_EQ(targets[3].name, "Notes");
    // With no page lookup at all, the app itself is still a target.
    EXPECT_EQ(pointing::targets_of({{"a", "A"}}, nullptr).size(), 1u);
    EXPECT_EQ(pointing::page_in_words("\u00dfe_x"), "SSe x");
}

TEST(ChatPointing, TypedAfterAt) {
    struct Case {
        char const* text;
        std::optional<std::string> typed;
    };
    // A mention starts the text or follows white space, may hold inner spaces, and ends at a
    // trailing space or a line break of whatever kind. A bare "@" gives an empty string, which
    // differs from no mention.
    for (auto const& c : {Case{"see @Gro", "Gro"}, Case{"see @", ""}, Case{"@Gro cer", "Gro cer"}, Case{"me@home", std::nullopt},
                          Case{"see @Gro ", std::nullopt}, Case{"see @a\nb", std::nullopt},
                          Case{"see @a\u2028b", std::nullopt}, Case{"see @a\u2029b", std::nullopt}, Case{"see @a\u0085b", std::nullopt},
                          Case{"see @a\rb", std::nullopt}, Case{"see @a\vb", std::nullopt},
                          Case{"x\u3000@y", "y"}, Case{"no at", std::nullopt}})
        EXPECT_EQ(pointing::typed_after_at(c.text), c.typed) << c.text;
    EXPECT_TRUE(pointing::typed_after_at("@" + std::string(40, 'a')));
    EXPECT_FALSE(pointing::typed_after_at("@" + std::string(41, 'a')));
    // Letters past ASCII: one before the "@" makes no mention; the bound counts characters.
    EXPECT_FALSE(pointing::typed_after_at("caf\u00e9@x"));
    std::string accents;
    for (int i = 0; i < 40; ++i)
        accents += "\u00e9";
    // Forty accented letters are 80 bytes yet still within the bound of 40.
    EXPECT_EQ(pointing::typed_after_at("@" + accents), accents);
    EXPECT_FALSE(pointing::typed_after_at("@" + accents + "\u00e9"));
}

TEST(ChatPointing, MatchingAndPointedAt) {
    auto targets = groceries();
    auto names = [](std::vector<pointing::Target> const& found) {
        std::vector<std::string> out;
        for (auto const& t : found)
            out.push_back(t.name);
        return out;
    };
    EXPECT_EQ(names(pointing::matching(targets, "list")),
              (std::vector<std::string>{"Groceries \u203A List", "Groceries \u203A Shopping list"}));
    EXPECT_EQ(pointing::matching(targets, "GROC").size(), 3u);
    EXPECT_EQ(pointing::matching(targets, "").size(), 4u);

    // The longest name that fits wins, so the first mention counts as the page and not also as its
    // app. Results follow the text's order, without repeats.
    EXPECT_EQ(names(pointing::pointed_at("add to @Groceries \u203A Shopping list, then @Groceries", targets)),
              (std::vector<std::string>{"Groceries \u203A Shopping list", "Groceries"}));
    EXPECT_EQ(pointing::pointed_at("@Groceries and @Groceries", targets).size(), 1u);
    // A name needs no word end after it: the letters "ly" don't stop the match.
    EXPECT_EQ(names(pointing::pointed_at("@Groceriesly", targets)), (std::vector<std::string>{"Groceries"}));

    EXPECT_EQ(pointing::told_to_agent({targets[0]}),
              "The person points at what they mean with @: \u201C@Groceries\u201D is the app in groceries/.");
    EXPECT_EQ(pointing::told_to_agent({targets[2], targets[3]}),
              "The person points at what they mean with @: \u201C@Groceries \u203A Shopping list\u201D is the page "
              "shopping-list of the app in groceries/; \u201C@Notes\u201D is the app in notes/.");
    EXPECT_FALSE(pointing::told_to_agent({}));
}

}
