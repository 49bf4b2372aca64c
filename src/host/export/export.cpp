#include "host/export/export.h"

#include "core/ascii.h"
#include "core/atomic_file.h"
#include "core/files_json.h"
#include "core/pages.h"
#include "core/white_space.h"
#include "data/audit/audited.h"
#include "data/files/local_files.h"
#include "data/store/store.h"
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

namespace {

// The name of a kept file made safe for a path: "/", ":", "\" and control characters
// become "-", white space is trimmed, leading dots go; "file" when nothing is left.
std::string safe_file_name(std::string_view name) {
    std::string made(name);
    for (auto& c : made)
        if (c == '/' || c == ':' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '-';
    std::string_view trimmed = zorv_core::white_space::trimmed(made);
    while (!trimmed.empty() && trimmed.front() == '.')
        trimmed.remove_prefix(1);
    return trimmed.empty() ? std::string("file") : std::string(trimmed);
}

// "name 2.ext", "name 3.ext", … until the name is not taken, ignoring case.
std::string untaken(std::string const& name, std::set<std::string>& taken) {
    auto dot = name.rfind('.');
    if (dot == 0 || dot == std::string::npos)
        dot = name.size();
    auto stem = name.substr(0, dot), extension = name.substr(dot);
    auto candidate = name;
    for (std::uint64_t n = 2; taken.contains(zorv_core::ascii::lowered(candidate)); ++n)
        candidate = stem + " " + std::to_string(n) + extension;
    taken.insert(zorv_core::ascii::lowered(candidate));
    return candidate;
}

// The names are the catalog's (letters, digits and "_"); quoted, a name that is also a
// word of SQL still names its column.
std::string select_of(catalog::CatalogTable const& table, std::vector<std::string> const& columns) {
    std::string sql = "select ";
    for (std::size_t i = 0; i < columns.size(); ++i)
        sql += (i ? ", \"" : "\"") + columns[i] + "\"";
    return sql + " from \"" + table.name + "\" order by \"id\"";
}

}

zorv_core::Result<Exported, DataError> export_data(zorv_data::store::Store& store, std::vector<std::string> const& apps,
                                                   std::string const& member, bool leave_files_out) {
    auto const roles = ZORV_TRY(store.roles());
    auto const tables = store.catalog().value.tables;
    Exported exported;
    std::map<std::string, std::string> paths;  // hash to its path in the export
    std::set<std::string> taken;
    for (auto const& app : apps) {
        if (!roles.may_use(app, member))
            continue;
        for (auto const& table : tables) {
            if (table.app != app || table.hidden)
                continue;
            ExportedTable out{app, table.name, {"id", "addedBy"}, {}, {}, {}};
            std::vector<std::size_t> file_cells;
            for (auto const* column : table.visible_columns()) {
                if (column->kind.type == catalog::KindType::File) {
                    out.file_columns.push_back(column->name);
                    file_cells.push_back(out.columns.size());
                }
                if (column->kind.type == catalog::KindType::Money)
                    out.money_columns[column->name] = column->kind.currency;
                out.columns.push_back(column->name);
            }
            auto read = ZORV_TRY(store.read_once(app, zorv_data::sql::Template::from_sql(select_of(table, out.columns)), {}, member));
            for (auto& row : read.rows) {
                json::Array cells;
                for (auto const& column : out.columns) {
                    auto const* cell = row.find(column);
                    cells.push_back(cell ? *cell : json::Value(nullptr));
                }
                for (auto at : file_cells) {
                    auto file = zorv_core::files::read_file_ref(cells[at]);
                    if (!file || leave_files_out)
                        continue;
                    auto& path = paths[file->hash.text()];
                    if (path.empty()) {
                        path = "files/" + untaken(safe_file_name(file->name), taken);
                        exported.files.push_back({file->hash.text(), path, file->size});
                    }
                    auto object = *cells[at].object();
                    object.add("path", path);
                    cells[at] = std::move(object);
                }
                out.rows.push_back(std::move(cells));
            }
            exported.tables.push_back(std::move(out));
        }
    }
    return exported;
}

zorv_core::Result<std::vector<ExportedFile>, DataError> files_held(zorv_data::store::Store& store,
                                                                  std::vector<std::string> const& apps,
                                                                  std::string const& member) {
    auto exported = ZORV_TRY(export_data(store, apps, member, false));
    return std::move(exported.files);
}

zorv_core::Result<void, DataError> record_export(zorv_data::store::Store& store, zorv_data::audit::Asker const& asker,
                                                 Exported const& exported, std::vector<std::string> const& names) {
    zorv_data::audit::event::Exported what;
    for (auto const& table : exported.tables)
        what.tables.push_back({table.table, table.rows.size()});
    what.files = exported.files.size();
    ZORV_TRY(store.record(asker, what));
    auto listed = zorv_core::pages::listed(names);
    auto stamp = zorv_data::store::Stamp::make("person:" + asker.who.id, "Export the data of " + (listed.empty() ? "no app" : listed));
    ZORV_TRY(store.record_words(stamp));
    return {};
}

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
    auto text = json::pretty(to_json(description));
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return zorv_core::atomic_file::write(folder / (safety::file_name(space_name) + ".json"), text);
}

