// spaces: the cloud spaces of the signed-in account as operations of the host: the cloud
// address, whether a cloud answers there, the list, making one, giving one a folder here,
// the carrier for an operation about one, and joining the open cloud spaces again after
// the address or the sign-in changed. All but cloud_address block: run them on a worker.
#pragma once

#include "host/cloud/carrier.h"
#include "core/roles.h"
#include "host/space.h"

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace zorv_host {
class Host;
}

namespace zorv_host::cloud {

struct CloudSpace {
    std::string id;  // the space's id in the cloud
    std::string name;
    std::string letter;
    std::string color;
    bool operator==(CloudSpace const&) const = default;
};

struct NewLook {
    std::string name;
    std::string letter;
    std::string color;
};

zorv_core::json::Read<CloudSpace> read_listed(zorv_core::json::Value const& value);
// The reader that records holding a listed space use (core/json/record.h).
inline zorv_core::json::Read<CloudSpace> read_json(zorv_core::json::Value const& value, std::type_identity<CloudSpace>) {
    return read_listed(value);
}

std::optional<std::string> cloud_address(Host const& host);
// Refuses what address_of refuses; a changed address joins the cloud spaces again.
Cloud<void> reach_cloud_at(Host& host, std::string_view text);
// A cloud that asks for a sign-in answers too.
Cloud<void> cloud_answers(Host& host);
Cloud<std::vector<CloudSpace>> cloud_spaces(Host& host);
// The person is its owner from the start.
Cloud<space::Space> make_cloud_space(Host& host, std::string const& local_id, NewLook const& look);
// A folder here for a cloud space, opened; "the space <id> already exists" for a folder
// that is already a space. A half-made folder is removed. `joined_as` is the person's role
// in a space they have just joined.
zorv_core::Result<space::Space> open_cloud_space(Host& host, std::string const& local_id, std::string const& cloud_id,
                                                 std::optional<zorv_core::roles::SpaceRole> joined_as = std::nullopt);
Cloud<Carrier> cloud_carrier_about(Host& host, std::string const& cloud_id);
// A carrier with the kept sign-in, or the reason there is none.
Cloud<Carrier> signed_in_carrier(Host const& host, std::chrono::milliseconds timeout = short_call);
// A carrier for a cloud space's own data: the link's reach decides first (not a member,
// gone), then the address and the sign-in. It goes beside the link, so a cut link doesn't
// stop it.
Cloud<Carrier> space_carrier(space::Space const& space, std::chrono::milliseconds timeout);
void join_cloud_spaces_again(Host& host);
// Records the signed-in person in the kept copy of a cloud space just made, moved or
// joined here, with the role they have there (owner, or the invitation's), so that the
// space's readers of the person's role need not wait for the cloud's member list. Nothing
// for a space on this computer, or while signed out.
void expect_me_as(space::Space const& space, zorv_core::roles::SpaceRole role);

}
