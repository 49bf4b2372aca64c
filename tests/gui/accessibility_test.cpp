// Roles and states recorded on boxes: read back by id and in tree order, and never
// changing what the box does.
#include "gui/headless/host.h"

#include <gtest/gtest.h>

using namespace gui;

TEST(Accessibility, RolesAreReadBackInTreeOrderAndChangeNoBehaviour) {
    headless::Host host;
    bool open = false;
    int clicks = 0;
    auto w = host.open({200, 200}, [&](Window&, App&) {
        return div().flex_col()
            .child(div().id("pick").size(20).accessible({Role::ComboBox, "Colour", {}, open, false, false, std::string("Red")})
                       .on_click([&](ClickEvent const&, EventControl&, Window&, App&) { ++clicks; open = !open; }))
            .child(div().id("plain").size(20));
    });
    w->click_element("pick");
    EXPECT_EQ(clicks, 1);
    auto tree = w->window().accessibility_tree();
    ASSERT_EQ(tree.size(), 1u);
    EXPECT_EQ(tree[0].first, "pick");
    EXPECT_EQ(tree[0].second.expanded, true);
    EXPECT_EQ(tree[0].second.value, "Red");
    EXPECT_FALSE(w->window().accessibility_of("plain"));
}
