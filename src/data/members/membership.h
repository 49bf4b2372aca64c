// membership: the decisions that change who belongs to a shared space and what they may
// do in it, the invitations people join by, and the queue of membership-index keys the
// cloud service still has to be told about.
//
// A decision either refuses with a sentence for the asking account (a lower-case start,
// no full stop) and writes nothing, or carries the step out: its rows, its activity-log
// entries and its index keys, all in the caller's one write transaction. Only failures
// are DataErrors; the store rolls the whole step back on one.
//
// Who asks is the caller's authenticated identity (the signed-in account of a shared
// space, or the local person), never a field of the request: every role rule and every
// invitation's domain rests on it, so the steps carry no asker and no e-mail address.
#pragma once

#include "core/result.h"
#include "data/audit/log.h"
#include "data/data_error.h"
#include "data/driver.h"
#include "data/roles.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zorv_data::members {

using audit::Whom;
using zorv_core::protocol::Who;

// Who asks a decision, as the caller authenticated them. `email` is the account's
// verified e-mail address, when the sign-in gave one.
struct Authenticated {
    audit::Asker asker;
    std::optional<std::string> email;
    bool operator==(Authenticated const&) const = default;
};

enum class RefusalKind {
    NotAMember,           // the asking account is no current member
    NotYourRole,          // the asker's space role does not allow the step
    NoSuchMember,         // the member named is no current member
    NoSuchApp,            // the app named has no sources in the space
    OwnerStays,           // the owner asked to leave
    InvitationNotOpen,    // no open invitation matches
    InvitationNotForYou,  // the invitation does not admit this account
    Invalid,              // the rules never allow this, whoever asks
};

struct Refused {
    RefusalKind kind = RefusalKind::Invalid;
    std::string message;
    bool operator==(Refused const&) const = default;
};

// How a join names its invitation: by the hash of its code, or by its id for an account
// that waits on it.
namespace join_by {
struct Code { std::string code_hash; bool operator==(Code const&) const = default; };
struct Invitation { std::string id; bool operator==(Invitation const&) const = default; };
}
using JoinBy = std::variant<join_by::Code, join_by::Invitation>;

namespace step {
struct Invite {
    std::string id;
    std::string code_hash;
    std::optional<std::string> domain;
    std::int64_t expires_at = 0;  // ms since 1970
    Whom whom = Whom::One;
    roles::SpaceRole role = roles::SpaceRole::Member;
    bool operator==(Invite const&) const = default;
};
struct TakeBack { std::string id; bool operator==(TakeBack const&) const = default; };
struct Join { JoinBy by; bool operator==(Join const&) const = default; };
struct Wait { std::string code_hash; bool operator==(Wait const&) const = default; };
// Removes the member, or leaves when it is the asker.
struct Remove { std::string member; bool operator==(Remove const&) const = default; };
struct GiveRole {
    std::string member;
    roles::SpaceRole role = roles::SpaceRole::Member;
    bool operator==(GiveRole const&) const = default;
};
struct HandOwner { std::string member; bool operator==(HandOwner const&) const = default; };
struct HoldAppRole {
    std::string member;
    std::string role;
    bool hold = true;
    bool operator==(HoldAppRole const&) const = default;
};
struct ChooseChangers {
    std::string app;
    roles::AppChangers changers = roles::AppChangers::Members;
    bool operator==(ChooseChangers const&) const = default;
};
struct ChooseUsers {
    std::string app;
    roles::AppUsers users;
    bool operator==(ChooseUsers const&) const = default;
};
}
using MembershipStep = std::variant<step::Invite, step::TakeBack, step::Join, step::Wait, step::Remove, step::GiveRole,
                                    step::HandOwner, step::HoldAppRole, step::ChooseChangers, step::ChooseUsers>;

// A refusal, or whether the members or their roles changed (false also for the steps
// that change invitations only).
using Decision = std::variant<Refused, bool>;

zorv_core::Result<Decision, DataError> decide(driver::Sql& sql, Authenticated const& asker, MembershipStep const& step);

// ---- invitations -----------------------------------------------------------------------

struct InvitationRecord {
    std::string code_hash;
    std::string id;
    Who made_by;  // the maker's id, named by their member record, else by the id
    std::int64_t made_at = 0;
    std::int64_t expires_at = 0;  // the first moment it no longer opens
    Whom whom = Whom::One;
    roles::SpaceRole role = roles::SpaceRole::Member;
    std::optional<std::string> domain;  // lowercase, without the at sign
    std::uint64_t uses = 0;
    std::optional<std::int64_t> taken_back_at;
    std::vector<Who> waiting;  // in the order "since, account"

    // Not taken back, not expired at `now`, and for anyone or not yet used.
    bool is_open(std::int64_t now) const;
    // Nothing when the invitation lets this account in.
    std::optional<Refused> opens_for(std::string_view account, std::optional<std::string> const& email,
                                     std::int64_t now) const;
    bool waits_for_account(std::string_view account) const;
    bool operator==(InvitationRecord const&) const = default;
};

// Every readable invitation in the order "made_at, id".
zorv_core::Result<std::vector<InvitationRecord>, DataError> invitations(driver::Sql& sql);
zorv_core::Result<bool, DataError> waited_for(driver::Sql& sql, std::string_view account);
// The domain typed into an invitation sheet, normalised: trimmed, one leading at sign
// dropped, ASCII lowercased; nothing when it is not a domain of two or more labels.
std::optional<std::string> email_domain(std::string_view text);

// Records the maker of a space that is not shared: a member and its owner, the log's
// first entry when the log is empty, and the maker's index key.
zorv_core::Result<void, DataError> record_made(driver::Sql& sql, audit::Asker const& maker);

// ---- app roles and the one person of an unshared space ---------------------------------

// The person of a space that isn't shared: recorded as its maker (record_made) and
// given every app role, in the caller's one transaction.
zorv_core::Result<void, DataError> record_the_one_person(driver::Sql& sql, audit::Asker const& person);

// ---- the membership index queue --------------------------------------------------------

namespace index_entry {
struct Member { std::string id; bool operator==(Member const&) const = default; };
struct NotMember { std::string id; bool operator==(NotMember const&) const = default; };
struct Invitation { std::string code_hash; bool operator==(Invitation const&) const = default; };
struct Waits { std::string account; bool operator==(Waits const&) const = default; };
struct NotWaiting { std::string account; bool operator==(NotWaiting const&) const = default; };
}
using IndexEntry = std::variant<index_entry::Member, index_entry::NotMember, index_entry::Invitation,
                                index_entry::Waits, index_entry::NotWaiting>;

struct IndexDue {
    std::uint64_t seq = 0;
    IndexEntry entry;  // what the key says now
    bool operator==(IndexDue const&) const = default;
};

// Queues one key ("member:", "invitation:" or "waits:" and the rest) with a number above
// every number queued or acknowledged before; a key already queued moves to the end.
zorv_core::Result<void, DataError> mark(driver::Sql& sql, std::string const& key);
// Queues every key the space has: current members, open invitations, their waiting accounts.
zorv_core::Result<void, DataError> mark_whole_index(driver::Sql& sql);
// The due keys in queue order; rows that don't read and unknown prefixes are left out.
zorv_core::Result<std::vector<IndexDue>, DataError> index_due(driver::Sql& sql);
// Acknowledges every key numbered up to `through`; the recorded mark never goes down.
zorv_core::Result<void, DataError> index_written(driver::Sql& sql, std::uint64_t through);

}
