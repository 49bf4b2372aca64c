// trouble: SQLite's failures of the file itself (damaged, not a database, read-only, full,
// not to be opened) worded for the person, naming the space's file and what to do.
//
// Everything else SQLite reports (a constraint, a limit, a compile error of a statement)
// stays a DataError::Failed with SQLite's own text, for the store to explain in the words
// of the catalog. So do a file another connection keeps locked past the busy timeout and
// a disk that reports an error: the store's callers word a failure for the person without
// SQLite's text. A refusal of a damaged or foreign file always says the file was left as
// it is: nothing is written into a file that fails these checks.
#pragma once

#include "core/result.h"
#include "data/data_error.h"

#include <optional>
#include <string>
#include <string_view>

namespace zorv_data::sqlite {

class SqliteFile;

// The failure for SQLite's extended result `code` with its `message`, met on the file at
// `path` ("" for a database in memory): a sentence for the troubles of the file, else the
// plain failure.
DataError trouble(int code, std::string_view message, std::string const& path);
// The sentence alone, none when the code is no trouble of the file.
std::optional<std::string> worded(int code, std::string const& path);

// Whether the file's header names the writer and reader versions SQLite writes (1 or 2); a
// damaged one is refused. SQLite itself would read a file whose writer version is above 2
// and refuse only its first write, after the space had opened.
zorv_core::Result<void, DataError> check_header(SqliteFile const& file);

// Whether SQLite's quick check finds the file whole; a damaged file is refused.
zorv_core::Result<void, DataError> check_whole(SqliteFile& file);

// Refuses a file that holds tables but is no store: system tables are made only in an
// empty file or in a file that already is a store.
zorv_core::Result<void, DataError> check_is_store_or_empty(SqliteFile& file);

}
