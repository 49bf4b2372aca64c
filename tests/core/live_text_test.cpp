#include "core/fnv.h"
#include "core/typing/live_text.h"

#include <gtest/gtest.h>

using namespace zorv_core;
using namespace zorv_core::typing;

namespace zorv_core::typing::testing_pieces {
std::string describe(Text const& text);  // typing_session_test.cpp
}
using testing_pieces::describe;

namespace {

// A client of m1 that took the whole text `runs` at version 5.
LiveText live_on(std::vector<typing::Run> runs) {
    LiveText live("m1", "");
    live.heard(Whole{5, std::move(runs), {}, std::nullopt});
    return live;
}

LiveText live_on(std::string_view text) { return live_on({typing::Run{std::string(text), {}, {}}}); }

std::vector<Splice> edits_of(std::optional<TypingAsk> const& ask) {
    EXPECT_TRUE(ask && std::holds_alternative<Typed>(*ask));
    return ask ? std::get<Typed>(*ask).edits : std::vector<Splice>{};
}

}

TEST(LiveText, BatchesCountTheStoresCharacters) {
    struct Case {
        char const* name;
        std::vector<typing::Run> runs;
        std::vector<std::string_view> typed;  // the person's texts, in turn
        std::string_view pieces;
        std::vector<Splice> edits;
    };
    Case const cases[] = {
        {"typing next to a tombstone lands after it", {{"a", {}, {}}, {"b", {}, "m2"}, {"c", {}, {}}}, {"aXc"},
         "a b-m2 X@A c", {{1, 0, "X"}}},
        {"typing after b, then deleting b", {{"abc", {}, {}}}, {"abXc", "aXc"}, "a b@R X@A c", {{1, 1, ""}, {2, 0, "X"}}},
        {"selecting b and typing X", {{"abc", {}, {}}}, {"aXc"}, "a X@A b@R c", {{1, 1, "X"}}},
        {"others' pending typing is counted", {{"a", {}, {}}, {"Y", "m2", {}}, {"c", {}, {}}}, {"aYcZ"},
         "a Y+m2 c Z@A", {{3, 0, "Z"}}},
        {"characters, not bytes", {{"é😀x", {}, {}}}, {"é😀yx"}, "é 😀 y@A x", {{2, 0, "y"}}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto live = live_on(c.runs);
        for (auto text : c.typed)
            live.typed(text);
        EXPECT_EQ(live.shown(), c.typed.back());
        EXPECT_EQ(describe(live.text()), c.pieces);
        EXPECT_EQ(edits_of(live.outgoing()), c.edits);
    }
}

TEST(LiveText, FirstBatchHashesVersionCountAndMember) {
    auto live = live_on("ab");
    live.typed("abc");
    auto ask = live.outgoing();
    ASSERT_TRUE(ask);
    EXPECT_EQ(std::get<Typed>(*ask), (Typed{"m1", 5, fnv::fnv1a_64("5:1:m1"), {{2, 0, "c"}}}));
}

TEST(LiveText, OneBatchInFlightAndTypingMeanwhileGoesInTheNext) {
    auto live = live_on("ab");
    live.typed("abc");
    auto first = std::get<Typed>(*live.outgoing());
    live.typed("abcd");
    EXPECT_FALSE(live.outgoing());
    EXPECT_EQ(describe(live.text()), "a b c@A* d@A");
    EXPECT_FALSE(live.heard(TypingStep{first}));  // confirmed: the shown text stays
    EXPECT_EQ(describe(live.text()), "a b c+m1 d@A");
    auto second = std::get<Typed>(*live.outgoing());
    EXPECT_EQ(second.from, first.to);
    EXPECT_EQ(second.to, fnv::fnv1a_64(std::to_string(first.to) + ":2:m1"));
    EXPECT_EQ(second.edits, (std::vector<Splice>{{3, 0, "d"}}));
}

// The client applies what the store applied, so after confirming, the pieces are those
// of the session for the same steps.
TEST(LiveText, ConfirmedBatchMatchesTheSessionsPieces) {
    Session session("abc", 1);
    LiveText live("m1", "abc");
    live.heard(session.join("m1"));
    live.typed("aXc");  // replaces b
    live.typed("aX");   // removes c
    auto ask = live.outgoing();
    live.typed("a");    // removes the X that is in flight
    auto step = session.answer("m1", *ask);
    live.heard(*step);
    auto session_runs = session.text().runs();
    EXPECT_EQ(live.text().runs(), session_runs);
    EXPECT_EQ(describe(live.text()), "a X+m1@R b-m1 c-m1");
    EXPECT_EQ(edits_of(live.outgoing()), (std::vector<Splice>{{1, 1, ""}}));
}

// A new text that differs in thousands of places (as a replace-all makes) becomes one
// batch of as many splices, made in one pass here and applied in one pass by the store,
// which ends with the same pieces.
TEST(LiveText, ATextChangedInManyPlacesIsOneBatchTheSessionAppliesAlike) {
    std::string before, after;
    for (int i = 0; i < 10'000; ++i) {
        before += "ab";
        after += i % 3 == 0 ? "a" : i % 3 == 1 ? "aX" : "abY";  // removed, replaced, inserted after
    }
    Session session(before, 1);
    LiveText live("m1", before);
    live.heard(session.join("m1"));
    live.typed(after);
    EXPECT_EQ(live.shown(), after);
    auto ask = live.outgoing();
    auto const edits = edits_of(ask);
    ASSERT_EQ(edits.size(), 10'000u);
    EXPECT_EQ(edits[0], (Splice{1, 1, ""}));
    EXPECT_EQ(edits[1], (Splice{3, 1, "X"}));
    EXPECT_EQ(edits[2], (Splice{6, 0, "Y"}));
    auto step = session.answer("m1", *ask);
    ASSERT_TRUE(step);
    live.heard(*step);
    EXPECT_EQ(session.text().text(is_visible), after);
    EXPECT_EQ(live.text().runs(), session.text().runs());
    EXPECT_EQ(live.shown(), after);
}

TEST(LiveText, AnotherMembersBatchFromTheSameVersionUnsendsMine) {
    auto live = live_on("ab");
    live.typed("abX");
    auto mine = std::get<Typed>(*live.outgoing());
    EXPECT_TRUE(live.heard(Typed{"m2", 5, 6, {{0, 0, "Y"}}}));
    EXPECT_EQ(describe(live.text()), "Y+m2 a b X@A");
    EXPECT_FALSE(live.heard(Refused{"m1", 6, mine.to}));  // nothing in flight any more: ignored
    EXPECT_FALSE(live.stale());
    EXPECT_EQ(std::get<Typed>(*live.outgoing()).edits, (std::vector<Splice>{{3, 0, "X"}}));
}

TEST(LiveText, RefusedBatchGoesAgainAndAStepThatDoesNotFitMakesStale) {
    auto live = live_on("ab");
    live.typed("abX");
    auto mine = std::get<Typed>(*live.outgoing());
    live.heard(Refused{"m1", 5, mine.to});
    EXPECT_FALSE(live.stale());  // the store is where this client is
    EXPECT_EQ(describe(live.text()), "a b X@A");
    EXPECT_TRUE(live.outgoing());

    auto other = live_on("ab");
    other.typed("abX");
    EXPECT_FALSE(other.heard(Typed{"m2", 99, 100, {{0, 0, "Y"}}}));  // not from this version
    EXPECT_TRUE(other.stale());
    EXPECT_FALSE(other.outgoing());
    EXPECT_FALSE(other.row("zzz"));  // stale: row does nothing
}

TEST(LiveText, IgnoresAWholeForAnotherMemberAndRowsThatAgree) {
    auto live = live_on("ab");
    live.typed("abc");
    EXPECT_FALSE(live.heard(Whole{9, {{"zz", {}, {}}}, {}, "m2"}));
    EXPECT_EQ(describe(live.text()), "a b c@A");
    EXPECT_FALSE(live.row("ab"));
    EXPECT_FALSE(live.stale());
    EXPECT_FALSE(live.row("abz"));  // the stored value moved on without this client: join again
    EXPECT_TRUE(live.stale());
}

// Rebuilding from the store's whole text keeps the person's typing, sent or not.
TEST(LiveText, WholeTextIsMergedWithUnsentTyping) {
    auto live = live_on("abc");
    live.typed("abcX");
    live.heard(Typed{"m2", 4, 5, {}});  // does not fit: stale
    ASSERT_TRUE(live.stale());
    EXPECT_TRUE(live.heard(Whole{7, {{"Qabc", {}, {}}}, {}, "m1"}));
    EXPECT_EQ(live.shown(), "QabcX");
    EXPECT_FALSE(live.stale());
    EXPECT_EQ(edits_of(live.outgoing()), (std::vector<Splice>{{4, 0, "X"}}));
}

TEST(LiveText, WholeTextWithoutMyPendingTypingCarriesItOverAsMine) {
    // m1's pending X is in the text; the store has since dropped it and kept nothing.
    auto live = live_on({{"a", {}, {}}, {"X", "m1", {}}, {"b", {}, {}}});
    EXPECT_FALSE(live.heard(Whole{8, {{"ab", {}, {}}}, {}, std::nullopt}));
    EXPECT_EQ(live.shown(), "aXb");
    EXPECT_EQ(edits_of(live.outgoing()), (std::vector<Splice>{{1, 0, "X"}}));
}

// The store stored m1's pending X while this client was stale: X is in the store's text
// and must not be typed a second time.
TEST(LiveText, WholeTextThatStoredMyPendingTypingDoesNotDoubleIt) {
    auto live = live_on({{"a", {}, {}}, {"X", "m1", {}}, {"b", {}, {}}});
    live.typed("aXbZ");
    live.heard(Typed{"m2", 99, 100, {}});  // does not fit: stale
    EXPECT_FALSE(live.heard(Whole{8, {{"aXb", {}, {}}}, {}, "m1"}));
    EXPECT_EQ(live.shown(), "aXbZ");
    EXPECT_EQ(edits_of(live.outgoing()), (std::vector<Splice>{{3, 0, "Z"}}));
}

TEST(LiveText, RevertedDropsMyTypingAndKeptStoresIt) {
    auto reverted = live_on({{"a", {}, {}}, {"X", "m1", {}}, {"b", {}, "m1"}, {"c", {}, {}}});
    reverted.typed("aXcZ");
    EXPECT_TRUE(reverted.heard(Reverted{"m1", 5, 6}));
    EXPECT_EQ(describe(reverted.text()), "a b c");

    auto kept = live_on({{"a", {}, {}}, {"X", "m1", {}}, {"b", {}, "m1"}, {"c", {}, {}}});
    EXPECT_FALSE(kept.heard(Kept{"m1", 5, 6}));
    EXPECT_EQ(describe(kept.text()), "a X c");
    EXPECT_FALSE(kept.has_unkept());
}

TEST(LiveText, CommitTextsHoldOnlyThisMembersTyping) {
    // Pending X of m1 with b removed by m1, pending Y of m2, and local Z.
    auto live = live_on({{"a", {}, {}}, {"X", "m1", {}}, {"b", {}, "m1"}, {"Y", "m2", {}}, {"c", {}, {}}});
    live.typed("aXYcZ");
    EXPECT_EQ(live.commit_texts(), (CommitTexts{"abc", "aXcZ"}));
    EXPECT_TRUE(live.has_unkept());
    EXPECT_TRUE(live.waits_to_go_live());  // Z is not applied by the store yet

    auto others = live_on({{"a", {}, {}}, {"Y", "m2", {}}});
    EXPECT_EQ(others.commit_texts(), std::nullopt);
    EXPECT_FALSE(others.has_unkept());
}

TEST(LiveText, BeforeGoingLiveRowsMergeAndKeptHereStores) {
    LiveText live("m1", "abc");
    live.typed("abcX");
    EXPECT_FALSE(live.outgoing());  // not live
    EXPECT_FALSE(live.heard(Typed{"m2", 0, 1, {{0, 0, "Q"}}}));  // ignored until live
    EXPECT_TRUE(live.row("Qabc"));
    EXPECT_EQ(live.shown(), "QabcX");
    EXPECT_EQ(live.commit_texts(), (CommitTexts{"Qabc", "QabcX"}));
    live.kept_here();
    EXPECT_EQ(describe(live.text()), "Q a b c X");
    EXPECT_FALSE(live.has_unkept());
}

// The answer to a join sent before the batch in flight holds the text the batch was made
// against: it changes nothing, but it does answer the join, so a later re-join is possible.
TEST(LiveText, WholeAtTheBatchsBaseKeepsTheBatchAndEndsJoining) {
    auto live = live_on("ab");
    live.join();
    live.typed("abc");
    ASSERT_TRUE(live.outgoing());
    EXPECT_FALSE(live.heard(Whole{5, {{"ab", {}, {}}}, {}, "m1"}));
    EXPECT_EQ(describe(live.text()), "a b c@A*");
    EXPECT_FALSE(live.joining());
    EXPECT_TRUE(live.waits_to_go_live());

    // A join sent while the batch is in flight expects a whole that may already hold it.
    auto rejoined = live_on("ab");
    rejoined.typed("abc");
    auto batch = std::get<Typed>(*rejoined.outgoing());
    rejoined.join();
    rejoined.typed("abcd");
    EXPECT_FALSE(rejoined.heard(Whole{batch.to, {{"ab", {}, {}}, {"c", "m1", {}}}, {{"m1", batch.to}}, "m1"}));
    EXPECT_EQ(describe(rejoined.text()), "a b c+m1 d@A");
    EXPECT_EQ(edits_of(rejoined.outgoing()), (std::vector<Splice>{{3, 0, "d"}}));  // c is not sent twice
}
