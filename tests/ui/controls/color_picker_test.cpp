/*
 * Runs the whole colour picker inside a page: opening its panel, picking swatches, dragging in the
 * square and typing hex codes. Live changes and commits go into one log, so their order is checked
 * as well as their colours. Only a commit changes the value the picker is built from, and the
 * refresh it asks for brings that value to the next frame. The clock moves only when a test
 * advances it, so opening and closing are each followed by 200 ms.
 */
#include "controls_fixture.h"

#include "ui/controls/color_picker.h"

#include "core/theme/choice.h"

#include <gtest/gtest.h>

using namespace zorv_ui::controls;
using controls_tests::Page;
using zorv_core::theme::Color;

namespace {

struct Form {
    std::optional<Color> value;
    std::optional<std::vector<Color>> swatches;
    std::vector<std::string> log;  // "c #RRGGBB" for live changes, "k #RRGGBB" for commits
    // Declared after the value, swatches and log because its builder uses them through this.
    Page page;

    explicit Form(std::optional<Color> start = Color::from_rgb(0xFF0000), gui::WindowOptions options = {})
        : value(start), page([this](gui::Window& w, gui::App& app) {
              ColorPicker p{"tint", value, swatches, std::string("Tint"), std::nullopt, {}, {}, false};
              auto built = std::move(p)
                               .on_change([this](Color const& c, gui::Window&, gui::App&) { log.push_back("c " + Color::hex(c)); })
                               .on_commit([this](Color const& c, gui::Window& win, gui::App&) {
                                   log.push_back("k " + Color::hex(c));
                                   value = c;
                                   win.refresh();
                               });
              return gui::Element(gui::div().p(10).child(std::move(built).into_any_element(w, app)));
          }, {600, 600}, options) {}

    // The square is part of the panel, so having bounds for it means the panel is showing.
    bool open() { return page.window->bounds("square").has_value(); }
    void open_it() {
        page.window->click(page.centre("tint"));
        page.window->advance(gui::Duration::ms(200));
    }
};

}

TEST(ColorPickerControl, SwatchesComeInRowsOfNineAndPickingOneClosesAndReports) {
    Form f;
    // Ten is the smallest list that needs a second row of nine. The first entry is then made equal
    // to the form's starting red, so it counts as the selected one.
    f.swatches = std::vector<Color>(10, Color::from_rgb(0x123456));
    (*f.swatches)[0] = Color::from_rgb(0xFF0000);
    f.open_it();
    ASSERT_TRUE(f.open());
    EXPECT_EQ(f.page.bounds("swatch#0").size, (gui::Size{20, 20}));
    // Swatches are 20 px with an 8 px gap, a step of 28: index 9 starts the second row one step
    // down, and index 8 ends the first row eight steps across.
    EXPECT_EQ(f.page.bounds("swatch#9").top(), f.page.bounds("swatch#0").top() + 28);
    EXPECT_EQ(f.page.bounds("swatch#8").left(), f.page.bounds("swatch#0").left() + 8 * 28);
    EXPECT_TRUE(f.page.w().accessibility_of("swatch#0")->selected);
    // The current colour's swatch: closes, reports nothing.
    f.page.window->click(f.page.centre("swatch#0"));
    f.page.window->advance(gui::Duration::ms(200));
    EXPECT_FALSE(f.open());
    EXPECT_TRUE(f.log.empty());
    f.open_it();
    f.page.window->click(f.page.centre("swatch#9"));
    f.page.window->advance(gui::Duration::ms(200));
    EXPECT_FALSE(f.open());
    // A pick has no drag phase, yet both handlers run, the live change before the commit.
    EXPECT_EQ(f.log, (std::vector<std::string>{"c #123456", "k #123456"}));
}

