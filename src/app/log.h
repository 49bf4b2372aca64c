// log: how the application layer reports a failure that it does not show to the person.
// `failed(what, error)` takes a short lower-case phrase naming the object and the missed
// effect ("your name could not be saved") and the error; it has no levels. Each report
// goes to standard error at once as "zorv: <what>: <error>" and, once keep_in has named
// the data root, is also appended to <root>/logs/zorv.log as "<UTC time> <what>: <error>"
// (log/file.h), so that people can send the file along when something went wrong.
//
// States: no folder (reports reach standard error only) -> folder kept (set by the first
// keep_in; it never changes again). Nothing is made on disk until a report is written.
// A failure to write the file is said on standard error and otherwise ignored: reporting
// never fails and never stops the program.
//
// Never pass a secret (a token, a password, a key, an address that may carry one): the
// log is a file that people send to others.
//
// Callable from any thread. The file step runs under one process-wide lock, so the size
// check, the rotation and the append of one report never interleave with another's.
#pragma once

#include "core/error.h"

#include <filesystem>
#include <string_view>

namespace zorv_mac::log {

// Keeps failures in <root>/logs from now on, if no folder was kept before.
void keep_in(std::filesystem::path const& root);

void failed(std::string_view what, zorv_core::Error const& error);
void failed(std::string_view what, std::string_view error);

}
