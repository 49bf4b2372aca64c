// worker: one type check in a worker process, the parent's side. The application starts
// its own executable again with ZORV_CHECK_WORKER=1, writes the request to its standard
// input and reads the answer from its standard output, so that a check that hangs,
// crashes or runs out of memory loses only the worker. Every failure is returned; none
// is shown here.
#pragma once

#include "check/diagnostic.h"
#include "core/result.h"
#include "host/typing/wire.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <vector>

namespace zorv_host::typing {

// Which executable serves the checks: the running program's own.
struct Checker {
    std::filesystem::path executable;

    static zorv_core::Result<Checker> this_executable();
};

// How long a check may take and how large its answer may grow; tests shorten both.
struct WorkerLimits {
    std::chrono::milliseconds time{std::chrono::seconds(60)};
    std::size_t answer_bytes = std::size_t(256) << 20;
};

// Keeps one worker of this checker started ahead of its check, waiting for its request, so
// that a check does not wait for the program to start nor for its compiler's confinement,
// which the worker makes while it waits (serve.h). The check that takes it starts the next
// one when it is done, on a thread of its own, so that the two never compete for the
// processor and the check need not wait for the start. Each worker still answers one
// request and ends, so that nothing of one check is left for the next.
void keep_worker_ready(Checker const& checker);

// Runs one check and gives the worker's diagnostics unchanged, in its order. Blocks the
// calling thread (never the UI thread) for up to the time limit; a worker still running
// then is killed, and the call returns without waiting for its pipe threads.
zorv_core::Result<std::vector<zorv_check::Diagnostic>> type_check(Checker const& checker, Request const& request,
                                                                  WorkerLimits limits = {});

}
