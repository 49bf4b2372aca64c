// render: SQLite SQL from the typed form, with every catalog table narrowed.
//
// A narrowed table is read as a fenced subquery, (SELECT * FROM "main"."t" AS
// "_zorv_rows" WHERE <rule> LIMIT -1 OFFSET 0): the OFFSET keeps SQLite from flattening
// it into the outer query and the LIMIT from pushing outer conditions into it, so no
// outer expression ever runs on a row the member may not see. Expressions that can raise
// an error are also guarded with CASE WHEN, so that a left join's missing side or an
// update's target rows never let an error come from a hidden row. System and physical
// tables in row conditions are schema-qualified, so no common table expression of the
// query can stand in for them. Values are never written into the text: the member's id
// is "?<member slot>" and template values are "?1" … "?n".
#pragma once

#include "data/sql/ir/nodes.h"
#include "data/sql/rows.h"

#include <string>

namespace zorv_data::sql {

struct Rendered {
    std::string sql;
    bool names_member = false;
};

// `bare`: no narrowing, no guards, no member (a write made by the app's own functions).
Rendered statement(ir::Statement const& statement, bool bare, std::size_t member_slot);
// The condition of one row rule on the source `name`.
std::string condition(Rows const& rows, std::string const& name, std::size_t member_slot);

bool can_fail_here(ir::Expr const& e);
bool fails(ir::Expr const& e);
bool query_can_fail(ir::Query const& q);

}
