/*
 * Runs the header's statement list one by one, opening no transaction itself.
 */
#include "data/sqlite/change_log.h"

namespace zorv_data::sqlite {

zorv_core::Result<void, DataError> create_change_log(driver::Sql& sql) {
    for (auto statement : change_log_statements)
        ZORV_TRY(sql.execute(statement, {}));
    return {};
}

}
