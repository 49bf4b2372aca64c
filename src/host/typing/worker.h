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

// From hold_ready_workers() until start_held_workers(), keep_worker_ready() only notes its
// checker and a check that took the ready worker starts none in its place: the program's
// start holds them so that a worker's own start (the whole program loaded again beside it)
// does not compete with the window's first frame. A check asked meanwhile starts a worker
// of its own, as when none was kept ready.
void hold_ready_workers();
void start_held_workers();

// Runs one check and gives the worker's diagnostics unchanged, in its order. Blocks the
// calling thread (never the UI thread) for up to the time limit; a worker still running
// then is killed, and the call returns without waiting for its pipe threads.
zorv_core::Result<std::vector<zorv_check::Diagnostic>> type_check(Checker const& checker, Request const& request,
                                                                  WorkerLimits limits = {});

}
