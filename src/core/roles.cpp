/*
 * Holds the access rules for apps and turns the role enums into text and back. Both directions go
 * by position: text() indexes the array with the enum's value and find_text casts the index it
 * found back, so each array must keep its enum's order. with_member passes its result through
 * settled(), while lets() and is_default() take the lists as they are.
 */
#include "core/roles.h"

#include <algorithm>

namespace zorv_core::roles {

namespace {

// "guest" matches at index 3 of space_role_texts and so gives SpaceRole::Guest; a text that is not
// in the array gives nothing.
template<class E, std::size_t N>
std::optional<E> find_text(std::array<std::string_view, N> const& texts, std::string_view text) {
    for (std::size_t i = 0; i < N; ++i) {
        if (texts[i] == text)
            return static_cast<E>(i);
    }
    return std::nullopt;
}

// The sort must come first, as std::unique drops only neighbouring repeats: b, a, b becomes a, b,
// b and then a, b.
void sort_unique(std::vector<std::string>& items) {
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
}

bool contains(std::span<std::string const> items, std::string_view item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}

bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}

std::string_view text(SpaceRole role) { return space_role_texts[static_cast<std::size_t>(role)]; }
std::string_view text(AppChangers changers) { return app_changers_texts[static_cast<std::size_t>(changers)]; }

std::optional<SpaceRole> read_space_role(std::string_view text) { return find_text<SpaceRole>(space_role_texts, text); }

std::optional<AppChangers> read_app_changers(std::string_view text) {
    return find_text<AppChangers>(app_changers_texts, text);
}

// Looks at the lists unsettled: an app that is not private but still carries roles counts as
// default only after settled() has cleared them.
bool is_default(AppUsers const& users) { return !users.is_private && users.members.empty() && users.roles.empty(); }

AppUsers settled(AppUsers users) {
    sort_unique(users.members);
    sort_unique(users.roles);
    // lets() reads the roles of private apps only, so dropping them here changes nobody's access
    // and makes equal rules compare equal.
    if (!users.is_private)
        users.roles.clear();
    return users;
}

// Adding a member who is already listed changes nothing, since settling removes the repeat.
AppUsers with_member(AppUsers users, std::string member) {
    users.members.push_back(std::move(member));
    return settled(std::move(users));
}

// The order of the checks is the rule. A listed member gets in first, even as a guest; any other
// guest is refused before app roles count, so a guest holding "accounting" stays out of a private
// app open to that role.
bool lets(AppUsers const& users, std::string_view member, SpaceRole role, std::span<std::string const> held) {
    if (contains(users.members, member))
        return true;
    if (role == SpaceRole::Guest)
        return false;
    if (!users.is_private)
        return true;
    return std::any_of(users.roles.begin(), users.roles.end(), [&](std::string const& r) { return contains(held, r); });
}

std::optional<std::string> app_role_problem(std::string_view name) {
    // Checked before the shape, because "owner" or "guest" would pass as a well-formed name.
    if (read_space_role(name))
        return "\"" + std::string(name) +
               "\" is a role every space has, which access rules don't name: name a role of the app's own, "
               "such as \"accounting\" or \"approver\", which an owner or admin gives to members";
    // The empty check must stand before front(), which needs a first character. "sales-lead"
    // passes; "2nd" fails on its first character.
    bool const valid = !name.empty() && name.size() <= app_role_limit && is_lower(name.front()) &&
                       std::all_of(name.begin(), name.end(), [](char c) { return is_lower(c) || is_digit(c) || c == '-'; });
    if (valid)
        return std::nullopt;
    return "an app role's name is at most " + std::to_string(app_role_limit) +
           " lowercase letters, digits and dashes, starting with a letter, such as \"accounting\" or \"sales-lead\"";
}

}
