// The parser's private state. Failures unwind as a Stop that parse::statements catches,
// so no exception leaves the parser.
#pragma once

#include "data/sql/ast/nodes.h"
#include "data/sql/parse.h"
#include "data/sql/token.h"

#include <algorithm>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace zorv_data::sql::parse {

struct Stop {
    Failure failure;
};

class Parser {
public:
    explicit Parser(std::span<Token const> tokens) : m_tokens(tokens) {}

    std::vector<ast::Statement> statements();

    ast::Expr expr();
    ast::Query query();

private:
    friend struct Depth;
    Token const& peek(std::size_t ahead = 0) const;
    Token const& take();
    bool word(std::string_view upper);
    bool op(std::string_view text);
    void expect_word(std::string_view upper);
    void expect_op(std::string_view text);
    [[noreturn]] void fail(std::string what) const;
    [[noreturn]] void fail_here(std::string_view expected) const;
    std::string name(std::string_view what);
    bool is_name_token(Token const& t) const;
    void enter();
    void leave() { --m_depth; }
    // Parses one node with `parse`: its height is one more than the tallest of `below` (the
    // height of an operand it takes from before) and the expressions finished meanwhile. A
    // node taller than max_height fails with too_deep, so no such tree is ever built.
    template<class Parse>
    ast::Expr measured(std::uint32_t below, Parse&& parse);
    void check_height(ast::Expr const& e) const;

    // expressions, lowest precedence first
    ast::Expr or_expr();
    ast::Expr and_expr();
    ast::Expr not_expr();
    ast::Expr equality();
    ast::Expr comparison();
    ast::Expr bitwise();
    ast::Expr additive();
    ast::Expr multiplicative();
    ast::Expr concat();
    ast::Expr postfix();
    ast::Expr unary();
    ast::Expr primary();
    ast::Expr name_or_call();
    ast::Expr exists_expr();
    ast::Expr raise_expr();
    ast::Expr parenthesized();
    ast::Expr call(ast::Expr head);
    ast::Expr case_expr();
    ast::Expr cast_expr();
    ast::Expr in_tail(ast::Expr x, bool negated);
    ast::Expr null_tail(ast::Expr left);
    ast::Expr is_tail(ast::Expr left);
    bool starts_pattern() const;
    ast::Expr pattern_tail(ast::Expr left);
    ast::Expr like_tail(ast::Expr x, std::string op, bool negated);
    std::shared_ptr<ast::Window const> window();
    ast::Bound bound();
    ast::Frame window_frame();
    std::vector<ast::Expr> expr_list();
    std::string type_name();

    // queries
    std::optional<ast::With> with();
    ast::Body compound();
    ast::Body simple_body();
    ast::Select select();
    void select_head(ast::Select& s);
    void select_tail(ast::Select& s);
    ast::Item item();
    void wildcard_options(ast::Item& it);
    ast::TableRef table_ref();
    ast::TableRef table_factor();
    bool join_operator(ast::Join& join);
    void table_factor_tail(ast::TableRef& t);
    std::string alias_after(std::size_t& at);
    std::vector<ast::Order> order_by();
    void order_and_limit(ast::Query& q);
    void limit(ast::Query& q);
    void fetch(ast::Query& q);
    void group_by(ast::Select& s);
    void skip_parenthesized();
    bool sql_form_call(ast::Expr& e);
    std::vector<ast::Expr> call_values(ast::Expr& e);
    void call_clauses(ast::Expr& e);
    bool null_treatment(ast::Expr& e);
    void call_suffixes(ast::Expr& e);
    ast::Statement statement();
    ast::Statement insert(std::optional<ast::With> w, std::size_t at);
    ast::Statement update(std::optional<ast::With> w, std::size_t at);
    ast::Statement remove(std::optional<ast::With> w, std::size_t at);
    void returning_and_tail(ast::Statement& s);
    bool starts_join() const;
    void skip_until(std::initializer_list<std::string_view> words);
    void upsert(ast::Insert& ins);
    std::vector<std::string> qualified_name(std::size_t& at);

    std::span<Token const> m_tokens;
    std::size_t m_at = 0;
    int m_depth = 0;
    std::uint32_t m_tallest = 0;  // the tallest expression finished since the current node began
};

template<class Parse>
ast::Expr Parser::measured(std::uint32_t below, Parse&& parse) {
    auto const outer = std::exchange(m_tallest, below);
    auto e = parse();
    e.height = m_tallest + 1;
    check_height(e);
    m_tallest = std::max(outer, e.height);
    return e;
}

// One level of nesting for the scope of a parse step.
struct Depth {
    explicit Depth(Parser& p) : parser(p) { parser.enter(); }
    ~Depth() { parser.leave(); }
    Parser& parser;
};

bool is_keyword(std::string_view upper);

inline ast::Expr node(ast::ExprKind kind, std::size_t at) {
    ast::Expr e;
    e.kind = kind;
    e.at = at;
    return e;
}

}
