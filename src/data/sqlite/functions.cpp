#include "data/sqlite/functions.h"

#include <sqlite3.h>

#include <string>

namespace zorv_data::sqlite::functions {
namespace {

void concat(sqlite3_context* context, int count, sqlite3_value** values) {
    std::string joined;
    auto const most = static_cast<std::size_t>(sqlite3_limit(sqlite3_context_db_handle(context), SQLITE_LIMIT_LENGTH, -1));
    for (int i = 0; i < count; ++i) {
        if (sqlite3_value_type(values[i]) == SQLITE_NULL)
            continue;
        auto const* text = reinterpret_cast<char const*>(sqlite3_value_text(values[i]));
        if (!text) {
            sqlite3_result_error_nomem(context);
            return;
        }
        joined.append(text, static_cast<std::size_t>(sqlite3_value_bytes(values[i])));
        if (joined.size() > most) {
            sqlite3_result_error_toobig(context);
            return;
        }
    }
    sqlite3_result_text(context, joined.data(), static_cast<int>(joined.size()), SQLITE_TRANSIENT);
}

}

zorv_core::Result<void, DataError> add(sqlite3* db) {
    if (sqlite3_libversion_number() >= 3044000)
        return {};
    int const flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    // Any number of arguments; the compiler never emits concat() without one.
    if (int rc = sqlite3_create_function_v2(db, "concat", -1, flags, nullptr, concat, nullptr, nullptr, nullptr);
        rc != SQLITE_OK)
        return zorv_core::make_unexpected(DataError::failed(zorv_core::Error::failed("register concat()"), rc));
    return {};
}

}
