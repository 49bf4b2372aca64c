/*
 * Reads what a space consists of from one of two places: the readers that serve both kinds of
 * space ask in_cloud() first, then use the link's snapshot or open the store on this computer.
 * ZORV_TRY ends a function at the first failure. sources() is the base of refresh_apps, which puts
 * its files on disk, and of code_version, which hashes the version it gives. The local catalog is
 * cached in the space's inner state under its own mutex.
 */
#include "host/space/sources.h"

#include "check/queries.h"
#include "check/schema.h"
#include "core/app.h"
#include "core/utf8.h"
#include "data/history/versions.h"
#include "data/store/history_reads.h"
#include "data/store/sqlite_store.h"
#include "host/cloud/link.h"
#include "host/space/errors.h"
#include "host/space/inner.h"
#include "host/space/person.h"
#include "host/space/place.h"
#include "host/system.h"

#include <mutex>

namespace zorv_host::space {

using zorv_core::Error;
using zorv_core::Result;
namespace protocol = zorv_core::protocol;

namespace {

// Needs a space with a link. An app the link doesn't know gives an empty Recorded, with no version
// and no files, rather than an error.
Recorded cloud_sources(Space const& space, std::string const& app) {
    auto const state = space.link()->app(app);
    if (!state)
        return {};
    return {state->commit, Files(state->sources.files.begin(), state->sources.files.end())};
}

zorv_data::store::Change change_of(protocol::Activity const& activity) {
    zorv_data::store::Change change;
    change.id = activity.commit;
    change.author = activity.author;
    change.intent = activity.intent;
    change.at = activity.at_ms;
    change.apps = activity.apps;
    change.conversation = activity.conversation;
    // The cloud says that the change was taken back, not by which commit; 0 is no commit.
    if (activity.undone)
        change.undone_by = 0;
    return change;
}

// Lowest byte first whatever the machine's own byte order, so equal values always hash alike: 258
// is appended as 02 01 and six zero bytes.
void put_le(std::string& bytes, std::uint64_t value) {
    for (int i = 0; i < 8; ++i)
        bytes.push_back(static_cast<char>(value >> (8 * i)));
}

}

Result<std::vector<zorv_data::catalog::CatalogTable>> catalog(Space const& space) {
    if (space.in_cloud())
        return tl::make_unexpected(
            Error::failed("the tables of the cloud space " + space.id() + " aren't kept on this computer"));
    auto& inner = space.inner();
    {
        // The shared lock lets several readers copy the cached tables at once. This block must end
        // before the exclusive lock below is taken: a shared lock can't be upgraded, and a thread
        // that held both would wait for itself.
        std::shared_lock lock(inner.catalog_mutex);
        if (inner.catalog)
            return *inner.catalog;
    }
    auto store = ZORV_TRY(space.store());
    auto tables = store->catalog().value.tables;
    std::unique_lock lock(inner.catalog_mutex);
    inner.catalog = tables;
    return tables;
}

std::vector<zorv_data::catalog::CatalogTable> cloud_tables(Space const& space) {
    std::vector<zorv_data::catalog::CatalogTable> tables;
    auto const& frontend = space.services().frontend;
    if (!space.link() || !frontend)
        return tables;
    for (auto const& app : space.link()->snapshot().apps) {
        auto const schema_file = app.sources.files.find("schema.ts");
        if (schema_file == app.sources.files.end() || !zorv_core::utf8::is_valid(schema_file->second))
            continue;
        auto const schema = zorv_check::schema::parse_schema(*frontend, schema_file->second);
        if (!schema)
            continue;
        // The last argument is the number of tables gathered so far: 0 for the first app, and 3
        // for the next one when the first declared three.
        auto declared = zorv_check::queries::declared_tables(app.id, *schema, tables.size());
        tables.insert(tables.end(), std::make_move_iterator(declared.begin()), std::make_move_iterator(declared.end()));
    }
    return tables;
}

Result<std::vector<std::string>> recorded_apps(Space const& space) {
    if (space.in_cloud()) {
        std::vector<std::string> ids;
        for (auto const& app : space.link()->snapshot().apps)
            ids.push_back(app.id);
        return ids;
    }
    auto store = ZORV_TRY(space.store());
    return store->apps().map_error(general);
}

Result<Recorded> sources(Space const& space, std::string const& app) {
    if (space.in_cloud()) {
        // Someone without a layout of their own falls through to the shared one, which is looked
        // up like any other app.
        if (app == zorv_core::app::layout_app) {
            if (auto own = space.link()->own_layout())
                return Recorded{own->commit, Files(own->sources.files.begin(), own->sources.files.end())};
        }
        return cloud_sources(space, app);
    }
    auto store = ZORV_TRY(space.store());
    auto recorded = ZORV_TRY(store->sources(app).map_error(general));
    return Recorded{recorded.at, std::move(recorded.value)};
}

Result<std::optional<Files>> sources_at(Space const& space, std::string const& app, std::uint64_t version) {
    if (space.in_cloud())
        return space.link()->sources_at(app, version);
    auto store = ZORV_TRY(sqlite_store(space));
    std::optional<Files> files;
    auto read = store->read_sql([&](zorv_data::driver::Sql& sql) -> Result<void, zorv_data::DataError> {
        // The newest version at or before the one asked; only that exact one is this version.
        auto const found = ZORV_TRY(zorv_data::history::sources_version(sql, app, version));
        // With sources recorded at versions 4 and 9, asking for 9 gives files, while asking for 7
        // finds 4 and leaves `files` empty. So an empty result is an answer, not a failure.
        if (found == version)
            files = ZORV_TRY(zorv_data::history::sources_of(sql, app, found));
        return {};
    });
    if (!read)
        return tl::make_unexpected(general(read.error()));
    return files;
}

Result<void> refresh_apps(Space const& space, std::vector<std::string> const& ids) {
    // Opened just for its error: a store that doesn't open ends the refresh before any folder is
    // touched, even when the list of ids is empty.
    ZORV_TRY(space.store());
    for (auto const& id : ids) {
        auto const recorded = ZORV_TRY(sources(space, id));
        auto const parent = id == themes_app ? space.folder() : space.apps_dir();
        if (recorded.files.empty()) {
            std::error_code ec;
            // symlink_status doesn't follow links, so a link whose target is gone still counts as
            // present and goes on to place_app.
            if (!std::filesystem::exists(std::filesystem::symlink_status(parent / id, ec)))
                continue;
        }
        ZORV_TRY(place_app(space, parent, id, recorded.files));
    }
    return {};
}

// A failed read gives nothing, just like an app without a version. The order and width of the
// parts below are part of the hash, so changing them changes the code version of every app.
std::optional<std::uint64_t> code_version(Space const& space, std::string const& app) {
    auto const recorded = sources(space, app);
    if (!recorded || !recorded->version)
        return std::nullopt;
    std::string bytes;
    put_le(bytes, space.home().index());
    // The id or reference varies in length, so 0xFF, a byte that UTF-8 text never contains, ends
    // it before the next number. A cloud id "ab" makes 8 + 2 + 1 + 8 + 8 = 27 bytes; a home of
    // neither kind makes 24.
    if (auto const* cloud = std::get_if<home::Cloud>(&space.home())) {
        bytes += cloud->id;
        bytes.push_back(static_cast<char>(0xFF));
    } else if (auto const* support = std::get_if<home::Support>(&space.home())) {
        bytes += support->reference;
        bytes.push_back(static_cast<char>(0xFF));
    }
    put_le(bytes, *recorded->version);
    put_le(bytes, space.link() ? space.link()->reloads(app) : 0);
    return system::siphash13(0, 0, bytes);
}

Result<std::vector<zorv_data::store::Change>> activity(Space const& space, std::size_t limit) {
    if (space.in_cloud()) {
        std::vector<zorv_data::store::Change> changes;
        for (auto const& entry : space.link()->snapshot().activity) {
            // Tested before the push, so a limit of 0 gives an empty list.
            if (changes.size() >= limit)
                break;
            changes.push_back(change_of(entry));
        }
        return changes;
    }
    auto store = ZORV_TRY(sqlite_store(space));
    return zorv_data::store::activity(*store, me(space).id, limit).map_error(general);
}

void search(Space const& space, std::string const& text, SearchDone done) {
    if (space.in_cloud()) {
        space.link()->search(text, std::move(done));
        return;
    }
    auto found = space.store().and_then([&](std::shared_ptr<zorv_data::store::Store> store) {
        return store->search(text, me(space).id).map_error(general);
    });
    // The return after the failure keeps `done` from being called a second time and `found` from
    // being read without a value.
    if (!found) {
        done(tl::make_unexpected(problem_text(found.error())));
        return;
    }
    done(std::move(*found));
}

}
