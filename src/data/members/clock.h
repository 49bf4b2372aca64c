// clock: the store's time as the people tables record it, in ms since 1970 UTC, taken
// from SQLite so that every time in one file comes from the same clock.
#pragma once

#include "core/result.h"
#include "data/data_error.h"
#include "data/driver.h"

#include <cstdint>
#include <string_view>

namespace zorv_data::members::clock {

// The SQL expression of the time, for statements that write it themselves.
inline constexpr std::string_view sql_now = "CAST(round((julianday('now') - 2440587.5) * 86400000.0) AS INTEGER)";

zorv_core::Result<std::int64_t, DataError> now_ms(driver::Sql& sql);

}