zorv_core::Result<fs::path> save_export_to(fs::path const& folder, std::string const& space_name, std::int64_t now_ms,
                                           Exported const& exported, zorv_data::files::FileStore& kept) {
    auto const name = safety::file_name(space_name) + " data " + zorv_data::audit::utc(now_ms).substr(0, 10);
    auto const target = safety::free_name(folder, name);
    auto saved = [&]() -> zorv_core::Result<void> {
        ZORV_TRY(write_export(target, space_name, now_ms, exported));
        for (auto const& file : exported.files) {
            auto hash = zorv_core::files::Hash::from_str(file.hash);
            if (!hash)
                return tl::make_unexpected(Error::failed(hash.error()));
            auto bytes = kept.get(*hash);
            if (!bytes)
                return tl::make_unexpected(Error::failed(bytes.error().to_string()));
            if (!*bytes)
                return tl::make_unexpected(Error::failed("the file " + file.hash + " is missing from this computer"));
            auto destination = disk::inside(target, file.path);
            if (!destination || !file.path.starts_with("files/"))
                return tl::make_unexpected(Error::failed("the file path " + file.path + " would leave the export folder"));
            ZORV_TRY(disk::make_folders(target, destination->parent_path()));
            ZORV_TRY(zorv_core::atomic_file::write(*destination, **bytes));
        }
        return {};
    }();
    if (!saved) {
        std::error_code ignored;
        fs::remove_all(target, ignored);  // a failed save leaves nothing behind
        return tl::make_unexpected(std::move(saved.error()));
    }
    return target;
}

fs::path kept_files_folder(space::Space const& space) { return space.folder() / "files"; }

namespace {

Error failure(DataError const& error) { return Error::failed(error.to_string()); }

}

zorv_core::Result<Exported> export_space(space::Space const& space, std::vector<std::string> const& apps, bool leave_files_out) {
    auto store = ZORV_TRY(space.store());
    auto manifests = ZORV_TRY(space::apps(space));
    std::vector<std::string> names;
    for (auto const& id : apps) {
        auto found = std::find_if(manifests.begin(), manifests.end(), [&](auto const& m) { return m.id == id; });
        if (found != manifests.end())
            names.push_back(found->name);
    }
    auto exported = export_data(*store, apps, space::me(space).id, leave_files_out);
    if (!exported)
        return tl::make_unexpected(failure(exported.error()));
    // An export that could not be recorded is never handed out.
    if (auto recorded = record_export(*store, space::asker(space), *exported, names); !recorded)
        return tl::make_unexpected(failure(recorded.error()));
    return std::move(*exported);
}

zorv_core::Result<std::vector<ExportedFile>> files_held(space::Space const& space, std::vector<std::string> const& apps) {
    auto store = ZORV_TRY(space.store());
    auto held = files_held(*store, apps, space::me(space).id);
    if (!held)
        return tl::make_unexpected(failure(held.error()));
    return std::move(*held);
}

zorv_core::Result<fs::path> save_export(space::Space const& space, fs::path const& folder, std::int64_t now_ms,
                                        Exported const& exported) {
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
