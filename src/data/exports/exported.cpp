/*
 * Gives an export its outward forms: CSV text, JSON records and file paths. as_csv walks the
 * columns and sends each cell to file_cell, money_csv_cell or csv::value according to the table's
 * file and money columns. free_path names the files and depends on the caller keeping one set of
 * taken paths for the whole export. The JSON functions delegate to the record forms, with worded
 * turning a read error into plain text.
 */
#include "data/exports/exported.h"

#include "core/files_json.h"
#include "core/format/number.h"
#include "core/json/record.h"
#include "core/white_space.h"
#include "data/csv.h"
#include "data/exports/exported_records.h"
#include "data/exports/size_in_words.h"
#include "data/import/lowered.h"

#include <algorithm>

namespace zorv_data::exports {

namespace json = zorv_core::json;

namespace {

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// The code point at `at` in UTF-8 text and its length; a stray byte counts as itself.
std::pair<char32_t, std::size_t> code_point(std::string_view text, std::size_t at) {
    auto const lead = static_cast<unsigned char>(text[at]);
    // Controls U+0080 to U+009F are encoded as 0xC2 and a second byte equal to the code point, so
    // only this lead needs decoding: C2 85 is U+0085. Other bytes from 0x80 up come back as U+FFFD
    // with length 1, and free_path copies them one by one unchanged.
    if (lead == 0xC2 && at + 1 < text.size()) return {static_cast<char32_t>(static_cast<unsigned char>(text[at + 1])), 2};
    return {lead < 0x80 ? static_cast<char32_t>(lead) : char32_t{0xFFFD}, 1};
}

template<class T>
zorv_core::Result<T, std::string> worded(json::Read<T> read) {
    if (!read) return tl::make_unexpected(read.error().to_string());
    return std::move(*read);
}

}

std::uint64_t Exported::rows() const {
    std::uint64_t rows = 0;
    for (auto const& table : tables) rows += table.rows.size();
    return rows;
}

std::vector<audit::Counted> Exported::counted() const {
    std::vector<audit::Counted> counted;
    for (auto const& table : tables) counted.push_back({table.app + "/" + table.table, table.rows.size()});
    return counted;
}

std::string money_csv_cell(json::Value const& value, std::string_view currency) {
    std::uint64_t magnitude = 0;
    bool negative = false;
    if (auto const* whole = std::get_if<std::uint64_t>(&value.data)) {
        magnitude = *whole;
    } else if (auto const* signed_whole = std::get_if<std::int64_t>(&value.data)) {
        negative = *signed_whole < 0;
        // Negating in unsigned arithmetic also works for the smallest int64, whose magnitude does
        // not fit in int64.
        magnitude = negative ? 0 - static_cast<std::uint64_t>(*signed_whole) : static_cast<std::uint64_t>(*signed_whole);
    } else {
        return csv::value(value);
    }
    auto const digits = zorv_core::format::money_fraction_digits(currency);
    std::string out = negative ? "-" : "";
    if (digits <= 0) return out + std::to_string(magnitude);
    std::uint64_t scale = 1;
    for (int d = 0; d < digits; ++d) scale *= 10;
    auto fraction = std::to_string(magnitude % scale);
    // Pads to the currency's digits: 5 in a two-digit currency gives "5", then "05", so the amount
    // is 0.05. The remainder is below scale, so fraction is never longer than digits and the
    // subtraction cannot wrap.
    fraction.insert(0, static_cast<std::size_t>(digits) - fraction.size(), '0');
    return out + std::to_string(magnitude / scale) + "." + fraction;
}

// A path or file description is returned as raw text, while a value that is no file comes back
// from csv::value already quoted; as_csv has to tell the two apart.
std::string file_cell(json::Value const& value) {
    if (auto const* object = value.object())
        if (auto const* path = object->find("path"); path && path->string()) return *path->string();
    auto file = zorv_core::files::read_file_ref_or_list(value);
    if (!file) return csv::value(value);
    return file->name + " (" + file->type + ", " + size_in_words(file->size) + ")";
}

std::string free_path(std::string_view name, std::set<std::string>& taken) {
    std::string made;
    for (std::size_t at = 0; at < name.size();) {
        auto const [c, length] = code_point(name, at);
        if (c == '/' || c == ':' || c == '\\' || is_control(c)) made += '-';
        else made.append(name.substr(at, length));
        at += length;
    }
    std::string_view trimmed = zorv_core::white_space::trimmed(made);
    while (!trimmed.empty() && trimmed.front() == '.') trimmed.remove_prefix(1);
    // Trimmed again because dropping the dots can expose white space: ". a.txt" becomes "a.txt". A
    // name with nothing left, such as "...", becomes "file".
    trimmed = zorv_core::white_space::trimmed(trimmed);
    std::string const whole = trimmed.empty() ? std::string("file") : std::string(trimmed);
    // Only the last dot splits, so the number lands before the final extension: a second a.tar.gz
    // becomes "a.tar 2.gz".
    auto const dot = whole.rfind('.');
    bool const split = dot != std::string::npos && dot > 0;
    auto const stem = split ? whole.substr(0, dot) : whole;
    auto const extension = split ? whole.substr(dot + 1) : std::string();
    for (std::uint64_t n = 1;; ++n) {
        auto candidate = "files/" + (n == 1 ? stem : stem + " " + std::to_string(n)) + (split ? "." + extension : "");
        if (taken.insert(import::lowered(candidate)).second) return candidate;
    }
}

std::string ExportedTable::as_csv() const {
    std::string out = csv::line(columns);
    for (auto const& row : rows) {
        std::string line;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            // The comma is written before the lookup, so a row without this column leaves an empty
            // cell and later ones stay aligned.
            if (c) line += ',';
            auto const& name = columns[c];
            auto const* value = row.find(name);
            if (!value) continue;
            bool const is_file = std::find(file_columns.begin(), file_columns.end(), name) != file_columns.end();
            auto const money = money_columns.find(name);
            if (is_file) {
                auto const* object = value->object();
                auto const* path = object ? object->find("path") : nullptr;
                // Repeats the tests of file_cell: its raw text still needs field(), but what
                // csv::value returns would be quoted twice by it.
                bool const reference = (path && path->string()) || zorv_core::files::read_file_ref_or_list(*value).has_value();
                line += reference ? csv::field(file_cell(*value)) : csv::value(*value);
            } else if (money != money_columns.end()) {
                line += money_csv_cell(*value, money->second);
            } else {
                line += csv::value(*value);
            }
        }
        out += line + "\r\n";
    }
    return out;
}

json::Value to_json(ExportedTable const& table) { return json::write_record(table); }
json::Value to_json(ExportedFile const& file) { return json::write_record(file); }
json::Value to_json(Exported const& exported) { return json::write_record(exported); }
json::Value to_json(FilesHeld const& held) { return json::write_record(held); }

zorv_core::Result<Exported, std::string> read_exported(json::Value const& value) {
    return worded(json::read_record<Exported>(value));
}
zorv_core::Result<ExportedTable, std::string> read_exported_table(json::Value const& value) {
    return worded(json::read_record<ExportedTable>(value));
}
zorv_core::Result<FilesHeld, std::string> read_files_held(json::Value const& value) {
    return worded(json::read_record<FilesHeld>(value));
}

}
