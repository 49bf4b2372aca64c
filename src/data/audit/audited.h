// audited: what one entry of the activity log records, one of 23 kinds of event, with the
// JSON form that is stored, hashed into the chain and received from the cloud service,
// and the English sentence each entry shows.
//
// The written JSON is part of the chain's format, so its bytes are fixed: compact, "kind"
// first and then the fields in declaration order; `domain` always written (null when
// absent); `files` left out when 0; in UsersChosen `private` left out when unset and each
// list left out when empty. Reading accepts "kind" anywhere, ignores unknown keys, and
// reads those omittable fields as empty when absent.
#pragma once

#include "core/json.h"
#include "core/json/read.h"
#include "core/protocol/state.h"
#include "core/roles.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zorv_data::audit {

using zorv_core::protocol::Who;
using zorv_core::roles::AppChangers;
using zorv_core::roles::SpaceRole;

// Who an invitation is for: one account, once; or anyone with the code, any number of times.
enum class Whom { One, Anyone };
inline constexpr std::array<std::string_view, 2> whom_texts{"one", "anyone"};
std::string_view text(Whom whom);
// Exactly "one" or "anyone".
std::optional<Whom> read_whom(std::string_view text);

struct Counted {
    std::string table;
    std::uint64_t rows = 0;
    bool operator==(Counted const&) const = default;
};

namespace event {
struct SpaceMade { bool operator==(SpaceMade const&) const = default; };
struct SpaceRenamed { std::string name; bool operator==(SpaceRenamed const&) const = default; };
struct LayoutMadeEveryones { bool operator==(LayoutMadeEveryones const&) const = default; };
struct InvitationMade {
    Whom whom = Whom::One;
    SpaceRole role = SpaceRole::Member;
    std::optional<std::string> domain;
    std::int64_t expires_at_ms = 0;
    bool operator==(InvitationMade const&) const = default;
};
struct InvitationTakenBack {
    Who made_by;
    Whom whom = Whom::One;
    SpaceRole role = SpaceRole::Member;
    std::optional<std::string> domain;
    bool operator==(InvitationTakenBack const&) const = default;
};
struct InvitationWaits { Who invited_by; bool operator==(InvitationWaits const&) const = default; };
struct Joined {
    Who invited_by;
    SpaceRole role = SpaceRole::Member;  // the role the member has afterwards
    bool operator==(Joined const&) const = default;
};
struct Removed { Who member; bool operator==(Removed const&) const = default; };
struct Left { bool operator==(Left const&) const = default; };
struct OwnerHandedOn { Who to; bool operator==(OwnerHandedOn const&) const = default; };
struct RoleChanged {
    Who member;
    SpaceRole from = SpaceRole::Member;
    SpaceRole to = SpaceRole::Member;
    bool operator==(RoleChanged const&) const = default;
};
struct AppRoleMade { std::string role; bool operator==(AppRoleMade const&) const = default; };
struct AppRoleGiven {
    Who member;
    std::string role;
    bool operator==(AppRoleGiven const&) const = default;
};
struct AppRoleTaken {
    Who member;
    std::string role;
    bool operator==(AppRoleTaken const&) const = default;
};
struct ChangersChosen {
    std::string app;
    AppChangers changers = AppChangers::Members;
    bool operator==(ChangersChosen const&) const = default;
};
struct UsersChosen {
    std::string app;
    std::optional<bool> is_private;  // the new setting, when it changed
    std::vector<Who> given;
    std::vector<Who> taken;
    std::vector<std::string> roles_given;
    std::vector<std::string> roles_taken;
    bool operator==(UsersChosen const&) const = default;
};
struct Exported {
    std::vector<Counted> tables;
    std::uint64_t files = 0;
    bool operator==(Exported const&) const = default;
};
struct Imported {
    std::vector<Counted> tables;
    std::uint64_t files = 0;
    bool operator==(Imported const&) const = default;
};
struct SentToSupport { bool operator==(SentToSupport const&) const = default; };
struct BroughtToMac { bool operator==(BroughtToMac const&) const = default; };
struct MovedToCloud { std::string known_as; bool operator==(MovedToCloud const&) const = default; };
struct ClientRead {
    std::string client;
    std::vector<std::string> tables;
    std::uint64_t rows = 0;
    bool operator==(ClientRead const&) const = default;
};
struct ChatReadsData { bool reads = false; bool operator==(ChatReadsData const&) const = default; };
}

using Audited = std::variant<event::SpaceMade, event::SpaceRenamed, event::LayoutMadeEveryones, event::InvitationMade,
                             event::InvitationTakenBack, event::InvitationWaits, event::Joined, event::Removed,
                             event::Left, event::OwnerHandedOn, event::RoleChanged, event::AppRoleMade,
                             event::AppRoleGiven, event::AppRoleTaken, event::ChangersChosen, event::UsersChosen,
                             event::Exported, event::Imported, event::SentToSupport, event::BroughtToMac,
                             event::MovedToCloud, event::ClientRead, event::ChatReadsData>;

// The "kind" texts, in variant order.
extern std::array<std::string_view, 23> const kind_texts;

zorv_core::json::Value to_json(Audited const& what);
// The exact bytes that are stored and hashed.
std::string json_text(Audited const& what);
zorv_core::json::Read<Audited> read_audited(zorv_core::json::Value const& value);

// The sentence the activity log shows for the entry.
std::string described(Audited const& what);

}
