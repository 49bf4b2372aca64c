// The table the data benchmarks write and read: app "bench", table "items", with
// `columns` optional columns n1, n2, … (odd ones text, even ones integer).
#pragma once

#include "data/catalog.h"

#include <string>

namespace zorv_bench {

zorv_data::catalog::CatalogTable bench_table(zorv_data::catalog::TableId id, std::string const& physical,
                                             zorv_data::catalog::ColumnId columns);

}
