#include "data/exports/exported.h"

#include "core/ascii.h"
#include "core/files_json.h"
#include "core/format/number.h"
#include "core/json/read.h"
#include "core/white_space.h"
#include "data/csv.h"
#include "data/exports/size_in_words.h"

#include <algorithm>

namespace zorv_data::exports {

namespace json = zorv_core::json;

namespace {

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// The code point at `at` in UTF-8 text and its length; a stray byte counts as itself.
std::pair<char32_t, std::size_t> code_point(std::string_view text, std::size_t at) {
    auto const lead = static_cast<unsigned char>(text[at]);
    if (lead == 0xC2 && at + 1 < text.size()) return {static_cast<char32_t>(static_cast<unsigned char>(text[at + 1])), 2};
    return {lead < 0x80 ? static_cast<char32_t>(lead) : char32_t{0xFFFD}, 1};
}

json::Read<ExportedFile> read_file(json::Value const& value) {
    auto fields = ZORV_TRY(json::Fields::of(value, "struct ExportedFile"));
    ExportedFile file;
    file.hash = ZORV_TRY(fields.required("hash", json::read_string));
    file.path = ZORV_TRY(fields.required("path", json::read_string));
    file.size = ZORV_TRY(fields.required("size", json::read_u64));
    return file;
}

json::Read<json::Object> read_row(json::Value const& value) {
    if (auto const* object = value.object()) return *object;
    return tl::make_unexpected(json::invalid_type(value, "a map"));
}

json::Read<std::map<std::string, std::string>> read_money(json::Value const& value) {
    auto const* object = value.object();
    if (!object) return tl::make_unexpected(json::invalid_type(value, "a map"));
    std::map<std::string, std::string> out;
    for (auto const& member : object->members) {
        auto [at, added] = out.emplace(member.key, ZORV_TRY(json::read_string(member.value)));
        if (!added) return tl::make_unexpected(json::custom(member.value, json::message::duplicate_field(member.key)));
    }
    return out;
}

json::Read<ExportedTable> read_table(json::Value const& value) {
    auto fields = ZORV_TRY(json::Fields::of(value, "struct ExportedTable"));
    ExportedTable table;
    table.app = ZORV_TRY(fields.required("app", json::read_string));
    table.table = ZORV_TRY(fields.required("table", json::read_string));
    table.columns = ZORV_TRY(fields.required("columns", json::read_strings));
    table.rows = ZORV_TRY(fields.required("rows", [](json::Value const& rows) { return json::read_array(rows, read_row); }));
    table.file_columns = ZORV_TRY(fields.or_default("file_columns", json::read_strings, std::vector<std::string>{}));
    table.money_columns = ZORV_TRY(fields.or_default("money_columns", read_money, std::map<std::string, std::string>{}));
    return table;
}

json::Read<Exported> read_whole(json::Value const& value) {
    auto fields = ZORV_TRY(json::Fields::of(value, "struct Exported"));
    Exported exported;
    exported.tables = ZORV_TRY(fields.required("tables", [](json::Value const& v) { return json::read_array(v, read_table); }));
    exported.files = ZORV_TRY(fields.or_default(
        "files", [](json::Value const& v) { return json::read_array(v, read_file); }, std::vector<ExportedFile>{}));
    return exported;
}

json::Read<FilesHeld> read_held(json::Value const& value) {
    auto fields = ZORV_TRY(json::Fields::of(value, "struct FilesHeld"));
    FilesHeld held;
    held.files = ZORV_TRY(fields.required("files", json::read_u64));
    held.bytes = ZORV_TRY(fields.required("bytes", json::read_u64));
    return held;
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
    fraction.insert(0, static_cast<std::size_t>(digits) - fraction.size(), '0');
    return out + std::to_string(magnitude / scale) + "." + fraction;
}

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
    trimmed = zorv_core::white_space::trimmed(trimmed);
    std::string const whole = trimmed.empty() ? std::string("file") : std::string(trimmed);
    auto const dot = whole.rfind('.');
    bool const split = dot != std::string::npos && dot > 0;
    auto const stem = split ? whole.substr(0, dot) : whole;
    auto const extension = split ? whole.substr(dot + 1) : std::string();
    for (std::uint64_t n = 1;; ++n) {
        auto candidate = "files/" + (n == 1 ? stem : stem + " " + std::to_string(n)) + (split ? "." + extension : "");
        if (taken.insert(zorv_core::ascii::lowered(candidate)).second) return candidate;
    }
}

std::string ExportedTable::as_csv() const {
    std::string out = csv::line(columns);
    for (auto const& row : rows) {
        std::string line;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (c) line += ',';
            auto const& name = columns[c];
            auto const* value = row.find(name);
            if (!value) continue;
            bool const is_file = std::find(file_columns.begin(), file_columns.end(), name) != file_columns.end();
            auto const money = money_columns.find(name);
            if (is_file) {
                auto const* object = value->object();
                auto const* path = object ? object->find("path") : nullptr;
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

json::Value to_json(ExportedTable const& table) {
    json::Object o;
    o.add("app", table.app).add("table", table.table).add("columns", json::strings(table.columns));
    json::Array rows;
    rows.reserve(table.rows.size());
    for (auto const& row : table.rows) rows.emplace_back(row);
    o.add("rows", std::move(rows));
    if (!table.file_columns.empty()) o.add("file_columns", json::strings(table.file_columns));
    if (!table.money_columns.empty()) {
        json::Object money;
        for (auto const& [column, currency] : table.money_columns) money.add(column, currency);
        o.add("money_columns", std::move(money));
    }
    return o;
}

json::Value to_json(ExportedFile const& file) {
    return json::Object{}.add("hash", file.hash).add("path", file.path).add("size", file.size);
}

json::Value to_json(Exported const& exported) {
    json::Array tables, files;
    for (auto const& table : exported.tables) tables.push_back(to_json(table));
    for (auto const& file : exported.files) files.push_back(to_json(file));
    return json::Object{}.add("tables", std::move(tables)).add("files", std::move(files));
}

json::Value to_json(FilesHeld const& held) { return json::Object{}.add("files", held.files).add("bytes", held.bytes); }

zorv_core::Result<Exported, std::string> read_exported(json::Value const& value) { return worded(read_whole(value)); }
zorv_core::Result<ExportedTable, std::string> read_exported_table(json::Value const& value) {
    return worded(read_table(value));
}
zorv_core::Result<FilesHeld, std::string> read_files_held(json::Value const& value) { return worded(read_held(value)); }

}
