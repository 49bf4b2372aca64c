/*
 * Turns one change to a table into SQL with its bound values, or into a refusal worded for the
 * app's author. The table must belong to the app, and given values are checked against its columns
 * before a statement tree is built. The tree refers to values by position, so the value list and
 * the parameter numbers have to grow in step. Updates and removals also take on the table's row
 * rule in changed, and everything ends in rendered, which adds the member's value last if the SQL
 * names it.
 */
#include "data/sql/edit.h"

#include "core/overloaded.h"
#include "data/sql/ir/nodes.h"
#include "data/sql/plan.h"
#include "data/sql/render.h"
#include "data/sql/rows.h"

namespace zorv_data::sql {
namespace {

using zorv_core::json::Value;
using zorv_core::make_unexpected;


// On success the pointer is never null and still belongs to the catalog. The lookup can also find
// tables of other apps, which is why the owner is compared afterwards.
zorv_core::Result<catalog::CatalogTable const*, Refused> own_table(Catalog const& catalog, std::string const& name) {
    auto const* table = catalog.table(name);
    if (!table) {
        auto const names = catalog.table_names();
        // With no tables, the usual sentence would end in an empty list.
        if (names.empty())
            return make_unexpected(refused("There is no table named " + name +
                                           ", and this app has no tables yet: add the table to schema.ts."));
        return make_unexpected(
            refused("There is no table named " + name + ". The tables this app can use are " + joined(names) + "."));
    }
    if (table->app != catalog.app())
        return make_unexpected(refused(table->name + " belongs to the app " + table->app +
                                       ": an app changes only its own tables. Change it by calling a function " +
                                       table->app + " offers in its functions.ts, imported from \"apps/" +
                                       table->app + "\"."));
    return table;
}

// Two parallel lists: values[i] is meant for columns[i], which is a physical name. Whatever is
// inserted in one has to go in the other at the same place.
struct Kept {
    std::vector<std::string> columns;
    std::vector<Value> values;
};

// Keeps the order in which the members came and stops at the first one refused, so nothing partly
// checked is returned.
zorv_core::Result<Kept, Refused> columns_and_values(catalog::CatalogTable const& table,
                                                    zorv_core::json::Object const& values) {
    Kept kept;
    for (auto const& member : values.members) {
        // Tested before the column lookup, so that these names get their own explanation and not
        // the one for an unknown column.
        if (catalog::same_name(member.key, "id") || catalog::same_name(member.key, "addedBy"))
            return make_unexpected(refused(member.key + " is set by tallowin: leave it out of the values for " +
                                           table.name + "."));
        auto const* column = table.visible_column(member.key);
        if (!column) {
            std::vector<std::string> names;
            for (auto const* c : table.visible_columns())
                names.push_back(c->name);
            return make_unexpected(refused(table.name + " has no column " + member.key + "; its columns are " +
                                           joined(names) + "."));
        }
        // The kind is checked before bindable converts the value, so the refusal shows the value
        // as it came.
        if (!fits(column->kind, member.value))
            return make_unexpected(refused(table.name + "." + column->name + " holds " +
                                           kind_words(column->kind) + ", and " + shown(member.value) +
                                           " came."));
        kept.columns.push_back(column->physical);
        kept.values.push_back(bindable(column->kind, member.value));
    }
    return kept;
}

// Applies to new rows only, since an update may leave columns out. With title required, note
// optional and done having a default, a row giving just note is refused for title alone. All
// missing columns are gathered into one refusal. Only presence is tested here; the values were
// checked earlier.
zorv_core::Result<void, Refused> required(catalog::CatalogTable const& table, Kept const& kept) {
    std::vector<std::string> missing;
    for (auto const* c : table.visible_columns())
        if (!c->optional && !c->default_value &&
            std::find(kept.columns.begin(), kept.columns.end(), c->physical) == kept.columns.end())
            missing.push_back(c->name);
    if (missing.empty())
        return {};
    return make_unexpected(refused("The new row of " + table.name + " leaves out " + joined(missing) + ", which " +
                                   (missing.size() == 1 ? "needs" : "need") + " a value."));
}

// Parameters count from 1, so number n stands for values[n - 1].
ir::Expr param(std::size_t n) {
    ir::Expr e;
    e.kind = ir::ExprKind::Param;
    e.number = n;
    return e;
}

// Builds the condition id = ?n. The column is qualified with the physical table name, so the
// statement's alias must be that same name, as both callers set it.
ir::Expr the_row(catalog::CatalogTable const& table, std::size_t n) {
    ir::Expr column;
    column.kind = ir::ExprKind::Column;
    column.table = table.physical;
    column.name = "id";
    ir::Expr e;
    e.kind = ir::ExprKind::Binary;
    e.op = "=";
    e.args = {std::move(column), param(n)};
    return e;
}

EditStatement rendered(ir::Statement const& statement, std::vector<Value> values, catalog::TableId table,
                       std::optional<std::string> const& member) {
    // The member's parameter would come right after the existing values: with three values it is
    // number 4. The qualifier is needed because the parameter named statement hides the function.
    auto out = sql::statement(statement, !member, values.size() + 1);
    // Appended only when the SQL names the member, so that no value is left without a placeholder.
    if (member && out.names_member)
        values.emplace_back(*member);
    return {std::move(out.sql), std::move(values), table};
}

ir::Statement insert_of(catalog::CatalogTable const& table, Kept const& kept) {
    ir::Statement s;
    s.kind = ir::Statement::Kind::Insert;
    s.insert.physical = table.physical;
    s.insert.columns = kept.columns;
    // With no values given, the source stays unset instead of holding a row with no expressions.
    if (!kept.values.empty()) {
        ir::Query source;
        source.body.kind = ir::Body::Kind::Values;
        std::vector<ir::Expr> row;
        // Value i gets parameter i + 1, in the order of the column list.
        for (std::size_t i = 0; i < kept.values.size(); ++i)
            row.push_back(param(i + 1));
        source.body.values.push_back(std::move(row));
        s.insert.source = std::move(source);
    }
    return s;
}

// Expects an Update or Delete; any other kind would be treated as a Delete. The row rule goes in a
// field apart from the where that picks the row, and a table whose rule gives an error is refused
// with that text.
zorv_core::Result<EditStatement, Refused> changed(Catalog const& catalog, catalog::CatalogTable const& table,
                                                  ir::Statement s, std::vector<Value> values,
                                                  std::optional<std::string> const& member) {
    auto rule = changeable(catalog, table);
    if (!rule)
        return make_unexpected(refused(rule.error()));
    if (s.kind == ir::Statement::Kind::Update)
        s.update.rows = std::move(*rule);
    else
        s.del.rows = std::move(*rule);
    return rendered(s, std::move(values), table.id, member);
}

}

// Each kind of change has its own branch, and the last two are refused because they are not
// written as a change to one table. As the visitor has no catch-all, a new kind of edit will not
// compile until it is handled here.
zorv_core::Result<EditStatement, Refused> edit(Catalog const& catalog, zorv_core::host::Edit const& edit,
                                               std::optional<std::string> const& member) {
    using namespace zorv_core::host;
    return std::visit(
        zorv_core::Overloaded{
            [&](Insert const& e) -> zorv_core::Result<EditStatement, Refused> {
                return insert_with_id(catalog, e.table, std::nullopt, e.values, member);
            },
            [&](Update const& e) -> zorv_core::Result<EditStatement, Refused> {
                auto const* table = ZORV_TRY(own_table(catalog, e.table));
                // An update without columns would have nothing to set.
                if (e.values.members.empty())
                    return make_unexpected(refused("Changing row " + std::to_string(e.row) + " of " +
                                                   table->name + " needs at least one column to change."));
                auto kept = ZORV_TRY(columns_and_values(*table, e.values));
                ir::Statement s;
                s.kind = ir::Statement::Kind::Update;
                s.update.physical = table->physical;
                s.update.alias = table->physical;
                for (std::size_t i = 0; i < kept.columns.size(); ++i)
                    s.update.assignments.emplace_back(kept.columns[i], param(i + 1));
                // The row's number follows the new values. Changing two columns uses ?1 and ?2 for
                // them and ?3 for the row, so e.row must be the next value appended.
                s.update.where = the_row(*table, kept.values.size() + 1);
                kept.values.emplace_back(e.row);
                return changed(catalog, *table, std::move(s), std::move(kept.values), member);
            },
            [&](Remove const& e) -> zorv_core::Result<EditStatement, Refused> {
                auto const* table = ZORV_TRY(own_table(catalog, e.table));
                ir::Statement s;
                s.kind = ir::Statement::Kind::Delete;
                s.del.physical = table->physical;
                s.del.alias = table->physical;
                // The row is the only value so far, hence parameter 1.
                s.del.where = the_row(*table, 1);
                std::vector<Value> values;
                values.emplace_back(e.row);
                return changed(catalog, *table, std::move(s), std::move(values), member);
            },
            [](zorv_core::host::Statement const&) -> zorv_core::Result<EditStatement, Refused> {
                return make_unexpected(refused("A statement is written by its plan, not as a change to one table."));
            },
            [](Splice const&) -> zorv_core::Result<EditStatement, Refused> {
                return make_unexpected(refused("A shared text is merged with the row's text before it is written."));
            }},
        edit);
}

// Serves inserts with and without a chosen id; edit passes none, and then the id column is left
// out of the statement.
zorv_core::Result<EditStatement, Refused> insert_with_id(Catalog const& catalog, std::string const& name,
                                                         std::optional<std::int64_t> id,
                                                         zorv_core::json::Object const& values,
                                                         std::optional<std::string> const& member) {
    auto const* table = ZORV_TRY(own_table(catalog, name));
    auto kept = ZORV_TRY(columns_and_values(*table, values));
    ZORV_TRY(required(*table, kept));
    if (id) {
        if (*id <= 0)
            return make_unexpected(refused("Row IDs for " + table->name + " must be positive whole numbers."));
        // The id goes to the front of both lists to keep them paired. Id 7 with title "a" gives
        // the columns id, title and the values 7, "a", bound as ?1 and ?2.
        kept.columns.insert(kept.columns.begin(), "id");
        std::vector<Value> values;
        values.reserve(kept.values.size() + 1);
        values.emplace_back(*id);
        for (auto& v : kept.values)
            values.push_back(std::move(v));
        kept.values = std::move(values);
    }
    // Built before the values are moved away on the next line, since it takes its parameter count
    // from them.
    auto const statement = insert_of(*table, kept);
    return rendered(statement, std::move(kept.values), table->id, member);
}

}
