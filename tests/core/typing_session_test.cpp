#include "core/fnv.h"
#include "core/typing/session.h"
#include "core/typing/version.h"
#include "core/utf8.h"

#include <gtest/gtest.h>

using namespace zorv_core;
using namespace zorv_core::typing;

namespace zorv_core::typing::testing_pieces {

// The pieces in order, each its character followed by "+m" (typed by m, pending), "-m"
// (removed by m, pending), "@A", "@R" or "@AR" (this client's marks) and "*" (sent).
std::string describe(Text const& text) {
    std::string out;
    for (auto const& piece : text.pieces) {
        if (!out.empty())
            out += ' ';
        utf8::append(out, piece.character);
        if (piece.typed_by)
            out += "+" + text.owners[*piece.typed_by];
        if (piece.gone_by)
            out += "-" + text.owners[*piece.gone_by];
        static char const* const marks[] = {"", "@A", "@R", "@AR"};
        out += marks[static_cast<int>(piece.here)];
        if (piece.sent)
            out += "*";
    }
    return out;
}

}

using testing_pieces::describe;

namespace {

Typed batch(std::string by, std::uint64_t from, std::uint64_t to, std::vector<Splice> edits) {
    return Typed{std::move(by), from, to, std::move(edits)};
}

// A session over `stored` after one batch of m1 with these splices.
Session typed_session(std::string_view stored, std::vector<Splice> edits) {
    Session session(stored, 7);
    EXPECT_TRUE(session.typed("m1", batch("m1", session.version(), 100, std::move(edits))));
    return session;
}

}

TEST(TypingVersion, HashesColonJoinedDecimalParts) {
    EXPECT_EQ(typing::of_session(7, "ab"), fnv::fnv1a_64("7:ab"));
    EXPECT_EQ(typing::after_kept(18446744073709551615ULL, "m1"), fnv::fnv1a_64("18446744073709551615:kept:m1"));
    EXPECT_EQ(typing::after_reverted(3, "m1"), fnv::fnv1a_64("3:reverted:m1"));
    EXPECT_EQ(typing::after_row(3, "t"), fnv::fnv1a_64("3:row:" + std::to_string(fnv::fnv1a_64("t"))));
    EXPECT_EQ(typing::of_batch(5, 1, "m1"), fnv::fnv1a_64("5:1:m1"));
    EXPECT_EQ(Session("ab", 7).version(), fnv::fnv1a_64("7:ab"));
}

TEST(TypingSession, AppliesSplicesAgainstTheTextBeforeTheBatch) {
    struct Case { std::string_view stored; std::vector<Splice> edits; std::string_view pieces; };
    Case const cases[] = {
        {"abc", {{1, 1, "X"}}, "a X+m1 b-m1 c"},               // the insertion stands before the removed character
        {"abc", {{0, 0, "X"}, {3, 0, "Y"}}, "X+m1 a b c Y+m1"},  // both `at`s count the text before the batch
        {"abc", {{9, 0, "Z"}}, "a b c Z+m1"},                  // past the end: appended, nothing removed
        {"abc", {{2, 5, ""}}, "a b c-m1"},                     // a removal beyond the end removes what there is
        {"é😀x", {{2, 1, "y"}}, "é 😀 y+m1 x-m1"},             // positions count characters, not bytes
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.pieces);
        EXPECT_EQ(describe(typed_session(c.stored, c.edits).text()), c.pieces);
    }
}

TEST(TypingSession, InsertionsLandAfterTombstonesAndRemovedTypingGoesOutright) {
    Session session("axc", 7);
    ASSERT_TRUE(session.typed("m2", batch("m2", session.version(), 1, {{1, 1, ""}})));  // x removed: a tombstone
    ASSERT_TRUE(session.typed("m1", batch("m1", 1, 2, {{1, 0, "b"}})));
    EXPECT_EQ(describe(session.text()), "a x-m2 b+m1 c");
    EXPECT_EQ(session.text().text(is_visible), "abc");
    // m2 removes m1's pending b: it is deleted, not kept as a tombstone.
    ASSERT_TRUE(session.typed("m2", batch("m2", 2, 3, {{1, 1, ""}})));
    EXPECT_EQ(describe(session.text()), "a x-m2 c");
    EXPECT_EQ(session.text().latest, (std::vector<std::uint64_t>{3, 2}));
}

TEST(TypingSession, RefusesABatchMadeAgainstAnotherVersion) {
    Session session("ab", 7);
    auto const start = session.version();
    auto first = session.typed("m1", batch("m1", start, 11, {{0, 0, "x"}}));
    EXPECT_EQ(first.value(), TypingStep(batch("m1", start, 11, {{0, 0, "x"}})));
    auto second = session.typed("m2", batch("m2", start, 12, {{0, 0, "y"}}));
    EXPECT_EQ(second.value(), TypingStep(Refused{"m2", 11, 12}));
    EXPECT_EQ(session.version(), 11u);
    EXPECT_EQ(session.text().text(is_visible), "xab");
}

