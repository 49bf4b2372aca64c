// members: invitations and the members and roles of a cloud space, as operations of the
// host. The cloud keeps them and checks the person's own role; each operation is one call
// with the signed-in carrier of the space, every id put into the path as one escaped
// segment. All block: run them on a worker thread.
#pragma once

#include "core/roles.h"
#include "host/cloud/carrier.h"
#include "host/cloud/spaces.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zorv_host {
class Host;
}

namespace zorv_host::cloud {

enum class Whom { One, Anyone };

struct InvitationAsked {
    Whom whom = Whom::One;
    std::uint32_t days = 7;
    zorv_core::roles::SpaceRole role = zorv_core::roles::SpaceRole::Member;
    std::optional<std::string> domain;
};

struct Invitation {
    std::string id;
    std::string code;
    std::string link;
    std::uint64_t expires_at = 0;
    Whom whom = Whom::One;
    zorv_core::roles::SpaceRole role = zorv_core::roles::SpaceRole::Member;
    std::optional<std::string> domain;
};

struct OpenInvitation {
    std::string id;
    std::string made_by;
    std::uint64_t expires_at = 0;
    Whom whom = Whom::One;
    zorv_core::roles::SpaceRole role = zorv_core::roles::SpaceRole::Member;
    std::optional<std::string> domain;
    std::uint64_t uses = 0;
    std::vector<std::string> waits_for;
};

// An invitation this account can accept: found by its code, or waiting for the account.
struct Offered {
    CloudSpace space;
    std::string inviter;
    zorv_core::roles::SpaceRole role = zorv_core::roles::SpaceRole::Member;
    std::optional<std::string> domain;
    std::variant<std::string, std::string> by;  // 0: the code; 1: the invitation id
    bool by_code() const { return by.index() == 0; }
};

struct CloudMember {
    std::string id;
    std::string name;
    zorv_core::roles::SpaceRole role = zorv_core::roles::SpaceRole::Member;
    std::uint64_t joined_at = 0;
    bool operator==(CloudMember const&) const = default;
};

// The code in pasted text or an opened link ("https://<host>/join/<code>",
// "tallowin://join/<code>", or the code alone), or nothing.
std::optional<std::string> invitation_code_in(std::string_view text);

Cloud<Offered> find_cloud_invitation(Host& host, std::string_view code);
Cloud<std::vector<Offered>> waiting_cloud_invitations(Host& host);
// The joined space; a folder of it already open here joins again.
Cloud<CloudSpace> accept_cloud_offer(Host& host, Offered const& offer);
Cloud<Invitation> invite_to_cloud_space(Host& host, std::string const& space, InvitationAsked const& asked);
Cloud<std::vector<OpenInvitation>> cloud_invitations(Host& host, std::string const& space);
Cloud<void> take_back_cloud_invitation(Host& host, std::string const& space, std::string const& invitation);

Cloud<std::vector<CloudMember>> cloud_space_members(Host& host, std::string const& space);
Cloud<void> give_cloud_role(Host& host, std::string const& space, std::string const& member,
                            zorv_core::roles::SpaceRole role);
Cloud<void> remove_from_cloud_space(Host& host, std::string const& space, std::string const& member);
Cloud<void> hand_cloud_space_on(Host& host, std::string const& space, std::string const& account);
Cloud<void> hold_cloud_app_role(Host& host, std::string const& space, std::string const& member,
                                std::string const& role, bool hold);
Cloud<void> choose_cloud_users(Host& host, std::string const& space, std::string const& app,
                               zorv_core::roles::AppUsers const& users);
Cloud<void> choose_cloud_changers(Host& host, std::string const& space, std::string const& app,
                                  zorv_core::roles::AppChangers changers);

}
