/*
 * Works on a cloud space's invitations, members and roles through calls to the cloud's HTTP
 * interface. An operation gets a carrier first, so failing to get one ends it before a request is
 * made, then it maps the statuses it expects to typed problems and reads the answer into a record.
 * Accepting an offer also reaches into the host, where open folders of the joined space have their
 * links restarted. Finding the code in pasted text is plain parsing and makes no call.
 */
#include "host/cloud/members.h"

#include "core/json/record.h"
#include "core/roles_json.h"
#include "core/white_space.h"
#include "host/cloud/address.h"
#include "host/cloud/link.h"
#include "host/cloud/members_records.h"
#include "host/cloud/spaces.h"
#include "host/host.h"

namespace zorv_host::cloud {

namespace json = zorv_core::json;
namespace roles = zorv_core::roles;
using json::Value;
using problem::InvitationNotForYou;
using problem::InvitationNotOpen;
using problem::NotAMember;
using problem::NotYourRole;

namespace {

std::string space_path(std::string const& space) { return "/spaces/" + segment(space); }

// A waiting invitation as the cloud finds it.
struct Found {
    CloudSpace space;
    std::string invitation;
    std::string inviter;
    roles::SpaceRole role = roles::SpaceRole::Member;
    std::optional<std::string> domain;
};
ZORV_JSON_OBJECT(Found, "struct Found", Null, (space, invitation, inviter, role, domain))

// The refusal of an invitation meant for another address, with the domain it is for.
struct NotForYou {
    std::optional<std::string> domain;
};
ZORV_JSON_OBJECT(NotForYou, "struct NotForYou", Null, (domain))

Offered opened_by(Found found, std::optional<std::string> code) {
    Offered offered{std::move(found.space), std::move(found.inviter), found.role, std::move(found.domain), {}};
    // Both alternatives of the variant are std::string, so the index has to choose: 0 for a code,
    // 1 for an invitation id. accept_cloud_offer relies on that index to decide what it sends.
    if (code)
        offered.by.emplace<0>(std::move(*code));
    else
        offered.by.emplace<1>(std::move(found.invitation));
    return offered;
}

// Takes ASCII letters, digits, spaces and hyphens, with at least one letter or digit: "AB12-cd 34"
// passes, while "" and " - " fail.
bool is_code_piece(std::string_view candidate) {
    bool any = false;
    for (char c : candidate) {
        bool const alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum && c != ' ' && c != '-')
            return false;
        any = any || alnum;
    }
    return any;
}

// Cuts the code out of what follows the host: "join/AB-12?x=1" gives "AB-12". A bare "join/" gives
// an empty string, which is_code_piece turns down afterwards.
std::optional<std::string> after_join(std::string_view rest) {
    if (rest.size() < 5 || !rest.starts_with("join/"))
        return std::nullopt;
    auto code = rest.substr(5);
    // When none of these characters occurs, find_first_of returns npos and substr keeps the whole
    // rest.
    code = code.substr(0, code.find_first_of("#/?"));
    return std::string(code);
}

}

std::optional<std::string> invitation_code_in(std::string_view text) {
    auto const trimmed = zorv_core::white_space::trimmed(text);
    std::optional<std::string> candidate;
    auto const scheme_end = trimmed.find("://");
    // Text without a scheme is taken whole as the code, so a link pasted without one, such as
    // "host/join/AB", fails on its slashes.
    if (scheme_end == std::string_view::npos) {
        candidate = std::string(trimmed);
    } else {
        auto const scheme = trimmed.substr(0, scheme_end);
        auto const rest = trimmed.substr(scheme_end + 3);
        // Schemes are compared exactly, so "HTTPS" is not recognised. The host is skipped without
        // being compared with anything.
        if (scheme == "http" || scheme == "https") {
            auto const slash = rest.find('/');
            if (slash == std::string_view::npos)
                return std::nullopt;
            candidate = after_join(rest.substr(slash + 1));
        } else if (scheme == "tallowin") {
            // In this form "join" stands where a host would, so there is no host to skip.
            candidate = after_join(rest);
        } else {
            return std::nullopt;
        }
    }
    if (!candidate || !is_code_piece(*candidate))
        return std::nullopt;
    return candidate;
}

