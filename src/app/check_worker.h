// check_worker: the process as the type-check worker. The entry calls it before
// anything else; when ZORV_CHECK_WORKER is exactly "1" the process is the worker and
// never returns from it.
#pragma once

namespace zorv_mac::check_worker {

void serve_if_asked();

}
