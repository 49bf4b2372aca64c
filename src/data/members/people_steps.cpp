// Removing a member or leaving, and choosing who uses an app.
#include "data/members/asking.h"
#include "data/history/commits.h"

#include <algorithm>

namespace zorv_data::members {

namespace {

using roles::SpaceRole;
namespace ev = audit::event;
namespace core_roles = zorv_core::roles;

// Carries out two membership decisions: ending a membership and choosing who uses an app. Both
// take the asker, the current members and the roles from `asking`, and settle every refusal before
// the first write, so a refused step leaves no rows behind. After that come the changed rows and
// the activity-log entry, and a departure also queues the member's index key. The writes rely on
// the caller's transaction to stand or fall together.
bool contains(std::vector<std::string> const& list, std::string const& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Keeps the order of `list`. Called both ways it gives the two halves of a change: {a, b} against
// {b, c} gives a, and swapped gives c.
std::vector<std::string> missing_from(std::vector<std::string> const& list, std::vector<std::string> const& other) {
    std::vector<std::string> out;
    for (auto const& item : list)
        if (!contains(other, item))
            out.push_back(item);
    return out;
}

// The chosen members as people, or the first id that is no current member.
std::variant<std::vector<Who>, Refused> chosen_people(Asking const& asking, std::vector<std::string> const& ids) {
    std::vector<Who> people;
    for (auto const& id : ids) {
        auto who = asking.current(id);
        if (!who)
            return no_such_member();
        people.push_back(std::move(*who));
    }
    return people;
}

// Builds the log entry from the difference between the kept and the chosen users. `people` must be
// the chosen members already resolved, as chosen_people returns them. With members a, b kept and
// b, c chosen, c is given and a is taken.
ev::UsersChosen users_entry(Asking const& asking, std::string const& app, roles::AppUsers const& kept,
                            roles::AppUsers const& chosen, std::vector<Who> const& people) {
    ev::UsersChosen entry{app, std::nullopt, {}, {}, missing_from(chosen.roles, kept.roles),
                          missing_from(kept.roles, chosen.roles)};
    for (auto const& who : people)
        if (!contains(kept.members, who.id))
            entry.given.push_back(who);
    // Someone dropped from the list may no longer be a current member, so the id stands in for the
    // name.
    for (auto const& id : missing_from(kept.members, chosen.members))
        entry.taken.push_back(asking.current(id).value_or(Who{id, id}));
    // Left empty when privacy stays as it was, so the entry tells "unchanged" from "made not
    // private".
    if (chosen.is_private != kept.is_private)
        entry.is_private = chosen.is_private;
    return entry;
}

}

Answer<Decision> remove(Asking const& asking, std::string const& member) {
    auto const now = ZORV_TRY(history::now_ms(asking.sql));
    auto const a = asking.roles.role_of(asking.asker_id());
    // Leaving needs no role rule beyond the owner's: any other role may leave. Index keys are
    // queued for both branches at the end.
    if (member == asking.asker_id()) {
        if (a == SpaceRole::Owner)
            return Refused{RefusalKind::OwnerStays, "the owner leaves a space only after handing the owner's role to "
                                                    "another member, so the space always has one"};
        ZORV_TRY(record_departure(asking.sql, member, now));
        ZORV_TRY(asking.audit(ev::Left{}));
    } else {
        // Looked up before the departure is written, because the log entry needs the person as a
        // current member.
        auto const who = asking.current(member);
        if (!who)
            return no_such_member();
        auto const t = asking.roles.role_of(member);
        // Members and guests remove nobody, an admin can't remove an owner or another admin, and
        // an owner can't remove an owner. For example, admin on guest passes, admin on admin is
        // refused.
        bool const refused = a == SpaceRole::Member || a == SpaceRole::Guest ||
                             (a == SpaceRole::Admin && (t == SpaceRole::Owner || t == SpaceRole::Admin)) ||
                             (a == SpaceRole::Owner && t == SpaceRole::Owner);
        if (refused)
            return Refused{RefusalKind::NotYourRole, "the space's " + role_name(a) + " can't remove its " +
                                                         role_name(t) +
                                                         ": an owner removes anyone else, and an admin a member or a "
                                                         "guest"};
        // This also deletes the member's role rows, so someone who joins again doesn't get the old
        // roles back.
        ZORV_TRY(record_departure(asking.sql, member, now));
        ZORV_TRY(asking.audit(ev::Removed{*who}));
    }
    ZORV_TRY(mark(asking.sql, "member:" + member));
    return true;
}

Answer<Decision> choose_users(Asking const& asking, step::ChooseUsers const& step) {
    if (auto refused = asking.runs_the_space())
        return *refused;
    auto const app = ZORV_TRY(current_app(asking.sql, step.app));
    if (!app || !app->manifest)
        return Refused{RefusalKind::NoSuchApp, "there is no such app in the space"};
    if (app->manifest->official)
        return Refused{RefusalKind::Invalid, "the space's layout is used by everyone in it"};
    // The settled form is used from here on for checking, comparing, logging and storing, so all
    // four see the same lists.
    auto const chosen = core_roles::settled(step.users);
    auto people = chosen_people(asking, chosen.members);
    if (auto const* refused = std::get_if<Refused>(&people))
        return *refused;
    for (auto const& role : chosen.roles)
        if (auto problem = core_roles::app_role_problem(role))
            return Refused{RefusalKind::Invalid, std::move(*problem)};
    // An equal choice ends here with no row written and no log entry, and reports that no roles
    // changed.
    auto const kept = asking.roles.users_of(step.app);
    if (kept == chosen)
        return false;
    auto const entry = users_entry(asking, step.app, kept, chosen, std::get<std::vector<Who>>(people));
    ZORV_TRY(change_roles(asking.sql, roles::change::Users{step.app, chosen}));
    ZORV_TRY(asking.audit(entry));
    return true;
}

}
