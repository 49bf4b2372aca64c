/*
 * Finds the app folders of a space on disk and turns each app.json into a manifest. Lookups by id
 * go through app_dir, which checks the id before a path is made from it; app reads the manifest
 * there, and app_name falls back on the id when that fails. apps joins the folder scan of app_ids
 * with the recorded apps. Nothing is cached here, so a manifest is read from disk again at each
 * call.
 */
#include "host/space/app_folders.h"

#include "core/app_json.h"
#include "core/json/read.h"
#include "core/quoted.h"
#include "core/utf8.h"
#include "data/import/lowered.h"
#include "host/disk.h"
#include "host/space/sources.h"

#include <algorithm>
#include <system_error>

namespace zorv_host::space {

namespace fs = std::filesystem;
using zorv_core::Error;
using zorv_core::Result;
using zorv_core::app::AppManifest;

namespace {

// Sets four fields only; the rest, role included, keep what AppManifest starts with. An unparsable
// app.json in apps/notes gives an app named "notes".
AppManifest default_manifest(std::string const& id) {
    AppManifest manifest;
    manifest.id = id;
    manifest.name = id;
    manifest.icon = "grid";
    manifest.color = "orange";
    return manifest;
}

}

Result<fs::path> app_dir(Space const& space, std::string const& id) {
    if (!zorv_core::app::is_app_id(id))
        return tl::make_unexpected(Error::failed(zorv_core::quoted(id) + " is not an app id"));
    auto folder = space.apps_dir() / id;
    if (!disk::is_folder(folder))
        return tl::make_unexpected(Error::failed("there is no app " + id + " in the space " + space.id()));
    return folder;
}

Result<AppManifest> app(Space const& space, std::string const& id) {
    auto const folder = ZORV_TRY(app_dir(space, id));
    // A file that can't be read is an error, while one that is read but doesn't parse gives the
    // default manifest below.
    auto const text = ZORV_TRY(disk::read_file(folder / "app.json"));
    auto manifest = zorv_core::json::read_text(text, zorv_core::app::read_manifest);
    if (!manifest)
        return default_manifest(id);
    return std::move(*manifest);
}

Result<std::vector<std::string>> app_ids(fs::path const& folder) {
    auto const apps = folder / "apps";
    std::error_code ec;
    fs::directory_iterator entries(apps, ec);
    // A missing apps folder ends here too: it is an error, not an empty list.
    if (ec)
        return tl::make_unexpected(Error::from(ec).context("read " + apps.string()));
    std::vector<std::string> ids;
    for (auto const& entry : entries) {
        auto name = entry.path().filename().string();
        if (!zorv_core::utf8::is_valid(name) || !zorv_core::app::is_app_id(name))
            continue;
        if (!disk::is_folder(entry.path()) || !disk::is_regular_file(entry.path() / "app.json"))
            continue;
        ids.push_back(std::move(name));
    }
    // Directory iteration has no specified order, so the sort is what gives callers byte order.
    std::sort(ids.begin(), ids.end());
    return ids;
}

Result<std::vector<AppManifest>> apps(Space const& space) {
    auto const recorded = ZORV_TRY(recorded_apps(space));
    auto const placed = ZORV_TRY(app_ids(space.folder()));
    std::vector<AppManifest> manifests;
    for (auto const& id : placed) {
        // An app needs both a folder and a record: with a, b, c placed and b, c, d recorded, only
        // b and c go on.
        if (std::find(recorded.begin(), recorded.end(), id) == recorded.end())
            continue;
        // One app.json that can't be read fails the whole list.
        auto manifest = ZORV_TRY(app(space, id));
        if (manifest.role == zorv_core::app::AppRole::Layout)
            continue;
        manifests.push_back(std::move(manifest));
    }
    // By name in lower case as Unicode maps it (names are in the person's language), then by id.
    std::vector<std::pair<std::string, AppManifest>> keyed;
    for (auto& manifest : manifests)
        keyed.emplace_back(zorv_data::import::lowered(manifest.name), std::move(manifest));
    // Names that differ only in case have equal keys, so the id decides: "Tasks" with id t2 comes
    // after "tasks" with id t1.
    std::stable_sort(keyed.begin(), keyed.end(), [](auto const& a, auto const& b) {
        return a.first != b.first ? a.first < b.first : a.second.id < b.second.id;
    });
    manifests.clear();
    for (auto& [key, manifest] : keyed)
        manifests.push_back(std::move(manifest));
    return manifests;
}

std::string app_name(Space const& space, std::string const& id) {
    if (id == themes_app)
        return "Themes";
    auto manifest = app(space, id);
    return manifest ? manifest->name : id;
}

}
