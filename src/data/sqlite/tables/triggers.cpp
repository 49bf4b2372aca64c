/*
 * Writes SQL text from a table's physical columns and runs it on the caller's connection. The
 * three trigger builders splice the same row image into their bodies, so a change to it alters the
 * logged JSON of inserts, updates and deletes alike. Trigger creation has no IF NOT EXISTS, so a
 * table's old triggers must be dropped first. The first failing statement ends the work; those
 * already run are left to the caller's transaction.
 */
#include "data/sqlite/tables/triggers.h"

#include "data/access/decisions.h"
#include "data/sqlite/tables.h"
#include "data/sqlite/tables/sql_text.h"

namespace zorv_data::sqlite::tables {

using catalog::CatalogTable;
using catalog::KindType;

namespace {

constexpr std::size_t object_names = 16;  // json_object takes 16 pairs: 32 arguments
constexpr std::size_t set_names = 15;     // json_set takes its base and 15 pairs

std::string trigger_name(CatalogTable const& table, std::string_view op) {
    return identifier("_zorv_log_" + table.physical + "_" + std::string(op));
}

// Without json(), the cell's text would land in the image as a quoted string: [1,2] would become
// "[1,2]". A column without a known kind is passed bare.
std::string value_expression(CatalogTable const& table, std::string_view prefix, std::string const& name) {
    auto expression = std::string(prefix) + "." + identifier(name);
    auto const kind = table.kind_of_physical(name);
    if (kind && (kind->type == KindType::Json || kind->type == KindType::File))
        return "json(" + expression + ")";
    return expression;
}

std::string table_id_literal(CatalogTable const& table) { return literal(catalog::table_id_text(table.id)); }

std::string rule_index_name(access::RuleIndex const& index) {
    return identifier("_zorv_rule_" + index.physical_table + "_" + joined(index.physical_columns, "_"));
}

}

std::string image(CatalogTable const& table, std::string_view prefix) {
    auto const names = table.physical_columns();
    std::vector<std::string> pairs;
    std::size_t at = 0;
    for (; at < names.size() && at < object_names; ++at)
        pairs.push_back(literal(names[at]) + ", " + value_expression(table, prefix, names[at]));
    std::string expression = "json_object(" + joined(pairs, ", ") + ")";
    // With 40 columns, json_object holds names 0 to 15, one json_set adds 16 to 30, and a second
    // wrapped around it adds 31 to 39. json_set appends absent keys at the end, so the column
    // order holds.
    while (at < names.size()) {
        pairs.clear();
        // The inner quotes of the path keep a name with a dot, such as a.b, one key instead of a
        // nested one.
        for (std::size_t end = std::min(names.size(), at + set_names); at < end; ++at)
            pairs.push_back(literal("$.\"" + names[at] + "\"") + ", " + value_expression(table, prefix, names[at]));
        expression = "json_set(" + expression + ", " + joined(pairs, ", ") + ")";
    }
    return expression;
}

std::string insert_trigger(CatalogTable const& table) {
    auto const t = identifier(table.physical);
    auto const added_by = identifier("addedBy");
    auto const id = identifier("id");
    // The image is read back from the table as r, because NEW still holds the values from before
    // the stamp. The stamping UPDATE meets the update trigger too, whose condition lets a filled
    // NULL pass unlogged.
    return "CREATE TRIGGER " + trigger_name(table, "insert") + " AFTER INSERT ON " + t + " BEGIN UPDATE " + t +
           " SET " + added_by + " = (SELECT member FROM _zorv_writing) WHERE " + id + " = NEW." + id + " AND " +
           added_by + " IS NULL; INSERT INTO _zorv_row_changes (commit_id, tbl, row, op, before, after) SELECT "
           "w.commit_id, " + table_id_literal(table) + ", r." + id + ", 'insert', NULL, " + image(table, "r") +
           " FROM " + t + " AS r, _zorv_writing AS w WHERE r." + id + " = NEW." + id + "; END";
}

std::string update_trigger(CatalogTable const& table) {
    auto names = table.physical_columns();
    // This relies on physical_columns() ending with addedBy and on another column remaining; with
    // none, WHEN would begin with OR and not compile.
    names.pop_back();  // addedBy is compared on its own below
    std::vector<std::string> comparisons;
    // IS NOT treats NULL as a value; with <>, a change from NULL to 5 would compare as NULL and go
    // unlogged.
    for (auto const& name : names)
        comparisons.push_back("OLD." + identifier(name) + " IS NOT NEW." + identifier(name));
    auto const added_by = identifier("addedBy");
    // For addedBy, NULL to 'a' logs nothing, while 'a' to 'b' or 'a' to NULL does.
    return "CREATE TRIGGER " + trigger_name(table, "update") + " AFTER UPDATE ON " + identifier(table.physical) +
           " WHEN " + joined(comparisons, " OR ") + " OR (OLD." + added_by + " IS NOT NULL AND OLD." + added_by +
           " IS NOT NEW." + added_by + ") BEGIN INSERT INTO _zorv_row_changes (commit_id, tbl, row, op, before, "
           "after) SELECT w.commit_id, " + table_id_literal(table) + ", NEW." + identifier("id") + ", 'update', " +
           image(table, "OLD") + ", " + image(table, "NEW") + " FROM _zorv_writing AS w; END";
}

std::string delete_trigger(CatalogTable const& table) {
    return "CREATE TRIGGER " + trigger_name(table, "delete") + " AFTER DELETE ON " + identifier(table.physical) +
           " BEGIN INSERT INTO _zorv_row_changes (commit_id, tbl, row, op, before, after) SELECT w.commit_id, " +
           table_id_literal(table) + ", OLD." + identifier("id") + ", 'delete', " + image(table, "OLD") +
           ", NULL FROM _zorv_writing AS w; END";
}

zorv_core::Result<void, DataError> log_changes(driver::Sql& sql, CatalogTable const& table) {
    ZORV_TRY(sql.execute(insert_trigger(table), {}));
    ZORV_TRY(sql.execute(update_trigger(table), {}));
    return sql.execute(delete_trigger(table), {});
}

zorv_core::Result<void, DataError> drop_log_triggers(driver::Sql& sql, CatalogTable const& table) {
    for (auto op : {"insert", "update", "delete"})
        ZORV_TRY(sql.execute("DROP TRIGGER IF EXISTS " + trigger_name(table, op), {}));
    return {};
}

zorv_core::Result<void, DataError> keep_rule_indexes(driver::Sql& sql, catalog::Catalog const& old_catalog,
                                                     catalog::Catalog const& new_catalog) {
    auto const wanted = access::rule_indexes(new_catalog.tables);
    // An index wanted by both catalogs is not dropped, and the creation below makes it again only
    // if it is gone.
    for (auto const& index : access::rule_indexes(old_catalog.tables)) {
        if (std::find(wanted.begin(), wanted.end(), index) == wanted.end())
            ZORV_TRY(sql.execute("DROP INDEX IF EXISTS " + rule_index_name(index), {}));
    }
    for (auto const& index : wanted) {
        std::vector<std::string> columns;
        for (auto const& column : index.physical_columns)
            columns.push_back(identifier(column));
        ZORV_TRY(sql.execute("CREATE INDEX IF NOT EXISTS " + rule_index_name(index) + " ON " +
                                 identifier(index.physical_table) + " (" + joined(columns, ", ") + ")",
                             {}));
    }
    return {};
}

zorv_core::Result<void, DataError> start_logging(driver::Sql& sql, catalog::Catalog const& catalog) {
    for (auto const& table : catalog.tables)
        ZORV_TRY(log_changes(sql, table));
    // An empty old catalog needs no indexes, so nothing is dropped here.
    return keep_rule_indexes(sql, catalog::Catalog{}, catalog);
}

}
