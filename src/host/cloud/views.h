// views: what the window, the space host and the MCP server read of a space's cloud side,
// all from the snapshot its link keeps (nothing asks the cloud). A space without a link
// (on this computer, or a support copy) has a fixed answer for each, so callers need no
// special case: the owner's role, every member may change every app, no locked apps.
#pragma once

#include "core/app.h"
#include "core/host.h"
#include "core/protocol/state.h"
#include "core/roles.h"
#include "host/space.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zorv_host::cloud {

struct AppRoleNamed {
    std::string name;
    std::vector<std::string> needed_by;  // names of the apps whose manifest declares it
    bool operator==(AppRoleNamed const&) const = default;
};

struct AppRoles {
    std::vector<AppRoleNamed> named;                          // by name
    std::map<std::string, std::vector<std::string>> holders;  // member id → the app roles held, only those holding one
    std::vector<std::string> held_by(std::string const& member) const;
    bool operator==(AppRoles const&) const = default;
};

std::optional<std::string> cloud_id(space::Space const& space);
std::optional<zorv_core::protocol::SpaceLook> cloud_look(space::Space const& space);
// Whether the cloud's members list the person; true without a link.
bool knows_my_roles(space::Space const& space);
// The person's space role and app roles: the link's in a cloud space, else the store's
// (a plain member with none when it can't be read).
zorv_core::host::HeldRoles held_roles(space::Space const& space);
// Owner without a link.
zorv_core::roles::SpaceRole role(space::Space const& space);
std::vector<std::string> my_app_roles(space::Space const& space);
std::vector<zorv_core::app::AppManifest> locked_apps(space::Space const& space);
zorv_core::roles::AppChangers app_changers(space::Space const& space, std::string const& app);
zorv_core::roles::AppUsers app_users(space::Space const& space, std::string const& app);
std::optional<std::string> app_maker(space::Space const& space, std::string const& app);
AppRoles app_roles(space::Space const& space);

}
