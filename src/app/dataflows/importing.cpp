/*
 * Turns a file of rows into a one-table import and works out what a one-table or whole-export
 * import would carry. build_single_import_preview picks an app and table, matches the headers and
 * stores a first preview; preview_inputs gathers what a later recomputation needs and preview_of
 * runs it. For an export, selected_tables filters the previewed tables by state and by `left_out`,
 * and the row total, attachments, previews and key are derived from it again at each call.
 */
#include "app/dataflows/importing.h"

#include "app/time.h"

#include "core/ascii.h"
#include "core/white_space.h"
#include "host/export/safety.h"

#include <algorithm>
#include <limits>

namespace zorv_mac::dataflows {

namespace preview = zorv_data::import::preview;
namespace matching = zorv_data::import::matching;

TablePreview preview_of(SinglePreviewInputs const& inputs) {
    zorv_data::import::values::ConversionSettings settings;
    settings.zone = time::local_zone();
    settings.locale = inputs.locale;
    settings.shared = inputs.cloud;
    zorv_host::exports::FileQuestions files(inputs.file_check);  // preview_single keeps its answers
    // A lasting empty vector lets the choice below bind a reference on both sides, so the file's
    // rows aren't copied and a null `rows` reads as no rows.
    static std::vector<zorv_data::import::parse::SourceRow> const none;
    return preview::preview_single(inputs.rows ? *inputs.rows : none, inputs.table, inputs.matches, settings, files);
}

bool same_words(std::string const& a, std::string const& b) {
    return zorv_core::ascii::equal_ignoring_case(a, b);
}

// The plural is the noun plus "s", so pass only nouns that form it that way. Zero takes the
// plural: "0 rows".
std::string counted(std::uint64_t count, std::string const& noun) {
    return count == 1 ? "1 " + noun : std::to_string(count) + " " + noun + "s";
}

std::string rows_and_files(std::uint64_t rows, std::uint64_t files) {
    auto text = counted(rows, "row");
    if (files > 0)
        text += " and " + counted(files, "file");
    return text;
}

// One leading plus is dropped, so "+3" gives 3, while "", "+" and "++3" choose nothing. The number
// isn't compared with the file's headers here.
std::optional<std::size_t> chosen_column(std::string const& choice) {
    std::string_view digits = choice;
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    if (digits.empty())
        return std::nullopt;
    std::size_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        auto digit = static_cast<std::size_t>(c - '0');
        // Tested before multiplying, because unsigned overflow would wrap to a wrong column. With
        // a maximum of 255 and a value of 25, digit 5 passes (250 / 10 = 25) and digit 6 is
        // refused (249 / 10 = 24).
        if (value > (std::numeric_limits<std::size_t>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

// writable_issue gives a reason when the member can't write to the table, so an empty answer lets
// the table in. The tables are copies and don't depend on the schema staying alive.
std::vector<CatalogTable> writable_tables_of(ImportSchema const& schema, std::string const& app) {
    std::vector<CatalogTable> tables;
    for (auto const& table : schema.tables.tables)
        if (table.app == app && !table.hidden && !preview::writable_issue(table, schema.roles, schema.member))
            tables.push_back(table);
    return tables;
}

// An app is listed only if writable_tables_of finds something for it; build_single_import_preview
// relies on that when it takes the first table without a check.
std::vector<std::pair<std::string, std::string>> writable_apps(ImportSchema const& schema) {
    std::vector<std::pair<std::string, std::string>> apps;
    for (auto const& [id, name] : schema.apps)
        if (!writable_tables_of(schema, id).empty())
            apps.emplace_back(id, name);
    return apps;
}

namespace {

// Every visible column of the table is fed by a file column, and every file column feeds
// one (but for "id" and "addedBy", which never feed any).
bool takes_the_file_whole(std::vector<std::string> const& headers, CatalogTable const& table) {
    auto const matches = matching::match_columns(headers, table);
    // all_of is true for an empty list, so a table without matches is turned away first; otherwise
    // a file holding just "id" would fit it with 0 equal to 0.
    if (matches.empty() || !std::all_of(matches.begin(), matches.end(), [](auto const& m) { return m.source.has_value(); }))
        return false;
    // Counts the headers that ought to feed a column. For "id, Name, Email" that is 2, which fits
    // a table of Name and Email; an extra "Phone" makes it 3 against 2 matches, and the table is
    // refused.
    auto const feeding = std::count_if(headers.begin(), headers.end(), [](std::string const& header) {
        auto const bare = zorv_core::white_space::trimmed(header);
        return !zorv_core::ascii::equal_ignoring_case(bare, "id") && !zorv_core::ascii::equal_ignoring_case(bare, "addedBy");
    });
    return matches.size() == static_cast<std::size_t>(feeding);
}

}

std::string app_display(ImportSchema const& schema, std::string const& app) {
    auto found = schema.apps.find(app);
    return found == schema.apps.end() ? app : found->second;
}

std::string single_label(ImportSchema const& schema, std::string const& app, std::string const& table) {
    auto name = app_display(schema, app);
    return same_words(name, table) ? name : name + " (" + table + ")";
}

// ---- one table -----------------------------------------------------------------------------

CatalogTable const* SingleImport::chosen_table() const {
    // The result points into this import's own `schema`, so it must not be kept once that schema
    // is replaced or destroyed.
    for (auto const& t : schema.tables.tables)
        if (t.app == app && !t.hidden && t.name == table)
            return &t;
    return nullptr;
}

std::vector<live::imports::ImportTable> SingleImport::import_tables() const {
    // The app and table are set from the current choice, over whatever table_of took from the
    // preview, so the key and the import name the same target.
    auto kept = live::imports::table_of(preview);
    kept.app = app;
    kept.table = table;
    return {std::move(kept)};
}

live::imports::ImportKey SingleImport::import_key() const {
    return live::imports::ImportKey::of(space, folder, file_name, import_tables());
}

// Everything is copied except the rows, which are shared through a pointer to const, so a
// recomputation doesn't read the sheet's state while that state changes.
std::optional<SinglePreviewInputs> preview_inputs(SingleImport const& single, zorv_core::format::Locale locale) {
    auto const* table = single.chosen_table();
    if (!table)
        return std::nullopt;
    return SinglePreviewInputs{*table, single.matches, single.rows, single.file_check, locale, single.cloud};
}

Importing build_single_import_preview(std::string const& space, ImportSchema const& schema, live::safety::ImportFile const& read,
                                      std::optional<std::string> const& prefer, zorv_core::format::Locale locale, bool cloud) {
    auto const* rows = std::get_if<zorv_data::import::parse::Rows>(&read.parsed);
    // A parse result that isn't plain rows returns to choosing a file, with no problem text.
    if (!rows)
        return importing::Choosing{std::nullopt, schema, false};
    auto apps = writable_apps(schema);
    if (apps.empty())
        return importing::Choosing{std::string("There are no tables you can import into in this space yet."), schema, false};
    // The app the window shows comes first, with its table that takes the file whole if it
    // has one; only when no app that takes rows is shown are every app's tables looked at,
    // in order, for one that fits.
    bool const shown = prefer && std::any_of(apps.begin(), apps.end(), [&](auto const& a) { return a.first == *prefer; });
    std::string app = shown ? *prefer : apps.front().first;
    // The first writable table is the fallback: it stays chosen when no candidate below takes the
    // file whole.
    auto table = writable_tables_of(schema, app).front();
    // With a shown app this list holds that app alone, so a better fit elsewhere is not looked
    // for. Otherwise the first app leads and the others follow.
    std::vector<std::string> order{app};
    if (!shown)
        for (auto const& [id, name] : apps)
            if (id != app)
                order.push_back(id);
    bool found = false;
    for (auto const& id : order) {
        for (auto const& candidate : writable_tables_of(schema, id))
            if (takes_the_file_whole(rows->columns, candidate)) {
                app = id;
                table = candidate;
                found = true;
                break;
            }
        if (found)
            break;
    }
    SingleImport single;
    single.space = space;
    single.schema = schema;
    single.file_name = read.name;
    single.file_check = read.files;
    single.headers = rows->columns;
    single.app = app;
    single.table = table.name;
    single.matches = matching::match_columns(single.headers, table);
    // The rows are copied once here; later previews share this vector.
    single.rows = std::make_shared<std::vector<zorv_data::import::parse::SourceRow> const>(rows->rows);
    single.json = rows->json;
    single.folder = read.folder;
    single.cloud = cloud;
    single.preview = preview_of(SinglePreviewInputs{table, single.matches, single.rows, single.file_check, locale, cloud});
    single.request_id = zorv_host::exports::safety::fresh_import_id();
    return single;
}

// ---- an exported space ---------------------------------------------------------------------

std::vector<TablePreview const*> ExportImport::selected_tables() const {
    // `left_out` holds positions in `preview.tables`, not in this result. With tables 0 and 2
    // ready, 1 not ready and 0 left out, only table 2 is returned. The pointers lead into
    // `preview` and last only as long as its tables stay unchanged.
    std::vector<TablePreview const*> chosen;
    for (std::size_t i = 0; i < preview.tables.size(); ++i) {
        if (left_out.count(i))
            continue;
        if (auto const* ready = std::get_if<preview::export_state::Ready>(&preview.tables[i].state))
            chosen.push_back(&ready->preview);
    }
    return chosen;
}

std::uint64_t ExportImport::ready_rows() const {
    std::uint64_t sum = 0;
    for (auto const* table : selected_tables())
        sum += table->rows.size();
    return sum;
}

Attachments ExportImport::attachments() const {
    // Keyed by file, so one used by two tables counts once, with the size met first.
    std::map<std::string, std::uint64_t> files;
    for (auto const* table : selected_tables())
        for (auto const& [key, size] : table->files)
            files.emplace(key, size);
    Attachments out;
    out.count = files.size();
    // The sum stops at the largest value instead of wrapping round to a small one: with 10 bytes
    // of room left, a file of 11 sets the total to the maximum.
    for (auto const& [key, size] : files)
        out.bytes = size > std::numeric_limits<std::uint64_t>::max() - out.bytes ? std::numeric_limits<std::uint64_t>::max()
                                                                                 : out.bytes + size;
    out.refusal = preview::file_limit_problem(files.size());
    return out;
}

// Selected tables without rows are dropped here, and since import_tables builds on this list, they
// don't enter the key either.
std::vector<TablePreview> ExportImport::import_previews() const {
    std::vector<TablePreview> tables;
    for (auto const* table : selected_tables())
        if (!table->rows.empty())
            tables.push_back(*table);
    return tables;
}

std::vector<live::imports::ImportTable> ExportImport::import_tables() const {
    std::vector<live::imports::ImportTable> tables;
    for (auto const& table : import_previews())
        tables.push_back(live::imports::table_of(table));
    return tables;
}

// Made from the tables as selected now, so it has to be asked for again after `left_out` changes.
// `request_id` is not part of it.
live::imports::ImportKey ExportImport::import_key() const {
    return live::imports::ImportKey::of(space, folder, file_name, import_tables());
}

}
