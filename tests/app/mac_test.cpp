/*
 * Checks how facts about the computer are read: a command's output, the preferred languages and
 * the locale chosen from them, the first day of the week and the bridge's path. The parsers get
 * their text, environment or numbers from the test, so their results don't hang on the machine.
 * `said` runs real programs, and `read_facts` asks the computer the tests run on.
 */
#include "app/mac.h"

#include <gtest/gtest.h>

#include <map>

namespace zorv_mac::mac {
namespace {

using zorv_core::format::Locale;
using zorv_core::format::Weekday;

TEST(MacFacts, SaidGivesTrimmedOutputOfASuccessfulCommand) {
    struct Case {
        Command command;
        std::optional<std::string> said;
    };
    // Output that is blank after trimming counts as nothing said, not as an empty string. A
    // failing exit discards what was printed, and `\377` is a lone byte 0xFF, which is not valid
    // UTF-8. The doubled backslashes leave the escapes for `printf` itself to turn into
    // characters.
    std::vector<Case> const cases{
        {{"printf", {"  two words \\n\\n"}}, "two words"},
        {{"sh", {"-c", "echo kept >&2; echo out"}}, "out"},  // standard error is dropped
        {{"sh", {"-c", "echo out; exit 3"}}, std::nullopt},
        {{"printf", {"   \\n\\t"}}, std::nullopt},
        {{"printf", {"\\377"}}, std::nullopt},
        {{"cat", {}}, std::nullopt},  // no input: ends at once
        {{"zorv-no-such-program", {}}, std::nullopt},
    };
    for (auto const& c : cases)
        EXPECT_EQ(said(c.command), c.said) << c.command.program << " " << (c.command.arguments.empty() ? "" : c.command.arguments[0]);
}

TEST(MacFacts, PreferredLanguagesFromTheListNotation) {
    EXPECT_EQ(preferred_languages("(\n    \"fr-FR\",\n    \"ja-JP\",\r\n    \"en-US\"\n)\n"),
              (std::vector<std::string>{"fr-FR", "ja-JP", "en-US"}));
    // A newline separates items as a comma does, quotes are optional, and empty items are skipped,
    // quoted or not.
    EXPECT_EQ(preferred_languages("de-DE,,\n\n  \"\" \nzh-Hans-CN"), (std::vector<std::string>{"de-DE", "zh-Hans-CN"}));
    EXPECT_TRUE(preferred_languages("").empty());
}

TEST(MacFacts, LanguagesFromTheLocaleEnvironment) {
    struct Case {
        std::map<std::string, std::string> environment;
        std::vector<std::string> tags;
    };
    // An empty LANGUAGE is passed over for the next variable, but a filled one beats LANG. The
    // encoding and the modifier are cut off: `ja_JP.UTF-8` gives `ja_JP`, `de_DE@euro` gives
    // `de_DE`.
    std::vector<Case> const cases{
        {{{"LANGUAGE", "fr_FR:ja:en_US"}, {"LANG", "de_DE.UTF-8"}}, {"fr_FR", "ja", "en_US"}},
        {{{"LANGUAGE", ""}, {"LC_ALL", "ja_JP.UTF-8"}, {"LANG", "de_DE"}}, {"ja_JP"}},
        {{{"LC_MESSAGES", "de_DE@euro"}, {"LANG", "ja_JP"}}, {"de_DE"}},
        {{{"LANG", "C.UTF-8"}}, {}},
        {{{"LC_ALL", "POSIX"}, {"LANG", "ja_JP"}}, {}},  // LC_ALL wins, and names no language
        {{}, {}},
    };
    for (auto const& c : cases) {
        // Answers as `getenv` does, with null for an unset name. The pointer reaches into the
        // case's own map, so it holds as long as the case.
        auto const get = [&](char const* name) -> char const* {
            auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(languages_from_environment(get), c.tags);
    }
}

TEST(MacFacts, LocaleFromTheFirstQualifyingTag) {
    EXPECT_EQ(locale_for(preferred_languages("(\n\"fr-FR\",\n\"ja-JP\",\n\"en-US\"\n)")), Locale::Japanese);
    // No tag qualifies here, so English is the fallback, as it is for the empty list below.
    EXPECT_EQ(locale_for({"de-DE", "zh-Hans-CN"}), Locale::English);
    EXPECT_EQ(locale_for({"eng", "ja"}), Locale::Japanese) << "eng does not qualify";
    EXPECT_EQ(locale_for({"EN-gb", "ja"}), Locale::English);
    EXPECT_EQ(locale_for({"JA_jp"}), Locale::Japanese);
    EXPECT_EQ(locale_for({}), Locale::English);
}

TEST(MacFacts, FirstWeekday) {
    struct Case {
        unsigned week_1stday;
        int first;
        Weekday day;
    };
    // `first` counts days from 1, starting at the weekday of the date in `week_1stday`. 1997-11-30
    // was a Sunday, so 7 gives Saturday; 1997-12-01 was a Monday, so 7 gives Sunday. A count
    // outside 1 to 7 or an impossible date falls back to Sunday.
    for (auto const& c : std::vector<Case>{
             {19971130, 1, Weekday::Sunday},  // en_US
             {19971130, 2, Weekday::Monday},  // de_DE, ja_JP has 1
             {19971130, 7, Weekday::Saturday},
             {19971201, 1, Weekday::Monday},
             {19971201, 7, Weekday::Sunday},
             {19971130, 0, Weekday::Sunday},
             {19971130, 8, Weekday::Sunday},
             {19971332, 2, Weekday::Sunday},
             {0, 2, Weekday::Sunday},
         })
        EXPECT_EQ(first_weekday_from(c.week_1stday, c.first), c.day) << c.week_1stday << " " << c.first;
}

TEST(MacFacts, TheBridgeLiesBesideTheExecutable) {
    EXPECT_EQ(bridge_beside("/usr/bin/tallowin"), "/usr/bin/tallowin-mcp");
    EXPECT_EQ(bridge_beside("/some/folder/app"), "/some/folder/app-mcp");
    EXPECT_EQ(bridge_beside("tallowin"), "tallowin-mcp");
    // A path that ends in a slash has no file name to extend, so `tallowin` stands in for it.
    EXPECT_EQ(bridge_beside("/opt/"), "/opt/tallowin-mcp");

    auto const facts = read_facts();
    // The name follows the running program, so this holds only while the test executable is called
    // `app_tests`.
    EXPECT_EQ(facts.bridge.filename(), "app_tests-mcp");
    EXPECT_TRUE(facts.bridge.is_absolute());
    EXPECT_FALSE(facts.computer_name.empty());
}

}
}
