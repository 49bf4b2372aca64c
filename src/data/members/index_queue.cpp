// The queue of membership-index keys.
#include "data/members.h"
#include "data/members/cells.h"
#include "data/history/commits.h"
#include "data/members/membership.h"

#include <algorithm>
#include <array>
#include <set>

namespace zorv_data::members {

namespace {

using driver::SqlValue;

// The invitation steps write these same prefixes as plain literals when they call mark, so a
// changed prefix must change there too, or entry_of no longer recognises the keys.
constexpr std::string_view member_prefix = "member:";
constexpr std::string_view invitation_prefix = "invitation:";
constexpr std::string_view waits_prefix = "waits:";

bool is_current(std::vector<MemberRecord> const& records, std::string_view id) {
    return std::any_of(records.begin(), records.end(),
                       [&](MemberRecord const& r) { return r.member.id == id && !r.left_at; });
}

// A key only says what to look at; the state at reading time decides the entry. "member:42" gives
// Member while 42 is current and NotMember once 42 has left, so one key serves both joining and
// leaving. An unknown prefix gives nothing.
std::optional<IndexEntry> entry_of(std::string_view key, std::vector<MemberRecord> const& records,
                                   std::set<std::string, std::less<>> const& waiting) {
    if (key.starts_with(member_prefix)) {
        std::string id(key.substr(member_prefix.size()));
        if (is_current(records, id))
            return index_entry::Member{std::move(id)};
        return index_entry::NotMember{std::move(id)};
    }
    if (key.starts_with(waits_prefix)) {
        std::string account(key.substr(waits_prefix.size()));
        if (waiting.contains(account))
            return index_entry::Waits{std::move(account)};
        return index_entry::NotWaiting{std::move(account)};
    }
    if (key.starts_with(invitation_prefix))
        return index_entry::Invitation{std::string(key.substr(invitation_prefix.size()))};
    return std::nullopt;
}

}

// The new number is one above both the queue's highest and `through`. With an empty queue and
// `through` at 7 the key gets 8; without `through` it would restart at 1 and a late
// index_written(7) would delete it unsent. A key already queued moves to the new number, so a
// change made while its older entry is being written stays due.
zorv_core::Result<void, DataError> mark(driver::Sql& sql, std::string const& key) {
    std::array<SqlValue, 1> const values{key};
    return sql.execute("INSERT INTO _zorv_index_due (seq, key) VALUES (max((SELECT coalesce(max(seq), 0) FROM "
                       "_zorv_index_due), (SELECT through FROM _zorv_index_written)) + 1, ?1) "
                       "ON CONFLICT (key) DO UPDATE SET seq = excluded.seq",
                       values);
}

// Queues current members, open invitations and the accounts waiting on them; people who left and
// closed invitations get no key. The set queues an account once even when it waits on several
// invitations, and the sort gives the keys a steady order.
zorv_core::Result<void, DataError> mark_whole_index(driver::Sql& sql) {
    auto const records = ZORV_TRY(members(sql));
    for (auto const& record : records)
        if (!record.left_at)
            ZORV_TRY(mark(sql, std::string(member_prefix) + record.member.id));
    auto const now = ZORV_TRY(history::now_ms(sql));
    auto open = ZORV_TRY(invitations(sql));
    std::erase_if(open, [&](InvitationRecord const& i) { return !i.is_open(now); });
    std::sort(open.begin(), open.end(),
              [](InvitationRecord const& a, InvitationRecord const& b) { return a.code_hash < b.code_hash; });
    std::set<std::string> accounts;
    for (auto const& invitation : open) {
        ZORV_TRY(mark(sql, std::string(invitation_prefix) + invitation.code_hash));
        for (auto const& who : invitation.waiting)
            accounts.insert(who.id);
    }
    for (auto const& account : accounts)
        ZORV_TRY(mark(sql, std::string(waits_prefix) + account));
    return {};
}

// Members and waits are read once up front, then each queued key is resolved against them. Nothing
// is removed here: entries stay due until index_written confirms them.
zorv_core::Result<std::vector<IndexDue>, DataError> index_due(driver::Sql& sql) {
    auto const records = ZORV_TRY(members(sql));
    auto const waits = ZORV_TRY(sql.query("SELECT DISTINCT account FROM _zorv_invitation_waits ORDER BY account", {}));
    std::set<std::string, std::less<>> waiting;
    for (auto const& row : waits.rows)
        if (auto const* account = text(row, 0))
            waiting.insert(*account);
    auto const due = ZORV_TRY(sql.query("SELECT seq, key FROM _zorv_index_due ORDER BY seq", {}));
    std::vector<IndexDue> out;
    for (auto const& row : due.rows) {
        auto const seq = integer(row, 0);
        auto const* key = text(row, 1);
        // A negative number would become a huge one in the unsigned cast below, so such a row is
        // skipped like a misshapen one.
        if (row.size() != 2 || !seq || *seq < 0 || !key)
            continue;
        if (auto entry = entry_of(*key, records, waiting))
            out.push_back(IndexDue{static_cast<std::uint64_t>(*seq), std::move(*entry)});
    }
    return out;
}

// Entries numbered above `through` were marked later and stay queued. The max keeps the mark from
// going back: confirming 8 and then 6 leaves it at 8, so mark never hands out a number that was
// already confirmed.
zorv_core::Result<void, DataError> index_written(driver::Sql& sql, std::uint64_t through) {
    std::array<SqlValue, 1> const values{capped(through)};
    ZORV_TRY(sql.execute("DELETE FROM _zorv_index_due WHERE seq <= ?1", values));
    return sql.execute("UPDATE _zorv_index_written SET through = max(through, ?1)", values);
}

}
