/*
 * Checks that the menu and heavy check glyphs have stroke widths of their own, not the icon's
 * 1.75.
 */
#include "ui/controls/glyphs.h"

#include "ui/icons/icon_name.h"

#include <gtest/gtest.h>

namespace {

TEST(ControlGlyphs, ChecksCarryTheirStrokeWidth) {
    std::string const icon(zorv_ui::icons::svg(zorv_ui::icons::IconName::Check));
    // Guards the loop below: if the icon's width changed, finding no 1.75 in the glyphs would
    // prove nothing.
    ASSERT_NE(icon.find("stroke-width=\"1.75\""), std::string::npos);
    for (auto const* glyph : {&zorv_ui::controls::menu_check(), &zorv_ui::controls::heavy_check()}) {
        EXPECT_EQ(glyph->find("1.75"), std::string::npos);
    }
    EXPECT_NE(zorv_ui::controls::menu_check().find("stroke-width=\"2.4\""), std::string::npos);
    EXPECT_NE(zorv_ui::controls::heavy_check().find("stroke-width=\"2.6\""), std::string::npos);
    EXPECT_EQ(&zorv_ui::controls::menu_check(), &zorv_ui::controls::menu_check());  // made once
}

}
