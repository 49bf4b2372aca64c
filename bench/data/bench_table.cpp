/*
 * Builds a catalog entry in memory, touching no database: ids run from 1, and next is left one
 * past the last. With columns = 3 it holds n1 text, n2 integer, n3 text, and next is 4.
 */
#include "bench_table.h"

namespace zorv_bench {

namespace catalog = zorv_data::catalog;

catalog::CatalogTable bench_table(catalog::TableId id, std::string const& physical, catalog::ColumnId columns) {
    catalog::CatalogTable t;
    t.id = id;
    t.app = "bench";
    t.name = "items";
    t.physical = physical;
    for (catalog::ColumnId column = 1; column <= columns; ++column) {
        catalog::CatalogColumn c;
        c.id = column;
        c.name = "n" + std::to_string(column);
        c.physical = "c" + std::to_string(column);
        c.kind = catalog::ColumnKind{column % 2 ? catalog::KindType::Text : catalog::KindType::Integer, {}};
        c.optional = true;
        t.columns.push_back(c);
    }
    t.next = columns + 1;
    return t;
}

}
