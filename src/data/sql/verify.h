// verify: the narrowing check, made independently of the lowering.
//
// It walks the typed statement again and recomputes, from the catalog alone, the row
// rule of every table read, updated or deleted from; any difference from the rule the
// statement carries, any table outside the app's reach, any write of another app's
// table and any column reference that does not resolve becomes a sentence beginning
// "tallowin keeps no plan that". A plan with any such sentence is never kept.
#pragma once

#include "data/catalog.h"
#include "data/sql/catalog.h"
#include "data/sql/ir/nodes.h"
#include "data/sql/plan.h"

#include <string>
#include <vector>

namespace zorv_data::sql {

struct Verified {
    std::vector<TableRead> reads;  // in the order met, without repeats
    std::vector<std::string> problems;
};

Verified verify(Catalog const& catalog, std::vector<catalog::CatalogTable const*> const& tables,
                ir::Statement const& statement);

}
