#include "core/environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>

namespace {

namespace environment = zorv_core::environment;

// A thread copies the table while this one adds and removes enough variables to move it:
// each copy holds whole entries (the sanitizer builds see a read of a moved table).
TEST(Environment, ACopyTakenWhileVariablesChangeHoldsWholeEntries) {
    std::atomic<bool> done{false};
    std::size_t torn = 0;
    std::thread reader([&] {
        while (!done.load())
            for (auto const& entry : environment::entries())
                if (entry.find('=') == std::string::npos)
                    ++torn;
    });
    for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < 100; ++i)
            environment::set(("ZORV_ENVIRONMENT_TEST_" + std::to_string(i)).c_str(), "a value");
        for (int i = 0; i < 100; ++i)
            environment::unset(("ZORV_ENVIRONMENT_TEST_" + std::to_string(i)).c_str());
    }
    done = true;
    reader.join();
    EXPECT_EQ(torn, 0u);
    environment::set("ZORV_ENVIRONMENT_TEST", "kept");
    auto const all = environment::entries();
    EXPECT_NE(std::find(all.begin(), all.end(), "ZORV_ENVIRONMENT_TEST=kept"), all.end());
    environment::unset("ZORV_ENVIRONMENT_TEST");
}

}
