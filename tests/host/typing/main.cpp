// The host tests' entry. Started with ZORV_CHECK_WORKER=1 the program is a real
// type-check worker, so that the tests can run whole checks through a process.
#include "host/typing/serve.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    zorv_host::typing::serve_check_worker_if_asked();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
