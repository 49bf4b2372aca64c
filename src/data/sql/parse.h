// parse: a recursive-descent parser of the SQLite dialect over the tokens of token.h.
//
// Operators take SQLite's precedence (lowest first): OR; AND; NOT; = == != <> IS IN LIKE
// GLOB MATCH REGEXP BETWEEN ISNULL NOTNULL; < <= > >=; & | << >>; + -; * / %; || -> ->>;
// COLLATE; unary - + ~. Compound selects are left-associative with equal precedence.
// Every statement, query and expression the parser descends into counts one level; more
// than `max_depth` levels fail with `too_deep`, and so does an expression tree with more
// than `max_height` nodes on one path down (a long chain of operators, such as a or b or
// c …, builds a tree as deep as it is long, which every later step walks recursively).
// Other failures read
// "<what went wrong> at Line: L, Column: C".
#pragma once

#include "core/result.h"
#include "data/sql/ast/nodes.h"
#include "data/sql/token.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zorv_data::sql::parse {

inline constexpr int max_depth = 50;
inline constexpr std::uint32_t max_height = 500;

struct Failure {
    std::string text;
    bool too_deep = false;
};

// The statements between semicolons; empty ones are left out.
zorv_core::Result<std::vector<ast::Statement>, Failure> statements(std::span<Token const> tokens);

}
