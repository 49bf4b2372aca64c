#include "core/merge.h"

#include <gtest/gtest.h>

#include <random>

using namespace zorv_core;
using namespace zorv_core::merge;

TEST(MergeUnits, ChipsAreOneUnit) {
    struct Case { std::string_view text; std::vector<std::string> units; };
    Case const cases[] = {
        {"a[P](page:p)b", {"a", "[P](page:p)", "b"}},
        {"[M](mention:m1)", {"[M](mention:m1)"}},
        {"[a\\]b](page:x)", {"[a\\]b](page:x)"}},          // an escaped "]" stays in the label
        {"[\\[](page:x)", {"[\\[](page:x)"}},              // so does an escaped "["
        {"[P](page:p q)", {"[", "P", "]", "(", "p", "a", "g", "e", ":", "p", " ", "q", ")"}},  // white space in the target
        {"[P](page:p\u3000)", {"[", "P", "]", "(", "p", "a", "g", "e", ":", "p", "\u3000", ")"}},  // Unicode white space too
        {"[P](page:p", {"[", "P", "]", "(", "p", "a", "g", "e", ":", "p"}},  // the text ends first
        {"[P](pag", {"[", "P", "]", "(", "p", "a", "g"}},
        {"[P](http:x)", {"[", "P", "]", "(", "h", "t", "t", "p", ":", "x", ")"}},
        {"[P] (page:x)", {"[", "P", "]", " ", "(", "p", "a", "g", "e", ":", "x", ")"}},
        {"[a\nb](page:x)", {"[", "a", "\n", "b", "]", "(", "p", "a", "g", "e", ":", "x", ")"}},
        {"[[P](page:p)", {"[", "[P](page:p)"}},            // a "[" in the label ends that try; the next "[" starts one
        {"[\\[x[P](page:p)", {"[", "\\", "[", "x", "[P](page:p)"}},  // an escaped "[" starts no try of its own
        {"[a](page:x[b](page:y)", {"[", "a", "]", "(", "p", "a", "g", "e", ":", "x", "[b](page:y)"}},  // nor does it end one in a target
        {"é😀", {"é", "😀"}},
        {"", {}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(units(c.text), c.units);
    }
    EXPECT_EQ(char_starts(units("a[P](page:p)é")), (std::vector<std::size_t>{0, 1, 12, 13}));
}

// A long label of escaped brackets is one chip when a target closes it, and one unit per
// character when none does, found in one pass either way.
TEST(MergeUnits, ALongRunOfEscapedBracketsIsScannedOnce) {
    std::string label = "[";
    for (int i = 0; i < 20'000; ++i)
        label += "\\[";
    EXPECT_EQ(units(label + "](page:p)"), std::vector<std::string>{label + "](page:p)"});
    auto const apart = units(label + "](page:p q)");
    ASSERT_EQ(apart.size(), label.size() + 11);
    EXPECT_EQ(apart[1], "\\");
    EXPECT_EQ(apart[2], "[");
}

TEST(MergeDiff, GroupsOperationsInCharacters) {
    // 'é' is two bytes and '😀' four, but each is one character.
    EXPECT_EQ(diff_keeping_chips_whole("é😀x", "é😀yx"),
              (std::vector<DiffOp>{Equal{0, 0, 2}, Insertion{2, 2, 1}, Equal{2, 3, 1}}));
    EXPECT_EQ(diff_keeping_chips_whole("abcd", "aXYd"), (std::vector<DiffOp>{Equal{0, 0, 1}, Replacement{1, 2, 1, 2}, Equal{3, 3, 1}}));
    EXPECT_EQ(diff_keeping_chips_whole("abc", "c"), (std::vector<DiffOp>{Deletion{0, 2, 0}, Equal{2, 0, 1}}));
    EXPECT_EQ(diff_keeping_chips_whole("", "ab"), (std::vector<DiffOp>{Insertion{0, 0, 2}}));
    EXPECT_TRUE(diff_keeping_chips_whole("", "").empty());
    // A chip replaced by another chip is one replacement of the whole chip, even where
    // the two share characters.
    EXPECT_EQ(diff_keeping_chips_whole("x[Plan](page:plan?id=4)", "x[Plan](page:plan?id=5)"),
              (std::vector<DiffOp>{Equal{0, 0, 1}, Replacement{1, 22, 1, 22}}));
    auto const plain = diff_keeping_chips_whole("[Plan](page:plan id)", "[Plan](page:plan ix)");
    EXPECT_EQ(plain.size(), 3u);  // not a chip: only the changed character differs
    EXPECT_EQ(plain[1], DiffOp(Replacement{18, 1, 18, 1}));
}

namespace {

// The length of a longest common subsequence, by the O(nm) table.
std::size_t lcs_length(std::vector<std::string> const& a, std::vector<std::string> const& b) {
    std::vector<std::vector<std::size_t>> table(a.size() + 1, std::vector<std::size_t>(b.size() + 1, 0));
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j)
            table[i][j] = a[i - 1] == b[j - 1] ? table[i - 1][j - 1] + 1 : std::max(table[i - 1][j], table[i][j - 1]);
    }
    return table[a.size()][b.size()];
}

std::string random_text(std::mt19937& random, std::size_t length) {
    static std::string_view const pieces[] = {"a", "b", "c", "é", "[", "]", "[a](page:x)", "[a](page:y)", "[b](mention:x)"};
    std::string text;
    for (std::size_t i = 0; i < length; ++i)
        text += pieces[random() % std::size(pieces)];
    return text;
}

// The index of the unit starting at character `at`.
std::size_t unit_at(std::vector<std::size_t> const& starts, std::size_t at) {
    auto it = std::lower_bound(starts.begin(), starts.end(), at);
    EXPECT_TRUE(it != starts.end() && *it == at) << "operation cuts a unit at " << at;
    return static_cast<std::size_t>(it - starts.begin());
}

}

