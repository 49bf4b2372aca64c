#include "ui/field/suggest.h"

#include "field_harness.h"

#include <gtest/gtest.h>

using namespace zorv_ui::field;
using field_test::list_of;

TEST(Suggest, TriggersOpenAtLineStartOrAfterWhitespace) {
    std::vector<SuggestionList> lists{list_of("@", {"ann"})};
    EXPECT_EQ(opened_by("@", 0, 1, lists), (Opened{0, 0, 1}));
    EXPECT_FALSE(opened_by("a@", 1, 2, lists));       // right after a letter
    EXPECT_EQ(opened_by("a @", 2, 3, lists), (Opened{0, 2, 3}));
    EXPECT_EQ(opened_by("a\n@", 2, 3, lists), (Opened{0, 2, 3}));
    EXPECT_FALSE(opened_by("@", 1, 1, lists));        // nothing new was typed in it
    // The full-width form typed by an input method opens the ASCII trigger.
    EXPECT_EQ(opened_by("\xEF\xBC\xA0", 0, 3, lists), (Opened{0, 0, 3}));
    EXPECT_FALSE(opened_by("@", 0, 1, {list_of("a b", {}), list_of("", {})}));
}

TEST(Suggest, TheLongerTriggerWinsAtTheSameEnd) {
    std::vector<SuggestionList> lists{list_of("/", {"x"}), list_of("//", {"y"})};
    EXPECT_EQ(opened_by("//", 1, 2, lists), (Opened{1, 0, 2}));
}

TEST(Suggest, MatchingRanksPrefixThenWordThenInside) {
    auto l = list_of("@", {"Mabel", "Ann Bell", "Bella", "Cid"});
    EXPECT_EQ(matching(l, "bel"), (std::vector<std::size_t>{2, 1, 0}));
    // Full-width letters match ASCII labels in either case.
    EXPECT_EQ(matching(l, "\xEF\xBC\xA3\xEF\xBD\x89"), (std::vector<std::size_t>{3}));
    auto many = list_of("@", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"});
    EXPECT_EQ(matching(many, "").size(), max_matches);
}

TEST(Suggest, TypedAfterStopsAtLineBreaksAndFortyCharacters) {
    auto l = list_of("@", {});
    EXPECT_EQ(typed_after("@ab", l, 0, 1, 3), "ab");
    EXPECT_FALSE(typed_after("@a\nb", l, 0, 1, 4));
    EXPECT_FALSE(typed_after("#ab", l, 0, 1, 3));  // the trigger was edited away
    EXPECT_FALSE(typed_after("@ab", l, 0, 1, 0));  // the caret moved before it
    std::string forty(40, 'x');
    EXPECT_TRUE(typed_after("@" + forty, l, 0, 1, 41));
    EXPECT_FALSE(typed_after("@" + forty + "x", l, 0, 1, 42));
}