// A 403 is asked for as an answer, not an error, because its body holds the domain the invitation
// is meant for and the problem returned passes that on. A 404 becomes InvitationNotOpen.
Cloud<Offered> find_cloud_invitation(Host& host, std::string_view code) {
    auto const trimmed = std::string(zorv_core::white_space::trimmed(code));
    auto const carrier = ZORV_TRY(signed_in_carrier(host));
    auto const answer = ZORV_TRY(carrier.post_or_refusal("/invitations/find", json::Object{}.add("code", trimmed), 403,
                                                         {{404, {InvitationNotOpen{}}}}));
    if (answer.refused) {
        auto refusal = ZORV_TRY(carrier.as(answer.value, json::read_record<NotForYou>));
        return tl::make_unexpected(CloudProblem{InvitationNotForYou{std::move(refusal.domain)}});
    }
    auto found = ZORV_TRY(carrier.as(answer.value, json::read_record<Found>));
    return opened_by(std::move(found), trimmed);
}

// These offers carry no code, so opened_by gives them the invitation id to be accepted by.
Cloud<std::vector<Offered>> waiting_cloud_invitations(Host& host) {
    auto const carrier = ZORV_TRY(signed_in_carrier(host));
    auto const answer = ZORV_TRY(carrier.get_json("/invitations/waiting"));
    auto found = ZORV_TRY(carrier.as(answer, json::read_field<std::vector<Found>>));
    std::vector<Offered> offered;
    for (auto& one : found)
        offered.push_back(opened_by(std::move(one), std::nullopt));
    return offered;
}

// Accepts by whichever key the offer holds. A code is sent alone, while an invitation id goes
// together with the id of its space.
Cloud<CloudSpace> accept_cloud_offer(Host& host, Offered const& offer) {
    auto const carrier = ZORV_TRY(signed_in_carrier(host));
    json::Object accepting;
    if (offer.by_code())
        accepting.add("code", std::get<0>(offer.by));
    else
        accepting.add("space", offer.space.id).add("invitation", std::get<1>(offer.by));
    // The domain in a 403 problem comes from the offer itself, not from the body of the answer.
    auto const answer = ZORV_TRY(carrier.post("/invitations/accept", {}, Value(accepting),
                                              {{404, {InvitationNotOpen{}}}, {403, {InvitationNotForYou{offer.domain}}}}));
    auto joined = ZORV_TRY(carrier.as(answer, read_listed));
    // Looks for folders already open here whose link has the joined space's id. A space without a
    // link has none to restart and is passed over.
    for (auto const& space : host.open_spaces()) {
        auto const& link = space.link();
        if (link && link->cloud_id() == joined.id) {
            // The old connection is stopped before joining again, and the role expected afterwards
            // is the one the offer named.
            link->stop();
            link->join(space, host.services().cloud);
            expect_me_as(space, offer.role);
        }
    }
    return joined;
}

Cloud<Invitation> invite_to_cloud_space(Host& host, std::string const& space, InvitationAsked const& asked) {
    auto const carrier = ZORV_TRY(cloud_carrier_about(host, space));
    auto const body = json::write_record(asked);
    auto const answer = ZORV_TRY(carrier.post(space_path(space) + "/invitations", {}, Value(body), {{403, {NotYourRole{}}}}));
    return carrier.as(answer, json::read_record<Invitation>);
}

Cloud<std::vector<OpenInvitation>> cloud_invitations(Host& host, std::string const& space) {
    auto const carrier = ZORV_TRY(cloud_carrier_about(host, space));
    auto const answer = ZORV_TRY(carrier.get_json(space_path(space) + "/invitations", {{403, {NotYourRole{}}}}));
    return carrier.as(answer, json::read_field<std::vector<OpenInvitation>>);
}

