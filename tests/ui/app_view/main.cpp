// The app view tests' main: as the app tests', it leaves without the static destructors.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    int const failed = RUN_ALL_TESTS();
    // A running app's engine thread is not joined when its view goes, so one may still be
    // ending when the last test ends; leaving without the static destructors keeps it from
    // meeting libraries already torn down.
    std::fflush(nullptr);
    std::_Exit(failed);
}
