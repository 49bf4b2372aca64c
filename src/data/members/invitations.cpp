// Reading invitations and deciding whether one lets an account in.
#include "data/members.h"
#include "data/members/cells.h"
#include "data/members/membership.h"

#include "core/ascii.h"
#include "core/white_space.h"

#include <algorithm>
#include <array>

namespace zorv_data::members {

namespace {

using driver::SqlValue;

// Turns rows of the invitation tables into InvitationRecords and decides whether one admits an
// account. invitations() joins three queries in memory: the members give the makers' names, the
// waits fill `waiting`, and each invitation row goes through invitation_from. The record then
// answers by itself: opens_for first asks is_open, then checks the domain, then who waits, and
// writes nothing. email_domain prepares a typed domain, checking it label by label with is_label.
bool is_label(std::string_view label) {
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
        return false;
    return std::all_of(label.begin(), label.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; });
}

// A maker without a record is named by the id, so the invitation stays readable. Makers who have
// left keep their name, because members() also returns departed members.
Who maker_named(std::string const& id, std::vector<MemberRecord> const& records) {
    for (auto const& r : records)
        if (r.member.id == id)
            return {id, r.member.name};
    return {id, id};
}

std::optional<InvitationRecord> invitation_from(Row const& row, std::vector<MemberRecord> const& records) {
    auto const* code_hash = members::text(row, 0);
    auto const* id = members::text(row, 1);
    auto const* made_by = members::text(row, 2);
    auto const made_at = integer(row, 3);
    auto const expires_at = integer(row, 4);
    auto const* whom = members::text(row, 5);
    auto const* role = members::text(row, 6);
    auto const uses = integer(row, 8);
    // Every column but domain (7) and taken_back_at (9) must hold a value of its type, and `uses`
    // must not be negative because it is cast to unsigned below. A row that fails is dropped
    // whole.
    if (row.size() != 10 || !code_hash || !id || !made_by || !made_at || !expires_at || !whom || !role || !uses ||
        *uses < 0)
        return std::nullopt;
    auto const read_whom = audit::read_whom(*whom);
    auto const read_role = zorv_core::roles::read_space_role(*role);
    if (!read_whom || !read_role)
        return std::nullopt;
    std::optional<std::string> domain;
    if (auto const* d = members::text(row, 7))
        domain = *d;
    return InvitationRecord{*code_hash, *id,       maker_named(*made_by, records), *made_at,
                            *expires_at, *read_whom, *read_role, std::move(domain),
                            static_cast<std::uint64_t>(*uses), integer(row, 9), {}};
}

// The part after the last at sign of an address with something before it.
std::optional<std::string_view> address_domain(std::string_view email) {
    // The last at sign counts, so "a@b@c" gives "c". The result is a view into `email` and must
    // not outlive it.
    auto const at = email.rfind('@');
    if (at == std::string_view::npos || at == 0)
        return std::nullopt;
    return email.substr(at + 1);
}

}

bool InvitationRecord::is_open(std::int64_t now) const {
    // The end is exclusive: with expires_at 1000 it is open at 999 and closed at 1000. One use
    // closes an invitation for one person, while an invitation for anyone has no limit on uses.
    return !taken_back_at && now < expires_at && (whom == Whom::Anyone || uses == 0);
}

std::optional<Refused> InvitationRecord::opens_for(std::string_view account, std::optional<std::string> const& email,
                                                   std::int64_t now) const {
    // The open check comes first, so a closed invitation gets the same answer whichever way it
    // closed and whoever asks.
    if (!is_open(now))
        return Refused{RefusalKind::InvitationNotOpen,
                       "no invitation is open with this code: it may be mistyped, have ended, have been taken back, or "
                       "have been used up"};
    if (domain) {
        auto const found = email ? address_domain(zorv_core::white_space::trimmed(*email)) : std::nullopt;
        if (!found || !zorv_core::ascii::equal_ignoring_case(*found, *domain))
            return Refused{RefusalKind::InvitationNotForYou,
                           "this invitation is only for accounts with an email at " + *domain};
    }
    // all_of is true for an empty list, so a one-person invitation nobody waits on passes here.
    // Once someone waits, only that account passes; with two different accounts waiting, neither
    // does.
    if (whom == Whom::One && !std::all_of(waiting.begin(), waiting.end(), [&](Who const& w) { return w.id == account; }))
        return Refused{RefusalKind::InvitationNotForYou,
                       "this invitation is for one person, and it waits for another account"};
    return std::nullopt;
}

bool InvitationRecord::waits_for_account(std::string_view account) const {
    // Unlike the test in opens_for, this is false when nobody waits.
    return std::any_of(waiting.begin(), waiting.end(), [&](Who const& w) { return w.id == account; });
}

zorv_core::Result<std::vector<InvitationRecord>, DataError> invitations(driver::Sql& sql) {
    auto const records = ZORV_TRY(members(sql));
    auto const waits =
        ZORV_TRY(sql.query("SELECT code_hash, account, name FROM _zorv_invitation_waits ORDER BY since, account", {}));
    auto const rows = ZORV_TRY(sql.query("SELECT code_hash, id, made_by, made_at, expires_at, whom, role, domain, uses, "
                                         "taken_back_at FROM _zorv_invitations ORDER BY made_at, id",
                                         {}));
    std::vector<InvitationRecord> out;
    for (auto const& row : rows.rows) {
        auto invitation = invitation_from(row, records);
        // A row that doesn't read is left out instead of failing the whole list.
        if (!invitation)
            continue;
        // Scanning all waits for each invitation keeps the query's "since, account" order inside
        // each `waiting` list.
        for (auto const& wait : waits.rows) {
            auto const* code_hash = members::text(wait, 0);
            auto const* account = members::text(wait, 1);
            auto const* name = members::text(wait, 2);
            if (wait.size() == 3 && code_hash && account && name && *code_hash == invitation->code_hash)
                invitation->waiting.push_back({*account, *name});
        }
        out.push_back(std::move(*invitation));
    }
    return out;
}

zorv_core::Result<bool, DataError> waited_for(driver::Sql& sql, std::string_view account) {
    std::array<SqlValue, 1> const values{std::string(account)};
    auto const rows =
        ZORV_TRY(sql.query("SELECT EXISTS (SELECT 1 FROM _zorv_invitation_waits WHERE account = ?1)", values));
    // EXISTS yields 0 or 1. A wait counts here even if its invitation has since closed.
    return !rows.rows.empty() && integer(rows.rows.front(), 0) == 1;
}

std::optional<std::string> email_domain(std::string_view text) {
    auto rest = zorv_core::white_space::trimmed(text);
    if (rest.starts_with('@'))
        rest.remove_prefix(1);
    auto const domain = zorv_core::ascii::lowered(rest);
    // Measured after trimming and dropping the at sign, so neither counts towards the length DNS
    // allows.
    if (domain.size() > 253)
        return std::nullopt;
    std::size_t labels = 0;
    std::string_view remaining = domain;
    while (true) {
        auto const dot = remaining.find('.');
        // Without a dot, substr(0, npos) takes the whole rest as the last label. " @Team.Example "
        // is read as "team" and "example" and passes; "a..b" and "team.example." fail on an empty
        // label.
        if (!is_label(remaining.substr(0, dot)))
            return std::nullopt;
        ++labels;
        if (dot == std::string_view::npos)
            break;
        remaining.remove_prefix(dot + 1);
    }
    // A single label such as "localhost" gets through the loop but is no domain here.
    if (labels < 2)
        return std::nullopt;
    return domain;
}

}
