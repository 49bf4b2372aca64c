// A tree nested far deeper than any screen needs draws without exhausting the stack: the
// boxes past the depth limit are left out.
#include "gui/headless/host.h"

#include <gtest/gtest.h>

using namespace gui;

TEST(DeepTree, BoxesPastTheDepthLimitAreLeftOutWithoutRecursion) {
    headless::Host host;
    constexpr int nesting = 100'000;
    auto w = host.open({200, 200}, [](Window&, App&) {
        // n#0 innermost; the root box of the window holds n#(nesting - 1) at depth 1.
        auto d = div().id("n", 0).size(4);
        for (int i = 1; i < nesting; ++i)
            d = div().id("n", i).flex_col().child(std::move(d));
        return d;
    });
    int deepest_drawn = nesting - max_element_depth;
    EXPECT_TRUE(w->bounds("n#" + std::to_string(nesting - 1)));
    EXPECT_TRUE(w->bounds("n#" + std::to_string(deepest_drawn)));
    EXPECT_FALSE(w->bounds("n#" + std::to_string(deepest_drawn - 1)));
}
