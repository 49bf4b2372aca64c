/*
 * Asks SQLite for the time and accepts only one row with one integer; another shape is a failure,
 * not a zero time.
 */
#include "data/members/clock.h"

#include <string>

namespace zorv_data::members::clock {

zorv_core::Result<std::int64_t, DataError> now_ms(driver::Sql& sql) {
    auto const rows = ZORV_TRY(sql.query("SELECT " + std::string(sql_now), {}));
    if (rows.rows.size() == 1 && rows.rows[0].size() == 1)
        if (auto const* ms = std::get_if<std::int64_t>(&rows.rows[0][0]))
            return *ms;
    return zorv_core::make_unexpected(DataError::failed("the store's clock gave no time"));
}

}
