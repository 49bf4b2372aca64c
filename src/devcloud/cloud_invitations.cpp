/*
 * Serves both ends of an invitation's life on the records kept in m_state. The space side, reached
 * from Cloud::spaces once the caller's room is found, lets the owner and admins list, make and
 * take back invitations, and puts each making and taking back in the space's activity. The
 * personal side looks an invitation up by its code or its ids: find notes the caller as waiting,
 * which the waiting list reads back later, and accept joins the caller to the room, gives the
 * role, marks the use and records it.
 */
#include "devcloud/cloud.h"

#include "core/log.h"
#include "core/roles_json.h"

#include <algorithm>

// Invitations: those a space's admins make and take back, and those a person finds,
// waits for and accepts.
namespace zorv_devcloud::cloud {

namespace roles = zorv_data::roles;
namespace audit = zorv_data::audit;

namespace {

// The answer to whoever made the invitation, and the one answer here that carries the code and its
// join link; the space's list leaves both out. A negative expiry is raised to 0 first, since
// casting it to unsigned would turn it into a huge time.
json::Value invitation_json(state::Invitation const& invitation, std::string const& address) {
    return json::Object()
        .add("id", invitation.id)
        .add("code", invitation.code)
        .add("link", address + "/join/" + invitation.code)
        .add("expires_at", static_cast<std::uint64_t>(std::max<std::int64_t>(0, invitation.expires_at_ms)))
        .add("whom", invitation.whom)
        .add("role", invitation.role)
        .add("domain", json::or_null(invitation.domain));
}

}

Response Cloud::space_invitations(Request const& request, state::Signed const& who,
                                  std::shared_ptr<room::Room> const& held, std::vector<std::string> const& path) {
    // This variable doesn't get in the way of roles::SpaceRole below: a name before :: is looked
    // up among namespaces and types, so the alias is still found.
    auto roles = held->store()->roles();
    if (!roles)
        return Response::text(500, roles.error().to_string());
    auto const role = roles->role_of(who.account.id);
    if (role != roles::SpaceRole::Owner && role != roles::SpaceRole::Admin)
        return not_your_role();
    // The path is spaces, the space's id, invitations and perhaps an invitation's id, so three
    // segments mean the collection and four mean one invitation.
    auto const& space = path[1];
    auto const now = m_options.now_ms();
    if (path.size() == 3 && request.method == "GET") {
        json::Array list;
        for (auto const& invitation : m_state->invitations()) {
            // An invitation that expires exactly now has run out already; `usable` further down
            // draws the line at the same millisecond.
            if (invitation.space != space || !invitation.open || invitation.expires_at_ms <= now)
                continue;
            // The invite sheet shows who made it: the maker's name, the id only when the
            // account is gone.
            auto const maker = m_state->account(invitation.made_by);
            list.push_back(json::Object()
                               .add("id", invitation.id)
                               .add("made_by", maker ? maker->name : invitation.made_by)
                               .add("expires_at", static_cast<std::uint64_t>(invitation.expires_at_ms))
                               .add("whom", invitation.whom)
                               .add("role", invitation.role)
                               .add("domain", json::or_null(invitation.domain))
                               .add("uses", invitation.uses)
                               .add("waits_for", json::strings(invitation.waits_for)));
        }
        return Response::json(200, std::move(list));
    }
    if (path.size() == 3 && request.method == "POST") {
        auto body = object_body(request);
        if (!body)
            return body.error();
        auto const whom = text_of(*body, "whom").value_or("");
        auto const role_text = text_of(*body, "role").value_or("");
        // object() is dereferenced unchecked here, which relies on object_body refusing a body
        // that isn't an object.
        auto const* days = body->object()->find("days");
        auto const* count = days ? std::get_if<std::uint64_t>(&days->data) : nullptr;
        // The role is parsed just to test it and is kept as text. The bound on days also keeps the
        // expiry sum small: 3650 days are 315,360,000,000 ms, far inside 64 bits.
        if ((whom != "one" && whom != "anyone") || !count || *count > 3650 ||
            !zorv_core::roles::read_space_role_json(json::Value(role_text)))
            return bad("An invitation needs whom (one or anyone), days and a role.");
        // "owner" is a readable role and passes the check above, so it needs a refusal of its own;
        // ownership moves through hand_on_ownership.
        if (role_text == "owner")
            return bad("Nobody is invited as the owner.");
        state::Invitation invitation;
        invitation.space = space;
        invitation.whom = whom;
        invitation.role = role_text;
        invitation.domain = text_of(*body, "domain");
        invitation.made_by = who.account.id;
        // The cast comes first so that the product is 64 bits wide: 30 days are 2,592,000,000 ms,
        // more than a 32-bit int holds.
        invitation.expires_at_ms = now + static_cast<std::int64_t>(*count) * 24 * 3600 * 1000;
        auto const made = m_state->invite(std::move(invitation));
        record(*held, who, audit::event::InvitationMade{whom == "one" ? audit::Whom::One : audit::Whom::Anyone,
                                                         *zorv_core::roles::read_space_role_json(json::Value(made.role)),
                                                         made.domain, made.expires_at_ms});
        return Response::json(200, invitation_json(made, address()));
    }
    if (path.size() == 4 && request.method == "DELETE") {
        // close_invitation stands last in the condition, so it runs only for an open invitation of
        // this space with this id. If it returns false, the request ends in the same 404 as an
        // unknown id.
        for (auto const& invitation : m_state->invitations())
            if (invitation.id == path[3] && invitation.space == space && invitation.open &&
                m_state->close_invitation(path[3])) {
                auto const maker = m_state->account(invitation.made_by);
                record(*held, who, audit::event::InvitationTakenBack{
                                       {invitation.made_by, maker ? maker->name : invitation.made_by},
                                       invitation.whom == "one" ? audit::Whom::One : audit::Whom::Anyone,
                                       *zorv_core::roles::read_space_role_json(json::Value(invitation.role)),
                                       invitation.domain});
                return Response::empty(204);
            }
        return Response::text(404, "That invitation is not open.");
    }
    return not_found();
}

Response Cloud::invitations(Request const& request, state::Signed const& who, std::vector<std::string> const& path) {
    auto const now = m_options.now_ms();
    auto found_json = [&](state::Invitation const& invitation) {
        auto space = m_state->space(invitation.space);
        auto inviter = m_state->account(invitation.made_by);
        return json::Object()
            .add("space", space ? listed(*space) : json::Value(nullptr))
            .add("invitation", invitation.id)
            .add("inviter", inviter ? inviter->name : std::string())
            .add("role", invitation.role)
            .add("domain", json::or_null(invitation.domain));
    };
    auto fits = [&](state::Invitation const& invitation) {
        if (!invitation.domain)
            return true;
        auto const& email = who.account.email;
        auto const at = email ? email->rfind('@') : std::string::npos;
        return at != std::string::npos && email->substr(at + 1) == *invitation.domain;
    };
    auto usable = [&](state::Invitation const& invitation) {
        auto space = m_state->space(invitation.space);
        return invitation.open && invitation.expires_at_ms > now && space && !space->removed;
    };
    // An invitation shows up here after a find by this account has put its id in waits_for, and it
    // drops out again once it is closed, expired or its space is removed.
    if (path.size() == 2 && path[1] == "waiting" && request.method == "GET") {
        json::Array list;
        for (auto const& invitation : m_state->invitations())
            if (usable(invitation) && fits(invitation) &&
                std::count(invitation.waits_for.begin(), invitation.waits_for.end(), who.account.id))
                list.push_back(found_json(invitation));
        return Response::json(200, std::move(list));
    }
    if (path.size() != 2 || request.method != "POST" || (path[1] != "find" && path[1] != "accept"))
        return not_found();
    auto body = object_body(request);
    if (!body)
        return body.error();
    std::optional<state::Invitation> invitation;
    auto const code = text_of(*body, "code");
    auto const space_id = text_of(*body, "space");
    auto const invitation_id = text_of(*body, "invitation");
    // A code decides alone, even when ids are sent as well. Without one, both the space and the
    // invitation id must be given and match the same record.
    if (code)
        invitation = m_state->invitation_with_code(*code);
    else
        for (auto const& kept : m_state->invitations())
            if (invitation_id && kept.id == *invitation_id && space_id && kept.space == *space_id)
                invitation = kept;
    // Tested before the domain, so a closed or expired invitation answers 404 whoever asks.
    if (!invitation || !usable(*invitation))
        return Response::text(404, "That invitation is not open.");
    if (!fits(*invitation)) {
        if (path[1] == "find")
            return Response::json(403, json::Object().add("domain", json::or_null(invitation->domain)));
        return Response::text(403, "This invitation is for another e-mail domain.");
    }
    if (path[1] == "find") {
        m_state->waits_for(invitation->id, who.account.id);
        return Response::json(200, found_json(*invitation));
    }
    auto held = room(invitation->space);
    if (!held)
        return Response::text(500, held.error().to_string());
    // For someone who is a member already, nothing below runs: the role stays as it is, the
    // invitation isn't marked as used and nothing is recorded. Accepting twice therefore just
    // answers with the space again.
    if (!(*held)->is_member(who.account.id)) {
        if (auto joined = (*held)->join(who.account); !joined)
            return Response::text(500, joined.error().to_string());
        auto const role = zorv_core::roles::read_space_role_json(json::Value(invitation->role));
        if (role && *role != roles::SpaceRole::Member)
            // The person has joined already: a role not given is logged, the join stands.
            if (auto given = (*held)->store()->change_roles(roles::change::SpaceRole{who.account.id, *role}); !given)
                zorv_core::log::failed("the role of an invitation was not given to " + who.account.id,
                                       given.error().to_string());
        // Reached only after the join has succeeded; a failed join returns earlier and leaves the
        // invitation unmarked.
        m_state->used(invitation->id, who.account.id);
        auto const inviter = m_state->account(invitation->made_by);
        record(**held, who, audit::event::Joined{{invitation->made_by, inviter ? inviter->name : invitation->made_by},
                                                  role ? *role : roles::SpaceRole::Member});
    }
    // The dereference rests on `usable`, which found the space in m_state earlier in this request.
    return Response::json(200, listed(*m_state->space(invitation->space)));
}

}
