/*
 * Turns one picked file into rows or export tables, or into a sentence that refuses it. parse_path
 * reads the bytes under the size limit and passes them to parse_bytes, which decodes them and
 * chooses JSON or CSV. parse_json first scans the text for counts and depth, and builds values
 * once those are within the limits; a list at the top becomes rows, an object with "tables" an
 * export. CSV and JSON rows end in the same Rows type, with cells in file order for CSV and sorted
 * position and value pairs for JSON.
 */
#include "data/import/parse.h"

#include "core/ascii.h"
#include "core/descriptor.h"
#include "core/json/read.h"
#include "core/utf8.h"
#include "core/white_space.h"
#include "data/exports/size_in_words.h"
#include "data/import/csv.h"
#include "data/import/curly_quotes.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorv_data::import::parse {

namespace {

using zorv_core::Result;
using zorv_core::json::Value;

tl::unexpected<std::string> refused(std::string sentence) { return tl::make_unexpected(std::move(sentence)); }

std::string cannot_open(std::string_view name) {
    return in_curly_quotes(name) + " couldn't be opened. Check that the file is still there and try again.";
}
std::string empty_file(std::string_view name) { return in_curly_quotes(name) + " is empty, so there is nothing to import."; }
std::string neither(std::string_view name) {
    return in_curly_quotes(name) +
           " isn't a list of rows or a tallowin export file. Choose a JSON array of objects, a tallowin JSON "
           "export, or a CSV file.";
}

// Checks the JSON text and counts the entries of a list at its top, without building any
// value: a list of 25 MiB is refused by its length before a row is made.
struct TopCount : nlohmann::json_sax<nlohmann::json> {
    // Number of containers open at the moment: 0 before the top value, 1 directly inside it, 2
    // inside a row of a top-level list.
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool list = false;
    std::size_t entries = 0;
    std::size_t keys = 0;       // of the list entry being read
    std::size_t widest = 0;     // 1-based entry with more than `most_row_keys` keys, 0 for none
    std::size_t widest_keys = 0;

