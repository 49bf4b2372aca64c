// The dispatch of membership decisions and the role steps.
#include "data/members/asking.h"

#include "core/overloaded.h"

#include <algorithm>

namespace zorv_data::members {

namespace {

using roles::SpaceRole;
namespace ev = audit::event;
namespace core_roles = zorv_core::roles;

// Handing on ownership has its own step, hand_owner, so Owner is turned down here before anything
// is looked up.
Answer<Decision> give_role(Asking const& asking, step::GiveRole const& step) {
    if (step.role == SpaceRole::Owner)
        return Refused{RefusalKind::Invalid, "the owner's role is handed on with PUT /spaces/<id>/owner, so the space "
                                             "always has exactly one owner"};
    auto const member = asking.current(step.member);
    if (!member)
        return no_such_member();
    auto const a = asking.roles.role_of(asking.asker_id());
    auto const t = asking.roles.role_of(step.member);
    auto const n = step.role;
    // `a` is the asker's role, `t` the target's present role and `n` the new one. An admin may
    // turn a guest into a member or back, but a member into an admin is refused because `n` is
    // Admin. The owner may set anyone's role but the owner's own, so the space can't lose its
    // owner through this step.
    bool const refused = a == SpaceRole::Member || a == SpaceRole::Guest ||
                         (a == SpaceRole::Admin && (t == SpaceRole::Owner || t == SpaceRole::Admin || n == SpaceRole::Admin)) ||
                         (a == SpaceRole::Owner && t == SpaceRole::Owner);
    if (refused)
        return Refused{RefusalKind::NotYourRole, "the space's " + role_name(a) + " can't make its " + role_name(t) +
                                                     " a" + (n == SpaceRole::Admin ? "n " : " ") + role_name(n) +
                                                     ": the owner gives every role, and an admin moves members and "
                                                     "guests between those two"};
    // Checked after the permission rule, so an asker without the right is refused even when the
    // role would stay the same. Nothing is written or logged for an unchanged role.
    if (t == n)
        return false;
    ZORV_TRY(change_roles(asking.sql, roles::change::SpaceRole{step.member, n}));
    ZORV_TRY(asking.audit(ev::RoleChanged{*member, t, n}));
    return true;
}

// Only the new owner is written here; change_roles makes the former one an admin. Naming oneself
// is refused with the same answer as naming someone who isn't a current member.
Answer<Decision> hand_owner(Asking const& asking, step::HandOwner const& step) {
    if (asking.roles.role_of(asking.asker_id()) != SpaceRole::Owner)
        return Refused{RefusalKind::NotYourRole, "only the space's owner hands the owner's role on"};
    auto member = asking.current(step.member);
    if (!member || member->id == asking.asker_id())
        return Refused{RefusalKind::NoSuchMember, "the owner's role goes to another member of the space"};
    ZORV_TRY(change_roles(asking.sql, roles::change::SpaceRole{step.member, SpaceRole::Owner}));
    ZORV_TRY(asking.audit(ev::OwnerHandedOn{*member}));
    return true;
}

// Looks through the roles given by name; people who have every app role through `every_app_role`
// are not looked at.
bool anyone_holds(roles::Roles const& roles, std::string const& role) {
    return std::any_of(roles.app_roles.begin(), roles.app_roles.end(), [&](auto const& held) {
        return std::find(held.second.begin(), held.second.end(), role) != held.second.end();
    });
}

// Gives or takes one app role, depending on `step.hold`. The asker's right is checked first, then
// the role's name, then the member, so the first problem in that order is the one reported.
Answer<Decision> hold_app_role(Asking const& asking, step::HoldAppRole const& step) {
    if (auto refused = asking.runs_the_space())
        return *refused;
    if (auto problem = core_roles::app_role_problem(step.role))
        return Refused{RefusalKind::Invalid, std::move(*problem)};
    auto const member = asking.current(step.member);
    if (!member)
        return no_such_member();
    auto const held = asking.roles.held_by(step.member);
    // True when the wish is already met: the role is held and `hold` is true, or it isn't held and
    // `hold` is false.
    if ((std::find(held.begin(), held.end(), step.role) != held.end()) == step.hold)
        return false;
    // A role counts as newly made when nobody holds it by name and no current app declares it. The
    // entry is appended before the change, so the log shows the role being made and then given.
    if (step.hold && !anyone_holds(asking.roles, step.role)) {
        auto const named = ZORV_TRY(named_roles(asking.sql));
        if (!std::binary_search(named.begin(), named.end(), step.role))
            ZORV_TRY(asking.audit(ev::AppRoleMade{step.role}));
    }
    ZORV_TRY(change_roles(asking.sql, roles::change::AppRole{step.member, step.role, step.hold}));
    if (step.hold)
        ZORV_TRY(asking.audit(ev::AppRoleGiven{*member, step.role}));
    else
        ZORV_TRY(asking.audit(ev::AppRoleTaken{*member, step.role}));
    return true;
}

// An app that has files but an unreadable manifest still counts as existing here, since only the
// outer optional is tested. Choosing the same changers again writes no log entry.
Answer<Decision> choose_changers(Asking const& asking, step::ChooseChangers const& step) {
    if (auto refused = asking.runs_the_space())
        return *refused;
    auto const app = ZORV_TRY(current_app(asking.sql, step.app));
    if (!app)
        return Refused{RefusalKind::NoSuchApp, "there is no such app in the space"};
    if (asking.roles.changers_of(step.app) == step.changers)
        return false;
    ZORV_TRY(change_roles(asking.sql, roles::change::Changers{step.app, step.changers}));
    ZORV_TRY(asking.audit(ev::ChangersChosen{step.app, step.changers}));
    return true;
}

Answer<Decision> decide_as_member(Asking const& asking, MembershipStep const& step) {
    // The last, generic case takes whatever step type has no case of its own, so a new step
    // compiles without one and gets `false`; add its case here along with its handler.
    return std::visit(zorv_core::Overloaded{
                          [&](step::Invite const& s) { return invite(asking, s); },
                          [&](step::TakeBack const& s) { return take_back(asking, s.id); },
                          [&](step::Remove const& s) { return remove(asking, s.member); },
                          [&](step::GiveRole const& s) { return give_role(asking, s); },
                          [&](step::HandOwner const& s) { return hand_owner(asking, s); },
                          [&](step::HoldAppRole const& s) { return hold_app_role(asking, s); },
                          [&](step::ChooseChangers const& s) { return choose_changers(asking, s); },
                          [&](step::ChooseUsers const& s) { return choose_users(asking, s); },
                          [](auto const&) -> Answer<Decision> { return false; },  // join and wait: handled before
                      },
                      step);
}

}

// Loads members and roles once and passes that snapshot to the handler. Writes made by a handler
// don't show in `asking`, so one that needs the new state has to query again. Asking keeps
// references to `sql` and `asker`, which is fine only as long as it stays within this call.
zorv_core::Result<Decision, DataError> decide(driver::Sql& sql, Authenticated const& asker, MembershipStep const& step) {
    auto records = ZORV_TRY(members(sql));
    auto held = ZORV_TRY(roles(sql));
    Asking const asking{std::move(records), sql, asker, std::move(held)};
    // Join and Wait are the steps for people who are not members yet, so they go ahead of the
    // membership check below, which would refuse them.
    if (auto const* join_step = std::get_if<step::Join>(&step))
        return join(asking, join_step->by);
    if (auto const* wait_step = std::get_if<step::Wait>(&step))
        return wait(asking, wait_step->code_hash);
    if (!asking.current(asking.asker_id()))
        return Refused{RefusalKind::NotAMember, "only the members of a space reach it, and this account isn't one"};
    return decide_as_member(asking, step);
}

}
