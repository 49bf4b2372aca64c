// The lowering state of one call of lower::lower; private to the lowering's files.
//
// Frames are pushed and popped strictly nested, one per select (or non-select body);
// column lookups walk them from the innermost outward, skipping closed frames (a query
// in a FROM clause cannot see the query around it). Each WITH pushes a scope of common
// table expressions that the query owning it pops.
#pragma once

#include "data/search/index.h"
#include "data/sql/ast/nodes.h"
#include "data/sql/catalog.h"
#include "data/sql/ir/nodes.h"
#include "data/sql/lower.h"
#include "data/sql/source.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zorv_data::sql::lower {

struct BoundColumn {
    std::string name;
    std::string physical;
    std::optional<catalog::ColumnKind> kind;
    ir::Ty ty = ir::Ty::Unknown;
};

// The full-text search state of a binding: a catalog table has an index or not; a
// common table expression or a nested query is not searchable at all.
struct Searching {
    enum class Kind { NotSearchable, NoSearchableColumns, Searchable } kind = Kind::NotSearchable;
    std::string table;                          // NoSearchableColumns: the table's name
    std::optional<search::SearchIndex> index;   // Searchable
    static Searching of(catalog::CatalogTable const& table);
};

struct Binding {
    std::string name;
    std::string sql_name;
    std::vector<BoundColumn> columns;
    Searching searching;
};

struct Output {
    std::string name;
    std::optional<catalog::ColumnKind> kind;
    ir::Expr expr;
    bool plain = false;
    ir::Ty ty = ir::Ty::Unknown;
};

enum Clause { SelectList = 0, Where = 1, GroupBy = 2, Having = 3, OrderBy = 4, LimitOffset = 5 };

struct Frame {
    std::vector<Binding> bindings;
    std::vector<Output> outputs;
    bool closed = false;
    int clause = SelectList;
    int in_aggregate = 0;  // how many aggregates' values are being lowered in this query
    std::vector<std::pair<std::string, ir::Expr>> searches;   // (alias, words) per match
    std::vector<std::pair<std::string, std::size_t>> relevances;  // (alias, position) per relevance(…)
};

struct CteBinding {
    std::string name;
    std::string sql_name;
    std::vector<BoundColumn> columns;
};

struct Typed {
    std::optional<catalog::ColumnKind> kind;
    ir::Expr expr;
    ir::Ty ty = ir::Ty::Unknown;
};

// The source column a bare name finds, none, or several (`ambiguous`).
struct ColumnHit {
    Binding const* binding = nullptr;
    BoundColumn const* column = nullptr;
    bool ambiguous = false;
};

ir::Ty type_of_kind(catalog::ColumnKind const& kind);
std::vector<BoundColumn> table_columns(catalog::CatalogTable const& table);
ir::Expr make(ir::ExprKind kind);
ir::Expr cast_to_text(ir::Expr e);
// Decimal digits, with an optional leading "+", as a whole number; nothing otherwise.
std::optional<std::uint64_t> whole_number(std::string_view text);

namespace functions {
// One step of a JSON path: a key, or an index of 0 or more.
struct PathStep {
    std::variant<std::string, std::uint64_t> step;
};
// The steps after the leading "$" (which alone is the empty path), or nothing.
std::optional<std::vector<PathStep>> parse_json_path(std::string_view text);
// Whether a call of that name with that many values (a star written or not) is an
// aggregate: count, sum, avg, total, group_concat and string_agg always; min and max with
// exactly one value and no star.
bool is_aggregate(std::string const& name, std::size_t values, bool star);
}

// How many values a function takes; SIZE_MAX as `most`: no limit.
struct Arity {
    std::size_t least;
    std::size_t most;
};

class Lowering {
public:
    Lowering(Catalog const& catalog, Source const& source);

    // statements (entry.cpp, write.cpp)
    void statement(ast::Statement const& s, Lowered& out);
    ir::Insert insert(ast::Statement const& s);
    ir::Update update(ast::Statement const& s);
    ir::Delete remove(ast::Statement const& s);

    // queries (query.cpp)
    std::pair<ir::Query, std::vector<Output>> query(ast::Query const& q);
    std::pair<ir::Body, std::vector<Output>> body(ast::Body const& b);
    std::pair<std::shared_ptr<ir::Select>, std::vector<Output>> select(ast::Select const& s);
    void select_item(ast::Item const& item, ir::Select& out, std::vector<Output>& outputs);
    std::string item_name(ast::Item const& item, Typed const& t) const;
    ir::Expr group_term(ast::Expr const& g, std::size_t output_count);
    std::vector<ir::Order> order_by(std::vector<ast::Order> const& terms, bool compound);
    ir::Expr order_target(ast::Order const& term, bool compound);
    std::pair<ir::Body, std::vector<Output>> values_body(ast::Body const& b);
    std::pair<ir::Body, std::vector<Output>> nested_body(ast::Body const& b);
    std::pair<ir::Body, std::vector<Output>> compound_body(ast::Body const& b);
    void limit(ast::Query const& q, ir::Query& out);