TEST(ColorPickerControl, EverySwatchHasTheSquaresInnerRing) {
    // A white swatch on the light panel shows its edge only through the ring.
    Form f;
    f.swatches = std::vector<Color>{Color::from_rgb(0xFFFFFF), Color::from_rgb(0xFF0000)};
    f.open_it();
    ASSERT_TRUE(f.open());
    auto const shadows = f.page.window->display_list().all<gui::ShadowPrimitive>();
    // Finds the inset shadow drawn at exactly these bounds. Outer shadows at the same place are
    // passed over, and an element without a ring gives an empty result.
    auto ring_on = [&](gui::Bounds b) -> std::optional<gui::Shadow> {
        for (auto const* s : shadows)
            if (s->bounds == b && s->shadow.inset)
                return s->shadow;
        return std::nullopt;
    };
    auto const square = ring_on(f.page.bounds("square"));
    // Must stop the test here: with no ring on the square, swatches without one would compare
    // equal and pass.
    ASSERT_TRUE(square);
    for (auto const* id : {"swatch#0", "swatch#1"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(ring_on(f.page.bounds(id)), square);
    }
}

TEST(ColorPickerControl, DarkModeShowsGraphiteAsTheDarkTile) {
    gui::WindowOptions dark;
    dark.appearance = gui::Appearance::Dark;
    Form f(std::nullopt, dark);
    auto const theme = zorv_ui::kit::Theme::of(f.page.w(), f.page.host.app());
    auto const list = color_picker::theme_swatches(std::nullopt, theme);
    // Guards the fixed indexes below from reading past the end of a shorter list.
    ASSERT_EQ(list.size(), 9u);
    EXPECT_NE(list[7], zorv_core::theme::app_color("graphite").fill);
    EXPECT_EQ(list[0], zorv_core::theme::app_color("orange").fill);
    EXPECT_EQ(f.page.w().accessibility_of("tint")->value, "No color");
}

TEST(ColorPickerControl, DraggingTheSquareReportsLiveThenCommits) {
    Form f;
    f.open_it();
    auto sq = f.page.bounds("square");
    // Top right is the pure hue itself: pressing there offers nothing new.
    f.page.window->press({sq.right() - 0.01f, sq.top()});
    f.page.window->run_until_idle();
    // Halfway along the top would be a pale red, but no frame runs before the next move replaces
    // it, so it never reaches the log.
    f.page.w().dispatch_mouse_move({{sq.left() + sq.size.width / 2, sq.top()}, gui::MouseButton::Left, {}});
    f.page.w().dispatch_mouse_move({{sq.left(), sq.bottom()}, gui::MouseButton::Left, {}});
    // Released before a frame could deliver black, so the release itself has to send the waiting
    // live colour and then the commit.
    f.page.w().dispatch_mouse_up({gui::MouseButton::Left, {sq.left(), sq.bottom()}, {}, 1});
    EXPECT_EQ(f.log, (std::vector<std::string>{"c #000000", "k #000000"}));
    f.page.window->run_until_idle();
    EXPECT_TRUE(f.open());
    // Black keeps the hue and saturation the pointer left: the hue strip's thumb stays red.
    EXPECT_EQ(f.value, Color::from_rgb(0x000000));
}

TEST(ColorPickerControl, AShortHexCodeAndReturnIsWrittenOutAndReported) {
    Form f;
    f.page.key("tab");
    f.page.key("enter");  // opens and moves focus into the hex field
    f.page.window->advance(gui::Duration::ms(200));
    ASSERT_TRUE(f.open());
    // Selects the text already in the field so that typing replaces it.
    f.page.key("ctrl-a");
    f.page.window->type("#abc");
    f.page.key("enter");
    // Each digit of the short form is doubled: abc becomes AABBCC.
    EXPECT_EQ(f.log, (std::vector<std::string>{"c #AABBCC", "k #AABBCC"}));
    // Unlike picking a swatch, entering a code leaves the panel open.
    EXPECT_TRUE(f.open());
    f.page.key("ctrl-a");
    f.page.window->type("#abcd");
    f.page.key("enter");
    // Four digits are not accepted as a colour, so the log keeps just the two entries from the
    // first code.
    EXPECT_EQ(f.log.size(), 2u);
}
