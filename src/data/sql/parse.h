// parse: a recursive-descent parser of the SQLite dialect over the tokens of token.h.
//
// Operators take SQLite's precedence (lowest first): OR; AND; NOT; = == != <> IS IN LIKE
// GLOB MATCH REGEXP BETWEEN ISNULL NOTNULL; < <= > >=; & | << >>; + -; * / %; || -> ->>;
// COLLATE; unary - + ~. Compound selects are left-associative with equal precedence.
// Every statement, query and expression the parser descends into counts one level; more
// than `max_depth` levels fail with `too_deep`. Other failures read
// "<what went wrong> at Line: L, Column: C".
#pragma once

#include "core/result.h"
#include "data/sql/ast/nodes.h"
#include "data/sql/token.h"

#include <span>
#include <string>
#include <vector>

namespace zorv_data::sql::parse {

inline constexpr int max_depth = 50;

struct Failure {
    std::string text;
    bool too_deep = false;
};

// The statements between semicolons; empty ones are left out.
zorv_core::Result<std::vector<ast::Statement>, Failure> statements(std::span<Token const> tokens);

}
