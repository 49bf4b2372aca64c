// INSERT, UPDATE and DELETE of the app's own tables.
#include "data/sql/lower/lowering.h"

#include "data/sql/rows.h"

#include <algorithm>

namespace zorv_data::sql::lower {
namespace {

std::string counted(std::size_t n, char const* one, char const* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::vector<std::string> visible_names(catalog::CatalogTable const& table) {
    std::vector<std::string> out;
    for (auto const* c : table.visible_columns())
        out.push_back(c->name);
    return out;
}

}

// The one table a write may reach: a plain name of a table of the app's own schema.
static catalog::CatalogTable const* write_target(Lowering& l, std::vector<std::string> const& name, std::size_t at,
                                                 std::string const& verb) {
    // Null means that a problem has been reported and the caller should only clean up and return.
    if (name.size() != 1) {
        l.problem(at, "Write a table's name alone, like tasks, without a schema or database in front.");
        return nullptr;
    }
    // Asked first because find_table() doesn't look at the names of a with. It depends on with()
    // having run before, as it does in insert, update and remove.
    if (l.find_cte(name.front())) {
        l.problem(at, name.front() + " is a query of this with, not a table: " + verb + " a table of schema.ts.");
        return nullptr;
    }
    auto const* table = l.find_table(name.front(), at);
    if (!table)
        return nullptr;
    // Finding a table isn't enough for a write: a table that belongs to another app is refused
    // here, before it can be noted as written.
    if (table->app != l.catalog.app()) {
        l.problem(at, table->name + " belongs to the app " + table->app +
                          ": an app changes only its own tables. Change it by calling a function " + table->app +
                          " offers in its functions.ts, imported from \"apps/" + table->app +
                          "\", and keep this app's own records in a table of its schema.ts.");
        return nullptr;
    }
    // Each table is noted once, by its id, and only after all the checks above have passed.
    if (std::find(l.written.begin(), l.written.end(), table->id) == l.written.end())
        l.written.push_back(table->id);
    return table;
}

static Rows changeable_rows(Lowering& l, catalog::CatalogTable const& table, std::size_t at) {
    // When no rule can be had, the problem is reported and the write gets the Nobody rule, so it
    // is never left without one.
    auto rule = changeable(l.catalog, table);
    if (rule)
        return std::move(*rule);
    l.problem(at, rule.error());
    return Rows{Nobody{}};
}

// Insert forms that replace or skip rows on a conflict are refused: rows have no unique
// column but the id, which tallowin assigns.
static void refuse_conflict_forms(Lowering& l, ast::Insert const& ins, std::size_t at) {
    if (ins.conflict == "REPLACE")
        l.problem(at, "insert or replace is not available: change an existing row with update … where id = …, or "
                      "insert a new one.");
    else if (ins.conflict == "REPLACE INTO")
        l.problem(at, "replace into is not available: change an existing row with update … where id = …, or insert "
                      "a new one.");
    else if (!ins.conflict.empty())
        l.problem(at, "insert or … is not available: check for the row with a select first, then insert or update it.");
    // Checked apart from the forms above, so a statement that uses both gets both messages.
    if (ins.upsert)
        l.problem(at, "on conflict is not available: tables have no unique column but id, which tallowin assigns. "
                      "Check for the row with a select first, then insert or update it.");
}

// The columns an insert names, each a visible column of the table named once; whether
// every name given was one.
struct InsertTargets {
    // Kept in step with the physical names in ir::Insert: both lists grow together, so an index
    // means the same column in each.
    std::vector<catalog::CatalogColumn const*> columns;
    // Turns false at the first refused name, and refuse_missing_columns() then keeps quiet.
    bool all_accepted = true;
};

static InsertTargets insert_targets(Lowering& l, ast::Insert const& ins, catalog::CatalogTable const& table,
                                    ir::Insert& out) {
    InsertTargets targets;
    for (auto const& [name, at] : ins.columns) {
        // Qualified names are recognised by their position in the text, which ins.qualified lists.
        if (std::find(ins.qualified.begin(), ins.qualified.end(), at) != ins.qualified.end()) {
            l.problem(at, "Name each column alone in the insert's column list.");
        } else if (catalog::same_name(name, "id")) {
            l.problem(at, "id is set by tallowin: leave it out of the insert into " + table.name + ".");
        } else if (catalog::same_name(name, "addedBy")) {
            l.problem(at, "addedBy is set by tallowin to the member who adds the row: leave it out of the insert into " +
                              table.name + ".");
        } else if (auto const* c = table.visible_column(name); !c) {
            std::vector<std::string> names;
            for (auto const& b : table_columns(table))
                names.push_back(b.name);
            // c is empty in this branch. The names offered come from table_columns(), the same
            // list that queries of the table are bound with.
            l.problem(at, unknown_column(name, table.name, names));
        } else if (std::find(targets.columns.begin(), targets.columns.end(), c) != targets.columns.end()) {
            l.problem(at, c->name + " is named twice in the insert.");
        } else {
            targets.columns.push_back(c);
            out.columns.push_back(c->physical);
            continue;
        }
        // Only refused names get here, because the accepted branch continues the loop.
        targets.all_accepted = false;
    }
    return targets;
}

// The columns that need a value and that the insert leaves out.
static void refuse_missing_columns(Lowering& l, catalog::CatalogTable const& table, InsertTargets const& targets,
                                   std::size_t at) {
    std::vector<std::string> missing;
    for (auto const* c : table.visible_columns())
        if (!c->optional && !c->default_value &&
            std::find(targets.columns.begin(), targets.columns.end(), c) == targets.columns.end())
            missing.push_back(c->name);
    // Silent when some name was refused: with titel written for title, the unknown name is
    // reported already, and calling title missing would report one slip twice.
    if (!missing.empty() && targets.all_accepted)
        l.problem(at, "The insert into " + table.name + " leaves out " + joined(missing) + ", which " +
                          (missing.size() == 1 ? "needs a value: add it" : "need a value: add them") +
                          " to the insert.");
}

// The rows of a plain VALUES list, each value assigned to its column's kind. The rows see
// no source of their own.
static ir::Query inserted_values(Lowering& l, ast::Query const& q,
                                 std::vector<catalog::CatalogColumn const*> const& targets) {
    ir::Query query;
    query.body.kind = ir::Body::Kind::Values;
    // A frame with no bindings of its own, pushed for the values and popped after them, gives the
    // row expressions no source to read columns from.
    Frame f;
    f.clause = LimitOffset;
    l.m_frames.push_back(std::move(f));
    for (auto const& row : q.body.values) {
        // An empty row has no expression to point at, so its problem is placed at the query. With
        // no accepted target columns there is nothing to compare the count with.
        if (!targets.empty() && row.size() != targets.size())
            l.problem(row.empty() ? q.at : row.front().at,
                      "This row has " + counted(row.size(), "value", "values") + " for " +
                          counted(targets.size(), "column", "columns") + ".");
        std::vector<ir::Expr> lowered;
        for (std::size_t i = 0; i < row.size(); ++i) {
            auto t = l.expr(row[i]);
            // Values beyond the last column are lowered too, so that problems inside them are
            // found, but there is no column kind to assign them to.
            lowered.push_back(i < targets.size() ? l.assign(std::move(t), targets[i]->name, targets[i]->kind, row[i])
                                                 : std::move(t.expr));
        }
        query.body.values.push_back(std::move(lowered));
    }
    l.m_frames.pop_back();
    return query;
}

// The with is lowered first, since both the target check and the source look up its names, and
// each return after that point pops it. When a problem stops the work early, the result is only
// partly filled.
ir::Insert Lowering::insert(ast::Statement const& s) {
    ir::Insert out;
    auto const& ins = s.insert;
    out.with = with(s.with);
    refuse_conflict_forms(*this, ins, s.at);
    auto const* table = write_target(*this, ins.table, ins.table_at, "insert into");
    if (!table) {
        pop_with(s.with);
        return out;
    }
    out.physical = table->physical;
    auto const targets = insert_targets(*this, ins, *table, out);
    refuse_missing_columns(*this, *table, targets, s.at);
    if (!ins.source) {
        pop_with(s.with);
        return out;
    }
    if (ins.columns.empty())
        problem(s.at, "Name the columns the insert fills, as in insert into " + table->name + " (" +
                          joined(visible_names(*table)) + ") values (…).");
    auto const& q = *ins.source;
    // A bare VALUES list goes its own way so that each value can be checked against the kind of
    // its column. Values with a with, an order or a limit are lowered as an ordinary query.
    if (q.body.kind == ast::Body::Kind::Values && !q.with && q.order.empty() && !q.limit) {
        out.source = inserted_values(*this, q, targets.columns);
    } else {
        auto [lowered, outputs] = this->query(q);
        // For a query only the number of columns is compared; its outputs don't pass through
        // assign().
        if (!targets.columns.empty() && outputs.size() != targets.columns.size())
            problem(q.at, "The select gives " + counted(outputs.size(), "column", "columns") + " for " +
                              counted(targets.columns.size(), "column", "columns") + ".");
        out.source = std::move(lowered);
    }
    pop_with(s.with);
    return out;
}

// The target is bound first, then the from sources, then the assignments and the where are
// lowered, so that both can name all of these sources. Every return comes after pop_with(), and
// the early ones come before the frame is pushed.
ir::Update Lowering::update(ast::Statement const& s) {
    ir::Update out;
    auto const& up = s.update;
    out.with = with(s.with);
    if (!up.conflict.empty())
        problem(s.at, "update or … is not available: write a plain update.");
    if (!up.one_table) {
        problem(s.at, "An update changes one table of schema.ts: update table set … where ….");
        pop_with(s.with);
        return out;
    }
    auto const* table = write_target(*this, up.table, up.table_at, "update");
    if (!table) {
        pop_with(s.with);
        return out;
    }
    out.physical = table->physical;
    // Without an alias the update goes by the table's name in the schema, not by the spelling used
    // in the statement.
    out.alias = up.alias.empty() ? table->name : up.alias;
    m_frames.push_back(Frame{});
    bind(up.table_at, out.alias, out.alias, table->name, table_columns(*table), Searching::of(*table));
    if (up.from)
        if (auto from = table_with_joins(*up.from))
            out.from.push_back(std::move(*from));
    // The set values are lowered under LimitOffset, like inserted values and join conditions; the
    // clause changes to Where just before the condition.
    frame().clause = LimitOffset;
    std::vector<catalog::CatalogColumn const*> set;
    for (auto const& a : up.set) {
        if (a.columns.size() != 1) {
            // A refused assignment is skipped and the loop goes on, so that one pass reports the
            // problems of the whole set list.
            problem(a.at, "Set one column at a time, by its name alone: set title = ${title}, done = true.");
            continue;
        }
        auto const& name = a.columns[0];
        if (catalog::same_name(name, "id")) {
            problem(a.at, "A row's id never changes: choose the row with where id = … instead.");
            continue;
        }
        if (catalog::same_name(name, "addedBy")) {
            problem(a.at, "addedBy keeps the member who added the row and never changes: leave it out of the update.");
            continue;
        }
        auto const* c = table->visible_column(name);
        if (!c) {
            std::vector<std::string> names;
            for (auto const& b : table_columns(*table))
                names.push_back(b.name);
            problem(a.at, unknown_column(name, table->name, names));
            continue;
        }
        // Compares the catalog's column and not the text, so two spellings that find the same
        // column count as one.
        if (std::find(set.begin(), set.end(), c) != set.end()) {
            problem(a.at, c->name + " is set twice in the update.");
            continue;
        }
        set.push_back(c);
        // The value is lowered and then fitted to the column's kind. The source expression goes
        // along for its place and its text in messages.
        out.assignments.emplace_back(c->physical, assign(expr(a.value), c->name, c->kind, a.value));
    }
    frame().clause = Where;
    if (up.where)
        out.where = predicate(*up.where);
    // Pointers are taken only now, when the list of assignments is complete; adding another could
    // move the earlier values and leave the pointers dangling.
    std::vector<ir::Expr*> ranked;
    for (auto& [column, value] : out.assignments)
        ranked.push_back(&value);
    if (out.where)
        ranked.push_back(&*out.where);
    // Needs the frame still open, as the searches and rankings noted during lowering are kept
    // there.
    rank_found(ranked);
    m_frames.pop_back();
    // Worked out apart from the statement's own where and stored beside it, so an update without a
    // where still carries the rule for which rows may change.
    out.rows = changeable_rows(*this, *table, s.at);
    pop_with(s.with);
    return out;
}

// Takes the same steps as update(), with no assignments or further sources. An unsupported extra
// clause is reported but doesn't stop the work, so the target and the where are checked as well.
ir::Delete Lowering::remove(ast::Statement const& s) {
    ir::Delete out;
    auto const& del = s.del;
    out.with = with(s.with);
    if (del.other_clause)
        problem(s.at, "Write the delete as delete from table where …; to match rows of another table, use where … in (select …).");
    if (!del.one_table) {
        problem(s.at, "A delete removes rows of one table of schema.ts: delete from table where ….");
        pop_with(s.with);
        return out;
    }
    auto const* table = write_target(*this, del.table, del.table_at, "delete from");
    if (!table) {
        pop_with(s.with);
        return out;
    }
    out.physical = table->physical;
    out.alias = del.alias.empty() ? table->name : del.alias;
    m_frames.push_back(Frame{});
    bind(del.table_at, out.alias, out.alias, table->name, table_columns(*table), Searching::of(*table));
    frame().clause = Where;
    if (del.where)
        out.where = predicate(*del.where);
    // The where is the only expression lowered in this frame, so it is the only place a relevance
    // could stand.
    if (out.where)
        rank_found({&*out.where});
    m_frames.pop_back();
    // As in update(), the row rule is set whether or not there is a where.
    out.rows = changeable_rows(*this, *table, s.at);
    pop_with(s.with);
    return out;
}

// Fits a lowered value to the column that receives it, for both inserted rows and updates. It
// returns an expression in every case, even after a problem, so the caller's lists stay complete.
ir::Expr Lowering::assign(Typed value, std::string const& column, catalog::ColumnKind const& kind,
                          ast::Expr const& e) {
    using catalog::KindType;
    // Done first, while the expression is whole, since the branches below move it out.
    note_value(value.expr, kind);
    if (kind.type == KindType::Boolean && value.ty == ir::Ty::Text) {
        problem(e.at, column + " holds true or false, and " + snippet(e) + " is text.");
        return std::move(value.expr);
    }
    if (value.expr.kind == ir::ExprKind::Time) {
        bool const date_column = kind.type == KindType::Date;
        // A Date column takes date() or strftime(), a Datetime column takes strftime() alone, and
        // other kinds take any time function. Only the function's name is looked at here, not the
        // format it is given.
        bool const takes = date_column ? (value.expr.name == "date" || value.expr.name == "strftime")
                           : kind.type == KindType::Datetime ? value.expr.name == "strftime"
                                                             : true;
        if (!takes)
            problem(e.at, snippet(e) + " doesn't give what " + column + " holds, which is " +
                              (date_column ? "a day as YYYY-MM-DD: use date(…)"
                                           : "an ISO date and time like 2026-12-01T09:30:00Z: pass new "
                                             "Date().toISOString() as a value, or write "
                                             "strftime('%Y-%m-%dT%H:%M:%fZ', 'now')") +
                              ".");
    }
    switch (kind.type) {
    case KindType::Text:
    case KindType::Date:
    case KindType::Datetime:
    case KindType::Color:
        // A number or a boolean bound for one of these kinds is cast, so 5 assigned to a Text
        // column is stored as text. Text and values of unknown type pass unchanged.
        if (value.ty == ir::Ty::Integer || value.ty == ir::Ty::Real || value.ty == ir::Ty::Boolean)
            return cast_to_text(std::move(value.expr));
        return std::move(value.expr);
    case KindType::Boolean:
        // The literals 1 and 0 become true and false, so done = 1 gives a Bool with its flag set.
        // Other expressions go on as they are.
        if ((value.ty == ir::Ty::Integer || value.ty == ir::Ty::Real) && value.expr.kind == ir::ExprKind::Integer &&
            (value.expr.name == "1" || value.expr.name == "0")) {
            auto b = make(ir::ExprKind::Bool);
            b.flag = value.expr.name == "1";
            return b;
        }
        return std::move(value.expr);
    default: return std::move(value.expr);
    }
}

}
