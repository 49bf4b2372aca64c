/*
 * Takes turns (applying sources, undoing, redoing) to whoever decides them and brings the app
 * folders in line with the answer. answer_turn chooses the road: the link for a cloud space,
 * ask_local for one on this computer. On this computer apply_turn, take_back_last and bring_apps
 * share an order that must be kept: mark the turn as landing, ask, place the folders, clear the
 * mark. A turn that doesn't land clears its mark at once, while a failed placing leaves it. An
 * answer has three layers: an error, nothing when the cloud gave no answer, or the answer itself.
 */
#include "host/turns/answer.h"

#include "check/turn.h"
#include "check/turn/take_back.h"
#include "core/app.h"
#include "data/history/undo_history.h"
#include "data/store/history_reads.h"
#include "data/store/sqlite_store.h"
#include "host/cloud/link.h"
#include "host/space/app_folders.h"
#include "host/space/errors.h"
#include "host/space/generated.h"
#include "host/space/inner.h"
#include "host/space/layout.h"
#include "host/space/person.h"
#include "host/space/place.h"
#include "host/space/sources.h"
#include "host/system.h"
#include "host/turns/landing.h"

#include <mutex>
#include <shared_mutex>

namespace zorv_host::turns {

namespace fs = std::filesystem;
namespace answer = zorv_core::protocol::turn_answer;
namespace ask = zorv_core::protocol::turn_ask;
using zorv_core::Error;
using zorv_core::Result;

namespace {

constexpr char const* cloud_name = "tallowin cloud";
// Bounds the loop of apply_turn on this computer: the first and second Moved answers lead to
// another comparison, the third to an error.
constexpr int most_attempts = 3;

Error failed(std::string text) { return Error::failed(std::move(text)); }

Error cant_be_reached() {
    return failed(std::string(cloud_name) + " can't be reached right now. What's kept there shows again once it's back.");
}

// For a space on this computer. An Apply goes through the gate, which takes ids for new tables
// from the given function; Undo and Redo share one TakeBack request that differs in its `redo`
// flag.
Result<TurnAnswer> ask_local(space::Space const& space, TurnAsk ask) {
    auto store = ZORV_TRY(space.store());
    auto const me = space::me(space).id;
    if (auto const* apply = std::get_if<ask::Apply>(&ask)) {
        auto& frontend = *space.services().frontend;
        zorv_check::turn::Gate gate{frontend, *store, me, [] { return system::fresh_table_id(); }};
        return zorv_check::turn::apply_turn(gate, std::move(*apply)).map_error(space::general);
    }
    // Apply has returned above, so this refusal meets the other asks, and does so before the
    // SQLite store is requested.
    if (std::holds_alternative<home::Support>(space.home()))
        return answer::Refused{"This is a copy of the space sent to support. It shows the space as it was sent, so nothing in it changes."};
    auto sqlite = ZORV_TRY(space::sqlite_store(space));
    bool const redo = std::holds_alternative<ask::Redo>(ask);
    // An ask that isn't Redo is read as Undo here; std::get would throw for another kind, so a new
    // kind of ask needs its own branch above.
    auto const commit = redo ? std::get<ask::Redo>(ask).commit : std::get<ask::Undo>(ask).commit;
    zorv_check::turn::TakeBack request{me, zorv_core::protocol::id_of(ask), commit, redo};
    return zorv_check::turn::take_back(*sqlite, request).map_error(space::general);
}

// No tables are named and the flag says that everything may have changed. That also reaches
// watchers whose last answer failed, which have no tables to match.
void tell_everything_changed(space::Space const& space) { space.notify(zorv_core::host::DataChange{{}, true}); }

fs::path target_of(space::Space const& space, std::string const& id) {
    return id == space::themes_app ? space.folder() : space.apps_dir();
}

// Compares the text of the paths without touching the disk: "a/./b" equals "a/b", but a link and
// its target count as different.
bool same_path(fs::path const& a, fs::path const& b) {
    return a.lexically_normal() == b.lexically_normal();
}

Diagnostic in_agents(std::string message) { return Diagnostic{"AGENTS.md", std::move(message), 1, 1}; }

// Turns the landings into the apps of an Apply. The files are copied, since landed() places the
// same landings after the answer.
Result<std::vector<zorv_core::protocol::TurnApp>> turn_apps(space::Space const& space, std::vector<Landing> const& landings,
                                                            WhoSeesLayout who_sees) {
    std::vector<zorv_core::protocol::TurnApp> apps;
    for (auto const& landing : landings) {
        // Who sees the layout comes from `who_sees`, not from the asks kept in private_asks, so it
        // leaves the loop before that lookup.
        if (landing.id == zorv_core::app::layout_app) {
            apps.push_back(ZORV_TRY(space::layout_turn_app(space, who_sees == WhoSeesLayout::OnlyMe, landing.files)));
            continue;
        }
        zorv_core::protocol::TurnApp app{landing.id, landing.base, {landing.files}, std::nullopt};
        std::scoped_lock lock(space.inner().private_mutex);
        // The ask is read but not removed here. It must outlast a refused or repeated turn, and
        // landed() erases it once the app is in.
        if (auto users = space.inner().private_asks.find(landing.id); users != space.inner().private_asks.end())
            app.users = users->second;
        apps.push_back(std::move(app));
    }
    return apps;
}

// Runs after a Landed answer. A cloud space gets no folders and no notice from here, but its
// private asks are erased and its versions collected too.
Result<Finished> landed(space::Space const& space, fs::path const& work_dir, std::vector<Landing> const& landings) {
    if (!space.in_cloud()) {
        for (auto const& landing : landings) {
            auto const target = target_of(space, landing.id);
            // When the work folder is the app folder itself, the files already stand where they
            // belong.
            if (same_path(target / landing.id, work_dir / landing.id))
                continue;
            ZORV_TRY(space::place_app(space, target, landing.id, landing.files));
        }
        tell_everything_changed(space);
    }
    {
        // Reached once all the placing has succeeded; a failure above returns first and leaves the
        // asks in place.
        std::scoped_lock lock(space.inner().private_mutex);
        for (auto const& landing : landings)
            space.inner().private_asks.erase(landing.id);
    }
    finished::Landed out;
    for (auto const& landing : landings) {
        out.apps.push_back(landing.id);
        // Read again because the landing gave the apps new versions. An app without recorded
        // sources is listed in `apps` but gets no entry in `versions`.
        auto recorded = ZORV_TRY(space::sources(space, landing.id));
        if (recorded.version)
            out.versions[landing.id] = *recorded.version;
    }
    return Finished{std::move(out)};
}

std::vector<std::string> ids_of(std::vector<Landing> const& landings) {
    std::vector<std::string> ids;
    for (auto const& landing : landings)
        ids.push_back(landing.id);
    return ids;
}

// Carries the problems over one by one, in the order the gate gave them.
std::vector<Diagnostic> diagnostics_of(std::vector<zorv_core::protocol::Problem> const& problems) {
    std::vector<Diagnostic> out;
    for (auto const& problem : problems)
        out.push_back(zorv_check::from_problem(problem));
    return out;
}

std::string error_text(Error const& error) { return error.to_string(); }

}

// The caller must tell three results apart: an error means that asking failed, an empty Answered
// that the cloud couldn't be asked or didn't answer, and a filled one holds the decision, which
// may still be a refusal.
Result<Answered> answer_turn(space::Space const& space, TurnAsk ask) {
    if (space.in_cloud()) {
        // The cloud applies the turn; no answer (not reached, or none in time) is the
        // cloud being out of reach for every caller.
        if (!space.link())
            return Answered{};
        return Answered{space.link()->ask(std::move(ask))};
    }
    auto answered = ask_local(space, std::move(ask));
    // Done whatever the answer was, and before it is returned, so the caller's next catalog()
    // reads the tables from the store again.
    space::forget_catalog(space.inner());
    return answered.map([](TurnAnswer answer) { return Answered{std::move(answer)}; });
}

// Turns proposed files into a landed change, or into the reason why there is none. What the agent
// or person can act on comes back as Finished (Moved, Unchanged, Rejected); an error means that
// the work itself failed.
Result<Finished> apply_turn(space::Space const& space, fs::path const& work_dir, Proposed const& proposed,
                            std::map<std::string, Files> const& made_from, TurnDetails const& details,
                            space::TurnAnswering const& answering) {
    for (int attempt = 1;; ++attempt) {
        // Compared anew on each attempt, so that after a Moved answer the next turn is built on
        // what is recorded by then.
        auto compared = ZORV_TRY(compare_with_recorded(space, proposed, made_from));
        if (auto const* moved = std::get_if<std::vector<std::string>>(&compared))
            return Finished{finished::Moved{*moved}};
        auto const& landings = std::get<std::vector<Landing>>(compared);
        // With nothing to land, no mark is written and no turn is asked.
        if (landings.empty())
            return Finished{finished::Unchanged{}};
        auto apps = ZORV_TRY(turn_apps(space, landings, details.who_sees));
        auto const id = system::fresh_turn();
        ask::Apply turn{id, details.conversation, details.author, intent_of(landings, details.description), std::move(apps)};
        // Written before asking: if the process ends between the landing and the placing, the mark
        // is what remains to show that folders may be behind the store.
        if (!space.in_cloud())
            ZORV_TRY(mark_landing(space, id, ids_of(landings)));
        auto answered = answering(space, std::move(turn));
        // Tested from the outside in: no error, then an answer at all, then its kind. Each step
        // makes the next dereference valid.
        bool const has_landed = answered && *answered && std::holds_alternative<answer::Landed>(**answered);
        if (!has_landed)
            clear_landing(space, id);
        if (!answered)
            return tl::make_unexpected(std::move(answered).error());
        // No answer from the cloud is reported as a rejection with a diagnostic, not as an error,
        // so its words travel the same way as other reasons for not landing.
        if (!*answered)
            return Finished{finished::Rejected{{in_agents(unreached_words(space))}}};
        if (has_landed) {
            auto placed = landed(space, work_dir, landings);
            if (placed)
                clear_landing(space, id);  // a failed placing keeps the mark for the next opening
            return placed;
        }
        // In a cloud space the caller gets the names of what moved. On this computer the loop
        // compares again, and if the recorded change clashes with the proposal, that comparison
        // ends the loop with Moved.
        if (auto const* moved = std::get_if<answer::Moved>(&**answered)) {
            if (space.in_cloud())
                return Finished{finished::Moved{moved->changes}};
            if (attempt == most_attempts)
                return tl::make_unexpected(failed("the space kept changing while the change was applied; try again"));
            continue;
        }
        if (auto const* problems = std::get_if<answer::Problems>(&**answered))
            return Finished{finished::Rejected{diagnostics_of(problems->problems)}};
        // Landed, Moved and Problems have returned or continued above, so Refused is the kind that
        // std::get expects here.
        return Finished{finished::Rejected{{in_agents(std::get<answer::Refused>(**answered).words)}}};
    }
}

// Words for a turn that got no answer. A space without a link counts as Reached and so gets the
// last text, as does a link that is up but brought no answer in time.
std::string unreached_words(space::Space const& space) {
    auto const reach = space.link() ? space.link()->reach() : home::HomeReach::Reached;
    if (reach == home::HomeReach::NotAMember)
        return "The person isn't a member of this space any more, so no change can be applied to it. Tell them "
               "someone in it can invite them again, and that Remove from this computer in the space's menu takes it "
               "off this computer";
    if (reach == home::HomeReach::Gone)
        return std::string(cloud_name) +
               " doesn't have this space any more, so no change can be applied to it. Tell the person, and that "
               "Remove from this computer in the space's menu takes it off this computer";
    return std::string(cloud_name) + " can't be reached right now, so this change can't be applied there yet. Tell "
           "the person their change goes in once " + cloud_name + " is back, and apply it again then";
}

// Lets a caller learn before any work that a turn can't be carried. Nothing means go on, which
// includes a space without a link.
std::optional<turn_outcome::Problems> unreached_turn(space::Space const& space) {
    if (!space.link() || space.link()->reach() == home::HomeReach::Reached)
        return std::nullopt;
    return turn_outcome::Problems{{in_agents(unreached_words(space))}};
}

Result<void> let_chat_read_data(space::Space const& space, bool allowed) {
    if (!space.link())
        return tl::make_unexpected(failed("Chat's agent always reads a space on this computer, which only its owner uses"));
    // The order matters: `say` is tried when the cloud is in reach, and not otherwise. Both ways
    // of failing end in the same error.
    if (space.link()->reach() == home::HomeReach::Reached &&
        space.link()->say(zorv_core::protocol::FromDevice(zorv_core::protocol::SpaceAsk(zorv_core::protocol::space_ask::ChatReadsData{allowed}))))
        return {};
    return tl::make_unexpected(cant_be_reached());
}

// Reduces the answer to an undo or redo to the commit it made. No answer and a refusal become
// errors with their own words; Moved and Problems share the words of cant_take_back.
Result<std::optional<std::uint64_t>> taken_back(Answered const& answered) {
    if (!answered)
        return tl::make_unexpected(cant_be_reached());
    if (auto const* landed = std::get_if<answer::Landed>(&*answered))
        return landed->commit.id;
    if (auto const* refused = std::get_if<answer::Refused>(&*answered))
        return tl::make_unexpected(failed(refused->words));
    return tl::make_unexpected(failed(cant_take_back));
}

// Undoes the newest step of an app, or redoes its newest undo. `only` ties the call to the step
// the caller has seen: with 12 given and 15 now the newest, the result is Nothing and no turn is
// sent.
Result<UndoOutcome> take_back_last(space::Space const& space, std::string const& app, bool redo,
                                   std::optional<std::uint64_t> only) {
    auto const turn = system::fresh_turn();
    if (space.in_cloud()) {
        auto state = space.link()->app(app);
        if (!state)
            return UndoOutcome{take_back_outcome::Nothing{}};
        auto const& step = redo ? state->redo : state->undo;
        if (!step || (only && step->commit != *only))
            return UndoOutcome{take_back_outcome::Nothing{}};
        TurnAsk ask = redo ? TurnAsk{ask::Redo{turn, step->commit}} : TurnAsk{ask::Undo{turn, step->commit}};
        // The inner ZORV_TRY passes on a failure to ask, the outer one a turn that wasn't taken
        // back.
        auto const landed = ZORV_TRY(taken_back(ZORV_TRY(answer_turn(space, std::move(ask)))));
        return UndoOutcome{take_back_outcome::Done{step->summary, landed}};
    }
    auto sqlite = ZORV_TRY(space::sqlite_store(space));
    auto const lister = zorv_data::store::lister_of(*sqlite);
    // A redo takes back the last undo, so it looks for that; an undo looks for the last turn.
    auto step = ZORV_TRY((redo ? zorv_data::history::last_undo(lister, app) : zorv_data::history::last_turn(lister, app))
                             .map_error(space::general));
    if (!step || (only && step->change.id != *only))
        return UndoOutcome{take_back_outcome::Nothing{}};
    TurnAsk ask = redo ? TurnAsk{ask::Redo{turn, step->change.id}} : TurnAsk{ask::Undo{turn, step->change.id}};
    // Names all the apps of the change, not just the one asked about: a change may cover several,
    // and taking it back affects them together. refresh_apps below gets the same list.
    ZORV_TRY(mark_landing(space, turn, step->change.apps));
    auto answered = answer_turn(space, std::move(ask));
    auto back = answered.and_then([](Answered const& a) { return taken_back(a); });
    if (!back) {
        clear_landing(space, turn);
        return tl::make_unexpected(std::move(back).error());
    }
    // On failure this returns before the mark is cleared, so the mark still tells of folders that
    // don't match the store.
    ZORV_TRY(space::refresh_apps(space, step->change.apps));
    clear_landing(space, turn);
    ZORV_TRY(space::write_space_brief(space));
    tell_everything_changed(space);
    return UndoOutcome{take_back_outcome::Done{step->intent, *back}};
}

Result<UndoOutcome> undo_last_change(space::Space const& space, std::string const& app) {
    // app_dir is called for its error, not its path. The themes are exempt because their folder
    // lies beside apps/, not in it.
    if (app != space::themes_app)
        (void)ZORV_TRY(space::app_dir(space, app));
    return take_back_last(space, app, false);
}

Result<RedoOutcome> redo_last_undo(space::Space const& space, std::string const& app, std::optional<std::uint64_t> only) {
    return take_back_last(space, app, true, only);
}

// `own` picks the person's own layout, which exists in cloud spaces; otherwise the shared layout
// is undone like an app.
Result<UndoOutcome> undo_layout(space::Space const& space, bool own) {
    if (own)
        return take_back_own_layout(space, false);
    (void)ZORV_TRY(space::app_dir(space, std::string(zorv_core::app::layout_app)));
    return take_back_last(space, std::string(zorv_core::app::layout_app), false);
}

Result<RedoOutcome> redo_layout(space::Space const& space, bool own, std::optional<std::uint64_t> only) {
    if (own)
        return take_back_own_layout(space, true, only);
    return take_back_last(space, std::string(zorv_core::app::layout_app), true, only);
}

// The counterpart of the cloud half of take_back_last, with the steps taken from the person's own
// layout. Outside the cloud, without an own layout, without a step, or when `only` names another
// commit, the result is Nothing and no turn is sent.
Result<UndoOutcome> take_back_own_layout(space::Space const& space, bool redo, std::optional<std::uint64_t> only) {
    if (!space.in_cloud())
        return UndoOutcome{take_back_outcome::Nothing{}};
    auto own = space.link()->own_layout();
    if (!own)
        return UndoOutcome{take_back_outcome::Nothing{}};
    auto const& step = redo ? own->redo : own->undo;
    if (!step || (only && step->commit != *only))
        return UndoOutcome{take_back_outcome::Nothing{}};
    auto const turn = system::fresh_turn();
    TurnAsk ask = redo ? TurnAsk{ask::Redo{turn, step->commit}} : TurnAsk{ask::Undo{turn, step->commit}};
    auto const landed = ZORV_TRY(taken_back(ZORV_TRY(answer_turn(space, std::move(ask)))));
    return UndoOutcome{take_back_outcome::Done{step->summary, landed}};
}

// Undoes the commit named, whether or not it is the newest. Failed means that no decision was
// reached (an error or no answer); Refused means that the turn was answered but the change stays.
Result<void, UndoFailure> try_undo_change(space::Space const& space, std::uint64_t commit) {
    auto answered = answer_turn(space, ask::Undo{system::fresh_turn(), commit});
    if (!answered)
        return tl::make_unexpected(UndoFailure{undo_failure::Failed{error_text(answered.error())}});
    if (!*answered)
        return tl::make_unexpected(UndoFailure{undo_failure::Failed{unreached_words(space)}});
    if (std::holds_alternative<answer::Landed>(**answered))
        return {};
    if (auto const* refused = std::get_if<answer::Refused>(&**answered))
        return tl::make_unexpected(UndoFailure{undo_failure::Refused{refused->words}});
    return tl::make_unexpected(UndoFailure{undo_failure::Refused{cant_take_back}});
}

// For callers that need just the words: both kinds of failure become one plain error.
Result<void> undo_change(space::Space const& space, std::uint64_t commit) {
    return try_undo_change(space, commit).map_error([](UndoFailure const& failure) {
        return std::visit([](auto const& f) { return failed(f.text); }, failure);
    });
}

Result<void> bring_apps(space::Space const& space, std::vector<zorv_core::protocol::TurnApp> apps,
                        std::string const& space_name) {
    // Overwrites whatever made_from held with the version recorded in this space, or with none for
    // an app it has no sources of.
    for (auto& app : apps)
        app.made_from = ZORV_TRY(space::sources(space, app.id)).version;
    auto const id = system::fresh_turn();
    // The apps are copied into the turn because their ids and files are needed again for the mark
    // and the placing.
    ask::Apply turn{id, std::nullopt, "zorv:host", "Bring the apps of " + space_name + " from " + cloud_name, apps};
    std::vector<std::string> ids;
    for (auto const& app : apps)
        ids.push_back(app.id);
    ZORV_TRY(mark_landing(space, id, ids));
    auto answered = answer_turn(space, std::move(turn));
    if (!answered || !*answered || !std::holds_alternative<answer::Landed>(**answered))
        clear_landing(space, id);
    if (!answered)
        return tl::make_unexpected(std::move(answered).error());
    if (!*answered)
        return tl::make_unexpected(failed(unreached_words(space)));
    if (std::holds_alternative<answer::Landed>(**answered)) {
        // An error while placing returns before clear_landing, so the mark stays; apps placed
        // earlier in the loop keep their new files.
        for (auto const& app : apps)
            ZORV_TRY(space::place_app(space, target_of(space, app.id), app.id, app.sources.files));
        clear_landing(space, id);
        tell_everything_changed(space);
        return {};
    }
    if (auto const* problems = std::get_if<answer::Problems>(&**answered)) {
        std::string listed_problems;
        // Joined into one line, such as "a.ts: first; b.ts: second", with no separator before the
        // first.
        for (auto const& problem : problems->problems)
            listed_problems += (listed_problems.empty() ? "" : "; ") + problem.file + ": " + problem.message;
        return tl::make_unexpected(failed("the apps didn't fit a space on this computer: " + listed_problems));
    }
    // Unlike apply_turn, this doesn't try again: the caller learns what changed and may start
    // over.
    if (auto const* moved = std::get_if<answer::Moved>(&**answered))
        return tl::make_unexpected(failed(listed(moved->changes) + " changed while the apps came"));
    return tl::make_unexpected(failed("the apps weren't taken: " + std::get<answer::Refused>(**answered).words));
}

}
