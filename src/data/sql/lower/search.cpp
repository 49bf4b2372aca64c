// Full-text search in queries: `t match words` finds rows, relevance(t) ranks them with
// the words of the one match on t in the same select.
#include "data/sql/lower/lowering.h"

#include "data/search/words.h"

namespace zorv_data::sql::lower {
namespace {

using ir::Ty;

constexpr char const* example = "notes match ${words}";

// Declared ahead because the two functions recurse into each other: an expression may carry a
// window, and a window's partition and order hold expressions.
void visit_window(std::shared_ptr<ir::Window const>& window, auto const& visitor);

// Calls the visitor with every Relevance node of `e`; nested queries are their own
// frame's business, and a Found's words hold no rank.
void each_ranking(ir::Expr& e, auto const& visitor) {
    using K = ir::ExprKind;
    // Kinds that break go on to the window check below, while those that return never reach it. An
    // InQuery gives only args[0], its left operand, to the walk. Found falls to the default, which
    // is what keeps its words from being visited.
    switch (e.kind) {
    case K::Relevance: visitor(e); return;
    case K::Neg: case K::Not: case K::IsNull: case K::IsBool: case K::Cast: case K::Binary: case K::Is:
    case K::Like: case K::Between: case K::InList: case K::Case: case K::Function: case K::Ranking:
        for (auto& a : e.args)
            each_ranking(a, visitor);
        break;
    case K::InQuery: each_ranking(e.args[0], visitor); return;
    case K::Aggregate:
        for (auto& a : e.args)
            each_ranking(a, visitor);
        for (auto& f : e.filter)
            each_ranking(f, visitor);
        break;
    case K::Time:
        // Text arguments of a time function are stepped over; the others are walked as usual.
        for (auto& a : e.args)
            if (a.kind != K::Text)
                each_ranking(a, visitor);
        return;
    default: return;
    }
    if (e.window)
        visit_window(e.window, visitor);
}

// The window is shared and const, so it is cloned, the clone is changed and the pointer is
// swapped. Another expression that holds the old window keeps it unchanged.
void visit_window(std::shared_ptr<ir::Window const>& window, auto const& visitor) {
    auto copy = std::make_shared<ir::Window>(*window);
    for (auto& p : copy->partition)
        each_ranking(p, visitor);
    for (auto& o : copy->order)
        each_ranking(o.expr, visitor);
    window = std::move(copy);
}

// Collects a pointer to each on condition in a join tree, inner joins first: a join b on x join c
// on y gives x, then y. Both sides are copied so that they can be changed, and the pointers lead
// into those copies, which item.left and item.right then keep alive. The item must stay where it
// is until the pointers have been used.
void join_conditions(ir::From& item, std::vector<ir::Expr*>& out) {
    if (item.kind != ir::From::Kind::Join)
        return;
    auto left = std::make_shared<ir::From>(*item.left);
    auto right = std::make_shared<ir::From>(*item.right);
    join_conditions(*left, out);
    join_conditions(*right, out);
    item.left = left;
    item.right = right;
    if (item.on)
        out.push_back(&*item.on);
}

}

// Gives Searchable with its index, or NoSearchableColumns. It never gives NotSearchable, the kind
// for which searched() has its last message.
Searching Searching::of(catalog::CatalogTable const& table) {
    if (auto index = search::index_of(table))
        return Searching{Kind::Searchable, table.name, std::move(index)};
    return Searching{Kind::NoSearchableColumns, table.name, std::nullopt};
}

// Looks through closed frames too, unlike the lookup in searched(), since the answer only chooses
// the wording of a problem there.
bool Lowering::names_a_column(std::string const& name) const {
    auto in = [&](Frame const& f) {
        for (auto const& b : f.bindings)
            for (auto const& c : b.columns)
                if (catalog::same_name(c.name, name))
                    return true;
        return false;
    };
    if (in(m_base))
        return true;
    for (auto const& f : m_frames)
        if (in(f))
            return true;
    return false;
}

// Resolves the table or alias that match or relevance names. An empty result means that the
// problem has been reported already, so callers add no message of their own.
std::optional<ir::Searched> Lowering::searched(ast::Expr const& t, std::string const& word) {
    if (t.kind != ast::ExprKind::Name || t.parts.size() != 1) {
        problem(t.at, word + " finds words in a table's searchable columns: write notes match ${words}, with a table "
                             "of this query or its alias on the left and the words as a value on the right.");
        return std::nullopt;
    }
    auto const& name = t.parts[0];
    Binding const* found = nullptr;
    // Innermost frame first, so an alias in a subquery wins over the same one outside. A closed
    // frame is passed over, and the walk goes on to the frames beyond it.
    for (auto f = m_frames.rbegin(); f != m_frames.rend() && !found; ++f) {
        if (f->closed)
            continue;
        for (auto const& b : f->bindings)
            if (!found && catalog::same_name(b.name, name))
                found = &b;
    }
    // The base bindings count only when no frame is open.
    if (!found && m_frames.empty())
        for (auto const& b : m_base.bindings)
            if (!found && catalog::same_name(b.name, name))
                found = &b;
    if (!found) {
        if (names_a_column(name))
            problem(t.at, name + " is a column: " + word + " searches all of a table's searchable columns at once, so "
                                 "name the table or its alias, as in " + example + ".");
        else
            problem(t.at, name + " is not a table or alias of this query; " + word + " searches one, as in " + example +
                              ".");
        return std::nullopt;
    }
    auto const& s = found->searching;
    switch (s.kind) {
    // The alias is the rendered one, which bind() may have changed to something like _s1. Searches
    // and rankings are paired by this alias, not by the name as written.
    case Searching::Kind::Searchable: return ir::Searched{found->sql_name, s.index->name, s.index->columns, s.index->table};
    case Searching::Kind::NoSearchableColumns:
        problem(t.at, s.table + " has no searchable columns, so " + word + " finds nothing in it: mark the text "
                                "columns to search in schema.ts with .searchable(), as in title: text().searchable().");
        return std::nullopt;
    case Searching::Kind::NotSearchable: break;
    }
    problem(t.at, name + " is not a table of schema.ts: " + word + " searches a table's searchable columns, as in " +
                      example + ".");
    return std::nullopt;
}

// The words are lowered even when the table was refused, so one pass reports the problems of both
// sides. Literal text is turned into a search query here, and text that gives no query becomes
// Null.
Typed Lowering::found(ast::Expr const& e) {
    auto s = searched(e.args[0], "match");
    auto const& w = e.args[1];
    auto words = expr(w).expr;
    if (words.kind == ir::ExprKind::Text) {
        auto query = search::query(words.name);
        words = make(query ? ir::ExprKind::Text : ir::ExprKind::Null);
        words.name = query.value_or("");
    } else if (words.kind == ir::ExprKind::Param) {
        note_value(words, catalog::ColumnKind{catalog::KindType::Text, {}});
        // Slots count from zero and parameter numbers from one: parameter 3 is kept as slot 2,
        // once, however many matches use it.
        auto const slot = words.number - 1;
        if (std::find(this->words.begin(), this->words.end(), slot) == this->words.end())
            this->words.push_back(slot);
    } else if (words.kind != ir::ExprKind::Null || w.kind != ast::ExprKind::Null) {
        problem(w.at, "The words to search for are a value: write notes match ${words}, or text in single quotes.");
        words = make(ir::ExprKind::Null);
    }
    if (!s)
        return placeholder();
    // Kept for rank_found(), which copies these words into the ranking. It has to come before the
    // moves below, which empty both s and words.
    frame().searches.emplace_back(s->alias, words);
    auto f = make(ir::ExprKind::Found);
    f.searched = std::make_shared<ir::Searched const>(std::move(*s));
    f.args.push_back(std::move(words));
    return Typed{std::nullopt, std::move(f), Ty::Boolean};
}

// The node leaves here without words, because the match that supplies them may not have been
// lowered yet. The frame remembers the alias and its place, and rank_found() completes the node
// later.
Typed Lowering::relevance(ast::Expr const& call, std::vector<ast::Expr> const& values) {
    if (values.size() != 1 || call.star) {
        problem(call.at, "relevance() takes the table a match searched, as in order by relevance(notes) desc after "
                         "where notes match ${words}.");
        return placeholder();
    }
    auto s = searched(values[0], "relevance");
    if (!s)
        return placeholder();
    frame().relevances.emplace_back(s->alias, values[0].at);
    auto r = make(ir::ExprKind::Relevance);
    r.searched = std::make_shared<ir::Searched const>(std::move(*s));
    return Typed{catalog::ColumnKind{catalog::KindType::Integer, {}}, std::move(r), Ty::Integer};
}

// Runs once all the expressions of the frame are lowered and while the frame is still open. It
// first reports each relevance whose alias has no search or several, then fills in the words of
// the rest.
void Lowering::rank_found(std::vector<ir::Expr*> const& expressions) {
    auto& f = frame();
    for (auto const& [alias, at] : f.relevances) {
        auto const n = std::count_if(f.searches.begin(), f.searches.end(), [&](auto const& s) { return s.first == alias; });
        if (n == 0)
            problem(at, "relevance(" + alias + ") ranks the rows that " + alias +
                            " match ${words} keeps in the same select: add that to its where.");
        else if (n > 1)
            problem(at, alias + " is searched more than once in this select, so relevance(" + alias +
                            ") can't tell which words to rank by: search it once, as in where " + alias +
                            " match ${words}.");
    }
    auto const give_words = [&](ir::Expr& r) {
        // A node that has its words already is left alone, so reaching it twice can't add a second
        // argument.
        if (!r.args.empty())
            return;
        ir::Expr const* words = nullptr;
        std::size_t n = 0;
        // n counts all the searches of the alias while words keeps the first; with two searches n
        // ends at 2 and the node stays without words.
        for (auto const& [alias, w] : f.searches)
            if (alias == r.searched->alias && n++ == 0)
                words = &w;
        if (n == 1)
            r.args.push_back(*words);
    };
    for (auto* e : expressions)
        each_ranking(*e, give_words);
    // Cleared so that a second call on the same frame doesn't report the same problems again.
    f.relevances.clear();
}

// Gathers the places in a select where a relevance may stand, join conditions included. The
// pointers lead into the select and the order list, so neither may grow or move before
// rank_found() returns. A null order adds nothing.
void Lowering::rank_select(ir::Select& select, std::vector<ir::Order>* order) {
    std::vector<ir::Expr*> expressions;
    for (auto& item : select.items)
        expressions.push_back(&item.expr);
    if (select.where)
        expressions.push_back(&*select.where);
    for (auto& g : select.group)
        expressions.push_back(&g);
    if (select.having)
        expressions.push_back(&*select.having);
    for (auto& from : select.from)
        join_conditions(from, expressions);
    if (order)
        for (auto& o : *order)
            expressions.push_back(&o.expr);
    rank_found(expressions);
}

}
