/*
 * Keeps a space's files under its own folder and says where they lie, both for readers of the
 * stored file and for coding agents that need a picture fitted to their limits. Local storage
 * comes first and the cloud second: files are written here and then shared, and a cloud file that
 * is absent is requested while the caller gets nothing for now.
 */
#include "host/data_host/space_files.h"

#include "core/atomic_file.h"
#include "core/log.h"
#include "data/files/local_files.h"
#include "host/cloud/files.h"
#include "host/disk.h"

namespace zorv_host::data_host {

namespace fs = std::filesystem;

fs::path files_dir(space::Space const& space) { return space.folder() / "files"; }

zorv_core::Result<std::vector<FileRef>, Refusal> keep_files(space::Space const& space, std::vector<fs::path> const& paths,
                                                            std::vector<std::string> const& kinds) {
    zorv_data::files::LocalFiles store(files_dir(space));
    auto kept = ZORV_TRY(keep_files_here(store, space.services().pictures.get(), paths, kinds));
    ZORV_TRY(share_files(space, kept));
    return kept;
}

zorv_core::Result<void, Refusal> share_files(space::Space const& space, std::vector<FileRef> const& files) {
    return cloud::share_files(space, files);
}

std::optional<fs::path> file_path(space::Space const& space, std::string const& hash) {
    auto parsed = zorv_core::files::Hash::from_str(hash);
    if (!parsed)
        return std::nullopt;
    auto path = zorv_data::files::LocalFiles(files_dir(space)).path_of(*parsed);
    // Only a cloud space is checked for presence; for a local one the path is returned even when
    // no file lies there.
    if (space.in_cloud() && !disk::is_regular_file(path)) {
        (void)cloud::fetch_from_cloud(space, *parsed);  // the space tells its readers when it came
        return std::nullopt;
    }
    return path;
}

std::optional<PictureForAgent> picture_for_agent(space::Space const& space, FileRef const& file, PictureLimits const& limits) {
    auto* pictures = space.services().pictures.get();
    if (!pictures)
        return std::nullopt;
    zorv_data::files::LocalFiles store(files_dir(space));
    auto bytes = store.get(file.hash);
    // The outer result is a store failure, the inner one an absent file; both end as no picture.
    if (!bytes || !*bytes)
        return std::nullopt;
    auto fitted = for_agent(*pictures, **bytes, limits);
    if (!fitted)
        return std::nullopt;
    auto const folder = space.folder() / "pictures-for-agents";
    // The name comes from the fitted bytes, not from file.hash, so limits that give different
    // bytes give different names, while a repeated request finds its file at the check below and
    // skips the write.
    auto const name = zorv_core::files::Hash::of_content(fitted->bytes).text() + (fitted->png ? ".png" : ".jpg");
    PictureForAgent out{folder / name, fitted->png ? "image/png" : "image/jpeg"};
    if (disk::is_regular_file(out.path))
        return out;
    // With the space folder as base, a link standing in place of the pictures folder is refused
    // rather than written through.
    if (auto made = disk::make_folders(space.folder(), folder); !made) {
        zorv_core::log::warn("zorv-host: make the folder of pictures for agents: " + made.error().to_string());
        return std::nullopt;
    }
    if (auto written = zorv_core::atomic_file::write(out.path, fitted->bytes); !written) {
        zorv_core::log::warn("zorv-host: " + written.error().to_string());
        return std::nullopt;
    }
    return out;
}

}
