#include "host/cloud/members.h"

#include "core/roles_json.h"
#include "core/white_space.h"
#include "host/cloud/address.h"
#include "host/cloud/link.h"
#include "host/cloud/spaces.h"
#include "host/host.h"

namespace zorv_host::cloud {

namespace json = zorv_core::json;
namespace roles = zorv_core::roles;
using json::Fields;
using json::Read;
using json::Value;
using problem::InvitationNotForYou;
using problem::InvitationNotOpen;
using problem::NotAMember;
using problem::NotYourRole;

namespace {

constexpr std::array<std::string_view, 2> whom_names{"one", "anyone"};

Value whom_json(Whom whom) { return std::string(whom_names[static_cast<std::size_t>(whom)]); }
Read<Whom> read_whom(Value const& value) { return json::read_enum<Whom>(value, whom_names); }

std::string space_path(std::string const& space) { return "/spaces/" + segment(space); }

struct Found {
    CloudSpace space;
    std::string invitation;
    std::string inviter;
    roles::SpaceRole role = roles::SpaceRole::Member;
    std::optional<std::string> domain;
};

Read<Found> read_found(Value const& value) {
    auto fields = ZORV_TRY(Fields::of(value, "struct Found"));
    Found found;
    found.space = ZORV_TRY(fields.required("space", read_listed));
    found.invitation = ZORV_TRY(fields.required("invitation", json::read_string));
    found.inviter = ZORV_TRY(fields.required("inviter", json::read_string));
    found.role = ZORV_TRY(fields.required("role", roles::read_space_role_json));
    found.domain = ZORV_TRY(fields.optional("domain", json::read_string));
    return found;
}

Offered opened_by(Found found, std::optional<std::string> code) {
    Offered offered{std::move(found.space), std::move(found.inviter), found.role, std::move(found.domain), {}};
    if (code)
        offered.by.emplace<0>(std::move(*code));
    else
        offered.by.emplace<1>(std::move(found.invitation));
    return offered;
}

Read<Invitation> read_invitation(Value const& value) {
    auto fields = ZORV_TRY(Fields::of(value, "struct Invitation"));
    Invitation invitation;
    invitation.id = ZORV_TRY(fields.required("id", json::read_string));
    invitation.code = ZORV_TRY(fields.required("code", json::read_string));
    invitation.link = ZORV_TRY(fields.required("link", json::read_string));
    invitation.expires_at = ZORV_TRY(fields.required("expires_at", json::read_u64));
    invitation.whom = ZORV_TRY(fields.required("whom", read_whom));
    invitation.role = ZORV_TRY(fields.required("role", roles::read_space_role_json));
    invitation.domain = ZORV_TRY(fields.optional("domain", json::read_string));
    return invitation;
}

Read<OpenInvitation> read_open(Value const& value) {
    auto fields = ZORV_TRY(Fields::of(value, "struct OpenInvitation"));
    OpenInvitation open;
    open.id = ZORV_TRY(fields.required("id", json::read_string));
    open.made_by = ZORV_TRY(fields.required("made_by", json::read_string));
    open.expires_at = ZORV_TRY(fields.required("expires_at", json::read_u64));
    open.whom = ZORV_TRY(fields.required("whom", read_whom));
    open.role = ZORV_TRY(fields.required("role", roles::read_space_role_json));
    open.domain = ZORV_TRY(fields.optional("domain", json::read_string));
    open.uses = ZORV_TRY(fields.required("uses", json::read_u64));
    open.waits_for = ZORV_TRY(fields.required("waits_for", json::read_strings));
    return open;
}

Read<CloudMember> read_joined(Value const& value) {
    auto fields = ZORV_TRY(Fields::of(value, "struct Joined"));
    CloudMember member;
    member.id = ZORV_TRY(fields.required("id", json::read_string));
    member.name = ZORV_TRY(fields.required("name", json::read_string));
    member.role = ZORV_TRY(fields.required("role", roles::read_space_role_json));
    member.joined_at = ZORV_TRY(fields.required("joined_at", json::read_u64));
    return member;
}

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

std::optional<std::string> after_join(std::string_view rest) {
    if (rest.size() < 5 || !rest.starts_with("join/"))
        return std::nullopt;
    auto code = rest.substr(5);
    code = code.substr(0, code.find_first_of("#/?"));
    return std::string(code);
}

}

std::optional<std::string> invitation_code_in(std::string_view text) {
    auto const trimmed = zorv_core::white_space::trimmed(text);
    std::optional<std::string> candidate;
    auto const scheme_end = trimmed.find("://");
    if (scheme_end == std::string_view::npos) {
        candidate = std::string(trimmed);
    } else {
        auto const scheme = trimmed.substr(0, scheme_end);
        auto const rest = trimmed.substr(scheme_end + 3);
        if (scheme == "http" || scheme == "https") {
            auto const slash = rest.find('/');
            if (slash == std::string_view::npos)
                return std::nullopt;
            candidate = after_join(rest.substr(slash + 1));
        } else if (scheme == "tallowin") {
            candidate = after_join(rest);
        } else {
            return std::nullopt;
        }
    }
    if (!candidate || !is_code_piece(*candidate))
        return std::nullopt;
    return candidate;
}

Cloud<Offered> find_cloud_invitation(Host& host, std::string_view code) {
    auto const trimmed = std::string(zorv_core::white_space::trimmed(code));
    auto const carrier = ZORV_TRY(signed_in_carrier(host));
    auto const answer = ZORV_TRY(carrier.post_or_refusal("/invitations/find", json::Object{}.add("code", trimmed), 403,
                                                         {{404, {InvitationNotOpen{}}}}));
    if (answer.refused) {
        auto const domain = ZORV_TRY(carrier.as(answer.value, [](Value const& v) -> Read<std::optional<std::string>> {
            auto fields = ZORV_TRY(Fields::of(v, "struct NotForYou"));
            return fields.optional("domain", json::read_string);
        }));
        return tl::make_unexpected(CloudProblem{InvitationNotForYou{domain}});
    }
    auto found = ZORV_TRY(carrier.as(answer.value, read_found));
    return opened_by(std::move(found), trimmed);
}

Cloud<std::vector<Offered>> waiting_cloud_invitations(Host& host) {
    auto const carrier = ZORV_TRY(signed_in_carrier(host));
    auto const answer = ZORV_TRY(carrier.get_json("/invitations/waiting"));
    auto found = ZORV_TRY(carrier.as(answer, [](Value const& v) { return json::read_array(v, read_found); }));
    std::vector<Offered> offered;
    for (auto& one : found)
        offered.push_back(opened_by(std::move(one), std::nullopt));
    return offered;
}

Cloud<CloudSpace> accept_cloud_offer(Host& host, Offered const& offer) {
    auto const carrier = ZORV_TRY(signed_in_carrier(host));
    json::Object accepting;
    if (offer.by_code())
        accepting.add("code", std::get<0>(offer.by));
    else
        accepting.add("space", offer.space.id).add("invitation", std::get<1>(offer.by));
    auto const answer = ZORV_TRY(carrier.post("/invitations/accept", {}, Value(accepting),
                                              {{404, {InvitationNotOpen{}}}, {403, {InvitationNotForYou{offer.domain}}}}));
    auto joined = ZORV_TRY(carrier.as(answer, read_listed));
    for (auto const& space : host.open_spaces()) {
        auto const& link = space.link();
        if (link && link->cloud_id() == joined.id) {
            link->stop();
            link->join(space, host.services().cloud);
            expect_me_as(space, offer.role);
        }
    }
    return joined;
}

Cloud<Invitation> invite_to_cloud_space(Host& host, std::string const& space, InvitationAsked const& asked) {
    auto const carrier = ZORV_TRY(cloud_carrier_about(host, space));
    auto const body = json::Object{}
                          .add("whom", whom_json(asked.whom))
                          .add("days", asked.days)
                          .add("role", roles::to_json(asked.role))
                          .add("domain", json::or_null(asked.domain));
    auto const answer = ZORV_TRY(carrier.post(space_path(space) + "/invitations", {}, Value(body), {{403, {NotYourRole{}}}}));
    return carrier.as(answer, read_invitation);
}

Cloud<std::vector<OpenInvitation>> cloud_invitations(Host& host, std::string const& space) {
    auto const carrier = ZORV_TRY(cloud_carrier_about(host, space));
    auto const answer = ZORV_TRY(carrier.get_json(space_path(space) + "/invitations", {{403, {NotYourRole{}}}}));
    return carrier.as(answer, [](Value const& v) { return json::read_array(v, read_open); });
}

Cloud<void> take_back_cloud_invitation(Host& host, std::string const& space, std::string const& invitation) {
    auto const carrier = ZORV_TRY(cloud_carrier_about(host, space));
    return carrier.delete_knowing(space_path(space) + "/invitations/" + segment(invitation),
                                  {{403, {NotYourRole{}}}, {404, {InvitationNotOpen{}}}});
}

Cloud<std::vector<CloudMember>> cloud_space_members(Host& host, std::string const& space) {
    auto const carrier = ZORV_TRY(cloud_carrier_about(host, space));
    auto const answer = ZORV_TRY(carrier.get_json(space_path(space) + "/members", {{403, {NotAMember{}}}}));
    return carrier.as(answer, [](Value const& v) { return json::read_array(v, read_joined); });
}

Cloud<void> give_cloud_role(Host& host, std::string const& space, std::string const& member, roles::SpaceRole role) {
    auto const carrier = ZORV_TRY(cloud_carrier_about(host, space));
    return carrier.put_json(space_path(space) + "/members/" + segment(member) + "/role",
                            json::Object{}.add("role", roles::to_json(role)), {{403, {NotYourRole{}}}});
}

Cloud<void> remove_from_cloud_space(Host& host, std::string const& space, std::string const& member) {
    auto const carrier = ZORV_TRY(cloud_carrier_about(host, space));
    return carrier.delete_knowing(space_path(space) + "/members/" + segment(member),
                                  {{403, {NotAMember{}}}, {409, {problem::OwnerStays{}}}});
}

Cloud<void> hand_cloud_space_on(Host& host, std::string const& space, std::string const& account) {
    auto const carrier = ZORV_TRY(cloud_carrier_about(host, space));
    return carrier.put_json(space_path(space) + "/owner", json::Object{}.add("account", account), {{403, {NotYourRole{}}}});
}

Cloud<void> hold_cloud_app_role(Host& host, std::string const& space, std::string const& member, std::string const& role,
                                bool hold) {
    auto const carrier = ZORV_TRY(cloud_carrier_about(host, space));
    auto const path = space_path(space) + "/members/" + segment(member) + "/roles/" + segment(role);
    if (hold)
        return carrier.put_json(path, Value(nullptr), {{403, {NotYourRole{}}}});
    return carrier.delete_knowing(path, {{403, {NotYourRole{}}}});
}

Cloud<void> choose_cloud_users(Host& host, std::string const& space, std::string const& app, roles::AppUsers const& users) {
    auto const carrier = ZORV_TRY(cloud_carrier_about(host, space));
    return carrier.put_json(space_path(space) + "/apps/" + segment(app) + "/users",
                            json::Object{}.add("users", roles::to_json(users)), {{403, {NotYourRole{}}}});
}

Cloud<void> choose_cloud_changers(Host& host, std::string const& space, std::string const& app,
                                  roles::AppChangers changers) {
    auto const carrier = ZORV_TRY(cloud_carrier_about(host, space));
    return carrier.put_json(space_path(space) + "/apps/" + segment(app) + "/changers",
                            json::Object{}.add("changers", roles::to_json(changers)), {{403, {NotYourRole{}}}});
}

}
