/*
 * Builds the TypeScript declarations of the tables an app can reach, as lines that are joined into
 * one text at the end. readable_tables turns catalog tables into schema tables, the form in which
 * declaration_file takes the tables of other apps beside the app's own schema. Each table goes
 * through table_lines, which gets its column types from value_type and their doc comments from
 * doc_of. Own tables get a row and an insert shape, the others a row and a fixed line in place of
 * the insert.
 */
#include "check/typings.h"

#include "check/typings_messages.h"
#include "check/wording.h"

#include "core/ascii.h"

#include <algorithm>

namespace zorv_check::typings {

namespace m = typings_messages;
using zorv_data::catalog::KindType;
using zorv_data::schema::SchemaColumn;
using zorv_data::schema::SchemaTable;

namespace {

std::string_view minor_unit(std::string_view currency) {
    if (currency == "JPY") return "yen";
    if (currency == "KRW") return "won";
    for (auto c : {"USD", "EUR", "AUD", "CAD", "NZD", "HKD", "SGD"})
        if (currency == c) return "cents";
    if (currency == "GBP") return "pence";
    if (currency == "CNY") return "fen";
    if (currency == "INR") return "paise";
    return {};
}

std::optional<std::string> doc_of(SchemaColumn const& column) {
    switch (column.kind.type) {
        case KindType::Date: return std::string(m::date_doc);
        case KindType::Datetime: return std::string(m::datetime_doc);
        case KindType::File: return std::string(m::file_doc);
        case KindType::Color: return std::string(m::color_doc);
        case KindType::Money: {
            auto unit = minor_unit(column.kind.currency);
            // The space and parentheses belong to the unit, so the text reads well without one:
            // USD gives "USD in minor units (cents);", and CHF, which minor_unit doesn't list,
            // gives "CHF in minor units;".
            std::string shown = unit.empty() ? std::string() : " (" + std::string(unit) + ")";
            return wording::filled(m::money_doc, {{"currency", column.kind.currency}, {"unit", shown}, {"column", column.name}});
        }
        default: return std::nullopt;
    }
}

}

// Dates become plain strings and money a plain number; the format and the currency are told only
// by doc_of's comment. The switch has no default, so a new kind needs a case here or its type
// stays empty.
std::string value_type(zorv_data::catalog::ColumnKind const& kind, bool optional) {
    std::string type;
    switch (kind.type) {
        case KindType::Text: case KindType::Date: case KindType::Datetime: type = "string"; break;
        case KindType::Integer: case KindType::Real: case KindType::Money: type = "number"; break;
        case KindType::Boolean: type = "boolean"; break;
        case KindType::Json: type = "import(\"zorv\").Json"; break;
        case KindType::File: type = "import(\"zorv\").FileRef"; break;
        case KindType::Color: type = "import(\"zorv\").HexColor"; break;
    }
    return optional ? type + " | null" : type;
}

void table_lines(std::vector<std::string>& lines, SchemaTable const& table, bool own) {
    if (!own)
        lines.emplace_back(m::used_table);
    lines.push_back("    " + table.name + ": {");
    lines.emplace_back("      row: {");
    // id and addedBy are written here, not taken from the columns, so the insert shape, built from
    // the columns alone, doesn't gain them.
    lines.emplace_back("        id: number;");
    lines.emplace_back(m::added_by_doc);
    lines.emplace_back("        addedBy: string;");
    for (auto const& column : table.columns) {
        if (auto doc = doc_of(column))
            lines.push_back("        /** " + *doc + " */");
        lines.push_back("        " + column.name + ": " + value_type(column.kind, column.optional) + ";");
    }
    lines.emplace_back("      };");
    if (own) {
        lines.emplace_back("      insert: {");
        for (auto const& column : table.columns) {
            // A default lets a column be left out but doesn't let it be null: a required integer
            // count with a default becomes "count?: number", an optional text note "note?: string
            // | null".
            bool may_leave_out = column.optional || column.default_value.has_value();
            lines.push_back("        " + column.name + (may_leave_out ? "?" : "") + ": " + value_type(column.kind, column.optional) + ";");
        }
        lines.emplace_back("      };");
    } else {
        lines.emplace_back(m::not_written);
    }
    lines.emplace_back("    };");
}

std::string declaration_file(zorv_data::schema::Schema const& own, std::vector<SchemaTable> const& readable) {
    std::vector<SchemaTable const*> used;
    // An own table hides a readable one whose name differs at most in ASCII case, so own "Notes"
    // drops a used "notes". The pointers kept in used point into readable, which must stay
    // unchanged while they are in use.
    for (auto const& table : readable)
        if (std::none_of(own.tables.begin(), own.tables.end(),
                         [&](auto const& o) { return zorv_core::ascii::equal_ignoring_case(o.name, table.name); }))
            used.push_back(&table);
    // The export makes the file a module, so the declare module block adds to the types of "zorv"
    // instead of standing in for them.
    std::vector<std::string> lines = {std::string(m::header), "export {};", "", "declare module \"zorv\" {"};
    if (own.tables.empty() && used.empty()) {
        lines.emplace_back("  interface Tables {}");
    } else {
        lines.emplace_back("  interface Tables {");
        for (auto const& table : own.tables)
            table_lines(lines, table, true);
        for (auto const* table : used)
            table_lines(lines, *table, false);
        lines.emplace_back("  }");
    }
    lines.emplace_back("}");
    std::string text;
    for (auto const& line : lines)
        text += line + "\n";
    return text;
}

std::vector<SchemaTable> readable_tables(std::span<std::string const> apps,
                                         std::span<zorv_data::catalog::CatalogTable const> tables) {
    std::vector<SchemaTable> out;
    for (auto const& table : tables) {
        // The order follows tables, not apps, and an app id listed twice doesn't add its tables
        // twice.
        if (table.hidden || std::find(apps.begin(), apps.end(), table.app) == apps.end())
            continue;
        SchemaTable t;
        t.name = table.name;
        t.access = table.access;
        for (auto const& column : table.columns)
            if (!column.hidden)
                t.columns.push_back(SchemaColumn{column.name, column.kind, column.optional, column.default_value, column.searchable, std::nullopt});
        out.push_back(std::move(t));
    }
    return out;
}

}
