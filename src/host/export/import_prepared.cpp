/*
 * Turns previewed rows and the files still pending in them into one batch of tables, then hands it
 * to the cloud service or to the store on this computer. Each pending file goes through the
 * resolve overload for its kind, and the FileRef that comes back becomes the cell of its column.
 * One Resolving value lives for the call and remembers files already kept from beside the import.
 * Rows are written only after every file has resolved and been shared, and the first refusal ends
 * the call.
 */
#include "host/export/import_prepared.h"

#include "core/ascii.h"
#include "core/files_json.h"
#include "core/white_space.h"
#include "data/files/local_files.h"
#include "data/import/file_check.h"
#include "data/store/store.h"
#include "host/cloud/data_calls.h"
#include "host/data_host/kept_files.h"
#include "host/data_host/space_files.h"
#include "host/disk.h"
#include "host/export/safety.h"
#include "host/space/person.h"

#include <map>
#include <set>

namespace zorv_host::exports {

namespace fs = std::filesystem;
using zorv_core::Error;
using zorv_core::files::FileRef;
using zorv_core::files::Hash;
namespace preview = zorv_data::import::preview;

namespace {

tl::unexpected<ImportProblem> refused(std::string sentence) {
    return tl::make_unexpected(ImportProblem(ImportRefused{std::move(sentence)}));
}

std::string curly(std::string_view name) { return "\u201C" + std::string(name) + "\u201D"; }

bool same_hash(std::string_view a, std::string_view b) { return zorv_core::ascii::equal_ignoring_case(a, b); }

// The prefixes stop a hash and a path from being taken for one another. The file's name is not
// part of the key, so three rows naming "files/a.png" count as one file even under different
// names.
std::string key_of(preview::PendingFile const& file) {
    if (auto const* kept = std::get_if<preview::pending::Kept>(&file)) return "hash:" + kept->file.hash.text();
    return "path:" + std::get<preview::pending::Beside>(file).path;
}

// Holds references to the caller's space and folder, so it must not outlive the import_prepared
// call that builds it.
struct Resolving {
    space::Space const& space;
    std::optional<fs::path> const& folder;
    zorv_data::files::LocalFiles kept;
    // The name is part of the key because keep_one and the media type both depend on it: one path
    // under two names is kept through two calls.
    std::map<std::pair<std::string, std::string>, FileRef> resolved;  // (path, name) to the file kept
};

// A file the space already has is only checked for presence; its bytes are not read or hashed
// again.
zorv_core::Result<FileRef, ImportProblem> resolve(Resolving& at, preview::pending::Kept const& file) {
    auto const name = curly(file.file.name);
    auto const hash = Hash::from_str(file.file.hash.text());
    if (!hash) return refused(name + " isn't a valid file in this space.");
    if (!disk::is_regular_file(at.kept.path_of(*hash))) return refused(name + " wasn't found in this space, so it can't be imported.");
    return file.file;
}

zorv_core::Result<FileRef, ImportProblem> resolve(Resolving& at, preview::pending::Beside const& file) {
    auto const name = curly(file.name);
    auto const mismatch = name + " doesn't match the file recorded in this export, so it can't be imported.";
    auto const outside_files = name + " must live inside the files folder beside this export.";
    // A remembered file still has to match this row's own hash, since two rows can name one path
    // and record different hashes.
    if (auto known = at.resolved.find({file.path, file.name}); known != at.resolved.end()) {
        if (file.hash && !same_hash(*file.hash, known->second.hash.text())) return refused(mismatch);
        return known->second;
    }
    // Only files named by an export are bound to the files folder; others may sit elsewhere, as
    // far as resolve_contained_file accepts them.
    if (file.in_export && !zorv_data::import::is_in_files_folder(file.path)) return refused(outside_files);
    if (!at.folder) return refused(name + " couldn't be found beside the file being imported.");
    auto contained = safety::resolve_contained_file(*at.folder, file.path);
    if (std::holds_alternative<safety::Missing>(contained))
        return refused(name + " wasn't found in the files folder beside this file.");
    if (std::holds_alternative<safety::Outside>(contained))
        return refused(file.in_export ? outside_files : name + " must live inside the export folder beside this file.");
    auto const& path = std::get<fs::path>(contained);
    // A recorded hash is checked first, so a folder standing where the export recorded a
    // file reads as unreadable rather than as a folder.
    if (file.hash) {
        auto bytes = disk::read_file(path, data_host::max_kept_size);
        if (!bytes) return refused(name + " couldn't be read beside this export.");
        if (!same_hash(Hash::of_content(*bytes).text(), *file.hash)) return refused(mismatch);
    }
    std::error_code ec;
    // symlink_status looks at the entry itself, so a link is seen as a link and refused rather
    // than followed.
    auto const status = fs::symlink_status(path, ec);
    if (ec) return refused(name + " couldn't be opened, so nothing was imported.");
    if (status.type() == fs::file_type::directory) return refused(name + " is a folder, not a file.");
    if (status.type() == fs::file_type::symlink) return refused(name + " must live inside the export folder beside this file.");
    auto const size = fs::file_size(path, ec);
    if (ec) return refused(name + " couldn't be opened, so nothing was imported.");
    if (size > data_host::max_kept_size) return refused(data_host::too_large(file.name, size));
    auto kept = data_host::keep_one(at.kept, at.space.services().pictures.get(), path, file.name,
                                    data_host::media_type_of(file.name));
    if (!kept) return refused(std::move(kept).error());
    // keep_one was given the path, not the bytes hashed above, so a file that changed in between
    // is caught here.
    if (file.hash && !same_hash(kept->hash.text(), *file.hash)) return refused(mismatch);
    // The copy for later rows has to be made before the return moves the value out.
    at.resolved.emplace(std::pair{file.path, file.name}, *kept);
    return std::move(*kept);
}

}

zorv_core::Result<Imported, ImportProblem> import_prepared(space::Space const& space, std::optional<std::string> import_id,
                                                           std::optional<fs::path> folder, std::string const& intent,
                                                           std::vector<preview::TablePreview> const& tables) {
    // The limit is checked over all tables before any file is read or kept.
    std::set<std::string> distinct;
    for (auto const& table : tables)
        for (auto const& row : table.rows)
            for (auto const& [column, file] : row.files) distinct.insert(key_of(file));
    if (auto problem = preview::file_limit_problem(distinct.size())) return refused(std::move(*problem));

    Resolving at{space, folder, zorv_data::files::LocalFiles(data_host::files_dir(space)), {}};
    std::vector<FileRef> to_share;
    // Keyed by content hash, so two paths with the same bytes are shared once, using the first
    // FileRef met.
    std::set<std::string> shared;
    std::vector<zorv_data::store::ImportTable> into;
    for (auto const& table : tables) {
        if (table.rows.empty()) continue;
        zorv_data::store::ImportTable written{table.app, table.table, {}, {}, false};
        bool any_id = false;
        for (auto const& row : table.rows) {
            auto values = row.values;
            for (auto const& [column, pending] : row.files) {
                // The alternative held by the pending file selects the resolve overload; a refusal
                // returns from import_prepared at once.
                auto file = ZORV_TRY(std::visit([&](auto const& f) { return resolve(at, f); }, pending));
                if (shared.insert(file.hash.text()).second) to_share.push_back(file);
                auto cell = zorv_core::files::to_json(file);
                bool replaced = false;
                // Every member with this key is replaced, so a repeated key leaves no old value
                // behind; a row without the key gets the cell added.
                for (auto& member : values.members)
                    if (member.key == column) {
                        member.value = cell;
                        replaced = true;
                    }
                if (!replaced) values.add(column, std::move(cell));
            }
            written.rows.push_back(std::move(values));
            // Pushed even when empty, so that ids[i] belongs to rows[i].
            written.ids.push_back(row.id);
            any_id = any_id || row.id.has_value();
        }
        // One row with an id is enough: 7, none, 9 keeps all three entries and asks for ids to be
        // preserved, while none, none clears the list. Collisions are not looked up here; the ids
        // are used as the preview gives them.
        written.preserve_ids = any_id;
        if (!any_id) written.ids.clear();
        into.push_back(std::move(written));
    }
    // Comes before the write, so no row is sent that names a file not yet shared. The list also
    // includes files the space already had.
    if (!to_share.empty())
        if (auto sent = data_host::share_files(space, to_share); !sent) return refused(std::move(sent).error());

    // A missing or blank id gets a fresh one, so a caller that wants a retry recognised must pass
    // the same id again. Trimming makes " abc " and "abc" the same import.
    std::string id = import_id ? std::string(zorv_core::white_space::trimmed(*import_id)) : std::string();
    if (id.empty()) id = safety::fresh_import_id();

    if (space.in_cloud()) {
        // The service lands the rows as the asking member, under the request id, and
        // answers a resent request with its first answer.
        auto landed = cloud::import_rows(space, id, intent, into);
        // A failed call keeps its cloud problem, while a refusal arrives inside a successful
        // answer and becomes a sentence for the person.
        if (!landed) return tl::make_unexpected(ImportProblem(std::move(landed).error()));
        if (auto const* refusal = std::get_if<cloud::ImportRefusal>(&*landed)) return refused(refusal->sentence);
        auto const& done = std::get<cloud::Landed>(*landed);
        Imported imported;
        imported.commits.push_back(done.commit);
        imported.tables = done.tables;
        imported.rows = done.rows;
        imported.files = done.files;
        return imported;
    }
    auto store = space.store();
    if (!store) return tl::make_unexpected(ImportProblem(std::move(store.error())));
    auto const me = space::me(space).id;
    auto stamp = zorv_data::store::Stamp::make("person:" + me, intent).asked_by_member(me).for_write(id);
    auto landed = (*store)->import_rows(stamp, space::asker(space), into);
    if (!landed) {
        if (!landed.error().failure()) return refused(landed.error().to_string());  // refused or in conflict
        return tl::make_unexpected(ImportProblem(Error::failed(landed.error().to_string())));
    }
    Imported imported;
    imported.commits.push_back(landed->commit);
    imported.tables = landed->tables.size();
    imported.rows = landed->rows;
    // Counts distinct contents the rows refer to, including files the space had before the import.
    imported.files = to_share.size();
    return imported;
}

}
