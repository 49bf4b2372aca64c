/*
 * Carries out two SQL functions as SQLite callbacks, which return nothing themselves but leave a
 * result or an error in their context. add_functions() installs zorv_spans() first, through the
 * FTS5 interface that fts5_of() obtains by running a statement, and then concat() if the running
 * library predates it. A failed first registration ends the call, so concat() is not tried after
 * it.
 */
#include "data/sqlite/functions.h"

#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace zorv_data::sqlite {
namespace {

void concat(sqlite3_context* context, int count, sqlite3_value** values) {
    std::string joined;
    auto const most = static_cast<std::size_t>(sqlite3_limit(sqlite3_context_db_handle(context), SQLITE_LIMIT_LENGTH, -1));
    for (int i = 0; i < count; ++i) {
        if (sqlite3_value_type(values[i]) == SQLITE_NULL)
            continue;
        // Ask for the text before its byte count: sqlite3_value_text() may convert the value, and
        // the count must be that of the converted text.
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
    // The limit check keeps the size within an int. SQLITE_TRANSIENT makes SQLite copy the bytes,
    // because joined is gone once this returns.
    sqlite3_result_text(context, joined.data(), static_cast<int>(joined.size()), SQLITE_TRANSIENT);
}

// zorv_spans(index, k): the matched spans of column k, counted as highlight() marks them.
// The phrase instances of the column are taken in FTS5's order; an instance that starts
// within the open span widens it, any other opens the next span.
void spans(Fts5ExtensionApi const* api, Fts5Context* fts, sqlite3_context* context, int count,
           sqlite3_value** values) {
    if (count != 1) {
        sqlite3_result_error(context, "zorv_spans() takes the index and a column number", -1);
        return;
    }
    int const column = sqlite3_value_int(values[0]);
    int instances = 0;
    if (int rc = api->xInstCount(fts, &instances); rc != SQLITE_OK) {
        sqlite3_result_error_code(context, rc);
        return;
    }
    std::int64_t found = 0;
    int end = -1;
    for (int i = 0; i < instances; ++i) {
        int phrase = 0;
        int in = 0;
        int offset = 0;
        if (int rc = api->xInst(fts, i, &phrase, &in, &offset); rc != SQLITE_OK) {
            sqlite3_result_error_code(context, rc);
            return;
        }
        if (in != column)
            continue;
        int const last = offset - 1 + api->xPhraseSize(fts, phrase);
        // Two-token phrases at offsets 3 and 4 give one span: the first ends at 4, the second
        // starts there and widens it to 5. A token at 6 is past the end and opens a second span,
        // though it is adjacent.
        if (offset > end) {
            ++found;
            end = last;
        } else if (last > end) {
            end = last;
        }
    }
    sqlite3_result_int64(context, found);
}

// The FTS5 extension interface of this connection, as SQLite hands it out.
fts5_api* fts5_of(sqlite3* db) {
    fts5_api* api = nullptr;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &statement, nullptr) == SQLITE_OK) {
        // fts5() writes the interface pointer into api through this bound pointer, and only when
        // the type name matches. Without FTS5 the prepare fails, api stays null and finalizing the
        // null statement does nothing.
        sqlite3_bind_pointer(statement, 1, static_cast<void*>(&api), "fts5_api_ptr", nullptr);
        sqlite3_step(statement);
    }
    sqlite3_finalize(statement);
    return api;
}

zorv_core::Result<void, DataError> add_spans(sqlite3* db) {
    auto* api = fts5_of(db);
    if (!api || api->iVersion < 2)
        return zorv_core::make_unexpected(DataError::failed(zorv_core::Error::failed("this SQLite has no FTS5")));
    if (int rc = api->xCreateFunction(api, "zorv_spans", nullptr, spans, nullptr); rc != SQLITE_OK)
        return zorv_core::make_unexpected(DataError::failed(zorv_core::Error::failed("register zorv_spans()"), rc));
    return {};
}

}

zorv_core::Result<void, DataError> add_functions(sqlite3* db) {
    ZORV_TRY(add_spans(db));
    // The run-time library decides here, not the header compiled against; 3044000 is how SQLite
    // numbers 3.44.0.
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
