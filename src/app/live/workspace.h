// workspace: the plain snapshot of the spaces on this computer that the window draws: each
// space's look, its apps in the kept order, the themes it may use, the person's roles and
// where it lives; and the small queries over it. Rebuilt whole on every refresh (live.h,
// Live::spaces); copied freely by the views.
#pragma once

#include "app/live/space_file.h"

#include "core/app.h"
#include "core/roles.h"
#include "core/theme/choice.h"
#include "core/theme/definition.h"
#include "host/space/layout.h"

#include <optional>
#include <string>
#include <vector>

namespace zorv_mac::live::workspace {

using zorv_core::roles::AppChangers;
using zorv_core::roles::AppUsers;
using zorv_core::roles::SpaceRole;
using zorv_core::theme::ThemeChoice;
using zorv_core::theme::ThemeSpec;

struct AppEntry {
    zorv_core::app::AppManifest manifest;
    AppUsers users;
    AppChangers changers = AppChangers::Members;
    bool operator==(AppEntry const&) const = default;
};

enum class SpaceReach { Gone, NotAMember, There };
enum class Lives { ThisComputer, Cloud };

struct Look {
    ThemeChoice choice;
    ThemeSpec spec;
};

struct OfferedTheme {
    ThemeSpec spec;
    std::optional<std::string> space;  // the space whose theme file it came from
};

struct AllSpacesTheme {
    ThemeChoice choice;
    std::vector<OfferedTheme> offered;
    Look look() const;
};

// An app role and the members holding it.
struct AppRole {
    std::string name;
    std::vector<std::string> holders;    // member ids
    std::vector<std::string> needed_by;  // the names of the apps that declare it
    bool operator==(AppRole const&) const = default;
};

struct Space {
    std::string id;
    std::string name, letter, color;
    LayoutPreset layout = LayoutPreset::Sidebar;
    std::optional<ThemeChoice> theme;
    std::vector<ThemeSpec> themes;
    bool in_cloud = false;
    std::vector<AppEntry> apps;
    std::vector<AppEntry> locked;
    bool opened = false;
    bool copy_left = false;
    bool support_copy = false;
    SpaceRole role = SpaceRole::Owner;
    std::vector<AppRole> app_roles;
    std::vector<std::string> my_app_roles;
    bool knows_my_roles = false;
    bool chat_reads_data = true;
    SpaceReach reach = SpaceReach::There;
    std::optional<zorv_host::space::SeenLayout> layout_seen;  // none for a space that did not open
    // Why the space did not open, for its home; empty when it opened.
    std::string unopened;

    AppEntry const* app(std::string_view id) const;
    bool may_change(std::string_view app_id) const;
    // "Private, on this computer", "Shared, in tallowin cloud", "Gone from tallowin cloud",
    // "Not a member any more".
    std::string reach_words() const;
    std::vector<std::string> names_of_apps_using(std::string_view app_id) const;
    // The names of the app roles the member holds, in the space's order.
    std::vector<std::string> roles_held_by(std::string_view member) const;
};

struct Workspace {
    std::vector<Space> spaces;
    AllSpacesTheme all_spaces;

    Look look_of(Space const& space) const;
    Space const* find(std::string_view id) const;
};

// "the owner", "an admin", "a member", "a guest".
std::string_view role_words(SpaceRole role);
// The first news about a change of the person's roles in a cloud space whose roles both
// snapshots know (and of which the person is still a member), with the space's id; or none.
struct RoleNews {
    std::string space;
    std::string text;
};
std::optional<RoleNews> role_news(std::vector<Space> const& before, std::vector<Space> const& after);

}
