/*
 * Takes a space's data out in two stages: export_space reads the rows and records the export, then
 * save_export writes that finished record into a new folder together with its kept files. The
 * files come through a FileStore, so the same saving code serves a local space and a cloud one,
 * whose store also fetches what is absent. Each save writes below a folder of its own, which lets
 * a failed save be undone by removing that folder.
 */
#include "host/export/export.h"

#include "core/ascii.h"
#include "core/atomic_file.h"
#include "core/files_json.h"
#include "core/pages.h"
#include "core/white_space.h"
#include "data/audit/audited.h"
#include "data/exports/export.h"
#include "data/files/local_files.h"
#include "data/store/store.h"
#include "host/cloud/address.h"
#include "host/cloud/link.h"
#include "host/cloud/spaces.h"
#include "host/disk.h"
#include "host/export/safety.h"
#include "host/space/app_folders.h"
#include "host/space/look.h"
#include "host/space/person.h"

#include <algorithm>
#include <map>
#include <set>

namespace zorv_host::exports {

using zorv_core::Error;
using zorv_data::DataError;
namespace fs = std::filesystem;
namespace json = zorv_core::json;
namespace catalog = zorv_data::catalog;

zorv_core::Result<void> write_export(fs::path const& folder, std::string const& space_name, std::int64_t now_ms,
                                     Exported const& exported) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        return tl::make_unexpected(Error::from(ec).context("create " + folder.string()));
    for (auto const& table : exported.tables) {
        auto name = safety::file_name(table.app) + " - " + safety::file_name(table.table) + ".csv";
        ZORV_TRY(zorv_core::atomic_file::write(folder / name, table.as_csv()));
    }
    Description description{space_name, zorv_data::audit::utc(now_ms), exported};
    // One final line break, if there is one, is dropped, so the file ends with the JSON itself.
    auto text = json::pretty(to_json(description));
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return zorv_core::atomic_file::write(folder / (safety::file_name(space_name) + ".json"), text);
}

zorv_core::Result<fs::path> save_export_to(fs::path const& folder, std::string const& space_name, std::int64_t now_ms,
                                           Exported const& exported, zorv_data::files::FileStore& kept) {
    // The first ten characters of the UTC text are the date, so the day in the name is the UTC day
    // and can differ from the local one.
    auto const name = safety::file_name(space_name) + " data " + zorv_data::audit::utc(now_ms).substr(0, 10);
    // The folder is this export's own from its mkdir on: another export running beside it
    // takes the next free name, and a failure below removes only this one.
    auto const target = ZORV_TRY(safety::make_free_folder(folder, name));
    // ZORV_TRY returns from the function around it. Inside this lambda it ends only the lambda, so
    // every failure after the folder is made reaches the cleanup below instead of leaving past it.
    auto saved = [&]() -> zorv_core::Result<void> {
        ZORV_TRY(write_export(target, space_name, now_ms, exported));
        for (auto const& file : exported.files) {
            auto hash = zorv_core::files::Hash::from_str(file.hash);
            if (!hash)
                return tl::make_unexpected(Error::failed(hash.error()));
            auto bytes = kept.get(*hash);
            if (!bytes)
                return tl::make_unexpected(Error::failed(bytes.error().to_string()));
            // The record lists this file, so an absent one ends the save rather than being
            // skipped, which would leave a description naming a file the folder lacks.
            if (!*bytes)
                return tl::make_unexpected(Error::failed("the file " + file.hash + " is missing from this computer"));
            // disk::inside refuses a path that climbs out, and the prefix keeps kept files apart
            // from the CSV files and the description at the top. "files/a.png" lands in the
            // folder's "files", while "../a.png" and "a.png" are both refused.
            auto destination = disk::inside(target, file.path);
            if (!destination || !file.path.starts_with("files/"))
                return tl::make_unexpected(Error::failed("the file path " + file.path + " would leave the export folder"));
            ZORV_TRY(disk::make_folders(target, destination->parent_path()));
            ZORV_TRY(zorv_core::atomic_file::write(*destination, **bytes));
        }
        return {};
    }();
    if (!saved) {
        // Trouble while removing goes into its own error code, so the caller still gets the reason
        // the save failed.
        std::error_code ignored;
        fs::remove_all(target, ignored);  // a failed save leaves nothing behind
        return tl::make_unexpected(std::move(saved.error()));
    }
    return target;
}

