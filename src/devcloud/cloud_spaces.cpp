/*
 * Routes a signed-in person's requests about spaces and carries out those that change a space's
 * people and rights. A request under one space first passes member_room, which yields either the
 * room or a ready refusal; the handler then reads the caller's role from the room's store and
 * decides what is allowed. Changes go to the store through change_roles and to the activity
 * through record. The owner is also kept in m_state, so handing a space on has to update both
 * places.
 */
#include "devcloud/cloud.h"

#include "core/app.h"
#include "core/log.h"
#include "core/roles_json.h"
#include "devcloud/data_routes.h"

#include <algorithm>

// A member's spaces: listing and making them, handing one on, its roles, its members,
// its activity log, and the routes under a space that other units answer.
namespace zorv_devcloud::cloud {

namespace roles = zorv_data::roles;
namespace audit = zorv_data::audit;

// The path must hold at least its first segment; one segment alone means the collection of spaces,
// and path[1] is the space's id from there on. A route that matches nothing falls through to the
// 404 at the end.
Response Cloud::spaces(Request const& request, state::Signed const& who, std::vector<std::string> const& path) {
    auto const& method = request.method;
    if (path.size() == 1) {
        if (method == "GET")
            return spaces_of(who);
        if (method == "POST")
            return new_space(request, who);
        return Response::text(405, "Use GET or POST.");
    }
    auto found = member_room(path[1], who);
    // member_room gives a variant: a Response means the request is refused and is passed on
    // unchanged, otherwise the room is there for the rest of the function.
    if (auto const* refused = std::get_if<Response>(&found))
        return *refused;
    auto const& held = std::get<std::shared_ptr<room::Room>>(found);
    auto const folder = m_options.state / "spaces" / path[1];
    // Members, invitations and conversations are handed over before the roles are read, so no
    // rights are checked for them here: the first two read the roles themselves, and conversations
    // works on the caller's own folder.
    if (path.size() >= 3 && path[2] == "members")
        return members(request, who, held, path);
    if (path.size() >= 3 && path[2] == "invitations")
        return space_invitations(request, who, held, path);
    if (path.size() >= 3 && path[2] == "conversations")
        return conversations(request, who, held, path);
    auto roles = held->store()->roles();
    if (!roles)
        return Response::text(500, roles.error().to_string());
    auto const role = roles->role_of(who.account.id);
    bool const admin = role == roles::SpaceRole::Owner || role == roles::SpaceRole::Admin;
    if (path.size() == 3 && path[2] == "owner" && method == "PUT") {
        if (role != roles::SpaceRole::Owner)
            return not_your_role();
        return hand_on_ownership(request, who, *held, path[1]);
    }
    // For example spaces/ID/apps/APP/users. The last segment is also the key that
    // choose_app_people looks up in the body, so only these two words may get through.
    if (path.size() == 5 && path[2] == "apps" && method == "PUT" && (path[4] == "users" || path[4] == "changers")) {
        if (!admin)
            return not_your_role();
        if (!zorv_core::app::is_app_id(path[3]))
            return not_found();
        return choose_app_people(request, who, *held, path[3], path[4]);
    }
    if (path.size() == 3 && path[2] == "activity-log" && method == "GET") {
        if (!admin)
            return not_your_role();
        return activity_log(*held);
    }
    // The check has to come before the call: files builds a path from this text and takes its
    // first two characters as a folder name.
    if (path.size() == 4 && path[2] == "files") {
        if (!is_hash(path[3]))
            return not_found();
        return files(request, folder / "files", path[3]);
    }
    // This route and the support route below ask for no role, so any member may use them.
    if (path.size() == 3 && path[2] == "departures" && method == "POST")
        return departure(held);
    if (path.size() == 3 && path[2] == "support" && method == "POST")
        return support_of_space(who, held);
    if (path.size() == 4 && path[2] == "mcp" && path[3] == "undo" && method == "POST")
        return undo_client_change(request, who, held);
    // The first two segments are cut off, so the callee sees a path that starts with exports or
    // imports. It gets the admin flag to judge rights by, and an empty answer falls through to the
    // 404.
    if (path.size() >= 3 && (path[2] == "exports" || path[2] == "imports"))
        if (auto answered = data_routes::answer(request, {path.begin() + 2, path.end()}, *held->store(), asker_of(who), admin))
            return *answered;
    return not_found();
}

// Membership is asked space by space, and removed spaces are skipped before that question.
Response Cloud::spaces_of(state::Signed const& who) {
    json::Array list;
    for (auto const& space : m_state->spaces()) {
        if (space.removed)
            continue;
        if (is_member_of(space.id, who.account.id))
            list.push_back(listed(space));
    }
    return Response::json(200, std::move(list));
}

// The entry in m_state comes first because its id is what opens the room; made_by then tells the
// room who made it, and only after that is the making recorded.
Response Cloud::new_space(Request const& request, state::Signed const& who) {
    auto body = object_body(request);
    if (!body)
        return body.error();
    auto const name = text_of(*body, "name");
    auto const letter = text_of(*body, "letter");
    auto const color = text_of(*body, "color");
    if (!name || !letter || !color)
        return bad("A new space needs a name, a letter and a colour.");
    auto const entry = m_state->make_space(who.account.id, *name, *letter, *color);
    auto held = room(entry.id);
    if (!held)
        return Response::text(500, held.error().to_string());
    if (auto made = (*held)->made_by(who.account); !made)
        return Response::text(500, made.error().to_string());
    // The space exists by now, so a missing activity entry is logged and the request still
    // succeeds.
    if (auto recorded = (*held)->store()->record_made(asker_of(who)); !recorded)
        zorv_core::log::failed("the making of the space was not put in its activity", recorded.error().to_string());
    return Response::json(200, listed(entry));
}

// The caller must already be known to be the owner, which Cloud::spaces checks: this method makes
// the caller an admin without looking at the role held before.
Response Cloud::hand_on_ownership(Request const& request, state::Signed const& who, room::Room& held,
                                  std::string const& space) {
    auto body = json_body(request, "Name the account that becomes the owner.");
    if (!body)
        return body.error();
    auto const account = body ? text_of(*body, "account") : std::nullopt;
    if (!account)
        return bad("Name the account that becomes the owner.");
    if (!held.is_member(*account))
        return Response::text(404, "That account is not a member of this space.");
    // The new owner is set first. If that fails, and_then skips the second change and the caller
    // remains the owner; in the other order a failure between the two would leave the space with
    // no owner.
    auto const changed = held.store()->change_roles(roles::change::SpaceRole{*account, roles::SpaceRole::Owner})
                             .and_then([&] {
                                 return held.store()->change_roles(
                                     roles::change::SpaceRole{who.account.id, roles::SpaceRole::Admin});
                             });
    if (!changed)
        return Response::text(500, changed.error().to_string());
    // Done after both role changes have held, so that m_state doesn't name an owner the store
    // refused.
    m_state->set_owner(space, *account);
    record(held, who, audit::event::OwnerHandedOn{who_of(held, *account)});
    return Response::empty(204);
}

// `kind` is "users" or "changers"; anything other than "users" is read as changers, so the caller
// must have narrowed it down.
Response Cloud::choose_app_people(Request const& request, state::Signed const& who, room::Room& held,
                                  std::string const& app, std::string const& kind) {
    auto body = json_body(request, "The body names no " + kind + ".");
    if (!body)
        return body.error();
    // json_body may return JSON that isn't an object, so a list or a bare string ends in the same
    // refusal as a missing key.
    auto const* object = body ? body->object() : nullptr;
    json::Value const* value = object ? object->find(kind) : nullptr;
    if (!value)
        return bad("The body names no " + kind + ".");
    roles::RoleChange change;
    if (kind == "users") {
        auto users = zorv_core::roles::read_app_users(*value);
        if (!users)
            return bad(users.error().to_string());
        change = roles::change::Users{app, zorv_core::roles::settled(*users)};
    } else {
        auto changers = zorv_core::roles::read_app_changers_json(*value);
        if (!changers)
            return bad(changers.error().to_string());
        change = roles::change::Changers{app, *changers};
        record(held, who, audit::event::ChangersChosen{app, *changers});
    }
    // Both kinds are applied here, and a refusal by the store is turned into an answer by
    // refused_by_store instead of a plain 500.
    if (auto changed = held.store()->change_roles(change); !changed)
        return refused_by_store(changed.error());
    return Response::empty(204);
}

Response Cloud::activity_log(room::Room& held) {
    auto log = held.store()->activity_log();
    if (!log)
        return Response::text(500, log.error().to_string());
    json::Array list;
    for (auto const& entry : *log)
        list.push_back(zorv_data::audit::to_json(entry));
    return Response::json(200, std::move(list));
}

// Any member may read the list and leave; removing others and changing roles take an admin or the
// owner. The order of the checks below carries these rules.
Response Cloud::members(Request const& request, state::Signed const& who, std::shared_ptr<room::Room> const& held,
                        std::vector<std::string> const& path) {
    auto const& method = request.method;
    auto store = held->store();
    auto roles = store->roles();
    if (!roles)
        return Response::text(500, roles.error().to_string());
    auto const role = roles->role_of(who.account.id);
    bool const admin = role == roles::SpaceRole::Owner || role == roles::SpaceRole::Admin;
    if (path.size() == 3 && method == "GET") {
        json::Array list;
        for (auto const& member : held->people())
            list.push_back(json::Object()
                               .add("id", member.member.id)
                               .add("name", member.member.name)
                               .add("role", zorv_core::roles::to_json(member.role))
                               .add("joined_at", static_cast<std::uint64_t>(std::max<std::int64_t>(0, member.joined_at_ms))));
        return Response::json(200, std::move(list));
    }
    // From here on path[3] names the member, and it is tested before any use.
    if (path.size() < 4 || !state::is_safe_id(path[3]))
        return not_found();
    auto const& member = path[3];
    // Stands ahead of the general admin check because a member who is no admin may still remove
    // themselves.
    if (path.size() == 4 && method == "DELETE") {
        if (member != who.account.id && !admin)
            return Response::text(403, "Only the owner and admins remove other members.");
        if (!held->is_member(member))
            return not_found();
        // Holds for owners removing themselves too, so a space can't lose its owner this way.
        if (roles->role_of(member) == roles::SpaceRole::Owner)
            return Response::text(409, "The owner stays; hand the space on first.");
        // Looked up while the person is still in the room, since the record is written after they
        // have left.
        auto const gone = who_of(*held, member);
        if (auto left = held->leave(member); !left)
            return Response::text(500, left.error().to_string());
        if (member == who.account.id)
            record(*held, who, audit::event::Left{});
        else
            record(*held, who, audit::event::Removed{gone});
        return Response::empty(204);
    }
    if (!admin)
        return not_your_role();
    if (!held->is_member(member))
        return not_found();
    if (path.size() == 5 && path[4] == "role" && method == "PUT") {
        auto body = json_body(request, "The body names no role.");
        if (!body)
            return body.error();
        auto const* object = body ? body->object() : nullptr;
        auto const* value = object ? object->find("role") : nullptr;
        // A missing value is made into a read error, which gives both branches the same type and
        // lets one check handle both cases.
        auto given = value ? zorv_core::roles::read_space_role_json(*value)
                           : json::Read<roles::SpaceRole>(tl::make_unexpected(json::ReadError{"no role", {}}));
        if (!given)
            return bad("The body names no role.");
        // Refused in both directions: nobody becomes the owner here, and the owner can't be given
        // a lesser role. That keeps the single owner that hand_on_ownership moves.
        if (*given == roles::SpaceRole::Owner || roles->role_of(member) == roles::SpaceRole::Owner)
            return Response::text(409, "The owner is changed by handing the space on.");
        // Taken before the change, because the record names the old role beside the new one.
        auto const from = roles->role_of(member);
        if (auto changed = store->change_roles(roles::change::SpaceRole{member, *given}); !changed)
            return refused_by_store(changed.error());
        record(*held, who, audit::event::RoleChanged{who_of(*held, member), from, *given});
        return Response::empty(204);
    }
    // PUT gives the app role in path[5] and DELETE takes it away; the boolean in the change
    // carries which of the two it is.
    if (path.size() == 6 && path[4] == "roles" && (method == "PUT" || method == "DELETE")) {
        auto const& name = path[5];
        // The limit counts bytes, so a name with letters outside ASCII reaches it with fewer than
        // 64 characters.
        if (name.empty() || name.size() > 64)
            return bad("That is no role name.");
        // One reserved name stands for every app role and becomes a change of its own kind; any
        // other text is taken as the name of a single role.
        roles::RoleChange change = name == roles::every_app_role
                                       ? roles::RoleChange(roles::change::EveryAppRole{member, method == "PUT"})
                                       : roles::RoleChange(roles::change::AppRole{member, name, method == "PUT"});
        if (auto changed = store->change_roles(change); !changed)
            return refused_by_store(changed.error());
        if (method == "PUT")
            record(*held, who, audit::event::AppRoleGiven{who_of(*held, member), name});
        else
            record(*held, who, audit::event::AppRoleTaken{who_of(*held, member), name});
        return Response::empty(204);
    }
    return not_found();
}

}