    void value() {
        // The start handlers call this before going deeper, so a nested container counts once, as
        // an entry of the list that holds it: [[1, 2], {}] has 2 entries.
        if (depth == 1 && list) ++entries;
    }
    bool null() override { return value(), true; }
    bool boolean(bool) override { return value(), true; }
    bool number_integer(number_integer_t) override { return value(), true; }
    bool number_unsigned(number_unsigned_t) override { return value(), true; }
    bool number_float(number_float_t, string_t const&) override { return value(), true; }
    bool string(string_t&) override { return value(), true; }
    bool binary(binary_t&) override { return value(), true; }
    void deeper() { deepest = std::max(deepest, ++depth); }
    bool start_object(std::size_t) override {
        value();
        deeper();
        // Depth 2 is an object directly inside the top container, so a new row starts its count
        // afresh, while objects nested deeper in a row leave the count alone.
        if (depth == 2) keys = 0;
        return true;
    }
    bool key(string_t&) override {
        // Keys of nested objects don't count, but a repeated key counts each time. The row's own
        // start has already raised entries, so entries is the row's number from 1 when key 1,001
        // stops the scan.
        if (depth != 2 || !list || ++keys <= most_row_keys) return true;
        widest = entries;
        widest_keys = keys;
        return false;  // the rest of the file can't change the answer
    }
    bool end_object() override { return --depth, true; }
    bool start_array(std::size_t) override {
        // Set before value() runs; the top list itself still isn't counted, because depth is 0 at
        // that point.
        if (depth == 0) list = true;
        value();
        deeper();
        return true;
    }
    bool end_array() override { return --depth, true; }
    bool parse_error(std::size_t, std::string const&, nlohmann::detail::exception const&) override { return false; }
};

std::optional<std::string> text_of(Value const& value) {
    if (auto const* s = value.string()) return *s;
    return std::nullopt;
}

// An optional text member: absent or null is nothing; another kind fails the read.
bool optional_text(zorv_core::json::Object const& object, std::string_view key, std::optional<std::string>& out) {
    auto const* value = object.find(key);
    if (!value || value->is_null()) return true;
    out = text_of(*value);
    return out.has_value();
}

// Strict about shape: app, table and rows must be present, and columns and money_columns may be
// absent but not of another kind, null included. A single row that isn't an object rejects the
// table, and export_of then rejects the whole file rather than import part of it.
std::optional<ExportTableSource> export_table(Value const& value) {
    auto const* object = value.object();
    if (!object) return std::nullopt;
    ExportTableSource table;
    auto const* app = object->find("app");
    auto const* name = object->find("table");
    auto const* rows = object->find("rows");
    if (!app || !app->string() || !name || !name->string() || !rows || !rows->array()) return std::nullopt;
    table.app = *app->string();
    table.table = *name->string();
    if (auto const* columns = object->find("columns")) {
        if (!columns->array()) return std::nullopt;
        for (auto const& column : *columns->array()) {
            if (!column.string()) return std::nullopt;
            table.columns.push_back(*column.string());
        }
    }
    for (auto const& row : *rows->array()) {
        if (!row.object()) return std::nullopt;
        table.rows.push_back(*row.object());
    }
    if (auto const* money = object->find("money_columns")) {
        if (!money->object()) return std::nullopt;
        for (auto const& member : money->object()->members) {
            if (!member.value.string()) return std::nullopt;
            table.money_columns[member.key] = *member.value.string();
        }
    }
    return table;
}

std::optional<Export> export_of(zorv_core::json::Object const& object) {
    Export file;
    if (!optional_text(object, "space", file.space) || !optional_text(object, "exported_at", file.exported_at))
        return std::nullopt;
    auto const* tables = object.find("tables");
    if (!tables || !tables->array()) return std::nullopt;
    for (auto const& entry : *tables->array()) {
        auto table = export_table(entry);
        if (!table) return std::nullopt;
        file.tables.push_back(std::move(*table));
    }
    return file;
}

// Columns are numbered by first sight across all rows. [{"a":1,"b":2},{"c":4,"b":3}] gives columns
// a, b, c, and the second row ends as the pairs (1, 3) and (2, 4) once sorted. A key that a row
// lacks simply has no pair.
Result<ParsedFile, std::string> rows_of_list(std::string_view name, zorv_core::json::Array list,
                                              decode::TextEncoding encoding) {
    Rows rows;
    rows.json = true;
    rows.encoding = encoding;
    std::map<std::string, std::size_t, std::less<>> positions;
    // By column position: the last row that gave the column a value and where in that row's pairs.
    std::vector<std::pair<std::size_t, std::size_t>> given;
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto* object = std::get_if<zorv_core::json::Object>(&list[i].data);
        if (!object) {
            return refused("Row " + std::to_string(i + 1) + " of " + in_curly_quotes(name) +
                           " isn't an object. Each row in a JSON file needs column names and values.");
        }
        Sparse pairs;
        for (auto& member : object->members) {
            auto [at, made] = positions.try_emplace(member.key, rows.columns.size());
            if (made) {
                rows.columns.push_back(member.key);
                // Row 0 means that no row has given the column a value yet, since rows are
                // recorded here as i + 1.
                given.emplace_back(0, 0);
            }
            // A key given twice in one object keeps its last value, in the place of its first.
            auto& last = given[at->second];
            // For {"a":1,"b":2,"a":3} the second "a" finds this row's number and index 0, so the
            // pairs become (0, 3) and (1, 2). Remembering the index avoids searching the pairs for
            // each key.
            if (last.first == i + 1) {
                pairs[last.second].second = std::move(member.value);
                continue;
            }
            last = {i + 1, pairs.size()};
            pairs.emplace_back(at->second, std::move(member.value));
        }
        rows.rows.push_back(SourceRow::sparse(std::move(pairs), i + 1));
    }
    // Reached by a list whose objects are all empty, such as [{}, {}], which passed the earlier
    // check for entries.
    if (rows.columns.empty()) return refused(in_curly_quotes(name) + " has no columns in its rows, so there is nothing to import.");
    return ParsedFile{std::move(rows)};
}