    // tables (tables.cpp)
    std::optional<ir::From> table_with_joins(ast::TableRef const& t);
    std::optional<ir::From> table_factor(ast::TableRef const& t);
    catalog::CatalogTable const* find_table(std::string const& name, std::size_t at);
    CteBinding const* find_cte(std::string const& name) const;
    // Adds a source to the current query and answers the alias it is rendered under.
    std::string bind(std::size_t at, std::string name, std::string sql_name, std::string const& table,
                     std::vector<BoundColumn> columns, Searching searching = {});
    std::optional<ir::With> with(std::optional<ast::With> const& w);
    void pop_with(std::optional<ast::With> const& w);

    // expressions (expr.cpp, functions.cpp)
    Typed expr(ast::Expr const& e);
    ir::Expr predicate(ast::Expr const& e);
    ir::Expr truth(Typed t, ast::Expr const& e);
    Typed numeric(Typed t, ast::Expr const& e, std::string const& op);
    ir::Expr text_value(Typed t);
    std::pair<ir::Expr, ir::Expr> comparable(Typed const& a, Typed const& b);
    std::pair<std::vector<ir::Expr>, ir::Ty> unify(std::vector<Typed> items);
    Typed column(ast::Expr const& e);
    std::vector<Frame const*> frames_inward() const;
    Typed qualified_column(ast::Expr const& e, std::vector<Frame const*> const& open);
    ColumnHit column_in_frames(ast::Expr const& e, std::vector<Frame const*> const& open);
    void no_such_column(ast::Expr const& e, std::vector<Frame const*> const& open);
    Typed unary(ast::Expr const& e);
    Typed binary(ast::Expr const& e);
    Typed is_comparison(ast::Expr const& e);
    Typed in_query(ast::Expr const& e);
    Typed exists(ast::Expr const& e);
    Typed subquery(ast::Expr const& e);
    Typed in_list(ast::Expr const& e);
    Typed between(ast::Expr const& e);
    Typed like(ast::Expr const& e);
    Typed case_of(ast::Expr const& e);
    Typed number(ast::Expr const& e);
    Typed param(ast::Expr const& e);
    Typed call(ast::Expr const& e);
    Typed ranking_call(ast::Expr const& e, std::string const& name);
    Typed aggregate_call(ast::Expr const& e, std::string const& name);
    Typed min_max_call(ast::Expr const& e, std::string const& name);
    void distinct_in_window(ast::Expr const& e, std::string const& name);
    // Reports an aggregate or window function where SQLite takes none.
    void misplaced(ast::Expr const& e, std::string const& name, bool window);
    Typed plain_call(ast::Expr const& e, std::string const& name);
    Typed trim_call(ast::Expr const& e);
    void plain_arguments(ast::Expr const& e, std::string const& name, bool text_args, std::vector<Typed> const& args,
                         ir::Expr& f);
    Typed refused_call(ast::Expr const& e, std::string const& name);
    // Whether the call has from least to most values; reports when not.
    bool arity(ast::Expr const& e, std::string const& name, Arity a, std::string const& example);
    std::vector<Typed> arguments(ast::Expr const& e);
    std::shared_ptr<ir::Window const> window_of(ast::Expr const& e);
    Typed cast(ast::Expr const& e);
    ir::Expr cast_operand(ast::Expr const& operand);
    // The canonical text of a JSON path written as a literal, or nothing after reporting.
    std::optional<std::string> json_path(ast::Expr const& e);
    Typed date_call(ast::Expr const& e, std::string const& name);
    Typed current_time(std::string const& name);
    ir::Expr assign(Typed value, std::string const& column, catalog::ColumnKind const& kind, ast::Expr const& e);
    std::string snippet(ast::Expr const& e) const;
    void note_value(ir::Expr const& e, std::optional<catalog::ColumnKind> const& kind);

    // full-text search (search.cpp)
    std::optional<ir::Searched> searched(ast::Expr const& t, std::string const& word);
    Typed found(ast::Expr const& e);
    Typed relevance(ast::Expr const& call, std::vector<ast::Expr> const& values);
    bool names_a_column(std::string const& name) const;
    // The pairing check of the current frame, then the ranking step over `expressions`.
    void rank_found(std::vector<ir::Expr*> const& expressions);
    void rank_select(ir::Select& select, std::vector<ir::Order>* order);

    // problems (entry.cpp)
    void problem(std::optional<std::size_t> at, std::string message);
    void not_available(std::size_t at, std::string const& hint);
    Typed placeholder() const;

    Frame& frame() { return m_frames.empty() ? m_base : m_frames.back(); }
    std::vector<Frame> const& frames() const { return m_frames; }

    Catalog const& catalog;
    Source const& source;
    std::vector<Problem> problems;
    std::vector<catalog::TableId> written;
    std::vector<std::optional<catalog::ColumnKind>> values;
    std::vector<std::size_t> words;
    std::vector<std::vector<CteBinding>> ctes;
    int derived = 0;
    int shadowed = 0;  // numbers the "_s<n>" names of sources that reuse an enclosing query's name
    int named_windows = 0;  // calls refused for naming a window instead of writing it
    std::vector<Frame> m_frames;
    Frame m_base;
};

}
