// serve: the worker process's side of a type check. The program's entry calls
// serve_check_worker_if_asked before anything else; when ZORV_CHECK_WORKER is exactly "1"
// the process makes its check ready (StagedCheck) while it waits, reads one request on
// standard input, writes one answer on standard output and ends, with status 0, or with
// status 1 after one line "zorv check worker: …" on standard error. It ends with status 1
// at once when its parent ends first.
#pragma once

#include "core/result.h"
#include "host/typing/native.h"

#include <string>
#include <string_view>

namespace zorv_host::typing {

void serve_check_worker_if_asked();
// When ZORV_CHECK_PARENT names this process's parent, ends the process as soon as that
// parent ends (a thread watches it), or at once when it is gone already: a worker never
// outlives the program that asked for its check.
void end_with_parent();
[[noreturn]] void serve_check_worker();

// The answer's text for a request's text: what the worker writes, without the process.
zorv_core::Result<std::string> answer_request(std::string_view input,
                                              NativeChecker const& checker = NativeChecker::installed());
// The same in a check made ready before the request came.
zorv_core::Result<std::string> answer_request(std::string_view input, StagedCheck staged);

}
