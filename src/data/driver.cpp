#include "data/driver.h"

namespace zorv_data::driver {

Sql::~Sql() = default;

}
