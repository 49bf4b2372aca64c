// The app tests' entry. Started as the type-check worker, the program serves one check, so
// that the tests that finish a turn check it through a real worker process.
#include "app/check_worker.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    zorv_mac::check_worker::serve_if_asked();
    testing::InitGoogleTest(&argc, argv);
    int const failed = RUN_ALL_TESTS();
    // A window's app engines are not joined when it goes (quitting does not wait for them), so
    // one may still be starting when the last test ends; leaving without the static destructors
    // keeps it from meeting libraries already torn down (the time zone database among them).
    std::fflush(nullptr);
    std::_Exit(failed);
}
