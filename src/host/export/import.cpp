#include "host/export/import.h"

#include "core/files_json.h"
#include "core/json/read.h"
#include "core/white_space.h"
#include "data/access/decisions.h"
#include "data/audit/audited.h"
#include "data/files/local_files.h"
#include "data/store/store.h"
#include "host/disk.h"
#include "host/export/export.h"
#include "host/export/safety.h"
#include "host/space/person.h"

#include <fmt/format.h>
#include <limits>
#include <map>
#include <set>

namespace zorv_host::exports {

using zorv_core::Error;
namespace fs = std::filesystem;
namespace json = zorv_core::json;
using zorv_core::files::FileRef;
using zorv_core::files::Hash;

namespace {

// Generous for a description of many rows; a larger one is refused, not read.
constexpr std::uint64_t largest_description = 256ull << 20;

tl::unexpected<ImportProblem> refused(std::string sentence) {
    return tl::make_unexpected(ImportProblem(ImportRefused{std::move(sentence)}));
}

// Hashes and table names compare ignoring ASCII case.
bool same_hash(std::string_view a, std::string_view b) { return zorv_data::catalog::same_name(a, b); }

// A name as the sentences for people show it, between curly quotes.
std::string curly(std::string_view name) { return "\u201C" + std::string(name) + "\u201D"; }

// One file a row names beside the export, checked and read.
struct Beside {
    FileRef file;
    std::string bytes;
};

zorv_core::Result<Beside, ImportProblem> read_beside(fs::path const& folder, std::string const& path, FileRef file,
                                                     std::optional<std::string> const& listed_hash) {
    auto const name = curly(file.name);
    if (listed_hash && !same_hash(*listed_hash, file.hash.text()))
        return refused(name + " doesn't match the file recorded in this export, so it can't be imported.");
    if (!is_in_files_folder(path))
        return refused(name + " must live inside the files folder beside this export.");
    auto contained = safety::resolve_contained_file(folder, path);
    if (std::holds_alternative<safety::Missing>(contained))
        return refused(name + " wasn't found in the files folder beside this file.");
    if (std::holds_alternative<safety::Outside>(contained))
        return refused(name + " must live inside the files folder beside this export.");
    auto const& resolved = std::get<fs::path>(contained);
    std::error_code ec;
    auto status = fs::symlink_status(resolved, ec);
    if (ec)
        return refused(name + " couldn't be opened, so nothing was imported.");
    if (status.type() == fs::file_type::directory)
        return refused(name + " couldn't be read beside this export.");  // the export recorded its hash
    if (status.type() != fs::file_type::regular)
        return refused(name + " must live inside the export folder beside this file.");
    auto size = fs::file_size(resolved, ec);
    if (ec)
        return refused(name + " couldn't be opened, so nothing was imported.");
    if (size > largest_file)
        return refused(too_large(file.name, size));
    auto bytes = disk::read_file(resolved, largest_file);
    if (!bytes)
        return refused(name + " couldn't be read beside this export.");
    if (!same_hash(Hash::of_content(*bytes).text(), file.hash.text()))
        return refused(name + " doesn't match the file recorded in this export, so it can't be imported.");
    file.size = bytes->size();
    return Beside{std::move(file), std::move(*bytes)};
}

// A file cell as it goes into the store: the kept file alone, without the picture copies
// the export did not carry.
json::Value kept_cell(FileRef file) {
    file.display.reset();
    file.thumbnail.reset();
    return zorv_core::files::to_json(file);
}

}

std::string too_large(std::string_view name, std::uint64_t size) {
    double const mb = static_cast<double>(size) / 1048576.0;
    double const fraction = mb - static_cast<double>(static_cast<std::uint64_t>(mb));
    auto shown = mb >= 100 || fraction < 0.05 ? fmt::format("{:.0f} MB", mb - fraction) : fmt::format("{:.1f} MB", mb);
    return curly(name) + " is " + shown + "; files of up to 25 MB can be added.";
}

std::optional<std::string> file_limit_problem(std::size_t files) {
    if (files <= most_files)
        return std::nullopt;
    return fmt::format("This import refers to {} files; tallowin imports up to {} files at a time.", files, most_files);
}

bool is_in_files_folder(std::string_view path) {
    if (path.find('\\') != std::string_view::npos || !path.starts_with("files/"))
        return false;
    auto rest = path.substr(6);
    if (rest.empty())
        return false;
    for (std::size_t at = 0; at <= rest.size();) {
        auto end = rest.find('/', at);
        if (end == std::string_view::npos)
            end = rest.size();
        if (!disk::is_plain_name(rest.substr(at, end - at)))
            return false;
        at = end + 1;
    }
    return true;
}

zorv_core::Result<Description, ImportProblem> read_export(fs::path const& description_file) {
    std::error_code ec;
    auto status = fs::symlink_status(description_file, ec);
    if (ec || status.type() != fs::file_type::regular)
        return refused("This export's description isn't a file tallowin can read, so nothing was imported.");
    if (fs::file_size(description_file, ec) > largest_description || ec)
        return refused("This export's description is too large to import.");
    auto text = disk::read_file(description_file, largest_description);
    if (!text)
        return refused("This export's description isn't a file tallowin can read, so nothing was imported.");
    auto description = read_description(*text);
    if (!description)
        return refused("This export's description is damaged, so nothing was imported.");
    return std::move(*description);
}

namespace {

// One file cell of an exported row, and the file it names: "path:<path>" for a file
// beside the export, "hash:<hash>" for a file the space keeps already.
struct FileCell {
    std::size_t table = 0, row = 0, column = 0;
    std::string key;
};

// What the checks of an export found: the space's table of each exported table, and the
// files its rows name, each once in the order first named.
struct ImportPlan {
    std::vector<zorv_data::catalog::CatalogTable const*> targets;
    std::vector<FileCell> cells;
    std::vector<std::string> order;
    std::map<std::string, FileRef> files;
};

// Checks the cells of one file column and adds the files they name.
zorv_core::Result<void, ImportProblem> plan_file_column(ExportedTable const& table, std::size_t t, std::size_t c,
                                                        ImportPlan& plan) {
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        auto const* found = table.rows[r].find(table.columns[c]);
        if (!found || found->is_null())
            continue;
        auto const& cell = *found;
        auto file = zorv_core::files::read_file_ref(cell);
        if (!file)
            return refused("A file of " + curly(table.table) + " in this export is damaged, so nothing was imported.");
        auto const* path = cell.object()->find("path");
        std::string key = path && path->string() ? "path:" + *path->string() : "hash:" + file->hash.text();
        if (auto known = plan.files.find(key); known == plan.files.end()) {
            plan.files.emplace(key, *file);
            plan.order.push_back(key);
        } else if (!same_hash(known->second.hash.text(), file->hash.text())) {
            return refused(curly(file->name) + " doesn't match the file recorded in this export, so it can't be imported.");
        }
        plan.cells.push_back({t, r, c, std::move(key)});
    }
    return {};
}

// Every table and column of the export against the catalog, and the files its rows name.
zorv_core::Result<ImportPlan, ImportProblem> plan_import(std::vector<zorv_data::catalog::CatalogTable> const& catalog,
                                                         Description const& description) {
    ImportPlan plan;
    for (std::size_t t = 0; t < description.exported.tables.size(); ++t) {
        auto const& table = description.exported.tables[t];
        auto target = std::find_if(catalog.begin(), catalog.end(), [&](auto const& c) {
            return c.app == table.app && !c.hidden && zorv_data::catalog::same_name(c.name, table.table);
        });
        if (target == catalog.end())
            return refused("This export's table " + curly(table.table) + " of " + table.app +
                           " isn't in this space, so nothing was imported.");
        plan.targets.push_back(&*target);
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            auto const& name = table.columns[c];
            if (name == "id" || name == "addedBy")
                continue;
            auto const* column = target->visible_column(name);
            if (!column)
                return refused(curly(name) + " isn't a column of " + curly(table.table) + " here, so nothing was imported.");
            if (column->kind.type == zorv_data::catalog::KindType::File)
                ZORV_TRY(plan_file_column(table, t, c, plan));
        }
    }
    if (auto problem = file_limit_problem(plan.order.size()))
        return refused(*problem);
    return plan;
}

