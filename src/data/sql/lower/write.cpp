// INSERT, UPDATE and DELETE of the app's own tables.
#include "data/sql/lower/lowering.h"

#include "data/sql/rows.h"

#include <algorithm>

namespace zorv_data::sql::lower {
namespace {

std::vector<std::string> names_of(std::vector<BoundColumn> const& columns) {
    std::vector<std::string> out;
    for (auto const& c : columns)
        out.push_back(c.name);
    return out;
}

}

// The written table: one of the app's own, by one plain name.
static catalog::CatalogTable const* target(Lowering& l, std::vector<std::string> const& name, std::size_t at) {
    if (name.size() != 1) {
        l.problem(at, "Write a table's name alone, like tasks, without a schema or database in front.");
        return nullptr;
    }
    auto const* table = l.find_table(name.front(), at);
    if (!table)
        return nullptr;
    if (table->app != l.catalog.app()) {
        l.problem(at, table->name + " belongs to the app " + table->app +
                          "; an app changes only its own tables, so ask that app to make the change.");
        return nullptr;
    }
    if (std::find(l.written.begin(), l.written.end(), table->id) == l.written.end())
        l.written.push_back(table->id);
    return table;
}

ir::Insert Lowering::insert(ast::Statement const& s) {
    ir::Insert out;
    auto const& ins = s.insert;
    out.with = with(s.with);
    if (!ins.conflict.empty())
        not_available(s.at, "write insert into … values (…); to change a row that exists, use update.");
    if (ins.upsert)
        not_available(ins.upsert_at, "write insert into … values (…); to change a row that exists, use update.");
    auto const* table = target(*this, ins.table, ins.table_at);
    std::vector<catalog::CatalogColumn const*> columns;
    if (table) {
        out.physical = table->physical;
        for (auto const& [name, at] : ins.columns) {
            auto const* c = table->visible_column(name);
            if (!c) {
                std::vector<std::string> names;
                for (auto const* v : table->visible_columns())
                    names.push_back(v->name);
                problem(at, unknown_column(name, table->name, names));
                continue;
            }
            columns.push_back(c);
            out.columns.push_back(c->physical);
        }
    }
    if (ins.source) {
        auto const& q = *ins.source;
        ir::Query query;
        if (q.body.kind == ast::Body::Kind::Values && !q.with && q.order.empty() && !q.limit) {
            // Values rows are fitted to the columns they fill.
            query.body.kind = ir::Body::Kind::Values;
            m_frames.push_back(Frame{});
            frame().clause = LimitOffset;
            for (auto const& row : q.body.values) {
                if (row.size() != columns.size() && table && columns.size() == ins.columns.size())
                    problem(q.at, "The insert names " + std::to_string(columns.size()) + " columns but a row of its "
                                  "values has " + std::to_string(row.size()) + ".");
                std::vector<ir::Expr> lowered;
                for (std::size_t i = 0; i < row.size(); ++i) {
                    auto t = expr(row[i]);
                    if (i < columns.size())
                        lowered.push_back(assign(std::move(t), columns[i]->name, columns[i]->kind, row[i]));
                    else
                        lowered.push_back(std::move(t.expr));
                }
                query.body.values.push_back(std::move(lowered));
            }
            m_frames.pop_back();
        } else {
            query = this->query(q).first;
        }
        out.source = std::move(query);
    }
    pop_with(s.with);
    return out;
}

ir::Update Lowering::update(ast::Statement const& s) {
    ir::Update out;
    auto const& up = s.update;
    out.with = with(s.with);
    if (!up.conflict.empty())
        not_available(s.at, "write update … set … where ….");
    m_frames.push_back(Frame{});
    auto const* table = target(*this, up.table, up.table_at);
    out.alias = up.alias.empty() ? (up.table.empty() ? "" : up.table.back()) : up.alias;
    std::vector<BoundColumn> columns;
    if (table) {
        out.physical = table->physical;
        columns = table_columns(*table);
        bind(up.table_at, out.alias, out.alias, table->name, columns);
        auto rule = rows::changeable(catalog, *table);
        if (rule)
            out.rows = std::move(*rule);
        else
            problem(up.table_at, rule.error());
    }
    if (up.from)
        if (auto from = table_with_joins(*up.from))
            out.from.push_back(std::move(*from));
    frame().clause = Where;
    for (auto const& a : up.set) {
        if (a.columns.size() != 1) {
            not_available(a.at, "set one column at a time, as in set done = true, title = 'x'.");
            continue;
        }
        auto value = expr(a.value);
        if (!table)
            continue;
        auto const* c = table->visible_column(a.columns[0]);
        if (!c) {
            std::vector<std::string> names;
            for (auto const* v : table->visible_columns())
                names.push_back(v->name);
            problem(a.at, unknown_column(a.columns[0], table->name, names));
            continue;
        }
        out.assignments.emplace_back(c->physical, assign(std::move(value), c->name, c->kind, a.value));
    }
    if (up.where)
        out.where = predicate(*up.where);
    m_frames.pop_back();
    (void)names_of;
    pop_with(s.with);
    return out;
}

ir::Delete Lowering::remove(ast::Statement const& s) {
    ir::Delete out;
    auto const& del = s.del;
    out.with = with(s.with);
    m_frames.push_back(Frame{});
    auto const* table = target(*this, del.table, del.table_at);
    out.alias = del.alias.empty() ? (del.table.empty() ? "" : del.table.back()) : del.alias;
    if (table) {
        out.physical = table->physical;
        bind(del.table_at, out.alias, out.alias, table->name, table_columns(*table));
        auto rule = rows::changeable(catalog, *table);
        if (rule)
            out.rows = std::move(*rule);
        else
            problem(del.table_at, rule.error());
    }
    frame().clause = Where;
    if (del.where)
        out.where = predicate(*del.where);
    m_frames.pop_back();
    pop_with(s.with);
    return out;
}

ir::Expr Lowering::assign(Typed value, std::string const& column, catalog::ColumnKind const& kind,
                          ast::Expr const& e) {
    using catalog::KindType;
    note_value(value.expr, kind);
    if (kind.type == KindType::Boolean && value.ty == ir::Ty::Text) {
        problem(e.at, column + " holds true or false, and " + snippet(e) + " is text.");
        return std::move(value.expr);
    }
    switch (kind.type) {
    case KindType::Text:
    case KindType::Date:
    case KindType::Datetime:
    case KindType::Color:
        if (value.ty == ir::Ty::Integer || value.ty == ir::Ty::Real || value.ty == ir::Ty::Boolean)
            return cast_to_text(std::move(value.expr));
        return std::move(value.expr);
    case KindType::Boolean:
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
