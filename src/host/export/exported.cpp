#include "host/export/exported.h"

#include "core/json/read.h"
#include "data/csv.h"

namespace zorv_host::exports {

namespace json = zorv_core::json;

namespace {

std::string cell_text(json::Value const& cell) {
    if (cell.is_null())
        return {};
    if (auto const* text = cell.string())
        return *text;
    if (auto const* object = cell.object()) {
        if (auto const* path = object->find("path"); path && path->string())
            return *path->string();  // a file: where it lies beside the table
    }
    return json::compact(cell);
}

json::Read<ExportedFile> read_file(json::Value const& value) {
    static constexpr std::string_view order[] = {"hash", "path", "size"};
    auto fields = ZORV_TRY(json::Fields::of_object_or_array(value, "struct ExportedFile", order));
    ExportedFile file;
    file.hash = ZORV_TRY(fields.required("hash", json::read_string));
    file.path = ZORV_TRY(fields.required("path", json::read_string));
    file.size = ZORV_TRY(fields.required("size", json::read_u64));
    return file;
}

json::Read<std::map<std::string, std::string>> read_money(json::Value const& value) {
    auto const* object = value.object();
    if (!object)
        return tl::make_unexpected(json::invalid_type(value, "a map"));
    std::map<std::string, std::string> out;
    for (auto const& member : object->members)
        out[member.key] = ZORV_TRY(json::read_string(member.value));
    return out;
}

json::Read<ExportedTable> read_table(json::Value const& value) {
    static constexpr std::string_view order[] = {"app", "table", "columns", "rows", "file_columns", "money_columns"};
    auto fields = ZORV_TRY(json::Fields::of_object_or_array(value, "struct ExportedTable", order));
    ExportedTable table;
    table.app = ZORV_TRY(fields.required("app", json::read_string));
    table.table = ZORV_TRY(fields.required("table", json::read_string));
    table.columns = ZORV_TRY(fields.required("columns", json::read_strings));
    table.rows = ZORV_TRY(fields.required("rows", [&](json::Value const& rows) {
        return json::read_array(rows, [&](json::Value const& row) -> json::Read<json::Array> {
            auto const* cells = row.array();
            if (!cells)
                return tl::make_unexpected(json::invalid_type(row, "a sequence"));
            if (cells->size() != table.columns.size())
                return tl::make_unexpected(json::custom(row, "a row must have one cell per column"));
            return *cells;
        });
    }));
    table.file_columns = ZORV_TRY(fields.or_default("file_columns", json::read_strings, std::vector<std::string>{}));
    table.money_columns = ZORV_TRY(fields.or_default("money_columns", read_money, std::map<std::string, std::string>{}));
    return table;
}

json::Read<Description> read(json::Value const& value) {
    static constexpr std::string_view order[] = {"space", "exported_at", "tables", "files"};
    auto fields = ZORV_TRY(json::Fields::of_object_or_array(value, "struct Description", order));
    Description description;
    description.space = ZORV_TRY(fields.required("space", json::read_string));
    description.exported_at = ZORV_TRY(fields.required("exported_at", json::read_string));
    description.exported.tables = ZORV_TRY(fields.required("tables", [](json::Value const& tables) {
        return json::read_array(tables, read_table);
    }));
    description.exported.files = ZORV_TRY(fields.or_default(
        "files", [](json::Value const& files) { return json::read_array(files, read_file); }, std::vector<ExportedFile>{}));
    return description;
}

}

std::string ExportedTable::as_csv() const {
    std::string out = zorv_data::csv::line(columns);
    std::vector<std::string> fields;
    for (auto const& row : rows) {
        fields.clear();
        for (auto const& cell : row)
            fields.push_back(cell_text(cell));
        out += zorv_data::csv::line(fields);
    }
    return out;
}

json::Value to_json(Description const& description) {
    json::Array tables;
    for (auto const& table : description.exported.tables) {
        json::Object o;
        o.add("app", table.app).add("table", table.table).add("columns", json::strings(table.columns));
        json::Array rows;
        for (auto const& row : table.rows)
            rows.emplace_back(row);
        o.add("rows", std::move(rows));
        if (!table.file_columns.empty())
            o.add("file_columns", json::strings(table.file_columns));
        if (!table.money_columns.empty()) {
            json::Object money;
            for (auto const& [column, currency] : table.money_columns)
                money.add(column, currency);
            o.add("money_columns", std::move(money));
        }
        tables.emplace_back(std::move(o));
    }
    json::Object out;
    out.add("space", description.space).add("exported_at", description.exported_at).add("tables", std::move(tables));
    if (!description.exported.files.empty()) {
        json::Array files;
        for (auto const& file : description.exported.files)
            files.emplace_back(json::Object().add("hash", file.hash).add("path", file.path).add("size", file.size));
        out.add("files", std::move(files));
    }
    return out;
}

zorv_core::Result<Description> read_description(std::string_view text) { return json::read_text(text, read); }

}
