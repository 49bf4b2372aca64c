/*
 * Decides how old cells become cells of another kind, and whether they can. converted() is the way
 * in for a kind change: it takes an expression and perhaps a test from conversion(), has misfits()
 * look for stored cells that fail the test, and returns either a refusal with examples or the
 * finished expression. The table is only read here; the caller runs the expression while the old
 * column still exists.
 */
#include "data/sqlite/tables/conversions.h"

#include "data/sqlite/tables.h"
#include "data/sqlite/tables/sql_text.h"
#include "data/values.h"

namespace zorv_data::sqlite::tables {

using catalog::ColumnKind;
using catalog::KindType;

namespace {

bool one_of(KindType type, std::initializer_list<KindType> types) {
    for (auto t : types) {
        if (t == type)
            return true;
    }
    return false;
}

// Digits with an optional leading minus, whose value fits a signed 64-bit integer. SQLite's
// CAST saturates a bigger number to the largest integer, which would change it silently.
constexpr std::string_view whole_number_test =
    "(({0} <> '' AND {0} NOT GLOB '*[^0-9]*') OR (substr({0}, 1, 1) = '-' AND substr({0}, 2) <> '' AND "
    "substr({0}, 2) NOT GLOB '*[^0-9]*')) AND (length(ltrim({0}, '-0')) < 19 OR (length(ltrim({0}, '-0')) = 19 "
    "AND ltrim({0}, '-0') <= CASE WHEN substr({0}, 1, 1) = '-' THEN '9223372036854775808' ELSE "
    "'9223372036854775807' END))";

// Wants at least one digit, only digits and dots after the leading minus, and at most one of each
// sign: '-1.5' and '.5' pass, while '1e5', '1.2.3' and '--5' fail. CAST would not complain about
// those but read just a leading part or another notation.
constexpr std::string_view number_test =
    "{0} GLOB '*[0-9]*' AND ltrim({0}, '-') NOT GLOB '*[^0-9.]*' AND length({0}) - length(replace({0}, '.', '')) "
    "<= 1 AND length({0}) - length(ltrim({0}, '-')) <= 1";

std::optional<Conversion> from_text(KindType to, std::string_view q) {
    auto const trimmed = "trim(" + std::string(q) + ")";
    switch (to) {
    case KindType::Integer:
    case KindType::Money:
        // For ' -12 ' the trimmed text is '-12', which passes and casts to -12. Stripping the
        // minus and leading zeros leaves the significant digits, so two 19-digit texts compare in
        // numeric order: 9223372036854775808 passes only with a minus in front.
        return Conversion{filled("CAST({0} AS INTEGER)", trimmed), filled(whole_number_test, trimmed)};
    case KindType::Real:
        return Conversion{filled("CAST({0} AS REAL)", trimmed), filled(number_test, trimmed)};
    case KindType::Boolean:
        // The ELSE 0 is right only because the test runs first; without it a word like 'maybe'
        // would quietly become false.
        return Conversion{filled("CASE WHEN lower({0}) IN ('true', '1', 'yes') THEN 1 ELSE 0 END", trimmed),
                          filled("lower({0}) IN ('true', 'false', '1', '0', 'yes', 'no')", trimmed)};
    case KindType::Date:
    case KindType::Datetime:
    case KindType::Color:
        // The text moves over unchanged, so it must already meet the CHECK that the new column
        // will carry. It is not trimmed: a date with a space around it is a misfit.
        return Conversion{std::string(q), check_expression(to, q)};
    case KindType::Json:
        // Any text becomes a JSON string, even one that looks like JSON: 5 turns into "5" with
        // quotes, not into a number. So no test is needed.
        return Conversion{filled("json_quote({0})", q), std::nullopt};
    default:
        return std::nullopt;
    }
}

std::optional<Conversion> to_text(KindType from, std::string_view q) {
    if (one_of(from, {KindType::Integer, KindType::Real, KindType::Money}))
        return Conversion{filled("CAST({0} AS TEXT)", q), std::nullopt};
    if (one_of(from, {KindType::Date, KindType::Datetime, KindType::Color}))
        return Conversion{std::string(q), std::nullopt};
    if (from == KindType::Boolean)
        return Conversion{filled("CASE WHEN {0} THEN 'true' ELSE 'false' END", q), std::nullopt};
    // A JSON string loses its quotes and escapes, so "hi" becomes hi; objects, numbers and the
    // other JSON values stay as their JSON text.
    if (from == KindType::Json)
        return Conversion{filled("CASE WHEN json_type({0}) = 'text' THEN json_extract({0}, '$') ELSE {0} END", q),
                          std::nullopt};
    return std::nullopt;
}

std::optional<Conversion> between_numbers(KindType from, KindType to, std::string_view q) {
    bool const whole_to = one_of(to, {KindType::Integer, KindType::Money});
    if (whole_to && one_of(from, {KindType::Integer, KindType::Money, KindType::Boolean}))
        return Conversion{std::string(q), std::nullopt};
    if (to == KindType::Real && one_of(from, {KindType::Integer, KindType::Boolean, KindType::Money}))
        return Conversion{filled("CAST({0} AS REAL)", q), std::nullopt};
    // 2.0 equals its cast and passes, 2.5 is compared with 2 and fails. A number beyond the
    // integer range is cast to the nearest limit, so it fails the comparison too.
    if (whole_to && from == KindType::Real)
        return Conversion{filled("CAST({0} AS INTEGER)", q), filled("{0} = CAST({0} AS INTEGER)", q)};
    if (to == KindType::Boolean && one_of(from, {KindType::Integer, KindType::Real, KindType::Money}))
        return Conversion{filled("CAST({0} AS INTEGER)", q), filled("{0} IN (0, 1)", q)};
    return std::nullopt;
}

std::string example(driver::SqlValue const& cell) {
    auto const value = values::read(cell, std::nullopt);
    if (auto const* text = value.string())
        return "\"" + *text + "\"";
    return zorv_core::json::compact(value);
}

}

std::optional<Conversion> conversion(ColumnKind const& from, ColumnKind const& to, std::string_view q) {
    // Comes first so that money in one currency becomes money in another with the same number: 100
    // stays 100, with no rescaling.
    if (from.type == to.type)
        return Conversion{std::string(q), std::nullopt};
    if (from.type == KindType::Text)
        return from_text(to.type, q);
    if (to.type == KindType::Text)
        return to_text(from.type, q);
    if (to.type == KindType::Json) {
        // The cell holds 0 or 1, which json_quote() would write as a number, so the JSON words are
        // spelled out.
        if (from.type == KindType::Boolean)
            return Conversion{filled("CASE WHEN {0} THEN 'true' ELSE 'false' END", q), std::nullopt};
        if (one_of(from.type, {KindType::Integer, KindType::Real, KindType::Date, KindType::Datetime, KindType::Money,
                               KindType::Color}))
            return Conversion{filled("json_quote({0})", q), std::nullopt};
        return std::nullopt;
    }
    // 2026-01-31T09:30:00Z becomes 2026-01-31. No test is needed, since the datetime CHECK has
    // already held the first ten characters to a real day.
    if (from.type == KindType::Datetime && to.type == KindType::Date)
        return Conversion{filled("substr({0}, 1, 10)", q), std::nullopt};
    return between_numbers(from.type, to.type, q);
}

std::string kind_name(ColumnKind const& kind) {
    if (kind.type == KindType::Money)
        return "money(\"" + kind.currency + "\")";
    // The kind's enum value is the index, so kind_names must list the names in the order of
    // KindType.
    return std::string(catalog::kind_names[static_cast<std::size_t>(kind.type)]);
}

std::string_view kind_description(KindType type) {
    switch (type) {
    case KindType::Text: return "text";
    case KindType::Integer: return "whole numbers";
    case KindType::Real: return "numbers";
    case KindType::Boolean: return "true or false";
    case KindType::Date: return "dates like 2026-01-31";
    case KindType::Datetime: return "dates and times like 2026-01-31T09:30:00Z";
    case KindType::Money: return "whole numbers of minor units";
    case KindType::Json: return "valid JSON";
    case KindType::File: return "files from pickFile or a DropZone";
    case KindType::Color: return "colors written like #2160E8";
    }
    return "";
}

// Both q and test go into the statement as they are, so q must already be quoted; only the table
// name is quoted here. A test must come out as 0 or 1 for a non-NULL cell: on NULL, the NOT is
// NULL as well and the row would not be found.
zorv_core::Result<std::vector<std::string>, DataError> misfits(driver::Sql& sql, std::string_view physical_table,
                                                               std::string_view q, std::string_view test) {
    auto const statement = "SELECT " + std::string(q) + " FROM " + identifier(physical_table) + " WHERE " +
                           std::string(q) + " IS NOT NULL AND NOT (" + std::string(test) + ") LIMIT 3";
    auto const found = ZORV_TRY(sql.query(statement, {}));
    std::vector<std::string> examples;
    for (auto const& row : found.rows)
        examples.push_back(example(row.at(0)));
    return examples;
}

zorv_core::Result<std::string, DataError> converted(driver::Sql& sql, std::string_view table,
                                                    std::string_view physical_table, std::string_view column,
                                                    std::string_view from_physical, ColumnKind const& from,
                                                    ColumnKind const& to) {
    auto const q = identifier(from_physical);
    auto const chosen = conversion(from, to, q);
    if (!chosen)
        return zorv_core::make_unexpected(DataError::refused(
            std::string(column) + " in " + std::string(table) + " can't change from " + kind_name(from) + " to " +
            kind_name(to) + "; keep it as it was, or add a new column for the new values"));
    if (chosen->test) {
        auto const examples = ZORV_TRY(misfits(sql, physical_table, q, *chosen->test));
        if (!examples.empty())
            return zorv_core::make_unexpected(DataError::refused(
                "Some " + std::string(table) + " rows have " + std::string(column) + " values that aren't " +
                std::string(kind_description(to.type)) + ", like " + joined(examples, ", ") + "; keep " +
                std::string(column) + " as it was or add a new column instead"));
    }
    // The guard is needed because several expressions turn NULL into a value: a NULL boolean would
    // become 'false' through its ELSE, and json_quote(NULL) gives the text null.
    return "CASE WHEN " + q + " IS NULL THEN NULL ELSE " + chosen->value + " END";
}

}
