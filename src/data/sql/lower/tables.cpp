// Sources of rows: tables, queries in parentheses, joins, common table expressions.
#include "data/sql/lower/lowering.h"

#include "data/sql/rows.h"

namespace zorv_data::sql::lower {
namespace {

std::string count_text(std::size_t n) { return std::to_string(n) + (n == 1 ? " column" : " columns"); }

}

// Null means that the name can't be used, and the callers then stop without a message of their
// own. An unknown name is reported at the given place, with the closest table name when there is
// one.
catalog::CatalogTable const* Lowering::find_table(std::string const& name, std::size_t at) {
    if (kept_by_zorv(name))
        return nullptr;
    if (auto const* table = catalog.table(name))
        return table;
    auto const names = catalog.table_names();
    if (names.empty())
        problem(at, "There is no table named " + name + ", and this app has no tables yet: add the table to schema.ts.");
    else if (auto suggestion = closest(name, names))
        problem(at, "There is no table named " + name + ". Did you mean " + *suggestion +
                        "? The tables this app can use are " + joined(names) + ".");
    else
        problem(at, "There is no table named " + name + ". The tables this app can use are " + joined(names) +
                        "; add a new one to schema.ts.");
    return nullptr;
}

// The innermost with is searched first, so its names hide those of an outer one. Within one with
// the first definition of a name wins.
CteBinding const* Lowering::find_cte(std::string const& name) const {
    for (auto scope = ctes.rbegin(); scope != ctes.rend(); ++scope)
        for (auto const& cte : *scope)
            if (catalog::same_name(cte.name, name))
                return &cte;
    return nullptr;
}

// Adds a source to the current frame and returns the name it is rendered under. That may differ
// from the sql_name passed in, so a caller that builds a From must use the result. A name used
// twice is reported but still bound, which lets its columns resolve.
std::string Lowering::bind(std::size_t at, std::string name, std::string sql_name, std::string const& table,
                           std::vector<BoundColumn> columns, Searching searching) {
    auto& current = frame();
    for (auto const& b : current.bindings)
        if (catalog::same_name(b.name, name)) {
            problem(at, name + " appears twice in this query; give each one its own alias, as in from " + table +
                            " a join " + table + " b.");
            break;
        }
    // A subquery may reuse a name of the query around it, and then means its own source. It is
    // rendered under an alias that no enclosing query uses, so that a column of the outer
    // source, rendered with the outer alias, is never read through the inner one.
    auto const taken = [&](std::string const& candidate) {
        // Starts one past the current frame, and is only called when there are at least two. A
        // closed frame ends the walk: the query inside can't read the sources there or further
        // out, so sharing a name with them does no harm.
        for (auto f = m_frames.rbegin() + 1; f != m_frames.rend(); ++f) {
            if (f->closed)
                break;
            // Both names are compared because an outer source may itself be rendered under a
            // generated alias.
            for (auto const& b : f->bindings)
                if (catalog::same_name(b.name, candidate) || catalog::same_name(b.sql_name, candidate))
                    return true;
        }
        return false;
    };
    // With tasks both outside and inside, the inner one becomes _s1. If an enclosing source is
    // called _s1 already, the loop goes on to _s2. The counter is never reset here, so two renamed
    // sources don't share an alias.
    if (m_frames.size() > 1 && taken(sql_name))
        do
            sql_name = "_s" + std::to_string(++shadowed);
        while (taken(sql_name));
    // Queries still find the source by the name as written; only the rendering uses sql_name.
    current.bindings.push_back({std::move(name), sql_name, std::move(columns), std::move(searching)});
    return sql_name;
}

// Lowers one source and binds it in the current frame. An empty result follows a problem that is
// already reported. Some problems, such as a hint or column names in a table's alias, don't stop
// the lowering, so that later ones are found in the same pass.
std::optional<ir::From> Lowering::table_factor(ast::TableRef const& t) {
    using Kind = ast::TableRef::Kind;
    if (t.kind == Kind::Joins) {
        if (!t.alias.empty())
            not_available(t.at, "a join in parentheses takes no alias; alias its tables.");
        return table_with_joins(t);
    }
    if (t.kind == Kind::Subquery) {
        if (t.lateral)
            not_available(t.at, "a query in from is (select …) as name.");
        auto& current = frame();
        bool const was = current.closed;
        // While closed, the frame hides its sources from the query in parentheses, which therefore
        // can't read the tables joined to its left.
        current.closed = true;
        auto [query, outputs] = this->query(*t.query);
        // The frame is fetched again because lowering the query pushes frames of its own, after
        // which the earlier reference may no longer be valid. The old value is put back rather
        // than false, in case the frame was closed before.
        frame().closed = was;
        std::string name = t.alias.empty() ? "_d" + std::to_string(++derived) : t.alias;
        auto const& names = t.alias_names;
        if (!names.empty() && names.size() != outputs.size())
            problem(t.at, "The alias names " + count_text(names.size()) + " but the query gives " +
                              count_text(outputs.size()) + ".");
        // An alias's column names rename the query's columns, which the rendered SQL still
        // reads by their own names.
        std::vector<BoundColumn> columns;
        // For (select id, title …) as t(a) the count problem is reported, a reads the query's id,
        // and title keeps its own name. Names beyond the outputs are dropped.
        for (std::size_t i = 0; i < outputs.size(); ++i) {
            auto const& o = outputs[i];
            columns.push_back({i < names.size() ? names[i] : o.name, o.name, o.kind, o.ty});
        }
        auto alias = bind(t.at, name, name, name, std::move(columns));
        ir::From from;
        from.kind = ir::From::Kind::Subquery;
        from.alias = std::move(alias);
        from.query = std::make_shared<ir::Query>(std::move(query));
        return from;
    }
    if (t.kind == Kind::Function) {
        not_available(t.at,
                      "table functions such as json_each are not available; read the rows and work through them in "
                      "the app's code.");
        return std::nullopt;
    }
    if (t.hinted)
        not_available(t.at, "name the table, and an alias if you need one.");
    if (t.alias_columns)
        problem(t.alias_at, "A table's alias is one name, as in from tasks as t.");
    if (t.name.size() != 1) {
        problem(t.at, "Write a table's name alone, like tasks, without a schema or database in front.");
        return std::nullopt;
    }
    auto const& name = t.name.front();
    std::string const binding = t.alias.empty() ? name : t.alias;
    // Looked up before the schema's tables, so a query of a with hides a table of the same name.
    // The physical name is then the rendered name of that query.
    if (auto const* cte = find_cte(name)) {
        auto alias = bind(t.at, binding, binding, name, cte->columns);
        ir::From from;
        from.kind = ir::From::Kind::Cte;
        from.physical = cte->sql_name;
        from.alias = std::move(alias);
        return from;
    }
    auto const* table = find_table(name, t.at);
    if (!table)
        return std::nullopt;
    if (auto refused = catalog.refused_read(*table)) {
        problem(t.at, *refused);
        return std::nullopt;
    }
    // Bound before the row rule is worked out, so that if the rule fails, columns of this table
    // still resolve and don't bring further problems.
    auto alias = bind(t.at, binding, binding, table->name, table_columns(*table), Searching::of(*table));
    auto rule = rows_of(catalog, *table, table->access.read);
    if (!rule) {
        problem(t.at, rule.error());
        return std::nullopt;
    }
    ir::From from;
    from.physical = table->physical;
    from.alias = std::move(alias);
    // The read rule travels with the source, so each use of the table in a query carries its own.
    from.rows = std::move(*rule);
    from.table = table->id;
    return from;
}

// Builds a tree that leans left: a join b join c becomes a join whose left side is the join of a
// and b. A single source goes straight to table_factor().
std::optional<ir::From> Lowering::table_with_joins(ast::TableRef const& t) {
    if (t.kind != ast::TableRef::Kind::Joins)
        return table_factor(t);
    auto result = table_factor(*t.first);
    for (auto const& join : t.joins) {
        std::string kind = join.op == "LEFT"    ? "LEFT JOIN"
                           : join.op == "RIGHT" ? "RIGHT JOIN"
                           : join.op == "FULL"  ? "FULL JOIN"
                           : join.op == "CROSS"  ? "CROSS JOIN"
                           : join.op == "COMMA"  ? ","
                                                                     : "JOIN";
        // Lowered before the condition, because this is what binds the right side's names for on
        // to use. Sources further right aren't bound yet, so the condition can't name them.
        auto right = table_factor(*join.right);
        std::optional<ir::Expr> on;
        if (join.natural)
            problem(join.right->at,
                    "Write the join's condition with on, as in join b on b.taskId = a.id; a natural join is not "
                    "available.");
        else if (join.using_)
            problem(join.right->at,
                    "Write the join's condition with on, as in join b on b.taskId = a.id; using (…) is not available.");
        if (join.on) {
            auto& current = frame();
            // The condition is lowered with the clause set to LimitOffset, and the frame's own
            // clause is restored afterwards through a fresh frame() call, since a nested query may
            // have pushed frames meanwhile.
            int const was = current.clause;
            current.clause = LimitOffset;
            on = predicate(*join.on);
            frame().clause = was;
        } else if (!join.natural && !join.using_) {
            // A plain join without a condition is rendered as a cross join, and cross and comma
            // joins need none. What is left here is left, right and full. A join with natural or
            // using has had its problem already and skips this branch.
            if (kind == "JOIN")
                kind = "CROSS JOIN";
            else if (kind != "CROSS JOIN" && kind != ",")
                problem(join.right->at, "This join needs a condition: add on, as in left join checks on checks.habitId "
                                        "= habits.id.");
        }
        // When one side failed, the other is carried on alone so that the remaining joins are
        // still checked. The result is empty only if no source could be lowered.
        if (!result || !right) {
            if (!result)
                result = std::move(right);
            continue;
        }
        ir::From joined;
        joined.kind = ir::From::Kind::Join;
        joined.join = kind;
        joined.left = std::make_shared<ir::From>(std::move(*result));
        joined.right = std::make_shared<ir::From>(std::move(*right));
        joined.on = std::move(on);
        result = std::move(joined);
    }
    return result;
}

// Opens a scope of query names and leaves it open for the statement that follows. The caller must
// hand the same value to pop_with() on every way out; without a with, nothing is pushed and
// nothing is popped.
std::optional<ir::With> Lowering::with(std::optional<ast::With> const& w) {
    if (!w)
        return std::nullopt;
    ctes.emplace_back();
    ir::With out;
    out.recursive = w->recursive;
    for (auto const& cte : w->ctes) {
        if (cte.materialized)
            not_available(cte.at, "write with name as (select …).");
        // A repeated name is reported and still added, though find_cte() goes on returning the
        // earlier one.
        for (auto const& earlier : ctes.back())
            if (catalog::same_name(earlier.name, cte.name))
                problem(cte.at, cte.name + " is defined twice in this with; give each query its own name.");
        std::string const sql_name = "_" + cte.name;
        // The rendered name must never be one of the system's own tables, or the query
        // could stand in for them inside the row rules.
        if (kept_by_zorv(sql_name) && !kept_by_zorv(cte.name))
            problem(cte.at, cte.name + " is a name tallowin keeps for itself; give the query another name.");
        // For r(a) over a query that gives x and y, the count problem is reported and the columns
        // are a and y. The written and rendered names are the same here, because the column list
        // goes out with the query and renames its columns in the SQL itself.
        auto columns_of = [&](std::vector<Output> const& outputs) {
            if (!cte.columns.empty() && cte.columns.size() != outputs.size())
                problem(cte.at, cte.name + " names " + count_text(cte.columns.size()) + " but its query gives " +
                                    count_text(outputs.size()) + ".");
            std::vector<BoundColumn> columns;
            for (std::size_t i = 0; i < outputs.size(); ++i) {
                auto const name = i < cte.columns.size() ? cte.columns[i] : outputs[i].name;
                columns.push_back({name, name, outputs[i].kind, outputs[i].ty});
            }
            return columns;
        };
        ir::Cte lowered;
        lowered.name = sql_name;
        lowered.columns = cte.columns;
        auto const& q = *cte.query;
        if (w->recursive && q.body.kind == ast::Body::Kind::Compound) {
            if (q.with || !q.order.empty() || q.limit)
                not_available(q.at, "a recursive query is two selects joined with union or union all.");
            auto [left, left_outputs] = body(*q.body.left);
            // The name is bound between the two sides. The first select can't refer to the query
            // itself, and its outputs settle the columns that the second reads when it does.
            ctes.back().push_back({cte.name, sql_name, columns_of(left_outputs)});
            auto [right, right_outputs] = body(*q.body.right);
            if (left_outputs.size() != right_outputs.size())
                problem(q.at, "Both sides of the recursive query " + cte.name + " need the same number of columns.");
            std::string op = q.body.op;
            if (op != "UNION" && op != "UNION ALL") {
                not_available(q.body.at, "a recursive query joins its two selects with union or union all.");
                // After the problem the lowering goes on with an operator that is accepted, so
                // that the rest of the statement is still checked.
                op = "UNION ALL";
            }
            ir::Query query;
            query.body.kind = ir::Body::Kind::Compound;
            query.body.op = op;
            query.body.left = std::make_shared<ir::Body>(std::move(left));
            query.body.right = std::make_shared<ir::Body>(std::move(right));
            lowered.query = std::make_shared<ir::Query>(std::move(query));
        } else {
            // Here the name is bound only after its query is lowered, so the query can't see
            // itself, while later queries of the same with can. The call needs this-> because the
            // new variable query already hides the method in its own initializer.
            auto [query, outputs] = this->query(q);
            ctes.back().push_back({cte.name, sql_name, columns_of(outputs)});
            lowered.query = std::make_shared<ir::Query>(std::move(query));
        }
        out.ctes.push_back(std::move(lowered));
    }
    return out;
}

void Lowering::pop_with(std::optional<ast::With> const& w) {
    if (w && !ctes.empty())
        ctes.pop_back();
}

}
