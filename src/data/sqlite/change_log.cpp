#include "data/sqlite/change_log.h"

namespace zorv_data::sqlite::change_log {

zorv_core::Result<void, DataError> create(driver::Sql& sql) {
    for (auto statement : statements)
        ZORV_TRY(sql.execute(statement, {}));
    return {};
}

}
