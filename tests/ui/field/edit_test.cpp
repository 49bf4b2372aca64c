#include "ui/field/edit.h"
#include "ui/text/grapheme.h"

#include <algorithm>
#include <random>

#include <gtest/gtest.h>

namespace field = zorv_ui::field;
using Range = std::pair<std::size_t, std::size_t>;

TEST(Edit, Utf16OffsetsMapToCharacterStarts) {
    std::string const emoji = "\xF0\x9F\x98\x80";  // one scalar beyond U+FFFF
    EXPECT_EQ(field::from_utf16(emoji, 0), 0u);
    EXPECT_EQ(field::from_utf16(emoji, 1), 0u);  // inside the surrogate pair
    EXPECT_EQ(field::from_utf16(emoji, 2), 4u);
    EXPECT_EQ(field::from_utf16(emoji, 9), 4u);
    EXPECT_EQ(field::range_from_utf16("abcd", 3, 1), (Range{1, 3}));
    // Ends are clamped and moved back to a boundary; order is kept.
    std::string const mixed = "a\xF0\x9F\x98\x80" "b";
    EXPECT_EQ(field::range_to_utf16(mixed, 6, 2), (Range{4, 1}));
}

TEST(Edit, LineBreaksNormalise) {
    std::string const text = "a\r\nb\nc\rd";
    EXPECT_EQ(field::one_line(text), "a b c d");
    EXPECT_EQ(field::unix_newlines(text), "a\nb\nc\nd");
}

TEST(Edit, TypedDropsControlCharacters) {
    EXPECT_EQ(field::typed("\t\n\xC2\x85"), "\n");
    EXPECT_EQ(field::typed("a\x7F" "b\r"), "ab\r");
}

struct NumberCase {
    std::string_view before, inserted, after, kept;
};
constexpr NumberCase number_cases[] = {
    {"", "-12.5.3", "", "-12.53"},
    {"1", "-", "", ""},                                              // minus only at the very start
    {"", "-", "-1", ""},                                             // not before another minus
    {"", "\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x8E\xEF\xBC\x95", "", "12.5"},  // full-width digits and stop
    {"", "\xE3\x83\xBC" "3", "", "-3"},                              // the prolonged sound mark as minus
    {"1.", "5.", "", "5"},
    {"", "ab", "", ""},
};

TEST(Edit, NumberKeepsADecimalShape) {
    for (auto const& c : number_cases) {
        SCOPED_TRACE(c.inserted);
        EXPECT_EQ(field::number(c.before, c.inserted, c.after), c.kept);
    }
}

TEST(Edit, FollowChangeFindsWholeCharacterEnds) {
    EXPECT_EQ(field::follow_change("hello", "help"), (field::Change{3, 5, 0, 4}));
    EXPECT_EQ(field::follow_change("abc", "abXc"), (field::Change{2, 3, 1, 4}));
    EXPECT_EQ(field::follow_change("aa", "aaa"), (field::Change{2, 2, 0, 3}));
    // é (C3 A9) and è (C3 A8) share a first byte, which must not count as common.
    EXPECT_EQ(field::follow_change("\xC3\xA9", "\xC3\xA8"), (field::Change{0, 2, 0, 2}));
}

TEST(Edit, SegmentsCutAtWordsAndJoinJapaneseRuns) {
    using S = field::Segment;
    EXPECT_EQ(field::segments("one, two"), (std::vector<S>{{0, 3, true}, {3, 4, false}, {4, 5, false}, {5, 8, true}}));
    // Three kanji and two hiragana: two word segments.
    EXPECT_EQ(field::segments("\xE6\xBC\xA2\xE5\xAD\x97\xE8\xAA\x9E\xE3\x81\xB2\xE3\x82\x89"),
              (std::vector<S>{{0, 9, true}, {9, 15, true}}));
    // A katakana letter and the prolonged sound mark; hiragana and the mark.
    EXPECT_EQ(field::segments("\xE3\x82\xAB\xE3\x83\xBC"), (std::vector<S>{{0, 6, true}}));
    EXPECT_EQ(field::segments("\xE3\x81\x82\xE3\x81\x84\xE3\x83\xBC"), (std::vector<S>{{0, 9, true}}));
    EXPECT_TRUE(field::segments("").empty());
}

TEST(Edit, WordAtAndLineEdges) {
    EXPECT_EQ(field::word_at("ab  ", 4), (Range{2, 4}));  // the text end: the last segment
    EXPECT_EQ(field::word_at("ab cd", 1), (Range{0, 2}));
    EXPECT_EQ(field::word_at("", 0), (Range{0, 0}));
    EXPECT_EQ(field::line_end("ab\ncd", 1), 2u);
    EXPECT_EQ(field::line_end("ab\ncd", 3), 5u);
    EXPECT_EQ(field::line_start("ab\ncd", 4), 3u);
    EXPECT_EQ(field::line_start("ab\ncd", 3), 3u);
}

