/*
 * Checks that themed puts a theme in force for a subtree or a builder and takes it away
 * afterwards. Themes are told apart by accent alone: views and a paint callback record the accent
 * that Theme::of gives them while they run. The app's global ScopedThemes stack must be empty once
 * the work is done.
 */
#include "ui/theme/themed.h"

#include "gui/headless/host.h"

#include <gtest/gtest.h>

namespace {

using zorv_ui::theme::Theme;

// Records the accent in force at the moment it renders. Probes share one vector, which they don't
// own and which must outlive them, so its order is the render order.
struct Probe {
    std::vector<gui::Hsla>* seen;
    gui::Element render(gui::Window& w, gui::Context<Probe>& cx) {
        seen->push_back(Theme::of(w, cx.app()).accent);
        return gui::div().size(10);
    }
};

Theme with_accent(std::uint32_t rgba) {
    auto t = Theme::built_in_light();
    t.accent = zorv_ui::theme::hsla(rgba);
    return t;
}

TEST(Themed, InnermostThemeWinsAndTheOuterComesBack) {
    gui::headless::Host host;
    auto& app = host.app();
    std::vector<gui::Hsla> seen;
    std::vector<gui::Hsla> painted;
    auto inner_view = app.create(Probe{&seen});
    auto outer_view = app.create(Probe{&seen});
    auto after_view = app.create(Probe{&seen});
    auto outer = with_accent(0x112233FF), inner = with_accent(0x445566FF);
    auto window = host.open({100, 100}, [&](gui::Window&, gui::App& a) {
        // Runs at paint time, after the tree has been built, so it shows that the theme is in
        // force for painting too.
        auto painter = gui::div().size(5).on_paint([&](gui::Bounds, std::any&, gui::Window& w, gui::App& app2) {
            painted.push_back(Theme::of(w, app2).accent);
        });
        auto tree = gui::div()
                        .child(gui::view(inner_view))
                        .child(std::move(painter));
        // Three levels: the inner theme covers inner_view and the painter, the outer one covers
        // outer_view, and after_view lies outside both. Since outer_view follows the inner
        // subtree, it sees the outer accent only if the inner theme was taken off.
        return gui::Element(gui::div()
                                .child(zorv_ui::theme::themed(
                                    gui::div().child(zorv_ui::theme::themed(std::move(tree), inner)).child(gui::view(outer_view)),
                                    outer))
                                .child(gui::view(after_view)));
        (void)a;
    });
    window->run_until_idle();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], inner.accent);
    EXPECT_EQ(seen[1], outer.accent);
    EXPECT_EQ(seen[2], Theme::built_in_light().accent);
    EXPECT_EQ(painted, std::vector<gui::Hsla>{inner.accent});
    EXPECT_TRUE(app.global<zorv_ui::theme::ScopedThemes>().stack.empty());
}

TEST(Themed, BuildersRunUnderTheTheme) {
    gui::headless::Host host;
    auto window = host.open({100, 100}, [](gui::Window&, gui::App&) { return gui::Element(gui::div()); });
    auto theme = with_accent(0x778899FF);
    gui::Hsla built;
    // The result is read straight after the call with no draw between, so the builder must have
    // run before themed returned.
    zorv_ui::theme::themed(host.app(), theme, [&] {
        built = Theme::of(window->window(), host.app()).accent;
        return gui::Element(gui::div());
    });
    EXPECT_EQ(built, theme.accent);
    EXPECT_TRUE(host.app().global<zorv_ui::theme::ScopedThemes>().stack.empty());
}

}
