/*
 * Brings stored tables from an old catalog to a new one. reconcile_all() pairs tables by id, skips
 * equal ones and hands each other table its own steps; reconcile() then checks and reads before it
 * writes, and either adds columns in place or copies the rows into a rebuilt table. Change logging
 * is taken off before a stored table is altered and set up again after. No transaction is opened
 * here, so undoing the statements already run when a later one fails is up to the caller.
 */
#include "data/sqlite/tables/reconcile.h"

#include "data/constraint_failures.h"
#include "data/sqlite/tables.h"
#include "data/sqlite/tables/conversions.h"
#include "data/sqlite/tables/sql_text.h"
#include "data/sqlite/tables/triggers.h"

#include <algorithm>
#include <utility>

namespace zorv_data::sqlite::tables {

using catalog::CatalogTable;
using zorv_core::make_unexpected;
using zorv_core::Result;

namespace {

// One fixed name is enough because tables are rebuilt one after another, and each rebuild ends by
// renaming this table away.
constexpr std::string_view scratch = "_zorv_rebuild";

// New physical column name to the expression that fills it; a later entry for a name
// replaces the earlier one.
using Conversions = std::vector<std::pair<std::string, std::string>>;

// The pointer leads into the list and holds only while the list is unchanged; null means that no
// column has this physical name.
ShapedColumn const* shape_named(std::vector<ShapedColumn> const& list, std::string_view physical) {
    for (auto const& column : list) {
        if (column.physical == physical)
            return &column;
    }
    return nullptr;
}

std::string const* conversion_for(Conversions const& conversions, std::string_view physical) {
    for (auto const& [name, expression] : conversions) {
        if (name == physical)
            return &expression;
    }
    return nullptr;
}

// Keeps one expression per column: if two steps fill the same physical column, the later one wins,
// so steps must arrive in their order.
void record(Conversions& conversions, std::string physical, std::string expression) {
    for (auto& entry : conversions) {
        if (entry.first == physical) {
            entry.second = std::move(expression);
            return;
        }
    }
    conversions.emplace_back(std::move(physical), std::move(expression));
}

// Compares physical names, so a column may get a new display name or move to the retired ones and
// still pass. Without this check a rebuild would drop the column's data, since it copies only what
// the new shapes name.
Result<void, DataError> check_nothing_left_out(CatalogTable const& old_table, CatalogTable const& new_table) {
    auto const kept = new_table.physical_columns();
    auto check = [&](std::string const& physical) -> Result<void, DataError> {
        if (std::find(kept.begin(), kept.end(), physical) != kept.end())
            return {};
        return make_unexpected(DataError::failed("a catalog change can't leave out the column " + physical + " of " +
                                                 new_table.name + "; a column that leaves schema.ts is hidden"));
    };
    for (auto const& column : old_table.columns)
        ZORV_TRY(check(column.physical));
    for (auto const& retired : old_table.retired)
        ZORV_TRY(check(retired.physical));
    return {};
}

// Old rows would hold NULL in a required column without a default, and the NOT NULL would fail. An
// empty table has no such rows, so there the column is allowed. An optional column or one with a
// default needs no query.
Result<void, DataError> check_added(driver::Sql& sql, CatalogTable const& table, store::AddColumn const& step) {
    auto const* column = table.column_by_id(step.column_id);
    if (!column || column->optional || column->default_value)
        return {};
    auto const answer = ZORV_TRY(sql.query("SELECT EXISTS (SELECT 1 FROM " + identifier(table.physical) + ")", {}));
    // EXISTS answers with one row holding the integer 1 or 0.
    bool const has_rows = !answer.rows.empty() && !answer.rows[0].empty() &&
                          answer.rows[0][0] == driver::SqlValue(std::int64_t{1});
    if (has_rows)
        return make_unexpected(DataError::refused(table.name + " already has rows, so the new column " + column->name +
                                                  " needs .default(...) or .optional()"));
    return {};
}

// Only reads, so a refusal comes before the table is touched. Steps of other kinds add nothing
// here, as their effect shows in the difference between shapes. The queries use the new catalog's
// physical table name, which must therefore be the stored one.
Result<Conversions, DataError> examine(driver::Sql& sql, CatalogTable const& table, std::span<store::Step const> steps) {
    Conversions conversions;
    for (auto const& step : steps) {
        if (auto const* added = std::get_if<store::AddColumn>(&step)) {
            ZORV_TRY(check_added(sql, table, *added));
        } else if (auto const* change = std::get_if<store::ChangeKind>(&step)) {
            auto const* column = table.column_by_id(change->column_id);
            auto const name = column ? column->name : std::string("the column");
            auto expression = ZORV_TRY(converted(sql, table.name, table.physical, name, change->from_physical,
                                                 change->from_kind, change->to_kind));
            record(conversions, change->to_physical, std::move(expression));
        }
    }
    return conversions;
}

// True only when ALTER TABLE ADD COLUMN can do the whole change. That statement can't alter an
// existing column, so a single old shape that differs, such as optional becoming required, calls
// for a rebuild.
bool changes_in_place(std::vector<ShapedColumn> const& old_shapes, std::vector<ShapedColumn> const& new_shapes,
                      std::vector<ShapedColumn> const& added) {
    for (auto const& old : old_shapes) {
        auto const* now = shape_named(new_shapes, old.physical);
        if (!now || now->shape != old.shape)
            return false;
    }
    for (auto const& column : added) {
        auto const& shape = column.shape;
        // SQLite refuses to add a NOT NULL column without a default.
        if (shape.not_null && !shape.default_value)
            return false;
        // A current-time default is a parenthesized expression, which ADD COLUMN can't use to fill
        // existing rows.
        if (shape.default_value && std::holds_alternative<catalog::DefaultNow>(*shape.default_value))
            return false;
    }
    return true;
}

Result<void, DataError> add_in_place(driver::Sql& sql, CatalogTable const& table,
                                     std::vector<ShapedColumn> const& added) {
    // SQLite puts an added column last, after addedBy, so code that reads or copies these tables
    // must go by column name, not position.
    for (auto const& column : added)
        ZORV_TRY(sql.execute("ALTER TABLE " + identifier(table.physical) + " ADD COLUMN " +
                                 column_definition(table.physical, column.physical, column.shape),
                             {}));
    return {};
}

// Picks the first source that applies: a conversion, the old cell of the same name, the default,
// then NULL. The expression is read against the old table, so it may name old columns only.
std::string source_of(ShapedColumn const& column, std::vector<ShapedColumn> const& old_shapes,
                      Conversions const& conversions) {
    auto const& shape = column.shape;
    std::string source = "NULL";
    if (auto const* converted = conversion_for(conversions, column.physical))
        source = *converted;
    else if (shape_named(old_shapes, column.physical))
        source = identifier(column.physical);
    else if (shape.default_value)
        source = default_value(shape.kind, *shape.default_value);
    // Covers an optional column that becomes required: with default 5, c is read as coalesce("c",
    // 5), so old NULL cells get 5. An optional column keeps its NULLs even if it has a default. A
    // required one without a default lets NULL through, and the copy then fails on NOT NULL.
    if (shape.default_value && shape.not_null)
        source = "coalesce(" + source + ", " + default_value(shape.kind, *shape.default_value) + ")";
    return source;
}

Result<void, DataError> rebuild(driver::Sql& sql, CatalogTable const& table, std::vector<ShapedColumn> const& old_shapes,
                                std::vector<ShapedColumn> const& new_shapes, Conversions const& conversions) {
    // id and addedBy are not among the shapes, so they are listed by hand; copying id keeps each
    // row's identity. Targets and sources must stay in step, entry by entry.
    std::vector<std::string> targets{identifier("id"), identifier("addedBy")};
    std::vector<std::string> sources = targets;
    for (auto const& column : new_shapes) {
        targets.push_back(identifier(column.physical));
        sources.push_back(source_of(column, old_shapes, conversions));
    }
    auto const t = identifier(table.physical);
    // The constraints carry the real table's name, not the scratch one, so a CHECK that fails
    // during the copy can be explained in terms of this table and no renaming of constraints is
    // needed later.
    ZORV_TRY(sql.execute(create_table(scratch, table.physical, new_shapes), {}));
    auto copied = sql.execute("INSERT INTO " + identifier(scratch) + " (" + joined(targets, ", ") + ") SELECT " +
                                  joined(sources, ", ") + " FROM " + t,
                              {});
    if (!copied)
        return make_unexpected(constraint_failures::explained_in(std::move(copied).error(), table));
    // Dropped only after the copy has succeeded, and before the rename, which needs the name free.
    // SQLite removes the table's indexes and triggers with it, so they have to be made again
    // afterwards.
    ZORV_TRY(sql.execute("DROP TABLE " + t, {}));
    return sql.execute("ALTER TABLE " + identifier(scratch) + " RENAME TO " + t, {});
}

}

Result<void, DataError> reconcile(driver::Sql& sql, CatalogTable const* old_table, CatalogTable const& new_table,
                                  std::span<store::Step const> steps) {
    auto const new_shapes = shapes(new_table);
    if (!old_table) {
        ZORV_TRY(sql.execute(create_table(new_table.physical, new_table.physical, new_shapes), {}));
        return log_changes(sql, new_table);
    }
    ZORV_TRY(check_nothing_left_out(*old_table, new_table));
    auto const old_shapes = shapes(*old_table);
    // Must run before the triggers are dropped: it queries the old cells and can still refuse
    // while nothing has been written.
    auto const conversions = ZORV_TRY(examine(sql, new_table, steps));
    std::vector<ShapedColumn> added;
    for (auto const& column : new_shapes) {
        if (!shape_named(old_shapes, column.physical))
            added.push_back(column);
    }
    ZORV_TRY(drop_log_triggers(sql, new_table));
    // A conversion forces a rebuild even if the shapes would allow ADD COLUMN, because that
    // statement can't fill the new column from an old one.
    if (conversions.empty() && changes_in_place(old_shapes, new_shapes, added))
        ZORV_TRY(add_in_place(sql, new_table, added));
    else
        ZORV_TRY(rebuild(sql, new_table, old_shapes, new_shapes, conversions));
    return log_changes(sql, new_table);
}

Result<void, DataError> reconcile_all(driver::Sql& sql, catalog::Catalog const& old_catalog,
                                      catalog::Catalog const& new_catalog, std::span<store::Step const> steps) {
    // Runs through all old tables before the first change, so a missing table is reported while
    // the database is as it was. The match is by id, so a renamed table still counts as present.
    for (auto const& old_table : old_catalog.tables) {
        if (!new_catalog.table(old_table.id))
            return make_unexpected(DataError::failed("a catalog change can't leave out the table " + old_table.name +
                                                     "; a table that leaves schema.ts is hidden"));
    }
    for (auto const& new_table : new_catalog.tables) {
        auto const* old_table = old_catalog.table(new_table.id);
        if (old_table && *old_table == new_table)
            continue;
        std::vector<store::Step> own;
        for (auto const& step : steps) {
            // Keeps the steps in their given order, on which the choice between two conversions
            // for one column depends.
            if (store::table_of(step) == new_table.id)
                own.push_back(step);
        }
        ZORV_TRY(reconcile(sql, old_table, new_table, own));
    }
    // Runs once, after the last table has its final form, since a rebuild loses the indexes of the
    // table it replaces. It is reached even when no table differed.
    return keep_rule_indexes(sql, old_catalog, new_catalog);
}

}
