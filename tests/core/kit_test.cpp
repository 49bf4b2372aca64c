/*
 * Pins the names that each built-in module exports, in number and order, and that other module
 * names give no list.
 */
#include "core/kit.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zorv_core;

namespace {

bool has(std::span<std::string_view const> names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}

TEST(Kit, BuiltInModulesExportTheirNames) {
    auto const zorv = kit::exported_by("zorv").value();
    EXPECT_EQ(zorv.size(), 80u);
    EXPECT_EQ(zorv.front(), "Box");
    // Neighbouring positions fix the order: a name added before them shifts both.
    EXPECT_EQ(zorv[47], "Zoom");
    EXPECT_EQ(zorv[48], "useState");
    EXPECT_EQ(zorv.back(), "openApp");
    EXPECT_FALSE(has(zorv, "Part"));
    EXPECT_FALSE(has(zorv, "Sidebar"));

    auto const layout = kit::exported_by("zorv/layout").value();
    EXPECT_EQ(layout.size(), 16u);
    EXPECT_EQ(layout.front(), "Sidebar");
    EXPECT_EQ(layout[9], "useSpace");
    EXPECT_EQ(layout.back(), "focusAsk");

    // The lookup is exact: another case or an empty name gives nullopt, not an empty list.
    for (auto other : {"zorv/schema", "apps/tracker", "Zorv", ""}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(kit::exported_by(other), std::nullopt);
    }
}
