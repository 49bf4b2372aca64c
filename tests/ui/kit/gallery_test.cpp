#include "gallery.h"

#include "gui/headless/host.h"
#include "fixtures/folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>

namespace {

// Compares the frame with the golden PNG (2 levels of tolerance per channel); writes it
// instead when ZORV_UPDATE_GOLDEN is set.
void expect_golden(gui::headless::TestWindow const& window, std::string const& name) {
    auto raster = window.raster();
    std::string path = zorv_fixtures::folder() + "/ui/kit/" + name;
    if (std::getenv("ZORV_UPDATE_GOLDEN")) {
        auto png = gui::headless::encode_png(raster);
        ASSERT_TRUE(png);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<char const*>(png->data()), png->size());
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto golden = gui::headless::decode_png(bytes);
    ASSERT_TRUE(golden) << "missing " << path;
    ASSERT_EQ(golden->width, raster.width);
    ASSERT_EQ(golden->height, raster.height);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < raster.pixels.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8) {
            int a = (raster.pixels[i] >> shift) & 0xff, b = (golden->pixels[i] >> shift) & 0xff;
            if (std::abs(a - b) > 2) {
                ++differing;
                break;
            }
        }
    EXPECT_EQ(differing, 0u) << name;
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
