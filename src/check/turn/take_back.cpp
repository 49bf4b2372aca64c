/*
 * Reverses a landed change, or brings an undone one back, by running the history's undo over the
 * commits of its turn that stand as it does. take_back finds the named commit and its step,
 * gathers the turn's commits, checks roles and later changes for their apps, and only then writes.
 * A check that says no gives a Refused answer, while a failure of the data layer travels as
 * DataError. The order matters: the role and source checks cover all the apps before the first
 * reversal, so a refusal from them comes before anything is written.
 */
#include "check/turn/take_back.h"

#include "check/turn.h"
#include "check/turn/messages.h"
#include "check/turn/take_back_messages.h"
#include "check/wording.h"
#include "core/app.h"
#include "core/author.h"
#include "data/history/undo.h"
#include "data/history/undo_history.h"
#include "data/store/history_reads.h"

#include <algorithm>

namespace zorv_check::turn {

namespace store = zorv_data::store;
namespace answer = zorv_core::protocol::turn_answer;
using wording::filled;
using zorv_core::protocol::TurnAnswer;
using zorv_core::roles::AppChangers;
using zorv_core::roles::SpaceRole;
using zorv_data::DataError;

namespace {

TurnAnswer refused(std::string text) { return answer::Refused{std::move(text)}; }

// Gives the text that refuses the member, or nothing when they may go on. A member's own layout is
// settled first and by ownership alone, so even the space's owner is refused on someone else's.
std::optional<std::string> role_problem(store::Store& s, zorv_data::roles::Roles const& held, std::string const& me,
                                        std::string const& app) {
    auto role = held.role_of(me);
    if (auto owner = zorv_core::app::own_layout_owner(app))
        return *owner == me ? std::nullopt : std::optional<std::string>(someone_elses_layout);
    if (app == zorv_core::app::layout_app) {
        if (role != SpaceRole::Owner && role != SpaceRole::Admin)
            return std::string(layout_admins);
    } else if (role == SpaceRole::Guest) {
        return std::string(guest);
    }
    if (!held.may_use(app, me))
        return filled(chosen_users, {{"name", name_of(s, app)}});
    // With changers Owner, everyone but the owner stops here, admins included; with Admins, only a
    // plain Member does, as guests were refused above.
    auto changers = held.changers_of(app);
    if (role != SpaceRole::Owner && changers == AppChangers::Owner)
        return filled(take_back_only_who, {{"who", owner_alone}, {"name", name_of(s, app)}});
    if (role == SpaceRole::Member && changers == AppChangers::Admins)
        return filled(take_back_only_who, {{"who", admins_and_owner}, {"name", name_of(s, app)}});
    return std::nullopt;
}

}

zorv_core::Result<TurnAnswer, DataError> take_back(store::SqliteStore& s, TakeBack const& request) {
    auto lister = store::lister_of(s);
    auto named = ZORV_TRY(zorv_data::history::change_of(lister, request.commit));
    if (!named || !named->made_by_someone())
        return refused(std::string(not_in_history));
    auto history = zorv_data::history::History::unlisted(lister);
    auto step = ZORV_TRY(history.step(*named));
    // An undo needs a step that is applied (applied true, redo false) and a redo needs one that is
    // not (applied false, redo true), so equal flags are refused, as is a commit with undone_by
    // set.
    bool fits = !named->undone_by && step.applied != request.redo;
    if (!fits)
        return refused(std::string(request.redo ? nothing_to_redo : undone_already));

    // Every commit of the same turn that stands as the named one does, newest first.
    std::vector<store::Change> commits;
    if (named->turn) {
        store::ChangeQuery query;
        query.turn = named->turn;
        query.newest_first = true;
        for (auto& c : ZORV_TRY(lister(query))) {
            if (c.undone_by || !c.made_by_someone())
                continue;
            auto other = ZORV_TRY(history.step(c));
            if (other.applied == step.applied)
                commits.push_back(std::move(c));
        }
    }
    // A commit without a turn gathers nothing above, so the named one is put in here; the checks
    // and reversals below work from this list alone.
    if (std::none_of(commits.begin(), commits.end(), [&](auto const& c) { return c.id == named->id; }))
        commits.insert(commits.begin(), *named);
    std::sort(commits.begin(), commits.end(), [](auto const& a, auto const& b) { return a.id > b.id; });

    std::vector<std::string> apps;
    for (auto const& c : commits)
        for (auto const& app : c.apps)
            if (std::find(apps.begin(), apps.end(), app) == apps.end())
                apps.push_back(app);
    if (!apps.empty()) {
        auto held = ZORV_TRY(s.roles());
        for (auto const& app : apps)
            if (auto problem = role_problem(s, held, request.me, app))
                return refused(*problem);
        // Each app must stand as the newest commit of the turn left it.
        for (auto const& c : commits)
            for (auto const& app : c.apps) {
                auto now = ZORV_TRY(s.sources(app));
                auto then = ZORV_TRY(s.sources_at(app, c.id));
                // Only the newest commit that touches an app is compared. If commits 7 and 5 both
                // changed it, 5 is skipped, since 7 is expected to have changed its sources, and
                // the sources at 7 must equal the current ones.
                bool touched_later = std::any_of(commits.begin(), commits.end(), [&](auto const& o) {
                    return o.id > c.id && std::find(o.apps.begin(), o.apps.end(), app) != o.apps.end();
                });
                if (!touched_later && now.value != then)
                    return refused(filled(request.redo ? changed_since : changed_after, {{"name", name_of(s, app)}}));
            }
    }

    auto author = zorv_core::author::text(zorv_core::author::Person{request.me});
    auto intent = std::string(request.redo ? redo_intent : undo_intent) + step.intent;
    auto stamp = store::Stamp::make(author, intent).in_turn(request.turn).asked_by_member(request.me);
    std::optional<store::ChangeId> answered;
    for (auto const& c : commits) {
        auto made = zorv_data::history::undo(s, stamp, c.id);
        if (!made) {
            // A failure goes up as an error; any other refusal by undo becomes the answer's text.
            if (made.error().failure())
                return tl::make_unexpected(made.error());
            return refused(made.error().to_string());
        }
        // The named commit's reversal names the whole take-back.
        if (c.id == named->id)
            answered = *made;
        else if (!answered)
            answered = *made;
    }
    zorv_core::host::Commit commit;
    commit.id = answered;
    return answer::Landed{commit};
}

}
