/*
 * Checks a typed statement in two stages. The walk visits every clause, compares each table's row
 * rule with one worked out from the catalog, and collects source names, column references and
 * searches into flat lists. Only when the walk is over are the columns and searches matched
 * against those names, since a reference can be met before the source it names. Problems are
 * gathered rather than thrown, so one run can report several, and a plan is acceptable only when
 * the list stays empty.
 */
#include "data/sql/verify.h"

#include "data/search/index.h"
#include "data/sql/rows.h"

#include <algorithm>

namespace zorv_data::sql {
namespace {

// Good for one statement: the collected lists are never cleared, so a second call would resolve
// columns against the first statement's names.
class Pass {
public:
    Pass(Catalog const& catalog, std::vector<catalog::CatalogTable const*> const& tables)
        : m_catalog(catalog), m_tables(tables) {}

    Verified out;

    void statement(ir::Statement const& s) {
        switch (s.kind) {
        case ir::Statement::Kind::Query: query(s.query); break;
        case ir::Statement::Kind::Insert:
            open(s.insert.with);
            owned(s.insert.physical);
            if (s.insert.source)
                query(*s.insert.source);
            close(s.insert.with);
            break;
        case ir::Statement::Kind::Update: {
            auto const& up = s.update;
            open(up.with);
            auto const* t = owned(up.physical);
            narrowed(t, up.rows);
            m_names.emplace_back(up.alias, t);
            // Assignments are walked before the FROM sources have entered m_names; that works
            // because expr only records a column and column_check resolves it later.
            for (auto const& [column, e] : up.assignments)
                expr(e);
            for (auto const& f : up.from)
                from(f);
            if (up.where)
                expr(*up.where);
            close(up.with);
            break;
        }
        case ir::Statement::Kind::Delete: {
            auto const& del = s.del;
            open(del.with);
            auto const* t = owned(del.physical);
            narrowed(t, del.rows);
            m_names.emplace_back(del.alias, t);
            if (del.where)
                expr(*del.where);
            close(del.with);
            break;
        }
        }
        // Both checks must stay after the switch, when m_names is complete.
        column_check();
        search_check();
    }

private:
    // Puts all the names of a WITH in scope before walking any of its queries, so a CTE may refer
    // to itself or to a later sibling. Each call needs a matching close with the same clause.
    void open(std::optional<ir::With> const& w) {
        if (!w)
            return;
        std::vector<std::string> names;
        for (auto const& c : w->ctes) {
            names.push_back(c.name);
            m_names.emplace_back(c.name, nullptr);
        }
        m_scopes.push_back(std::move(names));
        for (auto const& c : w->ctes)
            query(*c.query);
    }
    // Tests the same condition as open, so a statement without a WITH pops nothing and the scope
    // stack stays balanced.
    void close(std::optional<ir::With> const& w) {
        if (w)
            m_scopes.pop_back();
    }
    // Looks up the written table by physical name and app together; being readable is not enough.
    // Null means the problem has already been recorded.
    catalog::CatalogTable const* owned(std::string const& physical) {
        for (auto const* t : m_tables)
            if (t->physical == physical && t->app == m_catalog.app())
                return t;
        out.problems.push_back("tallowin keeps no plan that writes " + physical +
                               ": an app writes only its own tables.");
        return nullptr;
    }
    void narrowed(catalog::CatalogTable const* t, Rows const& rule) {
        // owned has already reported a null table, so nothing is added here.
        if (!t)
            return;
        auto expected = changeable(m_catalog, *t);
        // A missing rule counts as a mismatch: without a rule from the catalog, no change to the
        // table is accepted.
        if (!expected || *expected != rule)
            out.problems.push_back("tallowin keeps no plan that changes " + t->physical +
                                   " beyond the rows the member may change.");
    }
    void query(ir::Query const& q) {
        open(q.with);
        body(q.body);
        for (auto const& o : q.order)
            expr(o.expr);
        if (q.limit)
            expr(*q.limit);
        if (q.offset)
            expr(*q.offset);
        close(q.with);
    }
    // Walks one query body; compound bodies recurse, so each side's tables get the same row check
    // as a plain select.
    void body(ir::Body const& b) {
        switch (b.kind) {
        case ir::Body::Kind::Compound:
            body(*b.left);
            body(*b.right);
            return;
        case ir::Body::Kind::Values:
            for (auto const& row : b.values)
                for (auto const& e : row)
                    expr(e);
            return;
        case ir::Body::Kind::Nested:
            query(*b.query);
            m_names.emplace_back(b.alias, nullptr);
            return;
        case ir::Body::Kind::Select: break;
        }
        auto const& s = *b.select;
        for (auto const& f : s.from)
            from(f);
        for (auto const& i : s.items)
            expr(i.expr);
        if (s.where)
            expr(*s.where);
        for (auto const& g : s.group)
            expr(g);
        if (s.having)
            expr(*s.having);
    }
    void from(ir::From const& f) {
        switch (f.kind) {
        case ir::From::Kind::Table: {
            // Id and physical name must both match, so a statement that pairs one table's id with
            // another's name is refused.
            auto found = std::find_if(m_tables.begin(), m_tables.end(),
                                      [&](auto const* t) { return t->id == f.table && t->physical == f.physical; });
            if (found == m_tables.end()) {
                out.problems.push_back("tallowin keeps no plan that reads " + f.physical +
                                       ": it is not a table this app may read.");
                return;
            }
            // The alias is entered before the rule is compared, so a wrong rule gives one problem
            // and not a further one for each column read through the alias.
            m_names.emplace_back(f.alias, *found);
            auto expected = rows_of(m_catalog, **found, (*found)->access.read);
            if (!expected || *expected != f.rows) {
                out.problems.push_back("tallowin keeps no plan that reads " + f.physical +
                                       " without narrowing it to the rows the member may see.");
                return;
            }
            TableRead read{f.table, f.rows};
            // A table joined to itself as a and b adds two names but one read, as both carry the
            // same rule.
            if (std::find(out.reads.begin(), out.reads.end(), read) == out.reads.end())
                out.reads.push_back(std::move(read));
            return;
        }
        case ir::From::Kind::Cte: {
            if (f.physical.empty())
                out.problems.push_back("tallowin keeps no plan that reads " + f.alias + ": the name was never resolved.");
            else if (std::none_of(m_scopes.begin(), m_scopes.end(), [&](auto const& names) {
                         return std::find(names.begin(), names.end(), f.physical) != names.end();
                     }))
                out.problems.push_back("tallowin keeps no plan that reads " + f.physical +
                                       " without narrowing it to the rows the member may see.");
            m_names.emplace_back(f.alias, nullptr);
            return;
        }
        case ir::From::Kind::Subquery:
            query(*f.query);
            m_names.emplace_back(f.alias, nullptr);
            return;
        case ir::From::Kind::Join:
            from(*f.left);
            from(*f.right);
            if (f.on)
                expr(*f.on);
            return;
        }
    }
    // Partition, order and frame bounds can hold subqueries, so they go through expr like any
    // other clause.
    void window(ir::Window const& w) {
        for (auto const& p : w.partition)
            expr(p);
        for (auto const& o : w.order)
            expr(o.expr);
        if (w.frame) {
            if (w.frame->start.expr)
                expr(*w.frame->start.expr);
            if (w.frame->end && w.frame->end->expr)
                expr(*w.frame->end->expr);
        }
    }
    void expr(ir::Expr const& e) {
        if (e.kind == ir::ExprKind::Column)
            m_columns.emplace_back(e.table, e.name);
        if ((e.kind == ir::ExprKind::Found || e.kind == ir::ExprKind::Relevance) && e.searched)
            m_searches.emplace_back(*e.searched, e.args.empty() ? nullptr : &e.args[0]);
        for (auto const& a : e.args)
            expr(a);
        for (auto const& f : e.filter)
            expr(f);
        if (e.window)
            window(*e.window);
        if (e.query)
            query(*e.query);
    }
    void column_check() {
        for (auto const& [table, column] : m_columns) {
            bool resolved = false;
            for (auto const& [name, t] : m_names) {
                if (name != table)
                    continue;
                // A null table stands for a source the catalog does not describe, such as a
                // subquery or CTE, so any column on it resolves. On catalog tables id and addedBy
                // resolve without being looked up in the column list, while a hidden column stays
                // unresolved.
                if (!t || column == "id" || column == "addedBy")
                    resolved = true;
                else
                    for (auto const& c : t->columns)
                        if (!c.hidden && c.physical == column)
                            resolved = true;
            }
            if (!resolved)
                out.problems.push_back("tallowin keeps no plan that names " + table + "." + column +
                                       ": the name was never resolved.");
        }
    }