// The files the plan names, checked and read; nothing is kept yet.
zorv_core::Result<std::map<std::string, Beside>, ImportProblem> read_files(ImportInto const& into, fs::path const& folder,
                                                                           Description const& description,
                                                                           ImportPlan const& plan) {
    std::map<std::string, std::string> listed;  // path to the hash the export recorded
    for (auto const& file : description.exported.files)
        listed.emplace(file.path, file.hash);
    std::map<std::string, Beside> read;
    for (auto const& key : plan.order) {
        auto const& file = plan.files.at(key);
        if (key.starts_with("hash:")) {
            auto has = into.kept.has(file.hash);
            if (!has || !*has)
                return refused(curly(file.name) + " wasn't found in this space, so it can't be imported.");
            read.emplace(key, Beside{file, {}});
            continue;
        }
        auto path = key.substr(5);
        auto at = listed.find(path);
        auto beside = ZORV_TRY(read_beside(folder, path, file, at == listed.end() ? std::nullopt : std::optional(at->second)));
        read.emplace(key, std::move(beside));
    }
    return read;
}

// The id an exported row keeps: a positive whole number in its "id" cell.
std::optional<std::int64_t> exported_id(json::Object const& row) {
    auto const* id = row.find("id");
    // Whole numbers from zero up read as unsigned; a negative one is no row's id.
    auto const* whole = id ? std::get_if<std::uint64_t>(&id->data) : nullptr;
    if (!whole || *whole < 1 || *whole > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
        return std::nullopt;
    return static_cast<std::int64_t>(*whole);
}

// The rows of every exported table for the store, in the export's order. Rows keep the ids
// they had where none collides with a row already in the table (or with another row of the
// export) and the member sees every row of it; any other table gets new ids for all its rows.
zorv_core::Result<std::vector<zorv_data::store::ImportTable>, ImportProblem>
tables_of(zorv_data::store::Store& store, std::string const& member, Description const& description,
          ImportPlan const& plan, std::map<std::string, Beside> const& files) {
    auto const roles = store.roles();
    if (!roles)
        return tl::make_unexpected(ImportProblem(Error::failed(roles.error().to_string())));
    auto const held = zorv_data::access::member_roles(*roles, member);
    std::vector<std::vector<json::Object>> rows;
    for (auto const& table : description.exported.tables)
        rows.push_back(table.rows);
    for (auto const& cell : plan.cells) {
        auto const& name = description.exported.tables[cell.table].columns[cell.column];
        for (auto& member : rows[cell.table][cell.row].members)
            if (member.key == name)
                member.value = kept_cell(files.at(cell.key).file);
    }
    std::vector<zorv_data::store::ImportTable> tables;
    std::map<zorv_data::catalog::TableId, std::set<std::int64_t>> taken;  // ids kept so far, per table
    for (std::size_t t = 0; t < description.exported.tables.size(); ++t) {
        auto const& table = description.exported.tables[t];
        if (table.rows.empty())
            continue;
        auto const& target = *plan.targets[t];
        zorv_data::store::ImportTable into{table.app, target.name, {}, {}, false};
        into.rows.reserve(rows[t].size());
        std::vector<std::int64_t> ids;
        auto& kept = taken[target.id];
        bool twice = false;
        for (auto const& row : rows[t]) {
            json::Object values;
            for (auto const& name : table.columns) {
                if (name == "id" || name == "addedBy")
                    continue;
                if (auto const* cell = row.find(name))
                    values.add(target.visible_column(name)->name, *cell);
            }
            into.rows.push_back(std::move(values));
            auto const id = exported_id(row);
            into.ids.push_back(id);
            if (id) {
                ids.push_back(*id);
                twice = twice || kept.contains(*id);
            }
        }
        // Ids are kept only where the member sees every row, so none can collide unseen.
        bool collides = twice || !zorv_data::access::can_read_all_rows(target, held);
        if (!collides && !ids.empty()) {
            auto exists = store.any_id_exists(table.app, target.name, ids);
            if (!exists)
                return tl::make_unexpected(ImportProblem(Error::failed(exists.error().to_string())));
            collides = *exists;
        }
        into.preserve_ids = !ids.empty() && !collides;
        if (into.preserve_ids)
            kept.insert(ids.begin(), ids.end());
        else
            into.ids.clear();
        tables.push_back(std::move(into));
    }
    return tables;
}

}

