/*
 * Answers an import preview's questions about files and row ids from the space's kept files, the
 * folder beside the import and the store. check_path judges a path's place, kind and size, and
 * hash_of reads only what it finds. A missing folder or store leads to a plain answer, not an
 * error.
 */
#include "host/export/file_check.h"

#include "core/files.h"
#include "data/files/local_files.h"
#include "data/store/store.h"
#include "host/disk.h"
#include "host/export/export.h"
#include "host/export/import.h"
#include "host/export/safety.h"

namespace zorv_host::exports {

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> resolved(std::optional<fs::path> const& folder, std::string_view path) {
    if (!folder)
        return std::nullopt;
    auto contained = safety::resolve_contained_file(*folder, path);
    if (auto const* found = std::get_if<fs::path>(&contained))
        return *found;
    return std::nullopt;
}

}

PathCheck SpaceFileCheck::check_path(std::string_view path) const {
    if (!folder)
        return PathMissing{};
    auto contained = safety::resolve_contained_file(*folder, path);
    if (std::holds_alternative<safety::Outside>(contained))
        return PathOutside{};
    if (std::holds_alternative<safety::Missing>(contained))
        return PathMissing{};
    auto const& at = std::get<fs::path>(contained);
    std::error_code ec;
    // The status is taken without following links, so a link at the resolved path counts as
    // missing, as a folder does.
    auto status = fs::symlink_status(at, ec);
    if (ec || status.type() != fs::file_type::regular)
        return PathMissing{};
    auto size = fs::file_size(at, ec);
    if (ec)
        return PathMissing{};
    if (size > largest_file)
        return PathTooLarge{size};
    return PathFound{size};
}

bool SpaceFileCheck::has_hash(std::string_view hash) const {
    auto parsed = zorv_core::files::Hash::from_str(hash);
    if (!parsed)
        return false;
    return disk::is_regular_file(zorv_data::files::LocalFiles(files).path_of(*parsed));
}

std::optional<std::string> SpaceFileCheck::hash_of(std::string_view path) const {
    auto at = resolved(folder, path);
    // resolved gives only the location; check_path adds the rules on kind and size.
    if (!at || !std::holds_alternative<PathFound>(check_path(path)))
        return std::nullopt;
    // The limit is given again because the file may have grown since its size was checked.
    auto bytes = disk::read_file(*at, largest_file);
    if (!bytes)
        return std::nullopt;
    return zorv_core::files::Hash::of_content(*bytes).text();
}

bool SpaceFileCheck::existing_ids_collide(std::string const& app, std::string const& table,
                                          std::vector<std::int64_t> const& ids) const {
    if (ids.empty() || !store)
        return false;
    auto collide = store->any_id_exists(app, table, ids);
    // A store that fails to answer counts as no collision.
    return collide && *collide;
}

SpaceFileCheck import_file_check(space::Space const& space, std::optional<fs::path> folder) {
    // The store stays null for a cloud space or one whose store doesn't open, and
    // existing_ids_collide then answers false.
    SpaceFileCheck check{kept_files_folder(space), std::move(folder), nullptr};
    if (!space.in_cloud()) {
        if (auto store = space.store())
            check.store = std::move(*store);
    }
    return check;
}

}
