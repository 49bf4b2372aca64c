/*
 * Turns parsed rows into a TablePreview: for each row and visible column it finds the matched
 * source cell, lets values::parse_cell convert it, and gathers the outcome in a RowWork. A row is
 * taken whole or not at all: a single problem in it moves its problems to the preview and drops
 * its values and files. File cells also go through a FileCheck, which tells whether a path or hash
 * is there. preview_rows doesn't ask whether the member may write to the table; writable_issue
 * answers that separately.
 */
#include "data/import/preview.h"

#include "core/ascii.h"
#include "data/exports/size_in_words.h"
#include "data/import/curly_quotes.h"
#include "data/import/values/preview_text.h"

#include <limits>

namespace zorv_data::import::preview {

namespace {

using zorv_core::json::Value;

// Sparse entries must be in ascending order of index, because the search stops at the first larger
// one: with entries at 0, 2 and 5, asking for 3 stops at 5 and gives null. Null means the row has
// no such cell, which is not the same as a cell holding JSON null. The pointer reaches into the
// row, so the row must outlive it.
parse::CellValue const* cell_at(parse::SourceRow const& row, std::size_t index) {
    if (auto const* cells = std::get_if<parse::Cells>(&row.values)) return index < cells->size() ? &(*cells)[index] : nullptr;
    for (auto const& [at, value] : std::get<parse::Sparse>(row.values)) {
        if (at == index) return &value;
        if (at > index) break;
    }
    return nullptr;
}

// The first match wins if a column is matched twice. No match leads to a null cell, so the column
// falls back to its default, to null or to a "required" problem.
std::optional<std::size_t> source_of(std::vector<matching::ColumnMatch> const& matches, std::string const& column) {
    for (auto const& match : matches)
        if (match.column == column) return match.source;
    return std::nullopt;
}

// The rows of one preview as they are made: a row's shown cells, values, files and problems.
struct RowWork {
    // Gets exactly one entry per visible column, even for a refused cell, so that it lines up with
    // TablePreview::columns.
    std::vector<std::string> cells;
    zorv_core::json::Object values;
    std::vector<std::pair<std::string, PendingFile>> files;
    // File keys and sizes wait here until the row is known to be ready; otherwise files of dropped
    // rows would count toward the limit.
    std::vector<std::pair<std::string, std::uint64_t>> noted;
    std::vector<RowProblem> problems;
};

// Pushes the cell's text before any check, so a refused file still fills its column. The hash is
// compared last, so a file that is missing, outside or too large is refused without asking for it.
void file_at_path(values::converted::FileAtPath const& file, std::string const& column, std::size_t line,
                  ExportContext const& context, FileCheck& check, RowWork& work) {
    auto const slash = file.path.rfind('/');
    // For the path "img/a.png", the name "a.png" is shown alone, while the name "Photo" is shown
    // as "Photo (img/a.png)".
    auto const tail = slash == std::string::npos ? file.path : file.path.substr(slash + 1);
    auto const shown = tail == file.name ? file.name : file.name + " (" + file.path + ")";
    work.cells.push_back(shown);
    auto problem = [&](std::string message) { work.problems.push_back(RowProblem{column, std::move(message), line}); };
    auto const not_inside = context.export_paths
                                ? in_curly_quotes(shown) + " must live inside the files folder beside this export."
                                : in_curly_quotes(shown) + " must live inside the export folder beside this file.";
    // The limit in this sentence is fixed text, while the check below uses parse::most_bytes;
    // change them together.
    auto const too_large = [&](std::uint64_t size) {
        return in_curly_quotes(shown) + " is " + exports::size_in_words(size) + "; files up to 25.0 MB can be imported.";
    };
    // The path's text is judged first, so a path refused here never reaches check_path.
    if (context.export_paths ? !is_in_files_folder(file.path) : !is_plain_relative(file.path)) return problem(not_inside);
    auto const checked = check.check_path(file.path);
    if (std::holds_alternative<PathMissing>(checked))
        return problem(in_curly_quotes(shown) + " wasn't found in the files folder beside this file.");
    if (std::holds_alternative<PathOutside>(checked)) return problem(not_inside);
    if (auto const* large = std::get_if<PathTooLarge>(&checked)) return problem(too_large(large->size));
    // The three refusals have returned by now; std::get would throw on anything but PathFound.
    auto const size = std::get<PathFound>(checked).size;
    if (size > parse::most_bytes) return problem(too_large(size));
    if (file.hash) {
        if (auto const actual = check.hash_of(file.path);
            actual && !zorv_core::ascii::equal_ignoring_case(*actual, *file.hash)) {
            return problem(in_curly_quotes(shown) + " doesn't match the file recorded in this export, so it can't be imported.");
        }
    }
    // The "path:" and "hash:" prefixes keep the two sorts of key apart in one map.
    work.noted.emplace_back("path:" + file.path, size);
    work.files.emplace_back(column, pending::Beside{file.path, file.name, file.hash, context.export_paths});
}

// Checks only that the hash is present; the name and size shown and counted come from the
// reference itself.
void kept_file(values::converted::Kept const& kept, std::string const& column, std::size_t line, FileCheck& check,
               RowWork& work) {
    work.cells.push_back(kept.file.name);
    auto const hash = kept.file.hash.text();
    if (!check.has_hash(hash)) {
        work.problems.push_back(
            RowProblem{column, in_curly_quotes(kept.file.name) + " wasn't included beside this file, so it can't be imported.", line});
        return;
    }
    work.noted.emplace_back("hash:" + hash, kept.file.size);
    work.files.emplace_back(column, pending::Kept{kept.file});
}

}

// The limit is inclusive: 500 files pass, 501 give the sentence.
std::optional<std::string> file_limit_problem(std::size_t count) {
    if (count <= most_files) return std::nullopt;
    return "This import refers to " + std::to_string(count) + " files; tallowin imports up to " +
           std::to_string(most_files) + " files at a time.";
}

TablePreview preview_rows(std::vector<parse::SourceRow> const& rows, catalog::CatalogTable const& table,
                          std::vector<matching::ColumnMatch> const& matches, values::ConversionSettings const& settings,
                          ExportContext const& context, FileCheck& check) {
    TablePreview preview;
    preview.app = table.app;
    preview.table = table.name;
    auto const visible = table.visible_columns();
    for (auto const* column : visible) preview.columns.push_back(column->name);
    preview.source_rows = rows.size();

    for (std::size_t position = 0; position < rows.size(); ++position) {
        auto const& row = rows[position];
        // A row wider than its header is reported once, with no column name, and none of its cells
        // are converted.
        if (row.wider) {
            auto const names = row.wider->names;
            preview.problems.push_back(RowProblem{"",
                                                  "This row has " + std::to_string(row.wider->cells) + " columns, more than the " +
                                                      std::to_string(names) + (names == 1 ? " column" : " columns") +
                                                      " in the header.",
                                                  row.line});
            continue;
        }
        RowWork work;
        for (auto const* column : visible) {
            auto const source = source_of(matches, column->name);
            auto const* cell = source ? cell_at(row, *source) : nullptr;
            values::CurrencyHint hint;
            if (context.hint) {
                hint.from_export = true;
                // The currency stays empty when the column has no source or the export lists fewer
                // currencies than the file has columns.
                if (source && *source < context.currencies.size()) hint.currency = context.currencies[*source];
            }
            auto converted = values::parse_cell(cell, *column, settings, hint);
            if (!converted) {
                work.cells.emplace_back();
                work.problems.push_back(RowProblem{column->name, std::move(converted).error(), row.line});
                continue;
            }
            std::visit(
                [&]<class T>(T const& outcome) {
                    if constexpr (std::is_same_v<T, values::converted::Value>) {
                        work.cells.push_back(
                            values::format_preview_value(outcome.value, column->kind, settings.locale, settings.zone));
                        work.values.add(column->name, outcome.value);
                    } else if constexpr (std::is_same_v<T, values::converted::Default>) {
                        // Nothing goes into work.values here; the absent key is what lets the
                        // store fill in the default.
                        work.cells.emplace_back("Default");
                    } else if constexpr (std::is_same_v<T, values::converted::FileAtPath>) {
                        file_at_path(outcome, column->name, row.line, context, check, work);
                    } else {
                        kept_file(outcome, column->name, row.line, check, work);
                    }
                },
                *converted);
        }
        // Tested only after every column has been converted, so the person sees all of a row's
        // problems at once.
        if (!work.problems.empty()) {
            for (auto& problem : work.problems) preview.problems.push_back(std::move(problem));
            continue;
        }
        // emplace ignores a key already present, so a file named by three rows is counted once.
        for (auto const& [key, size] : work.noted) preview.files.emplace(key, size);
        // Samples are the first ready rows, not the first rows of the file: if row 1 has a
        // problem, sampling starts with the next ready one.
        if (preview.samples.size() < most_samples) preview.samples.push_back(PreviewRow{std::move(work.cells), row.line});
        PreparedRow prepared;
        // Decisions are indexed by position in the source, not in preview.rows, so skipped rows
        // must still advance the position. An id out of range is counted and left empty, and the
        // row gets a new id.
        if (position < context.ids.size()) {
            auto const& decision = context.ids[position];
            if (auto const* keep = std::get_if<id_decision::Keep>(&decision)) prepared.id = keep->id;
            if (std::holds_alternative<id_decision::OutOfRange>(decision)) ++preview.ids_out_of_range;
        }
        prepared.values = std::move(work.values);
        prepared.files = std::move(work.files);
        preview.rows.push_back(std::move(prepared));
    }

    preview.file_count = preview.files.size();
    for (auto const& [key, size] : preview.files) {
        // Adds without wrapping around: with 10 left below the maximum, a size of 20 sets the
        // total to the maximum, where it stays.
        preview.file_bytes = size > std::numeric_limits<std::uint64_t>::max() - preview.file_bytes
                                 ? std::numeric_limits<std::uint64_t>::max()
                                 : preview.file_bytes + size;
    }
    preview.too_many_files = file_limit_problem(preview.file_count);
    return preview;
}

// The empty ExportContext means no kept ids, no currency hints, and paths read as relative to the
// import file. The cache lasts for this one call.
TablePreview preview_single(std::vector<parse::SourceRow> const& rows, catalog::CatalogTable const& table,
                            std::vector<matching::ColumnMatch> const& matches,
                            values::ConversionSettings const& settings, FileCheck& files) {
    CachedFileCheck cached(files);
    return preview_rows(rows, table, matches, settings, ExportContext{}, cached);
}

// The order matters: app access and function-only tables are tested before every_app_role, so that
// role doesn't lift either of them. After that a single matching writer rule is enough, and a
// table without writer rules is open to anyone with access to the app.
std::optional<std::string> writable_issue(catalog::CatalogTable const& table, roles::Roles const& roles,
                                          std::string_view member) {
    if (!roles.may_use(table.app, member))
        return "You don't have access to " + table.app + ", so rows can't be imported into " + table.name + ".";
    if (table.access.only_functions_write())
        return "Only " + table.app + "'s own actions update " + table.name + ", so rows can't be imported into it directly.";
    if (roles.every_app_role.contains(std::string(member))) return std::nullopt;
    auto const& rules = table.access.writer_rules();
    if (rules.empty()) return std::nullopt;
    std::string names;
    auto const held = roles.held_by(member);
    for (auto const& rule : rules) {
        auto const* role = std::get_if<access::Role>(&rule);
        // A rule of another sort than Role ends the search with no issue, even if earlier role
        // rules didn't match.
        if (!role) return std::nullopt;
        for (auto const& name : held)
            if (name == role->name) return std::nullopt;
        // Roles "editor" and "owner" end up as "editor or owner" in the sentence.
        names += (names.empty() ? "" : " or ") + role->name;
    }
    return "Only members with the " + names + " role may add rows to " + table.name + ".";
}

}
