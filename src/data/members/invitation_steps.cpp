// The invitation steps of a decision, and recording who made a space.
#include "data/members/asking.h"
#include "data/history/commits.h"

#include "core/quoted.h"

#include <array>

namespace zorv_data::members {

namespace {

using driver::SqlValue;
using roles::SpaceRole;
namespace ev = audit::event;

// One answer for each way of finding no match, so the asker isn't told which of the reasons
// applies.
Refused not_open() {
    return {RefusalKind::InvitationNotOpen, "no invitation is open with this code: it may be mistyped, have ended, "
                                            "have been taken back, or have been used up"};
}

// With a code, the matching hash is enough. With an invitation's id, the account must already be
// waiting on that invitation, so knowing the id alone lets nobody in. Anything that isn't a Code
// is read as an Invitation.
bool matches(InvitationRecord const& invitation, JoinBy const& by, std::string const& account) {
    if (auto const* code = std::get_if<join_by::Code>(&by))
        return invitation.code_hash == code->code_hash;
    return invitation.id == std::get<join_by::Invitation>(by).id && invitation.waits_for_account(account);
}

// Takes the list by value so that the match can be moved out of it; the rest is dropped.
template<class Matches>
std::optional<InvitationRecord> first(std::vector<InvitationRecord> invitations, Matches&& matches) {
    for (auto& invitation : invitations)
        if (matches(invitation))
            return std::move(invitation);
    return std::nullopt;
}

}

// Uses up one place on an invitation and makes the asker a member. The checks come before the
// first write, so a refused join costs the invitation no use.
Answer<Decision> join(Asking const& asking, JoinBy const& by) {
    auto const& account = asking.asker_id();
    // A current member is answered before the code is looked up, so following an invitation twice
    // doesn't count as a second use.
    if (asking.current(account))
        return false;
    auto const now = ZORV_TRY(history::now_ms(asking.sql));
    auto const invitation = first(ZORV_TRY(invitations(asking.sql)),
                                  [&](InvitationRecord const& i) { return matches(i, by, account); });
    if (!invitation)
        return not_open();
    if (auto refused = invitation->opens_for(account, asking.asker.email, now))
        return *refused;
    std::array<SqlValue, 1> const code{invitation->code_hash};
    ZORV_TRY(asking.sql.execute("UPDATE _zorv_invitations SET uses = uses + 1 WHERE code_hash = ?1", code));
    // Joining ends the account's waits on every invitation, not just this one. The key is queued
    // only if there was a wait to end; with the rows gone, index_due reads it as NotWaiting.
    if (ZORV_TRY(waited_for(asking.sql, account))) {
        std::array<SqlValue, 1> const who{account};
        ZORV_TRY(asking.sql.execute("DELETE FROM _zorv_invitation_waits WHERE account = ?1", who));
        ZORV_TRY(mark(asking.sql, "waits:" + account));
    }
    // The member record comes first, then the role. Someone coming back lost their role rows on
    // leaving, so they get the invitation's role and not the one they had before.
    ZORV_TRY(record_member(asking.sql, zorv_core::host::Member::make(account, asking.asker.asker.who.name), now));
    if (invitation->role != SpaceRole::Member)
        ZORV_TRY(change_roles(asking.sql, roles::change::SpaceRole{account, invitation->role}));
    ZORV_TRY(asking.audit(ev::Joined{invitation->made_by, invitation->role}));
    ZORV_TRY(mark(asking.sql, "member:" + account));
    return true;
}

// Puts the asker on an invitation's waiting list without making them a member, and so returns
// false even after a successful write.
Answer<Decision> wait(Asking const& asking, std::string const& code_hash) {
    auto const& account = asking.asker_id();
    if (asking.current(account))
        return false;
    auto const now = ZORV_TRY(history::now_ms(asking.sql));
    auto const invitation = first(ZORV_TRY(invitations(asking.sql)),
                                  [&](InvitationRecord const& i) { return i.code_hash == code_hash; });
    if (!invitation)
        return not_open();
    if (auto refused = invitation->opens_for(account, asking.asker.email, now))
        return *refused;
    // Waiting again keeps the first row with its `since` time and adds no second log entry.
    if (invitation->waits_for_account(account))
        return false;
    std::array<SqlValue, 4> const row{code_hash, account, asking.asker.asker.who.name, now};
    ZORV_TRY(asking.sql.execute(
        "INSERT INTO _zorv_invitation_waits (code_hash, account, name, since) VALUES (?1, ?2, ?3, ?4)", row));
    ZORV_TRY(asking.audit(ev::InvitationWaits{invitation->made_by}));
    ZORV_TRY(mark(asking.sql, "waits:" + account));
    return false;
}

// Stores the code's hash as the step brings it; the code itself is not part of the row. The
// domain, when given, is checked before the insert and kept in the form email_domain returns,
// while a missing one is stored as NULL.
Answer<Decision> invite(Asking const& asking, step::Invite const& step) {
    if (auto refused = asking.runs_the_space())
        return *refused;
    if (step.role == SpaceRole::Owner || step.role == SpaceRole::Admin)
        return Refused{RefusalKind::Invalid, "an invitation makes its account a member or a guest; the owner gives "
                                             "other roles once they joined"};
    std::optional<std::string> domain;
    if (step.domain) {
        domain = email_domain(*step.domain);
        if (!domain)
            return Refused{RefusalKind::Invalid,
                           zorv_core::quoted(*step.domain) + " isn't an email domain, such as example.com"};
    }
    auto const now = ZORV_TRY(history::now_ms(asking.sql));
    // The order here is the order of ?1 to ?8 in the statement below; `uses` and `taken_back_at`
    // start as literals there.
    std::array<SqlValue, 8> const row{step.code_hash,
                                      step.id,
                                      asking.asker_id(),
                                      now,
                                      step.expires_at,
                                      std::string(audit::text(step.whom)),
                                      std::string(zorv_core::roles::text(step.role)),
                                      domain ? SqlValue{*domain} : SqlValue{nullptr}};
    ZORV_TRY(asking.sql.execute("INSERT INTO _zorv_invitations (code_hash, id, made_by, made_at, expires_at, whom, role, "
                                "domain, uses, taken_back_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 0, NULL)",
                                row));
    ZORV_TRY(asking.audit(ev::InvitationMade{step.whom, step.role, domain, step.expires_at}));
    ZORV_TRY(mark(asking.sql, "invitation:" + step.code_hash));
    return false;
}

// Only invitations already taken back are passed over, so one that has expired or been used up can
// still be taken back. A second try with the same id is refused.
Answer<Decision> take_back(Asking const& asking, std::string const& id) {
    if (auto refused = asking.runs_the_space())
        return *refused;
    auto const invitation = first(ZORV_TRY(invitations(asking.sql)),
                                  [&](InvitationRecord const& i) { return i.id == id && !i.taken_back_at; });
    if (!invitation)
        return Refused{RefusalKind::InvitationNotOpen, "the space has no invitation with this id that wasn't taken back "
                                                       "already"};
    auto const now = ZORV_TRY(history::now_ms(asking.sql));
    std::array<SqlValue, 2> const values{now, invitation->code_hash};
    ZORV_TRY(asking.sql.execute("UPDATE _zorv_invitations SET taken_back_at = ?1 WHERE code_hash = ?2", values));
    // The update binds the time as ?1 and the hash as ?2. This statement needs only the hash, so
    // it gets the last element of the array, which then is its ?1.
    ZORV_TRY(asking.sql.execute("DELETE FROM _zorv_invitation_waits WHERE code_hash = ?1", std::span(values).last(1)));
    // The waiting list comes from the record read before the delete. An account that also waits on
    // another invitation is queued too, and index_due then still finds it waiting.
    for (auto const& who : invitation->waiting)
        ZORV_TRY(mark(asking.sql, "waits:" + who.id));
    ZORV_TRY(asking.audit(
        ev::InvitationTakenBack{invitation->made_by, invitation->whom, invitation->role, invitation->domain}));
    return false;
}

// Each opening of the space asks again: a maker already recorded as they are is left as it
// is, so that opening writes nothing.
zorv_core::Result<void, DataError> record_made(driver::Sql& sql, audit::Asker const& maker) {
    auto const member = zorv_core::host::Member::make(maker.who.id, maker.who.name);
    // Also true for a maker who left or whose name changed since: the record is brought up to date
    // and the member key queued again.
    if (!ZORV_TRY(is_recorded(sql, member))) {
        auto const now = ZORV_TRY(history::now_ms(sql));
        ZORV_TRY(record_member(sql, member, now));
        ZORV_TRY(mark(sql, "member:" + maker.who.id));
    }
    auto const held = ZORV_TRY(roles(sql));
    // If someone else is the owner, this makes the maker the owner and the other person an admin.
    if (held.owner() != maker.who.id)
        ZORV_TRY(change_roles(sql, roles::change::SpaceRole{maker.who.id, SpaceRole::Owner}));
    // The entry for making the space is written only while the log is empty, so later openings
    // don't repeat it.
    if (!ZORV_TRY(audit::any_entry(sql)))
        ZORV_TRY(audit::append(sql, maker, audit::event::SpaceMade{}));
    return {};
}

}