// A batch or join naming another member than its authenticated sender changes nothing.
TEST(TypingSession, RefusesTypingInAnotherMembersName) {
    Session session("ab", 7);
    auto const start = session.version();
    auto forged = session.typed("m2", batch("m1", start, 11, {{0, 0, "x"}}));
    ASSERT_FALSE(forged);
    EXPECT_EQ(forged.error().to_string(), "typing names member \"m1\" but comes from \"m2\"");
    EXPECT_FALSE(session.answer("m2", Join{"m1"}));
    EXPECT_EQ(session.version(), start);
    EXPECT_FALSE(session.knows("m1"));
    EXPECT_TRUE(session.answer("m1", Typed{"m1", start, 11, {{0, 0, "x"}}}));
}

TEST(TypingSession, KeptStoresAndRevertedDropsTheMembersTyping) {
    auto session = typed_session("abc", {{1, 1, "X"}});
    EXPECT_EQ(session.kept_texts("m1"), (CommitTexts{"abc", "aXc"}));
    EXPECT_EQ(session.kept_texts("m9"), std::nullopt);
    auto reverted = session;

    auto const from = session.version();
    EXPECT_EQ(session.kept("m1").value(), TypingStep(Kept{"m1", from, typing::after_kept(from, "m1")}));
    EXPECT_EQ(describe(session.text()), "a X c");
    EXPECT_EQ(session.kept_texts("m1"), std::nullopt);  // nothing pending any more

    EXPECT_EQ(reverted.reverted("m1").value(), TypingStep(Reverted{"m1", from, typing::after_reverted(from, "m1")}));
    EXPECT_EQ(describe(reverted.text()), "a b c");

    EXPECT_EQ(session.kept("m9"), std::nullopt);  // never typed here
    EXPECT_EQ(session.reverted("m9"), std::nullopt);
}

TEST(TypingSession, JoinGivesTheWholeTextForEveryoneFirstThenForTheJoiner) {
    auto session = typed_session("ab", {{1, 0, "X"}});
    auto first = std::get<Whole>(session.join("m2"));
    EXPECT_EQ(first.only, std::nullopt);
    EXPECT_EQ(first.to, 100u);
    EXPECT_EQ(first.runs, (std::vector<typing::Run>{{"a", {}, {}}, {"X", "m1", {}}, {"b", {}, {}}}));
    EXPECT_EQ(first.latest, (std::vector<Latest>{{"m1", 100}}));
    EXPECT_FALSE(session.knows("m2"));  // joining does not make an owner
    EXPECT_EQ(std::get<Whole>(session.join("m3")).only, "m3");
}

TEST(TypingSession, RowChangeCarriesPendingTypingOver) {
    auto session = typed_session("abc", {{2, 0, "Y"}});  // m1's pending Y after b
    auto const version_before = session.version();
    EXPECT_EQ(session.row_changed("abc"), std::nullopt);  // unchanged: no step, same version
    EXPECT_EQ(session.version(), version_before);

    auto step = session.row_changed("abXc");
    ASSERT_TRUE(step);
    EXPECT_EQ(describe(session.text()), "a b X Y+m1 c");  // new characters come ahead of pending typing
    EXPECT_EQ(session.version(), typing::after_row(version_before, "abXc"));
    EXPECT_EQ(std::get<Whole>(*step).to, session.version());
    EXPECT_EQ(std::get<Whole>(*step).only, std::nullopt);

    // A removed stored character drops, and its pending tombstone with it.
    auto tomb = typed_session("abc", {{1, 1, ""}});
    ASSERT_TRUE(tomb.row_changed("ac!"));
    EXPECT_EQ(describe(tomb.text()), "a c !");
    auto kept_tomb = typed_session("abc", {{1, 1, ""}});
    ASSERT_TRUE(kept_tomb.row_changed("Zabc"));
    EXPECT_EQ(describe(kept_tomb.text()), "Z a b-m1 c");
}

// Owner indices are 16 bits: past the last one, new members share it and the table
// stops growing, however many more members type.
TEST(TypingText, OwnerIndicesStopAtTheLastOne) {
    Text text;
    for (std::size_t i = 0; i <= max_owner; ++i)
        text.owners.push_back("m" + std::to_string(i));
    text.latest.resize(text.owners.size());
    EXPECT_EQ(text.owner("m7"), 7);
    EXPECT_EQ(text.owner("late"), max_owner);
    EXPECT_EQ(text.owner("later"), max_owner);
    EXPECT_EQ(text.owners.size(), max_owner + 1);
    EXPECT_EQ(text.find_owner("late"), std::nullopt);
}
