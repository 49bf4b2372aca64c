/*
 * Exercises the people functions of a store directly, without the decisions on who may do what.
 * Each test opens an empty store, writes through the functions and reads back either through them
 * or with plain SQL where the stored form itself matters. Times are small numbers passed in by the
 * test, so results don't depend on the clock.
 */
#include "data/members.h"

#include "members_fixture.h"

#include <gtest/gtest.h>

using namespace zorv_data;
using namespace members_fixture;
using zorv_core::host::Member;
namespace json = zorv_core::json;

namespace {

// For setup calls whose success is taken for granted. A failure is reported with the store's error
// text, and the test goes on.
void ok(members::Result<> const& done) { ASSERT_TRUE(done) << done.error().to_string(); }

std::vector<members::MemberRecord> list(SqliteFile& db) {
    auto read = members::members(db);
    EXPECT_TRUE(read) << read.error().to_string();
    return read ? *read : std::vector<members::MemberRecord>{};
}

}

// Joins at 100, leaves at 150, returns at 120. The first joining time stays, while name, color and
// last seen are those of the return and the leaving time is cleared.
TEST(MemberRecords, ReturningKeepsTheFirstJoinAndClearsTheDeparture) {
    auto db = store();
    ok(members::record_member(db, Member{"a", "Ann", "blue"}, 100));
    ok(members::change_roles(db, roles::change::SpaceRole{"a", roles::SpaceRole::Admin}));
    ok(members::record_departure(db, "a", 150));
    // Someone who left is still listed, so callers that want current members have to look at
    // left_at.
    EXPECT_EQ(list(db).at(0).left_at, 150);
    EXPECT_TRUE(rows(db, "SELECT * FROM _zorv_roles").empty());

    ok(members::record_member(db, Member{"a", "Annie", "pink"}, 120));
    EXPECT_EQ(list(db), (std::vector<members::MemberRecord>{{{"a", "Annie", "pink"}, 100, 120, std::nullopt}}));
    // Former roles are not restored.
    EXPECT_TRUE(rows(db, "SELECT * FROM _zorv_roles").empty());
}

TEST(MemberRecords, LastSeenOnlyMovesForward) {
    auto db = store();
    ok(members::record_member(db, Member{"a", "Ann", "blue"}, 100));
    ok(members::record_last_seen(db, "a", 90));
    EXPECT_EQ(list(db).at(0).last_seen_at, 100);
    ok(members::record_last_seen(db, "a", 200));
    EXPECT_EQ(list(db).at(0).last_seen_at, 200);
    // Recording the departure of an id without a row counts as done and is no error.
    ok(members::record_departure(db, "nobody", 5));
}

TEST(MemberRecords, ListedByJoinThenId) {
    auto db = store();
    ok(members::record_member(db, Member{"b", "Bob", "blue"}, 10));
    ok(members::record_member(db, Member{"a", "Ann", "blue"}, 10));
    // c is recorded last but joined at 5, so it leads. a and b both joined at 10 and fall back to
    // their ids, although b was written first.
    ok(members::record_member(db, Member{"c", "Cy", "blue"}, 5));
    std::vector<std::string> ids;
    for (auto const& m : list(db))
        ids.push_back(m.member.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"c", "a", "b"}));
}

TEST(StoredValues, KeptPerAppMemberAndKey) {
    auto db = store();
    // nullopt means that nothing was kept, which differs from a kept JSON null two lines further
    // on. Callers must not treat the two alike.
    EXPECT_EQ(members::recall(db, "notes", "a", "k").value(), std::nullopt);
    ok(members::remember(db, "notes", "a", "k", json::Value(nullptr)));
    EXPECT_EQ(members::recall(db, "notes", "a", "k").value(), json::Value(nullptr));
    // The same app, member and key, so the null is replaced and one row remains.
    ok(members::remember(db, "notes", "a", "k", json::Object{}.add("n", 2)));
    EXPECT_EQ(rows(db, "SELECT value FROM _zorv_stored"), (Rows{{SqlValue{R"({"n":2})"}}}));
    EXPECT_EQ(members::recall(db, "notes", "b", "k").value(), std::nullopt);

    // Valid for the TEXT column but not as JSON. recall reports a failure instead of answering as
    // if nothing had been kept.
    run(db, "UPDATE _zorv_stored SET value = '{broken'");
    auto broken = members::recall(db, "notes", "a", "k");
    ASSERT_FALSE(broken);
    EXPECT_TRUE(broken.error().failure());
}

TEST(CallReceipts, TheFirstAnswerStays) {
    auto db = store();
    EXPECT_EQ(members::kept_call(db, "a", "c1").value(), std::nullopt);
    ok(members::keep_call(db, "a", "c1", json::Value("first")));
    // Succeeds without changing anything, so a call sent twice is answered the same way both
    // times.
    ok(members::keep_call(db, "a", "c1", json::Value("second")));
    EXPECT_EQ(members::kept_call(db, "a", "c1").value(), json::Value("first"));
}

TEST(WriteReceipts, OnePerWriteIdAndNoneWithoutOne) {
    auto db = store();
    // Without a write id there is nothing to find the receipt by: the call succeeds and no row is
    // written.
    ok(members::record_write(db, "app:notes", std::nullopt, 3, 1));
    EXPECT_TRUE(rows(db, "SELECT * FROM _zorv_writes").empty());
    // SQLite integers are signed 64-bit, so a count of UINT64_MAX is kept as INT64_MAX instead of
    // wrapping to a negative number.
    ok(members::record_write(db, "app:notes", "w1", std::nullopt, UINT64_MAX));
    EXPECT_EQ(rows(db, "SELECT member, id, commit_id, rows FROM _zorv_writes"),
              (Rows{{SqlValue{"app:notes"}, SqlValue{"w1"}, SqlValue{nullptr}, SqlValue{INT64_MAX}}}));
    // A second receipt for the same writer and id is an error, unlike a call's second answer,
    // which is quietly dropped.
    EXPECT_FALSE(members::record_write(db, "app:notes", "w1", 4, 1));
}
