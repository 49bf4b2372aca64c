#include "gallery.h"

#include "gui/headless/host.h"
#include "fixtures/folder.h"
#include "fixtures/golden_png.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>

namespace {

// Compares the frame with the golden PNG (2 levels of tolerance per channel); writes it
// instead when ZORV_UPDATE_GOLDEN is set.
void expect_golden(gui::headless::TestWindow const& window, std::string const& name) {
    zorv_fixtures::expect_golden_png(window.raster(), "ui/kit/" + name);
}

}

TEST(KitGallery, LightAndDarkMatchTheirGoldenImages) {
    for (bool dark : {false, true}) {
        gui::headless::Host host;
        auto w = host.open({1440, 1320}, [dark](gui::Window& win, gui::App& app) { return kit_gallery::page_in(dark, win, app); });
        w->run_until_idle();
        expect_golden(*w, dark ? "gallery_dark.png" : "gallery_light.png");
    }
}

// The components record what they are for assistive technology; the states follow
// what they draw.
TEST(KitGallery, ComponentsRecordTheirRolesAndStates) {
    gui::headless::Host host;
    auto w = host.open({1440, 1320}, [](gui::Window& win, gui::App& app) { return kit_gallery::page_in(false, win, app); });
    auto const& window = w->window();
    auto role = [&](std::string const& id) { return window.accessibility_of(id); };
    ASSERT_TRUE(role("b0"));
    EXPECT_EQ(role("b0")->role, gui::Role::Button);
    EXPECT_EQ(role("b0")->label, "Button");
    EXPECT_TRUE(role("b4")->disabled);  // the first row's "Disabled"
    EXPECT_EQ(role("i5")->label, "Remove");  // an icon button names its tooltip
    EXPECT_EQ(role("gallery-dialog")->role, gui::Role::Dialog);
    EXPECT_EQ(role("gallery-dialog")->label, "Discard changes?");
    EXPECT_EQ(role("gallery-menu")->role, gui::Role::Menu);
    EXPECT_EQ(role("gallery-table")->role, gui::Role::Table);

    std::map<gui::Role, int> counts;
    std::vector<gui::Accessibility> items;
    for (auto const& [id, a] : window.accessibility_tree()) {
        ++counts[a.role];
        if (a.role == gui::Role::MenuItem)
            items.push_back(a);
    }
    EXPECT_EQ(counts[gui::Role::Row], 3);
    EXPECT_EQ(counts[gui::Role::Cell], 9);
    EXPECT_EQ(counts[gui::Role::TextField], 4);
    ASSERT_EQ(items.size(), 5u);  // the separator is no item
    EXPECT_TRUE(items[0].selected);  // highlighted
    EXPECT_EQ(items[1].checked, true);
    EXPECT_EQ(items[2].expanded, false);  // a submenu, closed
    EXPECT_EQ(items[0].expanded, std::nullopt);
    EXPECT_TRUE(items[3].disabled);
}