// A 404 means the invitation is no longer open, which a caller can tell apart from lacking the
// role to take it back.
Cloud<void> take_back_cloud_invitation(Host& host, std::string const& space, std::string const& invitation) {
    auto const carrier = ZORV_TRY(cloud_carrier_about(host, space));
    return carrier.delete_knowing(space_path(space) + "/invitations/" + segment(invitation),
                                  {{403, {NotYourRole{}}}, {404, {InvitationNotOpen{}}}});
}

Cloud<std::vector<CloudMember>> cloud_space_members(Host& host, std::string const& space) {
    auto const carrier = ZORV_TRY(cloud_carrier_about(host, space));
    auto const answer = ZORV_TRY(carrier.get_json(space_path(space) + "/members", {{403, {NotAMember{}}}}));
    return carrier.as(answer, json::read_field<std::vector<CloudMember>>);
}

Cloud<void> give_cloud_role(Host& host, std::string const& space, std::string const& member, roles::SpaceRole role) {
    auto const carrier = ZORV_TRY(cloud_carrier_about(host, space));
    return carrier.put_json(space_path(space) + "/members/" + segment(member) + "/role",
                            json::Object{}.add("role", roles::to_json(role)), {{403, {NotYourRole{}}}});
}

// Here a 403 is reported as NotAMember, where the role operations around it report NotYourRole. A
// 409 means the member is the owner, who can't be removed; hand_cloud_space_on is the call that
// names another owner.
Cloud<void> remove_from_cloud_space(Host& host, std::string const& space, std::string const& member) {
    auto const carrier = ZORV_TRY(cloud_carrier_about(host, space));
    return carrier.delete_knowing(space_path(space) + "/members/" + segment(member),
                                  {{403, {NotAMember{}}}, {409, {problem::OwnerStays{}}}});
}

// Sends the new owner's account id in the body, not in the path.
Cloud<void> hand_cloud_space_on(Host& host, std::string const& space, std::string const& account) {
    auto const carrier = ZORV_TRY(cloud_carrier_about(host, space));
    return carrier.put_json(space_path(space) + "/owner", json::Object{}.add("account", account), {{403, {NotYourRole{}}}});
}

// Holding and letting go use the same path: a PUT with a null body gives the role and a DELETE
// takes it away.
Cloud<void> hold_cloud_app_role(Host& host, std::string const& space, std::string const& member, std::string const& role,
                                bool hold) {
    auto const carrier = ZORV_TRY(cloud_carrier_about(host, space));
    auto const path = space_path(space) + "/members/" + segment(member) + "/roles/" + segment(role);
    if (hold)
        return carrier.put_json(path, Value(nullptr), {{403, {NotYourRole{}}}});
    return carrier.delete_knowing(path, {{403, {NotYourRole{}}}});
}

// Sends the app's users as one value in a PUT, so the caller passes the complete choice, not a
// change to it.
Cloud<void> choose_cloud_users(Host& host, std::string const& space, std::string const& app, roles::AppUsers const& users) {
    auto const carrier = ZORV_TRY(cloud_carrier_about(host, space));
    return carrier.put_json(space_path(space) + "/apps/" + segment(app) + "/users",
                            json::Object{}.add("users", roles::to_json(users)), {{403, {NotYourRole{}}}});
}

// Works like choose_cloud_users, on the separate setting for the app's changers.
Cloud<void> choose_cloud_changers(Host& host, std::string const& space, std::string const& app,
                                  roles::AppChangers changers) {
    auto const carrier = ZORV_TRY(cloud_carrier_about(host, space));
    return carrier.put_json(space_path(space) + "/apps/" + segment(app) + "/changers",
                            json::Object{}.add("changers", roles::to_json(changers)), {{403, {NotYourRole{}}}});
}

}
