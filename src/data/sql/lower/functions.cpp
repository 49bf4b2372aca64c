// Function calls: the plain functions, aggregates and window functions of the dialect.
#include "data/sql/lower/lowering.h"

#include "core/ascii.h"

#include <algorithm>
#include <array>

namespace zorv_data::sql::lower {
namespace {

using ir::Ty;

constexpr char const* accepted =
    "lower, upper, length, substr, replace, instr, trim, ltrim, rtrim, concat, coalesce, ifnull, nullif, iif, abs, "
    "round, min, max, count, sum, total, avg, group_concat, row_number, rank, dense_rank, lag, lead, first_value, "
    "last_value, date, time, datetime, strftime, julianday, unixepoch, json_extract inside cast, json_array_length, "
    "and relevance(table) after table match ${words}";

std::string values_text(Arity a) {
    auto n = [](std::size_t v) { return std::to_string(v) + (v == 1 ? " value" : " values"); };
    if (a.least == a.most)
        return a.least == 0 ? "no values" : n(a.least);
    if (a.most == SIZE_MAX)
        return std::to_string(a.least) + " or more values";
    return std::to_string(a.least) + " to " + std::to_string(a.most) + " values";
}

constexpr std::array ranking = {"row_number", "rank", "dense_rank", "percent_rank", "cume_dist", "ntile",
                                "lag",        "lead", "first_value", "last_value",  "nth_value"};
constexpr std::array aggregates = {"count", "sum", "total", "avg", "min", "max", "group_concat", "string_agg"};
constexpr std::array dates = {"date", "time", "datetime", "julianday", "unixepoch", "strftime"};

}

Typed Lowering::call(ast::Expr const& e) {
    auto const name = zorv_core::ascii::lowered(e.text);
    auto const at = e.at;
    if (e.kind == ast::ExprKind::Keyword)
        return current_time(name);
    if (e.text.empty()) {
        not_available(at, "tallowin's SQL takes columns, values, + - * / % ||, comparisons, and, or, not, like, "
                          "between, in, is null, case, cast, exists, subqueries and the functions in the docs of sql.");
        return placeholder();
    }
    if (e.foreign == "SUBSTRING FOR") {
        not_available(at, "write substr(text, start) or substr(text, start, length).");
        return placeholder();
    }
    if (e.foreign == "TRIM" || (name == "trim" && e.args.size() > 2))
        not_available(at, "write trim(text) or trim(text, characters).");
    else if (!e.foreign.empty())
        not_available(at, "pass a function its values only; order rows with the query's order by.");
    if (name == "relevance" && !e.over && !e.distinct && e.filter.empty())
        return relevance(e, e.args);
    bool const is_ranking = std::find(ranking.begin(), ranking.end(), name) != ranking.end();
    bool const is_aggregate = std::find(aggregates.begin(), aggregates.end(), name) != aggregates.end();
    bool const is_date = std::find(dates.begin(), dates.end(), name) != dates.end();
    if (is_ranking)
        return ranking_call(e, name);
    if (is_aggregate && !(name == "min" || name == "max"))
        return aggregate_call(e, name);
    if (name == "min" || name == "max")
        return min_max_call(e, name);
    if (e.over || e.star || e.distinct || !e.filter.empty()) {
        problem(at, name + "() is not an aggregate: distinct, *, filter and over belong to count, sum, avg, min, max, "
                           "total and group_concat.");
        return placeholder();
    }
    struct Plain {
        char const* name;
        Arity arity;
        char const* example;
        Ty ty;
        bool text_args;
    };
    static constexpr Plain plains[] = {
        {"lower", {1, 1}, "lower(name)", Ty::Text, true},
        {"upper", {1, 1}, "upper(name)", Ty::Text, true},
        {"length", {1, 1}, "length(name)", Ty::Integer, true},
        {"replace", {3, 3}, "replace(name, 'old', 'new')", Ty::Text, true},
        {"instr", {2, 2}, "instr(name, 'part')", Ty::Integer, true},
        {"trim", {1, 2}, "trim(name) or trim(name, '-')", Ty::Text, true},
        {"ltrim", {1, 2}, "trim(name) or trim(name, '-')", Ty::Text, true},
        {"rtrim", {1, 2}, "trim(name) or trim(name, '-')", Ty::Text, true},
        {"concat", {1, SIZE_MAX}, "concat(first, ' ', last)", Ty::Text, true},
        {"substr", {2, 3}, "substr(name, 1, 3)", Ty::Text, false},
        {"substring", {2, 3}, "substr(name, 1, 3)", Ty::Text, false},
        {"abs", {1, 1}, "abs(amount)", Ty::Unknown, false},
        {"round", {1, 2}, "round(ratio, 2)", Ty::Real, false},
        {"coalesce", {2, SIZE_MAX}, "coalesce(finishedOn, startedOn)", Ty::Unknown, false},
        {"ifnull", {2, 2}, "ifnull(note, '')", Ty::Unknown, false},
        {"nullif", {2, 2}, "nullif(note, '')", Ty::Unknown, false},
        {"iif", {3, 3}, "iif(done, 'Done', 'Open')", Ty::Unknown, false},
        {"json_array_length", {1, 2}, "json_array_length(tags)", Ty::Integer, false},
        {"random", {0, 0}, "order by random()", Ty::Unknown, false},
    };
    auto const* plain = std::find_if(std::begin(plains), std::end(plains), [&](auto const& p) { return name == p.name; });
    if (is_date)
        return date_call(e, name);
    if (plain == std::end(plains))
        return refused_call(e, name);
    {
        if (name == "trim" && (e.foreign == "TRIM" || e.args.size() > 2)) {
            auto f = make(ir::ExprKind::Function);
            f.name = "trim";
            if (!e.args.empty())
                f.args.push_back(text_value(expr(e.args[0])));
            return Typed{std::nullopt, std::move(f), Ty::Text};
        }
        arity(e, name, plain->arity, plain->example);
        auto args = arguments(e);
        auto f = make(ir::ExprKind::Function);
        f.name = name == "substring" ? "substr" : name == "ifnull" ? "coalesce" : name;
        Ty ty = plain->ty;
        if (name == "random" && frame().clause != OrderBy)
            problem(at, "random() only shuffles rows, as in order by random(); pick random values in the app's code.");
        if (name == "coalesce" || name == "ifnull") {
            auto [unified, common] = unify(args);
            f.args = std::move(unified);
            return Typed{std::nullopt, std::move(f), common};
        }
        if (name == "iif" && args.size() == 3) {
            auto c = make(ir::ExprKind::Case);
            c.has_else = true;
            auto [unified, common] = unify({args[1], args[2]});
            c.args = {truth(args[0], e.args[0]), unified[0], unified[1]};
            return Typed{std::nullopt, std::move(c), common};
        }
        if (name == "nullif" && args.size() == 2) {
            auto [left, right] = comparable(args[0], args[1]);
            f.args = {std::move(left), std::move(right)};
            return Typed{std::nullopt, std::move(f), args[0].ty};
        }
        if (name == "json_array_length" && args.size() == 2) {
            auto path = json_path(e.args[1]);
            auto p = make(path ? ir::ExprKind::Text : ir::ExprKind::Null);
            p.name = path.value_or("");
            f.args = {std::move(args[0].expr), std::move(p)};
            return Typed{std::nullopt, std::move(f), Ty::Integer};
        }
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (plain->text_args)
                f.args.push_back(text_value(args[i]));
            else if (name == "substr" || name == "substring")
                f.args.push_back(i == 0 ? text_value(args[i]) : numeric(args[i], e.args[i], "substr").expr);
            else if (name == "abs" || name == "round")
                f.args.push_back(numeric(args[i], e.args[i], name).expr);
            else
                f.args.push_back(args[i].expr);
        }
        if ((name == "abs" || name == "nullif") && !args.empty())
            ty = args[0].ty;
        return Typed{std::nullopt, std::move(f), ty};
    }
}

