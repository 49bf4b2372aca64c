// The membership index queue.
#include "members_space.h"

#include <gtest/gtest.h>

using namespace members_space;

namespace {

// Queues one key through mark. A failure ends this helper and not the calling test, as with run.
void queue(SqliteFile& db, std::string const& key) { ASSERT_TRUE(mark(db, key)); }
void acknowledge(SqliteFile& db, std::uint64_t through) { ASSERT_TRUE(index_written(db, through)); }

// Gives the entries as index_due decodes them, number included, while keys_due reads the bare keys
// from the table. The error text is evaluated only when the check fails, so a good read doesn't
// touch error().
std::vector<IndexDue> due(SqliteFile& db) {
    auto read = index_due(db);
    EXPECT_TRUE(read) << read.error().to_string();
    return read ? *read : std::vector<IndexDue>{};
}

}

// The numbers run through the whole test: member:b 1, member:c 2, waits:b 3, member:b again 4,
// member:c again 5.
TEST(IndexQueue, NumbersOnlyGrowAndALaterChangeStaysDue) {
    auto db = store();
    queue(db, "member:b");
    EXPECT_EQ(rows(db, "SELECT seq, key FROM _zorv_index_due"), (Rows{{SqlValue{1}, SqlValue{"member:b"}}}));
    // Removes everything numbered up to 1 and so empties the table. The next key still gets 2,
    // because the mark is counted too. Were 1 handed out again, a repeated acknowledgement of 1
    // would drop a change nobody has written.
    acknowledge(db, 1);
    queue(db, "member:c");
    EXPECT_EQ(rows(db, "SELECT seq FROM _zorv_index_due"), (Rows{{SqlValue{2}}}));

    queue(db, "waits:b");
    queue(db, "member:b");  // moves behind waits:b
    EXPECT_EQ(keys_due(db), (std::vector<std::string>{"member:c", "waits:b", "member:b"}));
    // Read through 4, then member:c changes again before the acknowledgement.
    queue(db, "member:c");
    // Takes away 3 and 4. member:c had number 2 when it was read but moved to 5 when it changed
    // again, so its later state is still to be written.
    acknowledge(db, 4);
    // store() holds no members, so the key is answered with NotMember: the entry is worked out at
    // reading time and not kept with the key.
    EXPECT_EQ(due(db), (std::vector<IndexDue>{{5, index_entry::NotMember{"c"}}}));
    acknowledge(db, 2);  // below the mark: through stays
    EXPECT_EQ(rows(db, "SELECT through FROM _zorv_index_written"), (Rows{{SqlValue{4}}}));
}

TEST(IndexQueue, DueKeysSayWhatIsTrueNow) {
    auto db = space();
    // One account, w, waits on the hash h. No invitation with that hash exists, yet its key still
    // comes back as an Invitation below.
    run(db, "INSERT INTO _zorv_invitation_waits VALUES ('h', 'w', 'Wes', 1)");
    // Nine keys go in and seven entries come out. A prefix with an empty id is still answered,
    // while member without its colon and the unknown other:x give no entry.
    for (auto key : {"member:m", "member:d", "waits:w", "waits:m", "invitation:h", "member:", "waits:", "member", "other:x"})
        queue(db, key);
    EXPECT_EQ(due(db), (std::vector<IndexDue>{{1, index_entry::Member{"m"}},
                                              {2, index_entry::NotMember{"d"}},
                                              {3, index_entry::Waits{"w"}},
                                              {4, index_entry::NotWaiting{"m"}},
                                              {5, index_entry::Invitation{"h"}},
                                              {6, index_entry::NotMember{""}},
                                              {7, index_entry::NotWaiting{""}}}));
}

TEST(IndexQueue, TheWholeIndexNamesCurrentMembersAndOpenInvitations) {
    auto db = space();
    run(db, "DELETE FROM _zorv_index_due");
    // Each invitation gets one waiting account named after it, so a wait that is listed or left
    // out can be traced to the state of its invitation. ?1 serves as both the code hash and the
    // id.
    auto const add = [&](std::string hash, std::int64_t expires, std::optional<std::int64_t> taken_back) {
        run(db, "INSERT INTO _zorv_invitations VALUES (?1, ?1, 'o', 0, ?2, 'anyone', 'member', NULL, 0, ?3)",
            {hash, expires, taken_back ? SqlValue{*taken_back} : SqlValue{nullptr}});
        run(db, "INSERT INTO _zorv_invitation_waits VALUES (?1, ?2, 'W', 1)", {hash, "w-" + hash});
    };
    add("open", 4102444800000, std::nullopt);
    add("expired", 1, std::nullopt);
    // Has the same expiry as open, so being taken back is all that keeps it out.
    add("taken", 4102444800000, 5);
    // Queues members, then open invitations, then those waiting on them. The departed d is left
    // out, and so are expired and taken along with w-expired and w-taken.
    ASSERT_TRUE(mark_whole_index(db));
    // Members in joining order: the owner made the space now, the others joined at 10.
    EXPECT_EQ(keys_due(db), (std::vector<std::string>{"member:a", "member:g", "member:m", "member:o", "invitation:open",
                                                      "waits:w-open"}));
}
