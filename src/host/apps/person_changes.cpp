/*
 * Carries a person's rename or removal of an app through one turn and, once it lands, onto this
 * computer. rename_app and remove_app each build the app's complete new sources, an empty set
 * meaning removal, and hand them to change_as_person. That function sends the turn and turns the
 * answer into either nothing, for landed, or a sentence saying why not. Outside the cloud, a
 * landed turn is then written to disk by place_persons_change before the space is notified. The
 * two callers put the app's name in front of the sentence and return it as a Refusal, while
 * technical failures stay an Error.
 */
#include "host/apps/person_changes.h"

#include "core/app_json.h"
#include "core/atomic_file.h"
#include "core/overloaded.h"
#include "core/pages.h"
#include "core/white_space.h"
#include "host/cloud/access.h"
#include "host/disk.h"
#include "host/space/app_folders.h"
#include "host/space/generated.h"
#include "host/space/person.h"
#include "host/space/place.h"
#include "host/space/sources.h"
#include "host/system.h"

#include <algorithm>

namespace zorv_host::apps {

using zorv_core::Error;
using zorv_core::Result;
namespace protocol = zorv_core::protocol;
namespace answer = protocol::turn_answer;

namespace {

std::string product(space::Space const& space) { return space.in_cloud() ? cloud::service_name : "tallowin"; }

// Who would stop working: the other apps whose files the check found problems in.
std::string problems_sentence(space::Space const& space, std::string const& id, answer::Problems const& problems) {
    // App names are collected rather than files, and the app being changed is left out, so the
    // sentence speaks only of others that depend on it.
    std::vector<std::string> names;
    for (auto const& problem : problems.problems) {
        // The app id is the part before the first slash: "notes/main.js" gives "notes". Without a
        // slash, find returns npos and the whole string is taken.
        auto const app = problem.file.substr(0, problem.file.find('/'));
        if (app != id)
            names.push_back(space::app_name(space, app));
    }
    // std::unique drops only neighbouring duplicates, so the sort has to come first. Three
    // problems in one app then name it once, and the sentence stays singular.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    // Reached when every problem lies in the changed app itself, or when the list is empty.
    if (names.empty())
        return product(space) + " found a problem in it.";
    if (names.size() == 1)
        return names.front() + " uses it and would stop working.";
    return zorv_core::pages::listed(names) + " use it and would stop working.";
}

// T has to be spelled out by the caller, because the argument says nothing about the success type.
template<class T>
Result<T, Failure> failed(Error error) {
    return tl::make_unexpected(Failure(std::move(error)));
}

}

std::string text(Failure const& failure) {
    return std::visit(zorv_core::Overloaded{[](Refusal const& refusal) { return refusal.sentence; },
                                            [](Error const& error) { return error.to_string(); }},
                      failure);
}

Result<std::optional<std::string>> change_as_person(space::Space const& space, std::string const& id,
                                                    space::Files const& sources, std::string const& intent,
                                                    space::TurnAnswering const& answering) {
    // This one read supplies both the version the turn names as its base and the old files that
    // the landed change is compared with.
    auto const old = ZORV_TRY(space::sources(space, id));
    protocol::TurnApp app;
    app.id = id;
    app.made_from = old.version;
    app.sources.files = sources;
    protocol::turn_ask::Apply turn{system::fresh_turn(), std::nullopt, space::person(space), intent, {std::move(app)}};
    auto const answered = ZORV_TRY(answering(space, std::move(turn)));
    // An empty answer means that nobody could be reached. It becomes a sentence for the person,
    // whereas an Error has already left through ZORV_TRY above.
    if (!answered)
        return std::optional<std::string>(product(space) + " can't be reached right now. Try again once it's back.");
    using Answer = Result<std::optional<std::string>>;
    return std::visit(zorv_core::Overloaded{
        [&](answer::Landed const&) -> Answer {
            // In a cloud space a landed turn ends here: no app files are written and no notice is
            // sent from this function.
            if (space.in_cloud())
                return std::optional<std::string>{};
            // The turn has already landed, so an Error from either of these steps does not mean
            // that the change was turned down. The notice comes last, so it is sent only after
            // both have succeeded.
            ZORV_TRY(place_persons_change(space, id, old.files, sources));
            ZORV_TRY(space::write_space_brief(space));
            space.notify({{}, true});
            return std::optional<std::string>{};
        },
        [&](answer::Problems const& problems) -> Answer { return std::optional(problems_sentence(space, id, problems)); },
        [&](answer::Moved const&) -> Answer {
            // Starts in lower case because the callers put it after a colon, as in "Notes keeps
            // its name: it changed meanwhile. Try again."
            return std::optional<std::string>(std::string("it changed") + (space.in_cloud() ? " on another computer" : "") +
                                              " meanwhile. Try again.");
        },
        [&](answer::Refused const& refused) -> Answer { return std::optional(refused.words); }}, *answered);
}

Result<void> place_persons_change(space::Space const& space, std::string const& id, space::Files const& old_sources,
                                  space::Files const& new_sources) {
    if (new_sources.empty())
        return space::place_app(space, space.apps_dir(), id, {});
    auto const folder = ZORV_TRY(space::app_dir(space, id));
    for (auto const& [path, bytes] : new_sources) {
        auto const old = old_sources.find(path);
        // Files with equal bytes are not touched; a path the old sources lack is always written.
        if (old != old_sources.end() && old->second == bytes)
            continue;
        auto const file = disk::inside(folder, path);
        if (!file)
            continue;  // the gate stores no such path; it is never written outside the folder
        // Each file is replaced on its own. A failing write ends the loop, and the files written
        // before it keep their new content.
        ZORV_TRY(zorv_core::atomic_file::write(*file, bytes));
    }
    return {};
}

Result<zorv_core::app::AppManifest, Failure> rename_app(space::Space const& space, std::string const& id,
                                                        std::string const& name, space::TurnAnswering const& answering) {
    auto const trimmed = std::string(zorv_core::white_space::trimmed(name));
    if (trimmed.empty())
        return tl::make_unexpected(Failure(Refusal{"An app needs a name."}));
    // Only the success of this lookup matters here; the folder itself is not used.
    if (auto dir = space::app_dir(space, id); !dir)
        return failed<zorv_core::app::AppManifest>(std::move(dir).error());
    auto manifest = space::app(space, id);
    if (!manifest)
        return failed<zorv_core::app::AppManifest>(std::move(manifest).error());
    // Compared after trimming, so " Notes " for an app called "Notes" returns the manifest as it
    // is, without a turn.
    if (manifest->name == trimmed)
        return std::move(*manifest);
    // Copied before the manifest is overwritten, since both the intent and a refusal mention the
    // old name.
    auto const old_name = manifest->name;
    manifest->name = trimmed;
    auto recorded = space::sources(space, id);
    if (!recorded)
        return failed<zorv_core::app::AppManifest>(std::move(recorded).error());
    auto sources = std::move(recorded->files);
    // Only app.json is replaced; the other files go into the turn exactly as recorded, because a
    // turn carries the app's full sources.
    sources["app.json"] = zorv_core::app::manifest_file_text(*manifest);
    auto changed = change_as_person(space, id, sources, "Rename " + old_name + " to " + trimmed, answering);
    if (!changed)
        return failed<zorv_core::app::AppManifest>(std::move(changed).error());
    // The outer Result has succeeded here; a value in the inner optional is the reason the change
    // did not land.
    if (*changed)
        return tl::make_unexpected(Failure(Refusal{old_name + " keeps its name: " + **changed}));
    return std::move(*manifest);
}

Result<void, Failure> remove_app(space::Space const& space, std::string const& id, space::TurnAnswering const& answering) {
    if (auto dir = space::app_dir(space, id); !dir)
        return failed<void>(std::move(dir).error());
    auto const name = space::app_name(space, id);
    // The empty set of files is what marks a removal, both in the turn and later in
    // place_persons_change.
    auto changed = change_as_person(space, id, {}, "Remove " + name, answering);
    if (!changed)
        return failed<void>(std::move(changed).error());
    if (*changed)
        return tl::make_unexpected(Failure(Refusal{name + " stays: " + **changed}));
    return {};
}

}
