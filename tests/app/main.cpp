// The app tests' entry. Started as the type-check worker, the program serves one check, so
// that the tests that finish a turn check it through a real worker process.
#include "app/check_worker.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    zorv_mac::check_worker::serve_if_asked();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
