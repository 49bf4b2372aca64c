/*
 * Passes the start-up call on to the typing host.
 */
#include "app/check_worker.h"

#include "host/typing/serve.h"

namespace zorv_mac::check_worker {

void serve_if_asked() { zorv_host::typing::serve_check_worker_if_asked(); }

}
