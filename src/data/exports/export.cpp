/*
 * Reads the tables a member may use out of the store, finds the files their rows refer to, and
 * records the export. read_tables feeds both exported and files_held; held_files then picks the
 * distinct files for gather_files and for the count, so the two agree on what is one file. A store
 * failure while reading ends the call with that error and no partial result. record_export is a
 * separate step that takes the finished Exported and uses only its counts.
 */
#include "data/exports/export.h"

#include "core/files_json.h"
#include "core/pages.h"
#include "data/audit/audited.h"
#include "data/catalog.h"
#include "data/sql/plan.h"
#include "data/store/store.h"

#include <map>

namespace zorv_data::exports {

namespace json = zorv_core::json;
using zorv_core::Result;

namespace {

// A name as a quoted identifier, so a column named like a word of SQL still names itself.
std::string identifier(std::string_view name) {
    std::string out = "\"";
    for (char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

std::string select_of(std::string const& table, std::vector<std::string> const& columns) {
    std::string sql = "select ";
    for (std::size_t i = 0; i < columns.size(); ++i) sql += (i ? ", " : "") + identifier(columns[i]);
    // Ordering by id fixes which reference to a file is met first, and so which name and number
    // its path gets.
    return sql + " from " + identifier(table) + " order by \"id\"";
}

// The file references of the file cells (objects, or lists of the same fields), each hash
// once, in table, row and column order.
std::vector<zorv_core::files::FileRef> held_files(std::vector<ExportedTable> const& tables) {
    std::vector<zorv_core::files::FileRef> held;
    std::set<std::string> seen;
    for (auto const& table : tables)
        for (auto const& row : table.rows)
            for (auto const& column : table.file_columns) {
                auto const* cell = row.find(column);
                if (!cell) continue;
                auto file = zorv_core::files::read_file_ref_or_list(*cell);
                // insert reports false for a hash met before, so the first reference supplies the
                // name and size for later ones with the same content.
                if (file && seen.insert(file->hash.text()).second) held.push_back(std::move(*file));
            }
    return held;
}

}

Result<std::vector<ExportedTable>, DataError> read_tables(store::Store& store, std::vector<std::string> const& apps,
                                                          std::string const& member) {
    auto const catalog = store.catalog().value;
    auto const roles = ZORV_TRY(store.roles());
    std::vector<ExportedTable> tables;
    for (auto const& app : apps) {
        // An app the member may not use is passed over without an error.
        if (!roles.may_use(app, member)) continue;
        for (auto const& table : catalog.tables) {
            if (table.app != app || table.hidden) continue;
            // id and addedBy are put in ahead of the visible columns; the same list becomes the
            // select and the CSV header, so the two stay in step.
            ExportedTable out{app, table.name, {"id", "addedBy"}, {}, {}, {}};
            for (auto const* column : table.visible_columns()) {
                out.columns.push_back(column->name);
                if (column->kind.type == catalog::KindType::File) out.file_columns.push_back(column->name);
                if (column->kind.type == catalog::KindType::Money) out.money_columns[column->name] = column->kind.currency;
            }
            auto read = ZORV_TRY(store.read_once(app, sql::Template::from_sql(select_of(table.name, out.columns)), {}, member));
            out.rows = std::move(read.rows);
            tables.push_back(std::move(out));
        }
    }
    return tables;
}

void gather_files(Exported& exported) {
    std::set<std::string> taken;
    std::map<std::string, std::string> paths;  // hash to its path in the export
    for (auto const& file : held_files(exported.tables)) {
        auto path = free_path(file.name, taken);
        paths.emplace(file.hash.text(), path);
        exported.files.push_back(ExportedFile{file.hash.text(), std::move(path), file.size});
    }
    // Every exported reference is written as an object carrying its "path", whichever form
    // the row kept it in, so the import finds its file beside the export.
    for (auto& table : exported.tables)
        for (auto& row : table.rows)
            for (auto const& column : table.file_columns)
                for (auto& member : row.members) {
                    if (member.key != column) continue;
                    auto file = zorv_core::files::read_file_ref_or_list(member.value);
                    if (!file) continue;
                    auto const found = paths.find(file->hash.text());
                    if (found == paths.end()) continue;
                    // A list form is replaced by an object first; the pointer into the value is
                    // taken only afterwards, because the assignment replaces what the variant
                    // holds.
                    if (!member.value.object()) member.value = zorv_core::files::to_json(*file);
                    auto* object = std::get_if<json::Object>(&member.value.data);
                    // A path the row already carried is removed before the new one is added, so
                    // the object does not hold the key twice.
                    std::erase_if(object->members, [](json::Member const& m) { return m.key == "path"; });
                    object->add("path", found->second);
                }
}

Result<Exported, DataError> exported(store::Store& store, std::vector<std::string> const& apps, std::string const& member,
                                     bool leave_files_out) {
    Exported out;
    out.tables = ZORV_TRY(read_tables(store, apps, member));
    if (!leave_files_out) gather_files(out);
    return out;
}

Result<FilesHeld, DataError> files_held(store::Store& store, std::vector<std::string> const& apps,
                                        std::string const& member) {
    auto const tables = ZORV_TRY(read_tables(store, apps, member));
    FilesHeld held;
    for (auto const& file : held_files(tables)) {
        ++held.files;
        held.bytes += file.size;
    }
    return held;
}

std::string export_intent(std::vector<std::string> const& app_names) {
    auto const listed = zorv_core::pages::listed(app_names);
    return "Export the data of " + (listed.empty() ? std::string("no app") : listed);
}

Result<store::ChangeId, DataError> record_export(store::Store& store, audit::Asker const& asker, Exported const& exported,
                                                 std::vector<std::string> const& app_names) {
    audit::event::Exported what{exported.counted(), exported.files.size()};
    // The log entry comes first; if it fails, no commit is made.
    ZORV_TRY(store.record(asker, what));
    auto stamp = store::Stamp::make("person:" + asker.who.id, export_intent(app_names)).asked_by_member(asker.who.id);
    return store.record_words(stamp);
}

}
