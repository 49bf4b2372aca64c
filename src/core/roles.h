// roles: a member's role in a space, who may use an app and who may change it, and the
// check of an app role's name.
//
// AppUsers invariants once settled (settled()): both lists sorted ascending by bytes
// without repeats, and `roles` empty when the app is not private. Compare settled values.
// Every comparison of ids and role names is exact, byte for byte.
//
// JSON forms: core/roles_json.h.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_core::roles {

enum class SpaceRole { Owner, Admin, Member, Guest };

// Who may change an app. An app without a setting counts as Members; a guest changes
// no app whatever the setting.
enum class AppChangers { Members, Admins, Owner };

struct AppUsers {
    std::vector<std::string> members;  // may use the app whatever else is set
    std::vector<std::string> roles;    // with `is_private`: holders of these app roles may use it
    bool is_private = false;           // not private: every member who is not a guest may use it
    bool operator==(AppUsers const&) const = default;
};

// The texts of the values, in enumeration order.
inline constexpr std::array<std::string_view, 4> space_role_texts{"owner", "admin", "member", "guest"};
inline constexpr std::array<std::string_view, 3> app_changers_texts{"members", "admins", "owner"};

std::string_view text(SpaceRole role);
std::string_view text(AppChangers changers);
// Exact texts only: no trimming, no case folding.
std::optional<SpaceRole> read_space_role(std::string_view text);
std::optional<AppChangers> read_app_changers(std::string_view text);

bool is_default(AppUsers const& users);
AppUsers settled(AppUsers users);
AppUsers with_member(AppUsers users, std::string member);
// Whether the member, with this space role and these app roles, may use the app. Owners
// and admins get no special right over a private app.
bool lets(AppUsers const& users, std::string_view member, SpaceRole role, std::span<std::string const> held);

// Nothing for a valid app role name, else the sentence saying why it is not one.
std::optional<std::string> app_role_problem(std::string_view name);

inline constexpr std::size_t app_role_limit = 40;

}