void Lowering::arity(ast::Expr const& e, std::string const& name, Arity a, std::string const& example) {
    if (e.args.size() < a.least || e.args.size() > a.most)
        problem(e.at, name + "() takes " + values_text(a) + ", as in " + example + ".");
}

std::vector<Typed> Lowering::arguments(ast::Expr const& e) {
    std::vector<Typed> out;
    for (auto const& a : e.args)
        out.push_back(expr(a));
    return out;
}

std::shared_ptr<ir::Window const> Lowering::window_of(ast::Expr const& e) {
    if (!e.over)
        return nullptr;
    if (!e.over->name.empty()) {
        not_available(e.over->at, "write the window in place: over (partition by … order by …).");
    }
    auto w = std::make_shared<ir::Window>();
    for (auto const& p : e.over->partition)
        w->partition.push_back(expr(p).expr);
    int const was = frame().clause;
    for (auto const& o : e.over->order) {
        ir::Order lowered;
        lowered.expr = expr(o.expr).expr;
        lowered.desc = o.desc;
        lowered.nulls = o.nulls;
        w->order.push_back(std::move(lowered));
    }
    frame().clause = was;
    if (e.over->frame) {
        auto const& f = *e.over->frame;
        auto bound = [&](ast::Bound const& b) {
            ir::Bound out;
            using BK = ast::Bound::Kind;
            out.kind = b.kind == BK::CurrentRow ? ir::Bound::Kind::CurrentRow
                       : (b.kind == BK::Preceding || b.kind == BK::UnboundedPreceding) ? ir::Bound::Kind::Preceding
                                                                                       : ir::Bound::Kind::Following;
            if (b.expr)
                out.expr = expr(*b.expr).expr;
            return out;
        };
        ir::Frame frame_out;
        frame_out.units = f.units;
        frame_out.start = bound(f.start);
        if (f.end)
            frame_out.end = bound(*f.end);
        if (f.exclude)
            not_available(e.over->at, "write the window in place: over (partition by … order by …).");
        w->frame = std::move(frame_out);
    }
    return w;
}

