/*
 * Checks that box and text builders survive being assigned their own moved result, and that
 * colours blend and convert as expected.
 */
#include "gui/color.h"
#include "gui/element.h"

#include <gtest/gtest.h>

using namespace gui;

// A builder returns the box itself, so assigning its result back must keep the tree.
TEST(Builder, AssigningABoxToItselfKeepsItsChildrenAndListeners) {
    auto page = div().id("page");
    page = std::move(page).child(div()).child(text("a"));
    page = std::move(page).on_click([](ClickEvent const&, EventControl&, Window&, App&) {});
    page = std::move(page).p(4);
    EXPECT_EQ(page.child_elements().size(), 2u);
    EXPECT_EQ(page.interactivity().click.size(), 1u);
    ASSERT_TRUE(page.element_id());
    EXPECT_EQ(page.element_id()->name, "page");
    auto t = text("x");
    t = std::move(t).text_size(10);
    EXPECT_EQ(t.content(), "x");
}

TEST(Color, OverBlendsStraightColoursByAlpha) {
    // Half-transparent black over white gives 0 x 0.5 + 1 x 0.5 = 0.5 in each channel, and the
    // result is opaque.
    auto half = over(white(), Hsla{0, 0, 0, 0.5f});
    EXPECT_NEAR(to_rgba(half).g, 0.5f, 1e-5);
    EXPECT_FLOAT_EQ(half.a, 1);
    // Over a clear backdrop red stays 1 and is not scaled to 0.4: the alpha is kept apart from the
    // colour.
    auto on_clear = over(transparent(), rgb(0xff0000, 0.4f));
    EXPECT_NEAR(to_rgba(on_clear).r, 1, 1e-5);
    EXPECT_NEAR(on_clear.a, 0.4f, 1e-5);
    EXPECT_EQ(over(transparent(), transparent()), transparent());
    EXPECT_EQ(from_rgba(to_rgba(rgb(0x3366cc))), rgb(0x3366cc));
}