    // A search is kept only on a source the query reads through that table's own index,
    // and only with words the plan binds or holds as written.
    void search_check() {
        for (auto const& [searched, words] : m_searches) {
            auto const& a = searched.alias;
            bool const read = std::any_of(m_names.begin(), m_names.end(), [&](auto const& entry) {
                if (entry.first != a || !entry.second)
                    return false;
                // The index is derived again from the catalog table, and its name, columns and
                // table must all equal what the statement carries.
                auto const index = search::index_of(*entry.second);
                return index && index->name == searched.index && index->columns == searched.columns &&
                       index->table == searched.table;
            });
            if (!read)
                out.problems.push_back("tallowin keeps no plan that searches " + a + " for a table the query doesn't read.");
            if (!words)
                out.problems.push_back("tallowin keeps no plan that ranks " + a + " without the words it was found by.");
            else if (words->kind != ir::ExprKind::Text && words->kind != ir::ExprKind::Null &&
                     words->kind != ir::ExprKind::Param)
                out.problems.push_back("tallowin keeps no plan that searches " + a + " for words that aren't a value.");
        }
    }

    Catalog const& m_catalog;
    std::vector<catalog::CatalogTable const*> const& m_tables;
    // One list of CTE names per WITH still open, innermost last.
    std::vector<std::vector<std::string>> m_scopes;
    // Source alias and its catalog table, or null when there is none to check columns against.
    std::vector<std::pair<std::string, catalog::CatalogTable const*>> m_names;
    std::vector<std::pair<std::string, std::string>> m_columns;
    std::vector<std::pair<ir::Searched, ir::Expr const*>> m_searches;
};

}

Verified verify(Catalog const& catalog, std::vector<catalog::CatalogTable const*> const& tables,
                ir::Statement const& statement) {
    Pass pass(catalog, tables);
    pass.statement(statement);
    // A member is not moved implicitly on return, so without std::move both vectors would be
    // copied.
    return std::move(pass.out);
}

}
