/*
 * Holds the interface's virtual destructor, defined once outside the header.
 */
#include "data/sql/catalog.h"

namespace zorv_data::sql {

Catalog::~Catalog() = default;

}
