/*
 * Tells which layout a space's window has and carries out the choices that change it. A change is
 * normally built by layout_turn_app, which names the version it starts from, and landed by
 * land_layout, which sends one turn through the caller's `answering` and turns the answer into
 * success or an error. Going back to the official layout on this computer skips the turn: it
 * writes the folder and records the sources itself. Cloud spaces are read through their link,
 * local ones from the folder and the recorded sources.
 */
#include "host/space/layout.h"

#include "check/layout.h"
#include "core/app.h"
#include "host/cloud/access.h"
#include "host/cloud/link.h"
#include "host/disk.h"
#include "host/files.h"
#include "host/space/app_folders.h"
#include "host/space/generated.h"
#include "host/space/inner.h"
#include "host/space/person.h"
#include "host/space/place.h"
#include "host/space/sources.h"
#include "host/system.h"

#include <mutex>

namespace zorv_host::space {

zorv_core::Result<Files> official_sources() { return zorv_check::layout::official_layout(); }

void place_seen_layout(Space const& space) {
    auto const id = std::string(zorv_core::app::layout_app);
    auto recorded = sources(space, id);
    Files files;
    // A failed read and a record without files are treated alike: both fall through to the
    // official layout.
    if (recorded && !recorded->files.empty()) {
        files = std::move(recorded->files);
    } else if (auto official = official_sources()) {
        files = std::move(*official);
    } else {
        // With neither source there is nothing to place, and the folder stays as it is.
        return;
    }
    (void)place_app(space, space.apps_dir(), id, files);  // failures are dropped, as above
}

}

namespace zorv_host::space {

namespace {

namespace protocol = zorv_core::protocol;
using zorv_core::Error;
using zorv_core::Result;

Error unreached_member() { return Error::failed(std::string(cloud::service_name) + " isn't reached"); }

}

SeenLayout layout_seen(Space const& space) {
    SeenLayout seen;
    if (!space.in_cloud()) {
        auto manifest = app(space, std::string(zorv_core::app::layout_app));
        // A manifest that can't be read counts as not forked; a local space leaves shared, own and
        // own_behind false.
        seen.forked = manifest && manifest->forked_from.has_value();
        seen.may_change = true;
        return seen;
    }
    auto const& link = *space.link();
    auto const layout = link.app(std::string(zorv_core::app::layout_app));
    auto const own = link.own_layout();
    seen.shared = true;
    seen.forked = layout && layout->manifest.forked_from.has_value();
    seen.own = own.has_value();
    // An own layout made from commit 5 is not behind while the space's layout is at 5, and is
    // behind once that moves to 6. Without a layout app in the space, the comparison is with no
    // version.
    seen.own_behind = own && own->forked_from != (layout ? layout->commit : std::nullopt);
    auto const role = link.held_roles().role;
    seen.may_change = role == zorv_core::roles::SpaceRole::Owner || role == zorv_core::roles::SpaceRole::Admin;
    return seen;
}

Result<protocol::TurnApp> layout_turn_app(Space const& space, bool own, Files files) {
    protocol::TurnApp turn_app;
    turn_app.sources.files = std::move(files);
    // In a local space `own` has no effect: the turn app is then the space's layout.
    if (own && space.in_cloud()) {
        // The own layout's id is derived from the member id, so until the link knows the member
        // the app can't be named and the call fails.
        auto const member = space.link()->member_id();
        if (!member)
            return tl::make_unexpected(unreached_member());
        turn_app.id = zorv_core::app::own_layout_of(*member);
        auto const kept = space.link()->own_layout();
        // Empty when the person keeps no own layout yet, so the turn app then names no version it
        // was made from.
        turn_app.made_from = kept ? kept->commit : std::nullopt;
        return turn_app;
    }
    turn_app.id = std::string(zorv_core::app::layout_app);
    if (space.in_cloud()) {
        auto const state = space.link()->app(turn_app.id);
        // A missing layout app, or below a failed read of the recorded sources, leaves made_from
        // empty instead of failing the call.
        turn_app.made_from = state ? state->commit : std::nullopt;
    } else if (auto recorded = sources(space, turn_app.id)) {
        turn_app.made_from = recorded->version;
    }
    return turn_app;
}

Result<void> land_layout(Space const& space, std::string intent, std::vector<protocol::TurnApp> apps,
                         TurnAnswering const& answering) {
    protocol::turn_ask::Apply turn{system::fresh_turn(), std::nullopt, person(space), std::move(intent), std::move(apps)};
    auto const answered = ZORV_TRY(answering(space, std::move(turn)));
    // An error from `answering` has already been returned above; an answer that is present but
    // empty means the service wasn't reached.
    if (!answered)
        return tl::make_unexpected(Error::failed(cloud::unreached_text()));
    if (std::holds_alternative<protocol::turn_answer::Landed>(*answered))
        return {};
    // A refusal's own words reach the person unchanged; any other answer that isn't Landed gets
    // the general text below.
    if (auto const* refused = std::get_if<protocol::turn_answer::Refused>(&*answered))
        return tl::make_unexpected(Error::failed(refused->words));
    return tl::make_unexpected(Error::failed("the layout didn't change: " + protocol::diagnostic(*answered)));
}

Result<void> change_layout(Space const& space, bool own, std::string intent, Files files,
                           TurnAnswering const& answering) {
    auto turn_app = ZORV_TRY(layout_turn_app(space, own, std::move(files)));
    return land_layout(space, std::move(intent), {std::move(turn_app)}, answering);
}

Result<void> use_space_layout(Space const& space, TurnAnswering const& answering) {
    if (!space.in_cloud())
        return tl::make_unexpected(Error::failed("a space on this computer has only the space's layout"));
    // The empty files remove the person's own layout, and the space's layout itself is not
    // touched.
    return change_layout(space, true, "Use the space's layout again", {}, answering);
}

Result<void> use_official_layout(Space const& space, TurnAnswering const& answering) {
    auto official = ZORV_TRY(official_sources());
    std::string const intent = "Go back to the official Default Layout";
    // Passing false for `own` changes the layout shared by everyone; an own layout the person
    // keeps stays.
    if (space.in_cloud())
        return change_layout(space, false, intent, std::move(official), answering);
    // put_sources only records a commit and leaves the folder to its caller, so the files are
    // written here as well. `answering` isn't called on this path.
    auto const folder = space.apps_dir() / zorv_core::app::layout_app;
    {
        std::scoped_lock lock(space.inner().placing);
        ZORV_TRY(disk::make_folders(space.folder(), folder));
        ZORV_TRY(files::write_sources(folder, official));
    }
    ZORV_TRY(write_support_files(space, folder));
    return space.put_sources(person(space), intent, std::move(official));
}

Result<void> use_own_layout_for_everyone(Space const& space, TurnAnswering const& answering) {
    // A local space has no own layouts, so it gets the same refusal as a cloud space where the
    // person keeps none.
    auto const own = space.in_cloud() ? space.link()->own_layout() : std::nullopt;
    if (!own)
        return tl::make_unexpected(Error::failed("there is no layout of your own to use for everyone"));
    auto shared = ZORV_TRY(layout_turn_app(space, false, Files(own->sources.files.begin(), own->sources.files.end())));
    // The empty files make this half a removal of the own layout, whose sources were copied into
    // `shared` just before.
    auto removed = ZORV_TRY(layout_turn_app(space, true, {}));
    // Both apps go in one turn, so a single answer covers the new shared layout and the removal of
    // the own one.
    return land_layout(space, "Use my own layout for everyone", {std::move(shared), std::move(removed)}, answering);
}

}
