/*
 * Turns times, names, roles and cloud problems into the texts a person reads, and answers which
 * role may change, give or remove which. It also tells whether an invitation link points to a
 * cloud other than the one in the settings, by reducing both addresses to an origin and comparing
 * them. The functions keep no state between calls, so they can be called in any order. The role
 * rules are separate tests that have to be kept in step with each other by hand.
 */
#include "app/flows/words.h"

#include "app/live/home.h"
#include "app/live/text.h"

#include "core/white_space.h"

namespace zorv_mac::flows {

using zorv_core::roles::SpaceRole;

// Rounds to the nearest day by adding half a day before dividing: 36 hours gives 48 / 24, "2
// days", while 35 hours gives 47 / 24, "a day". Anything shorter, even a time already past, is
// also "a day".
std::string time_left(std::uint64_t expires_at_ms, std::uint64_t now_ms) {
    constexpr std::uint64_t hour = 3'600'000, day = 24 * hour;
    // The numbers are unsigned, so without this test a time already past would wrap round to a
    // huge one.
    auto left = expires_at_ms > now_ms ? expires_at_ms - now_ms : 0;
    auto days = (left + 12 * hour) / day;
    if (days < 2)
        return "a day";
    return std::to_string(days) + " days";
}

// The same writing as a space's size on its home.
std::string bytes_text(std::uint64_t bytes) { return live::home::size_text(bytes); }

// Cuts the rest by the size of the first character, not by one byte, so a character of several
// bytes isn't split. An empty text comes back empty.
std::string capitalized(std::string_view text) {
    auto first = live::text::first_character(text);
    if (first.empty())
        return std::string(text);
    return live::text::upper(first) + std::string(text.substr(first.size()));
}

std::string trimmed(std::string_view text) {
    return std::string(zorv_core::white_space::trimmed(text));
}

// The roles the person may give this member, in the order Admin, Member, Guest. The member's
// present role is kept in so that it can be shown as chosen: an Admin looking at another Admin
// gets Admin alone, and at a Guest gets Member and Guest. Owner is never a choice, and an Owner's
// row has none.
std::vector<SpaceRole> role_choices(SpaceRole person, SpaceRole member) {
    std::vector<SpaceRole> kept;
    if (member == SpaceRole::Owner)
        return kept;
    for (auto role : {SpaceRole::Admin, SpaceRole::Member, SpaceRole::Guest}) {
        bool keep = role == member;
        if (person == SpaceRole::Owner)
            keep = true;
        if (person == SpaceRole::Admin && (member == SpaceRole::Member || member == SpaceRole::Guest))
            keep = keep || role == SpaceRole::Member || role == SpaceRole::Guest;
        if (keep)
            kept.push_back(role);
    }
    return kept;
}

// On a row of their own, Owners and Admins pass. On others' rows an Owner passes for everyone, an
// Admin only for Members and Guests. Passing doesn't promise a choice of roles: for an Owner's row
// role_choices is still empty.
bool may_change_member(SpaceRole person, bool own_row, SpaceRole member) {
    if (own_row)
        return person == SpaceRole::Owner || person == SpaceRole::Admin;
    if (person == SpaceRole::Owner)
        return true;
    return person == SpaceRole::Admin && (member == SpaceRole::Member || member == SpaceRole::Guest);
}

// Nobody removes themselves here, and no Owner can be removed, even by another Owner. An Admin
// removes only Members and Guests.
bool may_remove(SpaceRole person, bool own_row, SpaceRole member) {
    if (own_row)
        return false;
    if (person == SpaceRole::Owner)
        return member != SpaceRole::Owner;
    return person == SpaceRole::Admin && (member == SpaceRole::Member || member == SpaceRole::Guest);
}

std::string_view role_label(SpaceRole role) {
    switch (role) {
    case SpaceRole::Owner: return "Owner";
    case SpaceRole::Admin: return "Admin";
    case SpaceRole::Member: return "Member";
    // Guest leaves the switch for the return below, which also covers a value outside the four.
    case SpaceRole::Guest: break;
    }
    return "Guest";
}

std::string_view role_description(SpaceRole role) {
    switch (role) {
    case SpaceRole::Owner: return "Can do everything, and hands the space on";
    case SpaceRole::Admin: return "Invites, gives roles, chooses who changes each app";
    case SpaceRole::Member: return "Uses the apps, changes them and makes new ones";
    case SpaceRole::Guest: break;
    }
    return "Uses the apps, never changes them";
}

// Picks the sentence by the kind of problem first. The first three kinds read the same for every
// op; NoAnswer has one sentence for each op; every other kind goes on to the second switch, where
// Revoke takes the last return.
std::string cloud_mcp_trouble(live::cloud::Problem const& problem, McpOp op) {
    using Kind = live::cloud::Problem::Kind;
    switch (problem.kind) {
    case Kind::NotAnAddress:
        return "Check the address under Settings \xE2\x80\xBA tallowin cloud, then try again.";
    case Kind::SignedOut:
        return "Sign in again under Settings \xE2\x80\xBA tallowin cloud, then try again.";
    case Kind::ChangedElsewhere:
        return "These settings changed on another device, so tallowin reloaded the latest permissions. Try your change "
               "again.";
    case Kind::NoAnswer:
        switch (op) {
        case McpOp::Load:
            return "Couldn't reach tallowin cloud to load remote clients. Check your connection and try again.";
        case McpOp::Change:
            return "Couldn't reach tallowin cloud, so this change wasn't saved. Check your connection and try again.";
        case McpOp::Revoke:
            return "Couldn't reach tallowin cloud, so access wasn't revoked. Check your connection and try again.";
        }
        break;
    default:
        break;
    }
    switch (op) {
    case McpOp::Load: return "tallowin cloud couldn't list remote clients just now. Try again in a moment.";
    case McpOp::Change:
        return "tallowin cloud didn't save that change, so the confirmed permissions were reloaded. Try again in a moment.";
    case McpOp::Revoke: break;
    }
    return "tallowin cloud didn't revoke that client, so the confirmed list was reloaded. Try again in a moment.";
}

// Only Refused and Failed count; kinds such as SignedOut and NoAnswer don't.
bool logged(live::cloud::Problem const& problem) {
    return problem.kind == live::cloud::Problem::Kind::Refused || problem.kind == live::cloud::Problem::Kind::Failed;
}

namespace {

// "scheme://host:port" of an http or https address, in lower case, without what follows
// the host and without a default port; none for any other text.
std::optional<std::string> origin_of(std::string_view address) {
    auto const text = trimmed(address);
    auto const scheme_end = text.find("://");
    if (scheme_end == std::string::npos)
        return std::nullopt;
    std::string origin;
    for (char c : text.substr(0, text.find_first_of("/?#", scheme_end + 3)))
        origin += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    auto const scheme = origin.substr(0, scheme_end);
    if (scheme != "http" && scheme != "https")
        return std::nullopt;
    if (auto const at = origin.rfind('@'); at != std::string::npos && at > scheme_end)
        origin.erase(scheme_end + 3, at - scheme_end - 2);  // a user name is no part of the cloud
    auto const default_port = scheme == "http" ? std::string_view(":80") : std::string_view(":443");
    if (origin.size() > default_port.size() && origin.ends_with(default_port))
        origin.resize(origin.size() - default_port.size());
    return origin;
}

// The origin with every name of this computer's loopback interface spelled one way: the
// cloud answers at "localhost" as at "127.0.0.1" or "[::1]" on the same port.
std::optional<std::string> cloud_of(std::string_view address) {
    auto origin = origin_of(address);
    if (!origin)
        return std::nullopt;
    auto const host_start = origin->find("://") + 3;
    auto const port_start = origin->find(':', origin->rfind(']') == std::string::npos ? host_start : origin->rfind(']'));
    auto const host = std::string_view(*origin).substr(host_start, port_start == std::string::npos ? std::string::npos
                                                                                                   : port_start - host_start);
    // The host is a view into the origin, so it mustn't be read once the replacement has changed
    // that text.
    if (host == "localhost" || host == "127.0.0.1" || host == "[::1]")
        origin->replace(host_start, host.size(), "loopback");
    return origin;
}

}

// The sentence to show when a link names a cloud other than the address, or none. A bare code
// names no origin and so passes. The sentence says the code wasn't sent, so a caller has to stop
// on it before any lookup.
std::optional<std::string> another_cloud(std::string_view link, std::string_view address) {
    auto const named = origin_of(link);
    // Scheme and port count too, so the same host on another port is another cloud. The comparison
    // uses the loopback spelling, but the sentence shows the origin as the link names it.
    if (!named || cloud_of(link) == cloud_of(address))
        return std::nullopt;
    return "That invitation names another cloud, at " + *named +
           ", not the one tallowin uses here, so its code wasn't sent anywhere.";
}

}
