// functions: SQL functions registered on every connection for the SQL the store and the
// compiled app SQL run.
//
// zorv_spans(index, k), an FTS5 auxiliary function, counts the matched spans of column k of
// the row an FTS5 match is on, exactly as many as highlight(index, k, '[', '') inserts "[":
// relevance reads it on the match's own cursor instead of highlighting the stored words.
//
// concat(X, …) came with SQLite 3.44; the dialect emits it, so on an older library it is
// registered on every connection with the same meaning: the text of every argument that
// is not NULL, joined with nothing between, '' when all are NULL; at least one argument (the compiler checks the count).
#pragma once

#include "core/result.h"
#include "data/data_error.h"

struct sqlite3;

namespace zorv_data::sqlite {

zorv_core::Result<void, DataError> add_functions(sqlite3* db);

}