Typed Lowering::ranking_call(ast::Expr const& e, std::string const& name) {
    auto const at = e.at;
    if (!e.over) {
        problem(at, name + "() needs a window: add over (order by …), as in " + name +
                        "() over (order by spentOn).");
        return placeholder();
    }
    if (!e.filter.empty() || e.star || e.distinct)
        not_available(at, "a window function takes its values and over (…).");
    auto r = make(ir::ExprKind::Ranking);
    r.name = name;
    auto args = arguments(e);
    for (auto& a : args)
        r.args.push_back(std::move(a.expr));
    r.window = window_of(e);
    Ty ty = name == "percent_rank" || name == "cume_dist" ? Ty::Real
            : (name == "lag" || name == "lead" || name == "first_value" || name == "last_value" ||
               name == "nth_value")
                ? (args.empty() ? Ty::Unknown : args[0].ty)
                : Ty::Integer;
    return Typed{std::nullopt, std::move(r), ty};
}

Typed Lowering::aggregate_call(ast::Expr const& e, std::string const& name) {
    auto const at = e.at;
    auto a = make(ir::ExprKind::Aggregate);
    a.name = name == "string_agg" ? "group_concat" : name;
    a.flag = e.distinct;
    a.star = e.star;
    if (e.star && name != "count")
        not_available(at, "* only stands for every column in select * or count(*).");
    auto args = arguments(e);
    Ty ty = Ty::Integer;
    if (name == "count") {
        if (!e.star)
            arity(e, name, {1, 1}, "count(*) or count(note)");
    } else if (name == "group_concat" || name == "string_agg") {
        if (name == "string_agg")
            arity(e, name, {2, 2}, "string_agg(name, ', ')");
        else
            arity(e, name, {1, 2}, "group_concat(name, ', ')");
        for (auto& x : args)
            x.expr = text_value(x);
        ty = Ty::Text;
        a.can_fail = true;
    } else {
        arity(e, name, {1, 1}, "sum(amount)");
        if (!args.empty())
            args[0] = numeric(args[0], e.args[0], name);
        ty = name == "sum" ? (args.empty() ? Ty::Unknown
                              : args[0].ty == Ty::Integer ? Ty::Integer
                              : args[0].ty == Ty::Real    ? Ty::Real
                                                          : Ty::Unknown)
                           : Ty::Real;
        a.can_fail = name == "sum" && ty == Ty::Integer;
    }
    for (auto& x : args)
        a.args.push_back(std::move(x.expr));
    if (!e.filter.empty())
        a.filter.push_back(predicate(e.filter[0]));
    a.window = window_of(e);
    return Typed{std::nullopt, std::move(a), ty};
}

Typed Lowering::min_max_call(ast::Expr const& e, std::string const& name) {
    auto args = arguments(e);
    bool const aggregate = args.size() == 1;
    auto f = make(aggregate ? ir::ExprKind::Aggregate : ir::ExprKind::Function);
    f.name = name;
    f.flag = e.distinct;
    auto [unified, ty] = unify(args);
    f.args = std::move(unified);
    if (!e.filter.empty())
        f.filter.push_back(predicate(e.filter[0]));
    f.window = window_of(e);
    std::optional<catalog::ColumnKind> kind = aggregate ? args[0].kind : std::nullopt;
    return Typed{kind, std::move(f), ty};
}

Typed Lowering::refused_call(ast::Expr const& e, std::string const& name) {
    auto const at = e.at;
    if (name == "typeof") {
        problem(at, "typeof() is not available: every column has one type from schema.ts; check for missing values "
                    "with is null.");
    } else if (name == "printf" || name == "format") {
        problem(at, name + "() is not available: read the values and format them in the app's code with "
                           "format.number, format.money or format.date.");
    } else if (name.rfind("json", 0) == 0 && name != "json_extract") {
        problem(at, name + "() is not available: build or change JSON in the app's code and store it as a value.");
    } else if (name == "changes" || name == "total_changes" || name == "last_insert_rowid") {
        problem(at, name + "() is not available: a write gives the number of rows it changed, and a new row's id is "
                           "read back with a select, as in select id from tasks order by id desc limit 1.");
    } else if (name == "json_extract") {
        problem(at, "json_extract gives a number or text, whichever the value is: wrap it in cast, as in "
                    "cast(json_extract(data, '$.title') as text).");
    } else {
        problem(at, name + "() is not available in an app's SQL, which has " + std::string(accepted) +
                        "; do anything else in the app's code.");
    }
    return placeholder();
}

}
