#include "app/check_worker.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace zorv_mac::check_worker {

// The type checker comes with the space host; until then the worker answers every
// request with a failure, the way a worker that cannot check does.
void serve_if_asked() {
    char const* flag = std::getenv("ZORV_CHECK_WORKER");
    if (!flag || std::string_view(flag) != "1")
        return;
    std::fputs("zorv check worker: the type checker is not part of this build\n", stderr);
    std::exit(1);
}

}