// This names the same folder as data_host::files_dir, where kept files are stored; changing one
// without the other would make exports look in the wrong place.
fs::path kept_files_folder(space::Space const& space) { return space.folder() / "files"; }

namespace {

// Carries the text of a data error into the general Error, so store failures leave through the
// same result type as the others.
Error failure(DataError const& error) { return Error::failed(error.to_string()); }

}

zorv_core::Result<Exported> export_space(space::Space const& space, std::vector<std::string> const& apps, bool leave_files_out) {
    auto store = ZORV_TRY(space.store());
    auto manifests = ZORV_TRY(space::apps(space));
    std::vector<std::string> names;
    for (auto const& id : apps) {
        // An id without a manifest adds no name but still goes to the export below, so `names` can
        // be shorter than `apps` and must not be matched to it by index.
        auto found = std::find_if(manifests.begin(), manifests.end(), [&](auto const& m) { return m.id == id; });
        if (found != manifests.end())
            names.push_back(found->name);
    }
    auto exported = zorv_data::exports::exported(*store, apps, space::me(space).id, leave_files_out);
    if (!exported)
        return tl::make_unexpected(failure(exported.error()));
    // An export that could not be recorded is never handed out.
    if (auto recorded = zorv_data::exports::record_export(*store, space::asker(space), *exported, names); !recorded)
        return tl::make_unexpected(failure(recorded.error()));
    return std::move(*exported);
}

zorv_core::Result<FilesHeld> files_held(space::Space const& space, std::vector<std::string> const& apps) {
    auto store = ZORV_TRY(space.store());
    // This asks with the same member id as export_space, but no record_export call follows, since
    // no data is handed out.
    auto held = zorv_data::exports::files_held(*store, apps, space::me(space).id);
    if (!held)
        return tl::make_unexpected(failure(held.error()));
    return *held;
}

namespace {

// A cloud space's kept files, with what this computer lacks fetched from the service.
class FetchingFiles final : public zorv_data::files::FileStore {
public:
    explicit FetchingFiles(space::Space const& space) : m_space(space), m_local(kept_files_folder(space)) {}
    // put and has concern this computer only: has can answer false for a hash that get would still
    // bring from the cloud.
    zorv_core::Result<zorv_core::files::Hash, DataError> put(std::string_view bytes) override { return m_local.put(bytes); }
    zorv_core::Result<bool, DataError> has(zorv_core::files::Hash const& hash) override { return m_local.has(hash); }
    // Looks here first and goes to the cloud only for what is absent. Having no carrier and a
    // failed fetch both answer nothing, which save_export_to reports as a missing file; only a
    // failure of the local store comes back as an error.
    zorv_core::Result<std::optional<std::string>, DataError> get(zorv_core::files::Hash const& hash) override {
        auto here = ZORV_TRY(m_local.get(hash));
        if (here)
            return here;
        auto carrier = cloud::space_carrier(m_space, cloud::long_call);
        if (!carrier)
            return std::optional<std::string>{};
        auto bytes = carrier->file("/spaces/" + cloud::segment(m_space.link()->cloud_id()), hash.text());
        if (!bytes)
            return std::optional<std::string>{};
        (void)m_local.put(*bytes);  // kept for the space's own use too
        return std::optional<std::string>(std::move(*bytes));
    }

private:
    // Held by reference, so the space must outlive this store; save_export makes one for the
    // length of a single save.
    space::Space const& m_space;
    zorv_data::files::LocalFiles m_local;
};

}

zorv_core::Result<fs::path> save_export(space::Space const& space, fs::path const& folder, std::int64_t now_ms,
                                        Exported const& exported) {
    // The record is already complete, so where the space lies changes only how its files are
    // found.
    if (space.in_cloud()) {
        FetchingFiles kept(space);
        return save_export_to(folder, space::name(space), now_ms, exported, kept);
    }
    zorv_data::files::LocalFiles kept(kept_files_folder(space));
    return save_export_to(folder, space::name(space), now_ms, exported, kept);
}

zorv_core::Result<std::vector<zorv_data::audit::AuditEntry>> activity_log(space::Space const& space) {
    auto store = ZORV_TRY(space.store());
    auto entries = store->activity_log();
    if (!entries)
        return tl::make_unexpected(failure(entries.error()));
    return std::move(*entries);
}

}