Result<ParsedFile, std::string> csv_rows(std::string_view name, decode::Decoded decoded) {
    auto table = csv::parse_csv(decoded.text, most_rows);
    if (!table) {
        if (auto const* problem = std::get_if<csv::Problem>(&table.error())) return refused(problem->sentence);
        // The total isn't known here, so the sentence says "more than 10,000" instead of giving a
        // count.
        return refused(too_many_rows(name, std::nullopt));
    }
    Rows rows;
    rows.columns = std::move(table->headers);
    rows.encoding = decoded.encoding;
    rows.rows.reserve(table->rows.size());
    for (auto& record : table->rows) {
        SourceRow row;
        row.line = record.line;
        // The extra cells stay in the row and are only flagged: 5 cells under 3 names give
        // Wider{5, 3}. A row with fewer cells than names is neither flagged nor padded, so readers
        // must check the cell count before using a column position.
        if (record.fields.size() > rows.columns.size()) row.wider = Wider{record.fields.size(), rows.columns.size()};
        Cells cells;
        cells.reserve(record.fields.size());
        for (auto& field : record.fields) cells.emplace_back(CellText{std::move(field)});
        row.values = std::move(cells);
        rows.rows.push_back(std::move(row));
    }
    return ParsedFile{std::move(rows)};
}

// "Data.CSV" gives "csv". A name without a dot gives nothing, and one ending in a dot gives an
// empty text, which matches no known extension.
std::optional<std::string> extension_of(std::string_view name) {
    auto const dot = name.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    return zorv_core::ascii::lowered(name.substr(dot + 1));
}

}

SourceRow SourceRow::sparse(Sparse pairs, std::size_t line) {
    // The order by position is what readers of the sparse form may rely on; JSON objects can name
    // their keys in any order.
    std::stable_sort(pairs.begin(), pairs.end(), [](auto const& a, auto const& b) { return a.first < b.first; });
    SourceRow row;
    row.values = std::move(pairs);
    row.line = line;
    return row;
}