// Against an independent oracle: the diff keeps as many units equal as a longest common
// subsequence has, its operations tile both texts in order, and equal parts are equal.
TEST(MergeDiff, IsAShortestScriptOverUnits) {
    std::mt19937 random(12345);
    for (int round = 0; round < 3000; ++round) {
        auto const old_text = random_text(random, random() % 14);
        auto const new_text = random_text(random, random() % 14);
        SCOPED_TRACE(old_text + " -> " + new_text);
        auto const old_units = units(old_text), new_units = units(new_text);
        auto const old_starts = char_starts(old_units), new_starts = char_starts(new_units);
        std::size_t equal_units = 0, old_at = 0, new_at = 0;
        bool last_equal = true;  // a first operation may be of any kind
        for (auto const& op : diff_keeping_chips_whole(old_text, new_text)) {
            auto const s = span_of(op);
            ASSERT_EQ(s.old_at, old_at);
            ASSERT_EQ(s.new_at, new_at);
            bool const is_equal = std::holds_alternative<Equal>(op);
            ASSERT_TRUE(is_equal || last_equal) << "two unequal operations in a row";
            auto const ua = unit_at(old_starts, s.old_at), ub = unit_at(new_starts, s.new_at);
            auto const ua_end = unit_at(old_starts, s.old_at + s.old_length), ub_end = unit_at(new_starts, s.new_at + s.new_length);
            if (is_equal) {
                ASSERT_EQ(ua_end - ua, ub_end - ub);
                for (std::size_t i = 0; i < ua_end - ua; ++i)
                    ASSERT_EQ(old_units[ua + i], new_units[ub + i]);
                equal_units += ua_end - ua;
            }
            last_equal = is_equal;
            old_at += s.old_length;
            new_at += s.new_length;
        }
        EXPECT_EQ(old_at, old_starts.back());
        EXPECT_EQ(new_at, new_starts.back());
        EXPECT_EQ(equal_units, lcs_length(old_units, new_units));
    }
}

TEST(MergeChanges, AreByteRangesOnUnitBoundaries) {
    EXPECT_EQ(changes("é😀x", "é😀yx"), (std::vector<Change>{{"y", 6, 6}}));
    EXPECT_EQ(changes("a[P](page:p)b", "a[Q](page:p)b"), (std::vector<Change>{{"[Q](page:p)", 1, 12}}));
    EXPECT_EQ(changes("abcdef", "aXcdY"), (std::vector<Change>{{"X", 1, 2}, {"Y", 4, 6}}));
    EXPECT_TRUE(changes("same", "same").empty());
    // An invalid byte is a unit of its own and is never lost.
    EXPECT_EQ(changes("a\xFF" "b", "a\xFF" "c"), (std::vector<Change>{{"c", 2, 3}}));
    EXPECT_EQ(merge_text("a\xFF" "b", "Xa\xFF" "b", "a\xFF" "bY"), "Xa\xFF" "bY");
}

TEST(MergeText, CombinesBothSides) {
    struct Case { std::string_view base, theirs, mine, merged; };
    Case const cases[] = {
        {"abc", "aXc", "aYc", "aXYc"},
        {"abc", "abXc", "abYc", "abXYc"},      // both insertions, theirs first
        {"abc", "ac", "abYc", "aYc"},          // the deletion and the insertion after it stay separate
        {"abc", "ac", "aYbc", "aYc"},          // an insertion at the start of a deleted range joins it
        {"abc", "Xabc", "abc!", "Xabc!"},
        {"abc", "aXc", "abc", "aXc"},          // mine equal to base
        {"abc", "aXc", "aXc", "aXc"},          // mine equal to theirs
        {"abc", "abc", "aYc", "aYc"},          // theirs equal to base
        {"abcdef", "aXf", "abcYf", "aXYf"},    // overlapping ranges become their union
        {"é😀x", "é😀", "Zé😀x", "Zé😀"},
        {"a[P](page:p)b", "a[P](page:q)b", "a[P](page:p)bc", "a[P](page:q)bc"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.theirs) + " / " + std::string(c.mine));
        EXPECT_EQ(merge_text(c.base, c.theirs, c.mine), c.merged);
    }
}

TEST(MergeTakeBack, UndoesOneChangeUnlessLaterChangesOverlap) {
    struct Case { std::string_view before, after, now; std::optional<std::string> result; };
    Case const cases[] = {
        {"abc", "abXc", "abXcY", "abcY"},
        {"abc", "abXc", "abZc", std::nullopt},  // the X was replaced since
        {"abc", "abXc", "abXc", "abc"},         // nothing since
        {"abc", "ac", "aZc", "aZbc"},           // two insertions at one point do not overlap
        {"abcd", "ad", "aXd", "aXbcd"},
        {"aXb", "ab", "Q", std::nullopt},       // the point of the taken-back insertion was replaced since
        {"abcd", "abXYd", "abXQYd", std::nullopt},  // an insertion strictly inside the range to take back
        {"ab", "aXb", "QaXb", "Qab"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " / " + std::string(c.after) + " / " + std::string(c.now));
        EXPECT_EQ(take_back_text(c.before, c.after, c.now), c.result);
    }
}
