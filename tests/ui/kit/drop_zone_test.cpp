/*
 * Draws a DropZone in a headless window and checks its default geometry and colours, then how its
 * look and its handler follow a file drag. The render closure builds the zone afresh for each
 * draw, and the tests read the result back from element bounds and drawn quads. Expected colours
 * come from the theme of the same window, so no colour value is written here.
 */
#include "ui/kit/drop_zone.h"

#include "gui/headless/host.h"
#include "gui/window.h"

#include <gtest/gtest.h>

using namespace zorv_ui::kit;

namespace {

Theme theme_of(gui::headless::TestWindow& w, gui::App& app) { return Theme::of(w.window(), app); }

// The zone's quad: the one drawn at the zone's bounds.
gui::QuadPrimitive const* zone_quad(gui::headless::TestWindow& w) {
    // Needs an element with the id "zone" to have been drawn already, as the optional bounds are
    // dereferenced here.
    auto b = *w.bounds("zone");
    for (auto* q : w.display_list().all<gui::QuadPrimitive>())
        if (q->bounds == b)
            return q;
    return nullptr;
}

}

TEST(DropZone, DefaultsPadTheZoneAndCentreItsChildrenInAStrongBorder) {
    gui::headless::Host host;
    Layout top;
    top.padding_top = 2;
    // A layout without padding gets 16 px, while a padding_top of 2 comes out as 4 px: the
    // layout's number is not a pixel count.
    for (auto const& [layout, pad_top] : {std::pair{Layout{}, 16.f}, std::pair{top, 4.f}}) {
        auto w = host.open({300, 200}, [&, layout = layout](gui::Window& win, gui::App& app) {
            DropZone zone;
            zone.id = "zone";
            zone.layout = layout;
            zone.layout.width = SizeSpec::of_px(200);
            return std::move(zone).child(gui::div().id("a").size(20)).child(gui::div().id("b").size(20)).render(win, app);
        });
        auto zone = *w->bounds("zone");
        auto a = *w->bounds("a"), b = *w->bounds("b");
        EXPECT_EQ(a.top() - zone.top(), pad_top + 1);  // inside the 1 px border
        EXPECT_EQ(b.top() - a.bottom(), 6);
        // (200 - 20) / 2 = 90 for a 20 px wide child; the border is the same on both sides and
        // does not shift the centre.
        EXPECT_EQ(a.left() - zone.left(), 90);  // centred across the 200 px column
        auto t = theme_of(*w, host.app());
        auto* quad = zone_quad(*w);
        ASSERT_TRUE(quad);
        EXPECT_EQ(quad->border_color, t.line2);
        EXPECT_EQ(quad->radii.top_left, t.radii.lg);
    }
}

TEST(DropZone, HighlightsWhileFilesAreOverAndHandsOverEveryDroppedPathOnce) {
    gui::headless::Host host;
    std::vector<std::vector<std::string>> drops;
    bool with_handler = true;
    auto w = host.open({300, 200}, [&](gui::Window& win, gui::App& app) {
        DropZone zone;
        zone.id = "zone";
        if (with_handler)
            zone = std::move(zone).on_drop([&](std::vector<std::string> const& paths, gui::Window&, gui::App&) { drops.push_back(paths); });
        return std::move(zone).child(gui::div().size(40)).render(win, app);
    });
    auto t = theme_of(*w, host.app());
    auto zb = *w->bounds("zone");
    gui::Point centre{zb.left() + zb.size.width / 2, zb.top() + zb.size.height / 2};
    w->window().dispatch_file_drag(gui::FileDragEvent{gui::FileDragEvent::Kind::Entered, centre, {}});
    w->run_until_idle();
    EXPECT_EQ(zone_quad(*w)->fill.solid, t.accent_soft);
    EXPECT_EQ(zone_quad(*w)->border_color, t.accent);
    w->drop_files(centre, {"/a/one.png", "/b/two.pdf", "/c/three.txt"});
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0], (std::vector<std::string>{"/a/one.png", "/b/two.pdf", "/c/three.txt"}));
    EXPECT_NE(zone_quad(*w)->fill.solid, t.accent_soft);  // the look ends with the drop

    // The render closure holds this flag by reference, so the zone loses its handler only when the
    // refresh builds it again.
    with_handler = false;
    w->window().refresh();
    w->run_until_idle();
    w->window().dispatch_file_drag(gui::FileDragEvent{gui::FileDragEvent::Kind::Entered, centre, {}});
    w->run_until_idle();
    // Without a handler the drag leaves the normal border in place, and the drop that follows adds
    // nothing: drops keeps its one earlier entry.
    EXPECT_EQ(zone_quad(*w)->border_color, t.line2);
    w->drop_files(centre, {"/a/one.png"});
    EXPECT_EQ(drops.size(), 1u);
}
