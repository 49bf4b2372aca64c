// Function calls: the plain functions, aggregates and window functions of the dialect.
#include "data/sql/lower/lowering.h"

#include "core/ascii.h"

#include <algorithm>
#include <array>

namespace zorv_data::sql::lower {
namespace {

using ir::Ty;

// Only the wording of the last refusal in refused_call; nothing dispatches on it. What is taken is
// decided by plain_functions, ranking, aggregates and dates, so a name added to one of those shows
// up in the message only when it is added here too.
constexpr char const* accepted =
    "lower, upper, length, substr, replace, instr, trim, ltrim, rtrim, concat, coalesce, ifnull, nullif, iif, abs, "
    "round, min, max, count, sum, total, avg, group_concat, row_number, rank, dense_rank, lag, lead, first_value, "
    "last_value, date, time, datetime, strftime, julianday, unixepoch, json_extract inside cast, json_array_length, "
    "and relevance(table) after table match ${words}";

// Words the allowed number of values for the problem in arity: {0, 0} gives "no values", {1, 1} "1
// value", {3, 3} "3 values", {1, 2} "1 to 2 values" and {2, SIZE_MAX} "2 or more values".
std::string values_text(Arity a) {
    auto n = [](std::size_t v) { return std::to_string(v) + (v == 1 ? " value" : " values"); };
    if (a.least == a.most)
        return a.least == 0 ? "no values" : n(a.least);
    if (a.most == SIZE_MAX)
        return std::to_string(a.least) + " or more values";
    return std::to_string(a.least) + " to " + std::to_string(a.most) + " values";
}

// Names that need an over (…): ranking_call refuses them without one. std::find compares these
// entries with a std::string, so the text is matched and not the pointer, and the entries must be
// lower case because call lowers the name first.
constexpr std::array ranking = {"row_number", "rank", "dense_rank", "percent_rank", "cume_dist", "ntile",
                                "lag",        "lead", "first_value", "last_value",  "nth_value"};
constexpr std::array aggregates = {"count", "sum", "total", "avg", "min", "max", "group_concat", "string_agg"};
constexpr std::array dates = {"date", "time", "datetime", "julianday", "unixepoch", "strftime"};
constexpr std::string_view json_builders[] = {
    "json",       "json_array", "json_object", "json_set",   "json_insert", "json_replace",     "json_remove",
    "json_patch", "json_quote", "json_valid",  "json_type", "json_group_array", "json_group_object"};

// A function that takes its values as SQLite does, by the number of values it takes,
// with an example for the problem when the number is wrong; `text_args`: every value is
// taken as text.
struct PlainFunction {
    char const* name;
    Arity arity;
    char const* example;
    // The type of the result where the function alone settles it. For Unknown entries plain_call
    // works it out: coalesce, ifnull and iif take the common type of their values, abs and nullif
    // the type of their first value; random stays Unknown.
    Ty ty;
    bool text_args;
};

// SIZE_MAX as the upper number means no limit. substr, abs and round have text_args false because
// plain_arguments picks the conversion of their values by name. An alias such as substring needs
// its own row here and a renaming in plain_call.
constexpr PlainFunction plain_functions[] = {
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

// Gives null for a name that isn't in the table, which plain_call turns into a refusal. The
// pointer leads into the static table, so it stays valid and needs no release.
PlainFunction const* plain_function(std::string const& name) {
    auto const* found = std::find_if(std::begin(plain_functions), std::end(plain_functions),
                                     [&](auto const& p) { return name == p.name; });
    return found == std::end(plain_functions) ? nullptr : found;
}

// The composed refusal of a call form other dialects write; none for the forms taken.
std::optional<std::string> foreign_call_hint(ast::Expr const& e) {
    // The first match wins, so a call gets one hint even when it has several foreign forms.
    // SUBSTRING FOR and TRIM are not listed here, because call answers them itself before asking
    // for a hint.
    if (e.parts.size() > 1)
        return "call functions by their name alone.";
    if (e.foreign == "WITHIN GROUP" || e.foreign == "NULLS" || e.foreign == "SECOND LIST")
        return "call functions as name(value, …).";
    if (e.foreign == "QUERY")
        return "pass values to functions, as in name(value, …).";
    // A star with a table name, as in count(tasks.*), comes as an argument of kind Star with
    // parts. The bare star of count(*) is read from e.star instead and passes this check.
    bool const qualified_star = std::any_of(e.args.begin(), e.args.end(), [](ast::Expr const& a) {
        return a.kind == ast::ExprKind::Star && !a.parts.empty();
    });
    if (e.foreign == "NAMED" || qualified_star)
        return "pass values to functions in order, as in name(value, …).";
    if (e.foreign == "ORDER BY" || e.foreign == "LIMIT" || e.foreign == "SEPARATOR")
        return "pass a function its values only; order rows with the query's order by.";
    return std::nullopt;
}

}

// min and max are aggregates only with exactly one value: min(amount) is one, while min(a, b)
// picks the smaller of two values in each row and is lowered by call as an ordinary function. The
// other names count as aggregates whatever their number of values, so that aggregate_call can
// report a wrong number.
bool functions::is_aggregate(std::string const& name, std::size_t values, bool star) {
    if (name == "min" || name == "max")
        return values == 1 && !star;
    return std::find(aggregates.begin(), aggregates.end(), name) != aggregates.end();
}

Typed Lowering::call(ast::Expr const& e) {
    // Function names match in any case: COUNT and Count both become count, which is what the
    // tables hold and what the problems print.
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
    // No return here, unlike the other refused forms: the call goes on to plain_call and
    // trim_call, which lower its first value so that problems inside it are found too.
    if (e.foreign == "TRIM" || (name == "trim" && e.args.size() > 2 && e.foreign.empty() && e.parts.empty()))
        not_available(at, "write trim(text) or trim(text, characters).");
    else if (auto hint = foreign_call_hint(e)) {
        not_available(at, *hint);
        return placeholder();
    }
    // With over, distinct or a filter, relevance skips this branch and ends at the check below,
    // which reports that those belong to aggregates.
    if (name == "relevance" && !e.over && !e.distinct && e.filter.empty())
        return relevance(e, e.args);
    // Aggregates and ranking functions must be sorted out before the next check, since they may
    // carry over, distinct, a star or a filter, and their own methods judge those. A plain
    // function with one of them is refused there.
    if (functions::is_aggregate(name, e.args.size(), e.star))
        return name == "min" || name == "max" ? min_max_call(e, name) : aggregate_call(e, name);
    if (std::find(ranking.begin(), ranking.end(), name) != ranking.end())
        return ranking_call(e, name);
    if (e.over || e.star || e.distinct || !e.filter.empty()) {
        problem(at, name + "() is not an aggregate: distinct, *, filter and over belong to count, sum, avg, min, max, "
                           "total and group_concat.");
        return placeholder();
    }
    if (std::find(dates.begin(), dates.end(), name) != dates.end())
        return date_call(e, name);
    // Reached with min and max when they are not the one-value aggregate, as in max(startedOn,
    // finishedOn). The values are brought to one common type, which is also the type of the
    // result.
    if (name == "min" || name == "max") {
        auto [unified, ty] = unify(arguments(e));
        auto f = make(ir::ExprKind::Function);
        f.name = name;
        f.args = std::move(unified);
        return Typed{std::nullopt, std::move(f), ty};
    }
    return plain_call(e, name);
}

Typed Lowering::plain_call(ast::Expr const& e, std::string const& name) {
    auto const* plain = plain_function(name);
    if (!plain)
        return refused_call(e, name);
    // Has to come before the arity check: trim with three values was already reported in call, and
    // arity would report the same call a second time.
    if (name == "trim" && (e.foreign == "TRIM" || e.args.size() > 2))
        return trim_call(e);
    // The values are lowered even when their number is wrong, so problems inside them are reported
    // in the same pass. Past the placeholder return, args has a size the table allows, which the
    // indexing below relies on.
    bool const counted = arity(e, name, plain->arity, plain->example);
    auto args = arguments(e);
    if (!counted)
        return placeholder();
    auto f = make(ir::ExprKind::Function);
    // Two names are aliases in the lowered form: substring becomes substr and ifnull becomes
    // coalesce. The tests further down compare the name as written, so they must list both
    // spellings.
    f.name = name == "substring" ? "substr" : name == "ifnull" ? "coalesce" : name;
    Ty ty = plain->ty;
    if (name == "random" && frame().clause != OrderBy)
        problem(e.at, "random() only shuffles rows, as in order by random(); pick random values in the app's code.");
    if (name == "coalesce" || name == "ifnull") {
        auto [unified, common] = unify(args);
        f.args = std::move(unified);
        return Typed{std::nullopt, std::move(f), common};
    }
    // iif becomes a case with one branch and an else. For iif(done, 'Done', 'Open') the args are
    // the condition, 'Done' and 'Open', in that order. Only the two results are unified; the
    // condition goes through truth and has no say in the type.
    if (name == "iif" && args.size() == 3) {
        auto c = make(ir::ExprKind::Case);
        c.has_else = true;
        auto [unified, common] = unify({args[1], args[2]});
        c.args = {truth(args[0], e.args[0]), unified[0], unified[1]};
        return Typed{std::nullopt, std::move(c), common};
    }
    // The two values are made comparable with each other, but the result is either the first value
    // or null, so the type is that of the first value as it was before the comparison.
    if (name == "nullif" && args.size() == 2) {
        auto [left, right] = comparable(args[0], args[1]);
        f.args = {std::move(left), std::move(right)};
        return Typed{std::nullopt, std::move(f), args[0].ty};
    }
    if (name == "json_array_length" && args.size() == 2) {
        // The path is read from the syntax tree, not from the lowered second value, which is
        // dropped. When json_path gives no path, a Null node takes its place, so the function
        // still has two args.
        auto path = json_path(e.args[1]);
        auto p = make(path ? ir::ExprKind::Text : ir::ExprKind::Null);
        p.name = path.value_or("");
        f.args = {std::move(args[0].expr), std::move(p)};
        return Typed{std::nullopt, std::move(f), Ty::Integer};
    }
    plain_arguments(e, name, plain->text_args, args, f);
    // abs keeps the type its value had: an Integer gives an Integer. args is still whole here
    // because plain_arguments takes it as const and copies the expressions.
    if ((name == "abs" || name == "nullif") && !args.empty())
        ty = args[0].ty;
    return Typed{std::nullopt, std::move(f), ty};
}

// The trim forms already reported as not available (trim(… from text), trim with more
// than two values) still lower their first value, so that the rest of the statement is
// checked.
Typed Lowering::trim_call(ast::Expr const& e) {
    auto f = make(ir::ExprKind::Function);
    f.name = "trim";
    if (!e.args.empty())
        f.args.push_back(text_value(expr(e.args[0])));
    return Typed{std::nullopt, std::move(f), Ty::Text};
}

// The values of a plain function as it takes them: as text, as numbers, or as they are.
void Lowering::plain_arguments(ast::Expr const& e, std::string const& name, bool text_args,
                               std::vector<Typed> const& args, ir::Expr& f) {
    // args[i] and e.args[i] are the same value, lowered and as written; numeric needs both. For
    // substr(name, 1, 3) the first value is taken as text and the other two as numbers. Functions
    // not named here, such as json_array_length with one value, get their values unchanged.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (text_args)
            f.args.push_back(text_value(args[i]));
        else if (name == "substr" || name == "substring")
            f.args.push_back(i == 0 ? text_value(args[i]) : numeric(args[i], e.args[i], "substr").expr);
        else if (name == "abs" || name == "round")
            f.args.push_back(numeric(args[i], e.args[i], name).expr);
        else
            f.args.push_back(args[i].expr);
    }
}

// Both ends are included. On false the problem is already reported, and the caller must not index
// its values by position. round(a, b, c) gives "round() takes 1 to 2 values, as in round(ratio,
// 2)."
bool Lowering::arity(ast::Expr const& e, std::string const& name, Arity a, std::string const& example) {
    if (e.args.size() >= a.least && e.args.size() <= a.most)
        return true;
    problem(e.at, name + "() takes " + values_text(a) + ", as in " + example + ".");
    return false;
}

std::vector<Typed> Lowering::arguments(ast::Expr const& e) {
    std::vector<Typed> out;
    for (auto const& a : e.args)
        out.push_back(expr(a));
    return out;
}

// Gives null when the call has no over, and callers test the result to tell a window function from
// a plain aggregate. Refused parts are reported and the rest of the window is still lowered, so
// one pass finds the problems in its partition, order and frame.
std::shared_ptr<ir::Window const> Lowering::window_of(ast::Expr const& e) {
    if (!e.over)
        return nullptr;
    if (!e.over->name.empty()) {
        ++named_windows;
        not_available(e.at, "write the window in place: over (partition by … order by …).");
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
            // Unbounded and counted bounds share one kind: both UnboundedPreceding and Preceding
            // become Preceding, and what is neither that nor CurrentRow becomes Following. In the
            // result only the presence of expr can tell 3 preceding from unbounded preceding.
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
        // A frame written with a start alone keeps its end unset, so later steps can tell it from
        // one written with between.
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
    // The one early way out of this method: without over the values are not lowered. Later
    // problems are reported while lowering goes on.
    if (!e.over) {
        problem(at, name + "() needs a window: add over (order by …), as in " + name +
                        "() over (order by spentOn).");
        return placeholder();
    }
    if (!e.filter.empty() || e.star || e.distinct)
        not_available(at, "a window function takes its values and over (…).");
    misplaced(e, name, true);
    bool const takes_none = name == "row_number" || name == "rank" || name == "dense_rank" ||
                            name == "percent_rank" || name == "cume_dist";
    // lag and lead take a value, then optionally an offset and a fallback. Only these two can have
    // three values, which the args.size() == 3 test below depends on.
    Arity const takes = takes_none                                ? Arity{0, 0}
                        : name == "lag" || name == "lead"         ? Arity{1, 3}
                        : name == "nth_value"                     ? Arity{2, 2}
                                                                  : Arity{1, 1};
    bool const counted = arity(e, name, takes, name + "(…) over (order by …)");
    auto args = arguments(e);
    auto r = make(ir::ExprKind::Ranking);
    r.name = name;
    r.window = window_of(e);
    // Waits until the values and the window have been lowered, so their problems are reported as
    // well. It must stay ahead of the type below, which reads args[0].
    if (!counted)
        return placeholder();
    // percent_rank and cume_dist give fractions; the numbering functions and ntile give whole
    // numbers; lag, lead, first_value, last_value and nth_value hand back a row's value and so
    // have the type of their first value.
    Ty ty = name == "percent_rank" || name == "cume_dist" ? Ty::Real : takes_none || name == "ntile" ? Ty::Integer
                                                                                                     : args[0].ty;
    if (args.size() == 3) {
        // lag and lead give their third value where the row before or after is missing.
        auto [unified, common] = unify({args[0], args[2]});
        args[0].expr = std::move(unified[0]);
        args[2].expr = std::move(unified[1]);
        ty = common;
    }
    for (auto& a : args)
        r.args.push_back(std::move(a.expr));
    return Typed{std::nullopt, std::move(r), ty};
}

Typed Lowering::aggregate_call(ast::Expr const& e, std::string const& name) {
    auto const at = e.at;
    auto a = make(ir::ExprKind::Aggregate);
    a.name = name == "string_agg" ? "group_concat" : name;
    a.flag = e.distinct;
    a.star = e.star;
    // Must run before in_aggregate is raised, or each aggregate would look nested in itself. In
    // sum(count(note)) sum sees 0 and passes; its values are then lowered with the count at 1, so
    // count is reported. The filter and window are lowered after the count is back down.
    misplaced(e, name, e.over != nullptr);
    ++frame().in_aggregate;
    auto args = arguments(e);
    --frame().in_aggregate;
    bool counted = true;
    Ty ty = Ty::Integer;
    if (name == "count" && e.star && e.distinct) {
        problem(at, "count(distinct …) counts the different values of one column, as in count(distinct shop).");
        counted = false;
    } else if (name == "count") {
        // count(*) has no values to count, so the star skips the arity check. The result is an
        // Integer whatever the column holds, which is what ty starts as.
        counted = e.star || arity(e, name, {1, 1}, "count(*) or count(note)");
    } else if (name == "group_concat" || name == "string_agg") {
        // string_agg must name its separator, while group_concat may leave it out. Both are
        // lowered under the name group_concat. The distinct check after this applies to both, so
        // string_agg(distinct name, ', ') is refused although its number of values is right.
        counted = name == "string_agg" ? arity(e, name, {2, 2}, "string_agg(name, ', ')")
                                       : arity(e, name, {1, 2}, "group_concat(name, ', ')");
        // SQLite takes distinct only with one value, and joins the different values with commas.
        if (counted && e.distinct && args.size() > 1) {
            problem(at, "group_concat(distinct …) takes 1 value and joins the different values with commas, as in "
                        "group_concat(distinct shop).");
            counted = false;
        }
        for (auto& x : args)
            x.expr = text_value(x);
        ty = Ty::Text;
        a.can_fail = true;
    } else {
        counted = arity(e, name, {1, 1}, "sum(amount)");
        // sum() without a value has no args[0], hence the guard. numeric replaces the value before
        // the type is read, so the type of sum follows the converted value.
        if (counted)
            args[0] = numeric(args[0], e.args[0], name);
        ty = name == "sum" ? (!counted                       ? Ty::Unknown
                              : args[0].ty == Ty::Integer ? Ty::Integer
                              : args[0].ty == Ty::Real    ? Ty::Real
                                                          : Ty::Unknown)
                           : Ty::Real;
        // SQLite's sum stops with an integer overflow error when whole numbers add up past 64
        // bits; total and avg work in floating point and don't.
        a.can_fail = name == "sum" && ty == Ty::Integer;
    }
    for (auto& x : args)
        a.args.push_back(std::move(x.expr));
    if (!e.filter.empty())
        a.filter.push_back(predicate(e.filter[0]));
    a.window = window_of(e);
    if (a.window && e.distinct)
        distinct_in_window(e, name);
    // Comes last so that a call with a wrong number of values still has its filter and window
    // checked.
    if (!counted)
        return placeholder();
    return Typed{std::nullopt, std::move(a), ty};
}

// SQLite works out aggregates over the rows of each group and window functions over the
// rows a query gives, so it refuses either where rows are still being chosen or grouped,
// and an aggregate inside another's values.
void Lowering::misplaced(ast::Expr const& e, std::string const& name, bool window) {
    // At most one problem per call, with nesting tested ahead of the clause. Having refuses window
    // functions but takes aggregates: having count(*) > 1 passes, where count(*) > 1 is reported.
    // Clauses not named here, such as order by, take both. It only reports, and the caller goes on
    // lowering.
    int const clause = frame().clause;
    if (window && frame().in_aggregate > 0) {
        problem(e.at, name + "() over (…) can't be an aggregate's value: work it out in a query in parentheses, "
                             "then aggregate around it.");
    } else if (window && (clause == Where || clause == GroupBy || clause == Having || clause == LimitOffset)) {
        problem(e.at, name + "() over (…) works on the rows the query gives, so it can't choose or group them: work "
                             "it out in a query in parentheses, then filter around it.");
    } else if (!window && frame().in_aggregate > 0) {
        problem(e.at, name + "() can't take another aggregate's result: work out the inner one in a query in "
                             "parentheses, then aggregate around it.");
    } else if (!window && clause == LimitOffset) {
        problem(e.at, name + "() works over the rows a select reads: read it with one, as in (select count(*) from "
                             "tasks).");
    } else if (!window && (clause == Where || clause == GroupBy)) {
        problem(e.at, name + "() sums up the rows of each group, so it can't choose or group them: filter groups "
                             "with having, as in group by shop having count(*) > 1.");
    }
}

// SQLite refuses distinct in an aggregate used as a window function.
void Lowering::distinct_in_window(ast::Expr const& e, std::string const& name) {
    problem(e.at, name + "(distinct …) can't take over (…): count the different values per group with group by, as "
                         "in select shop, count(distinct item) from … group by shop.");
}

// min or max of one value: the aggregate, which keeps the value's column kind.
Typed Lowering::min_max_call(ast::Expr const& e, std::string const& name) {
    misplaced(e, name, e.over != nullptr);
    ++frame().in_aggregate;
    // args[0] exists because call comes here only when is_aggregate has seen exactly one value.
    auto arg = expr(e.args[0]);
    --frame().in_aggregate;
    auto f = make(ir::ExprKind::Aggregate);
    f.name = name;
    f.flag = e.distinct;
    // Read before arg is moved into unify. This kind goes out with the result, so the max of a
    // column is still treated as that kind of column; other functions here return no kind.
    auto const kind = arg.kind;
    auto [unified, ty] = unify({std::move(arg)});
    f.args = std::move(unified);
    if (!e.filter.empty())
        f.filter.push_back(predicate(e.filter[0]));
    f.window = window_of(e);
    if (f.window && e.distinct)
        distinct_in_window(e, name);
    return Typed{kind, std::move(f), ty};
}

// Reached for names no other branch of call takes. Each case reports one problem with the way to
// do the same work, and the last names the whole accepted list. The placeholder lets the rest of
// the statement be lowered; the values of the refused call are not looked at.
Typed Lowering::refused_call(ast::Expr const& e, std::string const& name) {
    auto const at = e.at;
    if (name == "typeof") {
        problem(at, "typeof() is not available: every column has one type from schema.ts; check for missing values "
                    "with is null.");
    } else if (name == "printf" || name == "format") {
        problem(at, name + "() is not available: read the values and format them in the app's code with "
                           "format.number, format.money or format.date.");
    } else if (std::find(std::begin(json_builders), std::end(json_builders), name) != std::end(json_builders)) {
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