std::string grouped_count(std::uint64_t count) {
    auto const digits = std::to_string(count);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: in 10000 that is at index
        // 2, with 3 left, giving 10,000. The i > 0 test keeps 999 from starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

std::string too_many_rows(std::string_view name, std::optional<std::uint64_t> count) {
    auto const limit = grouped_count(most_rows);
    auto const counted = count ? "has " + grouped_count(*count) : "has more than " + limit;
    return in_curly_quotes(name) + " " + counted + " rows; tallowin imports up to " + limit +
           " rows at a time. Split it into smaller files and import them one by one.";
}

std::string file_too_large(std::string_view name, std::uint64_t bytes) {
    return in_curly_quotes(name) + " is " + exports::size_in_words(bytes) + "; tallowin imports CSV and JSON files up to 25.0 MB.";
}

Result<ParsedFile, std::string> parse_json(std::string_view name, std::string_view text, decode::TextEncoding encoding) {
    auto const invalid = in_curly_quotes(name) + " isn't valid JSON. Check the file or export it again before importing.";
    TopCount count;
    if (!nlohmann::json::sax_parse(text, &count)) {
        // The scan fails both for broken JSON and when TopCount stops it at a row with too many
        // keys; a nonzero widest tells the second from the first.
        if (count.widest == 0) return refused(invalid);
        return refused("Row " + std::to_string(count.widest) + " of " + in_curly_quotes(name) + " has more than " +
                       grouped_count(most_row_keys) +
                       " keys, far more than the 98 columns a table holds. Keep the columns you need and import "
                       "the file again.");
    }
    // Comes before json::parse, whose every failure is worded as invalid JSON, so that too deep a
    // nesting gets a sentence of its own.
    if (count.deepest > zorv_core::json::max_depth)
        return refused(in_curly_quotes(name) + " is nested too deeply: tallowin reads JSON up to " +
                       std::to_string(zorv_core::json::max_depth) + " levels deep.");
    if (count.list) {
        if (count.entries == 0) return refused(in_curly_quotes(name) + " has no rows, so there is nothing to import.");
        if (count.entries > most_rows) return refused(too_many_rows(name, count.entries));
    }
    auto value = zorv_core::json::parse(text);
    if (!value) return refused(invalid);
    if (auto* list = std::get_if<zorv_core::json::Array>(&value->data))
        return rows_of_list(name, std::move(*list), encoding);
    auto const* object = value->object();
    if (!object || !object->find("tables")) return refused(neither(name));
    auto file = export_of(*object);
    if (!file) return refused(neither(name));
    // The row limit covers all tables together: two tables of 6,000 rows are refused. An export
    // with no rows at all passes, unlike an empty list.
    std::uint64_t rows = 0;
    for (auto const& table : file->tables) rows += table.rows.size();
    if (rows > most_rows) return refused(too_many_rows(name, rows));
    return ParsedFile{std::move(*file)};
}

Result<ParsedFile, std::string> parse_bytes(std::string_view name, std::string_view bytes) {
    // Checked here as well as in parse_path, because this function can be called directly with
    // bytes.
    if (bytes.size() > most_bytes) return refused(file_too_large(name, bytes.size()));
    if (bytes.empty()) return refused(empty_file(name));
    auto decoded = decode::decode_text(bytes);
    if (!decoded) return refused(std::move(decoded).error());
    auto const trimmed = zorv_core::white_space::trimmed(decoded->text);
    if (trimmed.empty()) return refused(empty_file(name));
    auto const extension = extension_of(name);
    // The first character is a guess that a known extension overrides. A .csv file starting with
    // "[" is still read as CSV, and a .json file starting with a letter goes to the JSON reader;
    // any other extension leaves the guess standing.
    bool json = trimmed.front() == '{' || trimmed.front() == '[';
    if (extension == "csv" || extension == "tsv") json = false;
    if (extension == "json") json = true;
    if (json) return parse_json(name, trimmed, decoded->encoding);
    // CSV gets the whole decoded text, not the trimmed one, so white space at either end reaches
    // the CSV reader.
    return csv_rows(name, std::move(*decoded));
}

Result<ParsedFile, std::string> parse_path(std::string const& path) {
    auto const last = std::filesystem::path(path).filename().string();
    // A path ending in "/" has no last part, so the whole path serves as the name in the
    // sentences.
    auto const name = zorv_core::utf8::repaired(last.empty() ? path : last);
    zorv_core::Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) return refused(cannot_open(name));
    struct stat facts {};
    // An early refusal that saves reading a large regular file. For a pipe, or when fstat fails,
    // the read loop below keeps the limit by itself.
    if (::fstat(file.get(), &facts) == 0 && S_ISREG(facts.st_mode) &&
        static_cast<std::uint64_t>(facts.st_size) > most_bytes) {
        return refused(file_too_large(name, static_cast<std::uint64_t>(facts.st_size)));
    }
    std::string bytes;
    char buffer[1 << 16];
    while (bytes.size() <= most_bytes) {
        // Asks for at most one byte past the limit, which is enough to tell a file that is too
        // large from one of exactly 26,214,400 bytes, and keeps memory bounded if the file grows
        // while being read.
        auto const want = std::min<std::size_t>(sizeof buffer, most_bytes + 1 - bytes.size());
        auto const got = ::read(file.get(), buffer, want);
        if (got < 0) {
            // An interrupted read is tried again with the bytes so far kept. Any other error
            // refuses the file; a directory, which opens without trouble, ends here too.
            if (errno == EINTR) continue;
            return refused(cannot_open(name));
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    if (bytes.size() > most_bytes) return refused(file_too_large(name, bytes.size()));
    return parse_bytes(name, bytes);
}

}
