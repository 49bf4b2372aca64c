// decisions: what the access rules of a whole catalog decide beyond single reads and
// writes: the indexes the rules need and the columns that hold member ids.
// Names compare ignoring ASCII case; hidden tables and columns take no part.
#pragma once

#include "data/catalog.h"

#include <span>
#include <string>
#include <vector>

namespace zorv_data::access {

// An index a rule reads through: a physical table and its indexed physical columns.
struct RuleIndex {
    std::string physical_table;
    std::vector<std::string> physical_columns;
    bool operator==(RuleIndex const&) const = default;
};

// Author indexes (addedBy of every visible table with an `own` rule) first, then the two
// indexes of each `through` rule whose tables and columns exist; each index once.
std::vector<RuleIndex> rule_indexes(std::span<catalog::CatalogTable const> tables);

struct MemberColumn {
    catalog::CatalogTable const* table;
    std::string physical;
};
// The `member` column of every table that a `through` rule reads through, each table once.
std::vector<MemberColumn> member_columns(std::span<catalog::CatalogTable const> tables);

}
