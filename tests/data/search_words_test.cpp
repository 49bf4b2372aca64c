#include "data/search/words.h"

#include "core/utf8.h"

#include <gtest/gtest.h>

namespace search = zorv_data::search;

namespace {

std::string utf8(std::u32string const& characters) {
    std::string out;
    for (auto c : characters)
        zorv_core::utf8::append(out, c);
    return out;
}

struct FoldCase {
    char const* text;
    char const* folded;
};
constexpr FoldCase fold_cases[] = {
    {"ｶﾞｯｺｳ", "がっこう"},                     // halfwidth kana with the halfwidth voiced mark
    {"カ\u309B", "が"},                          // spacing voiced mark
    {"\u30A6\u3099", "\u3094"},                  // katakana U voiced
    {"\u30EF\u3099", "\u30F7"},                  // WA voiced stays katakana
    {"\u30CF\u309A", "ぱ"},                      // HA with the semi-voiced mark
    {"a\u3099", "a\u3099"},                      // a mark after a Latin letter stays its own character
    {"\u3099x", "\u3099x"},                      // and so does one with nothing before it
    {"ＡＢＣ１２３", "ABC123"},                  // fullwidth ASCII
    {"a\u3000b", "a b"},                         // ideographic space
    {"ｰ｡", "ー。"},                              // halfwidth prolonged sound mark and full stop
    {"ヽ\u3099", "ゞ"},                          // katakana iteration mark voiced, then made hiragana
    {"Éa", "Éa"},                                // no case folding, no diacritics removed
};

}

TEST(SearchWords, FoldsWidthAndKanaVariants) {
    for (auto const& c : fold_cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(utf8(search::folded(c.text)), c.folded);
    }
}

TEST(SearchWords, CutsRunsByClass) {
    auto const found = search::runs(U"tokyo東京, 2026 ½!");
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0], (search::Run{U"tokyo", search::Run::Kind::Word}));
    EXPECT_EQ(found[1], (search::Run{U"東京", search::Run::Kind::Cjk}));
    EXPECT_EQ(found[2], (search::Run{U"2026", search::Run::Kind::Word}));
    EXPECT_EQ(found[3], (search::Run{U"½", search::Run::Kind::Word}));  // a numeric category
    EXPECT_TRUE(search::runs(U"-- !? ...").empty());
}

TEST(SearchWords, PairsCjkRunsAndKeepsOneCharacterRuns) {
    search::Run const one{U"都", search::Run::Kind::Cjk};
    EXPECT_EQ(search::tokens_of(one, true), std::vector<std::u32string>{U"都"});
    EXPECT_EQ(search::tokens_of(one, false), std::vector<std::u32string>{U"都"});
    search::Run const three{U"東京都", search::Run::Kind::Cjk};
    EXPECT_EQ(search::tokens_of(three, true), (std::vector<std::u32string>{U"東京", U"京都", U"都"}));
    EXPECT_EQ(search::tokens_of(three, false), (std::vector<std::u32string>{U"東京", U"京都"}));
}

TEST(SearchWords, IndexedWordsAreTokensJoinedBySpaces) {
    EXPECT_EQ(search::indexed("日本語テキスト"), "日本 本語 語て てき きす すと と");
    EXPECT_EQ(search::indexed("The  Quick-fox"), "The Quick fox");
    EXPECT_EQ(search::indexed("..."), "");
}

TEST(SearchWords, QueriesArePrefixPhrases) {
    EXPECT_EQ(search::query("tokyo 東京都"), "\"tokyo\"* \"東京 京都\"*");
    EXPECT_EQ(search::query("東京abc"), "\"東京 京 abc\"*");
    EXPECT_EQ(search::query("a\u3000\u3000b"), "\"a\"* \"b\"*");  // empty pieces give nothing
    EXPECT_EQ(search::query("say \"hi\""), "\"say\"* \"hi\"*");  // quotes never reach the query
    EXPECT_EQ(search::query("?! ..."), std::nullopt);
    EXPECT_EQ(search::query(""), std::nullopt);
}

TEST(SearchWords, QueriesReadAtMostTheFirstCharactersAndPhrases) {
    std::string forty;
    for (int i = 0; i < 40; ++i)
        forty += "w" + std::to_string(i) + " ";
    auto const q = search::query(forty).value();
    EXPECT_NE(q.find("\"w31\"*"), std::string::npos);
    EXPECT_EQ(q.find("w32"), std::string::npos);
    // 999 letters, a space and a word: the word lies past the first 1000 characters
    auto const cut = search::query(std::string(999, 'a') + " tail").value();
    EXPECT_EQ(cut, "\"" + std::string(999, 'a') + "\"*");
    auto const kept = search::query(std::string(998, 'a') + " tail").value();
    EXPECT_EQ(kept, "\"" + std::string(998, 'a') + "\"* \"t\"*");
}