namespace {
std::vector<std::string> words_of(std::string const& text) {
    std::vector<std::string> out;
    for (auto const& s : field::segments(text))
        out.push_back(text.substr(s.start, s.end - s.start));
    return out;
}
}

// Word steps and double clicks use the segments: their ends are always grapheme boundaries.
TEST(Edit, SegmentsEndOnGraphemeBoundaries) {
    std::string const texts[] = {
        "\u0E04\u0E33",                   // Thai "คำ": the vowel sign belongs to the letter
        "\u0600\u0661\u0662",             // a prepended sign before digits
        "a\u0332b\u0332c\u0332 d",
        "x\u20D7 + y\u20D7",
        "\U0001F3FD\U0001F3FD ok",
        "\u092A\u094D\u0930\u093F\u092F \u0939\u093F\u0928\u094D\u0926\u0940",
        "ภาษาไทยไม่มีช่องว่างระหว่างคำ",
    };
    for (auto const& text : texts) {
        auto const bounds = zorv_ui::text::grapheme_boundaries(text);
        for (auto const& s : field::segments(text)) {
            EXPECT_TRUE(std::binary_search(bounds.begin(), bounds.end(), s.start)) << text << " at " << s.start;
            EXPECT_TRUE(std::binary_search(bounds.begin(), bounds.end(), s.end)) << text << " at " << s.end;
        }
    }
    EXPECT_EQ(words_of("\u0E04\u0E33"), std::vector<std::string>{"\u0E04\u0E33"});
    EXPECT_EQ(words_of("\u0600\u0661\u0662"), std::vector<std::string>{"\u0600\u0661\u0662"});
}

// Scripts written without spaces take their words from the dictionary; the rest of the
// text keeps the plain rules.
TEST(Edit, DictionaryScriptsHaveWords) {
    EXPECT_EQ(words_of("ภาษาไทยไม่มีช่องว่างระหว่างคำ"),
              (std::vector<std::string>{"ภาษา", "ไทย", "ไม่มี", "ช่อง", "ว่าง", "ระหว่าง", "คำ"}));
    EXPECT_EQ(words_of("ok ภาษาไทย, fine"), (std::vector<std::string>{"ok", " ", "ภาษา", "ไทย", ",", " ", "fine"}));
    EXPECT_EQ(field::word_at("ภาษาไทย", 13), (Range{12, 21}));  // a click in "ไทย" selects it whole
    EXPECT_EQ(words_of("ພາສາລາວ").size(), 2u);                   // Lao: "ພາສາ", "ລາວ"
}

// Word steps and double clicks read a stretch around the caret; what they find must be
// what the whole text's segments give, at the stretch's edges too.
TEST(Edit, SegmentsNearAPlaceAreTheWholeTextsSegments) {
    std::vector<std::string> const pieces = {"word", "can't", "3.14", " ", "  ", "\t", "\n", "\r\n", ", ", "!",
                                             "\xE0\xB8\xA0\xE0\xB8\xB2\xE0\xB8\xA9\xE0\xB8\xB2\xE0\xB9\x84\xE0\xB8\x97\xE0\xB8\xA2",  // Thai
                                             "\xE6\x97\xA5\xE6\x9C\xAC", "\xE3\x81\x8B\xE3\x81\xAA", "\xE3\x82\xAB\xE3\x83\x8A\xE3\x83\xBC",
                                             "e\xCC\x81", "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB", "\xE3\x80\x80", "\xFF"};
    std::mt19937 random(11);
    for (int round = 0; round < 60; ++round) {
        std::string text;
        std::size_t const length = 20 + random() % 900;
        while (text.size() < length) {
            auto const& piece = pieces[random() % pieces.size()];
            std::size_t const repeat = random() % 8 == 0 ? 20 + random() % 60 : 1;
            for (std::size_t i = 0; i < repeat; ++i)
                text += piece;
        }
        auto const whole = field::segments(text);
        for (int probe = 0; probe < 30; ++probe) {
            std::size_t const a = random() % (text.size() + 1);
            std::size_t const b = std::min(text.size(), a + random() % 200);
            auto const near = field::segments_near(text, a, b);
            for (auto const& s : near.segments)
                ASSERT_NE(std::find(whole.begin(), whole.end(), s), whole.end())
                    << "round " << round << ": [" << s.start << ", " << s.end << ") near " << a << ".." << b;
        }
        for (std::size_t at = 0; at <= text.size(); at += 1 + random() % 7) {
            Range want{whole.back().start, whole.back().end};
            for (auto const& s : whole)
                if (s.start <= at && at < s.end)
                    want = {s.start, s.end};
            ASSERT_EQ(field::word_at(text, at), want) << "round " << round << " at " << at;
        }
    }
}