zorv_core::Result<Imported, ImportProblem> import_export(ImportInto const& into, fs::path const& folder,
                                                         Description const& description, std::string const& intent,
                                                         std::optional<std::string> import_id) {
    // Every check first: the space changes only when all of them pass.
    auto const catalog = into.store.catalog().value.tables;  // the plan points into it
    auto const plan = ZORV_TRY(plan_import(catalog, description));
    auto const files = ZORV_TRY(read_files(into, folder, description, plan));
    auto const tables = ZORV_TRY(tables_of(into.store, into.member, description, plan, files));

    // Now the files are kept (by content, so a repeat keeps nothing twice), then every row
    // of every table lands as one commit, or none does.
    Imported imported;
    for (auto const& key : plan.order) {
        if (key.starts_with("hash:"))
            continue;
        if (auto kept = into.kept.put(files.at(key).bytes); !kept)
            return tl::make_unexpected(ImportProblem(Error::failed(kept.error().to_string())));
        ++imported.files;
    }
    std::string id = import_id ? std::string(zorv_core::white_space::trimmed(*import_id)) : std::string();
    if (id.empty())
        id = safety::fresh_import_id();
    auto stamp = zorv_data::store::Stamp::make("person:" + into.member, intent).asked_by_member(into.member).for_write(id);
    auto written = into.store.import_rows(stamp, into.asker, tables);
    if (!written) {
        if (auto const* refusal = written.error().refusal())
            return refused(refusal->sentence);
        return tl::make_unexpected(ImportProblem(Error::failed(written.error().to_string())));
    }
    imported.commits.push_back(written->commit);
    imported.tables = written->tables.size();
    imported.rows = written->rows;
    return imported;
}

zorv_core::Result<Imported, ImportProblem> import_into(space::Space const& space, fs::path const& description_file,
                                                       std::string const& intent, std::optional<std::string> import_id) {
    auto description = ZORV_TRY(read_export(description_file));
    auto store = space.store();
    if (!store)
        return tl::make_unexpected(ImportProblem(std::move(store.error())));
    zorv_data::files::LocalFiles kept(kept_files_folder(space));
    ImportInto into{**store, kept, space::me(space).id, space::asker(space)};
    return import_export(into, description_file.parent_path(), description, intent, std::move(import_id));
}

}
