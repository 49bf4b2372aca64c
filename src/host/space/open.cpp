// Opening a space: the folder's apps/, where it lives, its store and the registration with
// it, the live layer, the missing app folders and the layout app, the space's brief.
#include "host/space.h"

#include "check/layout.h"
#include "core/app.h"
#include "data/roles.h"
#include "data/sqlite/file.h"
#include "data/store/sqlite_store.h"
#include "host/cloud/link.h"
#include "host/cloud/news.h"
#include "host/disk.h"
#include "host/files.h"
#include "host/space/app_folders.h"
#include "host/space/errors.h"
#include "host/space/generated.h"
#include "host/space/inner.h"
#include "host/space/layout.h"
#include "host/space/person.h"
#include "host/space/place.h"
#include "host/space/sources.h"
#include "host/turns/landing.h"
#include "host/typing/worker.h"
#include "host/space/unopened.h"
#include "core/overloaded.h"

#include <system_error>

namespace zorv_host::space {

namespace fs = std::filesystem;
using zorv_core::Error;
using zorv_core::Result;

namespace {

auto unopened_as(std::string_view text) {
    return [text](Error error) { return std::move(error).context(std::string(text)); };
}

// The store's callback: a change of rows (or of everything) reaches the space's watchers
// and listeners; commits that record a catalog, sources or the space's definition tell
// the space themselves once their folders are placed.
void on_store_change(std::weak_ptr<Inner> const& weak, zorv_data::store::Changed const& changed) {
    auto inner = weak.lock();
    if (!inner)
        return;
    if (changed.catalog || !changed.apps.empty() || changed.space)
        return;
    zorv_core::host::DataChange change;
    for (auto const& table : changed.tables)
        change.tables.push_back(zorv_data::catalog::table_id_text(table));
    change.sources_changed = changed.members;
    if (!change.sources_changed && change.tables.empty())
        return;
    Space::of(std::move(inner)).notify(change);
}

// The recorded apps whose folders are missing, written from their recorded sources.
Result<void> place_missing_apps(Space const& space) {
    auto const recorded = ZORV_TRY(recorded_apps(space));
    std::vector<std::string> missing;
    for (auto const& id : recorded) {
        auto const folder = id == themes_app ? space.folder() / id : space.apps_dir() / id;
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(folder, ec)))
            missing.push_back(id);
    }
    return refresh_apps(space, missing);
}

bool has_layout(Space const& space) {
    return disk::is_regular_file(space.apps_dir() / zorv_core::app::layout_app / "app.json");
}

Result<void> record_the_one_person(Space const& space) {
    auto store = ZORV_TRY(space.store());
    auto who = asker(space);
    // A provisional name (the kept sign-in not read yet) renames no one: the maker keeps the
    // name the space has for them.
    if (space.people().identity().provisional())
        if (auto const members = store->members())
            who.who.name = me_as_kept(space, *members).name;
    ZORV_TRY(store->record_made(who).map_error(general));
    auto const roles = ZORV_TRY(store->roles().map_error(general));
    if (roles.every_app_role.contains(who.who.id))
        return {};
    return store->change_roles(zorv_data::roles::change::EveryAppRole{who.who.id, true}).map_error(general);
}

Result<void> add_official_layout(Space const& space) {
    auto const sources = ZORV_TRY(official_sources());
    auto const folder = space.apps_dir() / zorv_core::app::layout_app;
    ZORV_TRY(disk::make_folders(space.folder(), folder));
    ZORV_TRY(files::write_sources(folder, sources));
    return space.put_sources("zorv:host", "Add Default Layout", sources);
}

Result<void> settle_this_computer(Space const& space) {
    ZORV_TRY(turns::finish_interrupted_landings(space));
    ZORV_TRY(place_missing_apps(space));
    join(space);
    ZORV_TRY(record_the_one_person(space));
    if (!has_layout(space))
        ZORV_TRY(add_official_layout(space));
    return {};
}

Result<void> settle_support_copy(Space const& space) {
    ZORV_TRY(place_missing_apps(space));
    if (!has_layout(space)) {
        if (auto sources = official_sources())
            (void)place_app(space, space.apps_dir(), std::string(zorv_core::app::layout_app), *sources);  // a copy without a layout still opens
    }
    join(space);
    return {};
}

}

Result<Space> Space::open(std::string id, fs::path folder, Services services) {
    ZORV_TRY(disk::make_folders(folder, folder / "apps").map_error(unopened_as(unopened::unwritable)));
    auto const home = ZORV_TRY(home::read_checked(folder).map_error(unopened_as(unopened::unreadable)));

    std::shared_ptr<zorv_data::store::SqliteStore> store;
    if (!std::holds_alternative<home::Cloud>(home)) {
        auto opened = zorv_data::sqlite::SqliteFile::open((folder / "space.sqlite").string())
                          .and_then([&](zorv_data::sqlite::SqliteFile file) {
                              return zorv_data::store::SqliteStore::open(std::move(file), id);
                          });
        if (!opened)
            return tl::make_unexpected(general(opened.error()).context(std::string(unopened::unreadable)));
        store = std::move(*opened);
    }

    auto inner = std::make_shared<Inner>(home, std::move(id), folder, std::move(services));
    inner->link = cloud::Link::of(folder, home);
    if (inner->link) {
        // News that changes what the space shows, and every change of its reach, make the
        // window and the space's watchers read the space again.
        inner->stop_hearing_link = inner->link->hear_news([weak = std::weak_ptr<Inner>(inner)](
                                                              zorv_core::protocol::FromSpace const& body) {
            if (auto held = weak.lock(); held && !held->closed.load(std::memory_order_acquire))
                cloud::apply_news(Space::of(held), body);
        });
    }
    if (inner->link)
        inner->link->on_reached([weak = std::weak_ptr<Inner>(inner)] {
            if (auto held = weak.lock(); held && !held->closed.load(std::memory_order_acquire))
                held->people.beat_now();
        });
    inner->store = store;
    Space space(inner);
    auto fail = [&space](Error error, std::string_view text) {
        space.close();
        return tl::make_unexpected(std::move(error).context(std::string(text)));
    };

    if (store) {
        std::scoped_lock lock(inner->watch_mutex);
        inner->watch = store->watch(
            [weak = std::weak_ptr<Inner>(inner)](zorv_data::store::Changed const& changed) { on_store_change(weak, changed); });
    }
    store.reset();  // the record holds it; close() lets go of it

    auto settled = std::visit(zorv_core::Overloaded{
        [&](home::Cloud const&) -> Result<void> {
            place_seen_layout(space);
            join(space);
            return {};
        },
        [&](home::Support const&) { return settle_support_copy(space); },
        [&](home::ThisMac const&) { return settle_this_computer(space); }}, home);
    if (!settled)
        return fail(std::move(settled).error(), unopened::unwritable);
    // The apps' support files need their sources parsed: they wait for the first turn
    // (write_generated), so that opening reads no TypeScript.
    if (auto brief = write_space_brief(space); !brief)
        return fail(std::move(brief).error(), unopened::unwritable);
    // A turn in this space will check its apps: a worker loads the checker meanwhile.
    if (!space.services().program.empty())
        typing::keep_worker_ready(typing::Checker{space.services().program});
    return space;
}

}
