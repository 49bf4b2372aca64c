/*
 * Draws one sheet of controls in a headless window and compares its pixels with stored images. A
 * Sheet keeps the theme choice, the scale and the number field's state, and its Page calls draw()
 * for the frames. One test takes the closed sheet in light and dark at scales 1 and 2; the other
 * clicks one control open per image. A fixed clock and fixed theme metrics keep the pictures the
 * same from run to run.
 */
#include "controls_fixture.h"

#include "ui/controls/choice.h"
#include "ui/controls/color_picker.h"
#include "ui/controls/date_picker.h"
#include "ui/controls/number_field.h"
#include "ui/controls/select.h"
#include "ui/controls/slider.h"
#include "ui/controls/toggle.h"
#include "ui/theme/themed.h"

#include "fixtures/golden_png.h"

#include <gtest/gtest.h>

using namespace zorv_ui::controls;
using controls_tests::Page;

namespace {

// Every control on, off and disabled, in the built-in theme of `dark` at `scale`.
struct Sheet {
    bool dark;
    float scale;
    // Made on the first draw and kept, because draw() runs again for later frames and a new field
    // each time would lose its focus and text.
    std::optional<zorv_ui::kit::Field> number;
    Page page;

    // Page opens its window and may draw inside its own constructor, which calls back into this
    // half-built Sheet. That works because page is declared last: dark, scale and number are
    // initialised before it. The callback holds this, so a Sheet must stay where it was built.
    Sheet(bool is_dark, float at_scale, gui::Size size)
        : dark(is_dark), scale(at_scale), page([this](gui::Window& w, gui::App& app) { return draw(w, app); }, size) {
        Dates dates;
        dates.now_seconds = [] { return std::int64_t{1736942400}; };  // 2025-01-15T12:00:00Z
        date::use_dates(dates, page.host.app());
        // A frame drawn while page was being built had no fixed clock yet, so the sheet is drawn
        // again.
        page.redraw();
    }

    gui::Element draw(gui::Window& w, gui::App& app) {
        auto theme = dark ? zorv_ui::kit::Theme::built_in_dark() : zorv_ui::kit::Theme::built_in_light();
        theme.radii = zorv_ui::theme::fixed_radii;
        theme.text_scale = zorv_ui::theme::fixed_text_scale;
        // The gaps and padding below are multiplied by the same scale, so the spacing grows along
        // with the controls.
        theme.scale = scale;
        return zorv_ui::theme::themed(app, theme, [&] {
            if (!number)
                number = app.create(zorv_ui::field::TextField::make(w));
            // A generic handler fits controls that report different types, such as bool and text.
            // It stores nothing, so the sheet goes on showing the values written here.
            auto nothing = [](auto const&, gui::Window&, gui::App&) {};
            auto toggles = gui::div().flex_row().gap(16 * scale);
            for (bool disabled : {false, true})
                for (bool on : {false, true}) {
                    // Ids must differ between the four pairs: the digits are disabled, then on, so
                    // box01 is an enabled, ticked box.
                    std::string const tail = std::to_string(disabled) + std::to_string(on);
                    toggles = std::move(toggles)
                                  .child(Checkbox("box" + tail, on).label("Box").disabled(disabled).on_change(nothing).into_any_element(w, app))
                                  .child(Switch("sw" + tail, on).label("Switch").disabled(disabled).on_change(nothing).into_any_element(w, app));
                }
            std::vector<SegmentOption> seg{{"day", "Day", {}}, {"week", "Week", {}}, {"month", "Month", {}}};
            std::vector<TabOption> tab{{"one", "Overview", {}}, {"two", "Activity", {}}, {"three", "Settings", {}}};
            auto choices = gui::div().flex_row().gap(16 * scale).items_center();
            choices = std::move(choices)
                          .child(Segmented{seg, "seg", "week", {}, false}.on_change(nothing).into_any_element(w, app))
                          .child(Segmented{seg, "seg-off", "day", {}, true}.into_any_element(w, app))
                          .child(Tabs{tab, "tabs", "two", std::nullopt, {}, {}}.on_change(nothing).into_any_element(w, app));
            std::vector<SelectOption> fruit{{"a", "Apple", {}}, {"b", "Banana", {}}, {"c", "Cherry", {}}};
            // With the three named fruits this makes 15 options, a long list for the open select.
            for (int i = 0; i < 12; ++i)
                fruit.push_back({"x" + std::to_string(i), "Fruit " + std::to_string(i), {}});
            select::Select pick("fruit", fruit, "b");
            pick.label = "Fruit";
            select::Select off("fruit-off", fruit, std::nullopt);
            off.placeholder = "Choose";
            off.disabled = true;
            slider::Slider one("level", 40.0, {0, 100, 1});
            slider::Slider range("span", slider::Range{20, 70}, {0, 100, 1});
            range.disabled = true;
            // The value, 5 January, is in the same month as the fixed today, 15 January, so the
            // open calendar shows the two as separate days.
            DatePicker day("day");
            day.value = "2025-01-05";
            DatePicker at("at");
            at.value = "2025-01-05T13:05:00Z";
            at.mode = date::Mode::DateTime;
            DatePicker clock("clock");
            clock.mode = date::Mode::Time;
            ColorPicker colour{"colour", zorv_core::theme::Color::from_rgb(0x2160E8), std::nullopt, std::string("Colour"),
                               std::nullopt, {}, {}, false};
            ColorPicker none{"none", std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}, {}, true};
            auto fields = gui::div().flex_row().gap(16 * scale).items(gui::AlignItems::End);
            fields = std::move(fields)
                         .child(gui::div().w(200 * scale).child(std::move(pick).on_change(nothing).into_any_element(w, app)))
                         .child(std::move(off).into_any_element(w, app))
                         .child(NumberField{{0.0, 10.0, 1}, 140.0f, "count", std::string("Count"), *number, std::nullopt}.into_any_element(w, app));
            auto pickers = gui::div().flex_row().gap(16 * scale).items(gui::AlignItems::End);
            pickers = std::move(pickers)
                          .child(std::move(day).on_change(nothing).into_any_element(w, app))
                          .child(std::move(at).on_change(nothing).into_any_element(w, app))
                          .child(std::move(clock).on_change(nothing).into_any_element(w, app))
                          .child(std::move(colour).on_change(nothing).into_any_element(w, app))
                          .child(std::move(none).into_any_element(w, app));
            auto sliders = gui::div().flex_row().gap(16 * scale).w(500 * scale);
            sliders = std::move(sliders)
                          .child(std::move(one).on_change(nothing).into_any_element(w, app))
                          .child(std::move(range).into_any_element(w, app));
            auto const bg = theme.bg;
            return gui::Element(gui::div()
                                    .size_full()
                                    .bg(bg)
                                    .p(16 * scale)
                                    .flex_col()
                                    .gap(20 * scale)
                                    .child(std::move(toggles))
                                    .child(std::move(choices))
                                    .child(std::move(fields))
                                    .child(std::move(sliders))
                                    .child(std::move(pickers)));
        });
    }

    // Takes the pixels as they are now, so send keys, clicks and time first.
    void expect(std::string const& name) { zorv_fixtures::expect_golden_png(page.window->raster(), "ui/controls/" + name); }
};

}

// Each sheet with the first check box focused from the keyboard (its ring shows).
TEST(ControlGolden, EveryControlInLightAndDarkAtScalesOneAndTwo) {
    for (bool dark : {false, true})
        for (float scale : {1.0f, 2.0f}) {
            // The window grows with the scale, 900 by 460 becoming 1800 by 920, so the layout has
            // the same room at both sizes.
            Sheet sheet(dark, scale, {static_cast<gui::Size>(gui::Size{900, 460}).width * scale, 460 * scale});
            sheet.page.key("tab");
            sheet.expect(std::string(dark ? "dark" : "light") + (scale == 1 ? "_1x.png" : "_2x.png"));
        }
}

TEST(ControlGolden, EachPopoverOpen) {
    struct Case {
        char const* opener;
        char const* name;
    } const cases[] = {{"fruit", "select_open.png"}, {"day", "calendar_open.png"}, {"at", "calendar_time_open.png"},
                       {"colour", "colour_open.png"}};
    // In light at scale 1, and in dark at scale 2.
    for (bool dark : {false, true})
        for (auto const& c : cases) {
            float const scale = dark ? 2 : 1;
            // A new sheet for each case keeps to one open popover per image, and a height of 760
            // instead of 460 leaves room below the controls.
            Sheet sheet(dark, scale, {900 * scale, 760 * scale});
            sheet.page.window->click(sheet.page.centre(c.opener));
            // Opening may be animated, so 300 ms pass on the window's clock before the pixels are
            // taken.
            sheet.page.window->advance(gui::Duration::ms(300));
            std::string name = c.name;
            // Swaps the four characters of .png, so select_open.png becomes
            // select_open_dark_2x.png.
            if (dark)
                name.replace(name.size() - 4, 4, "_dark_2x.png");
            sheet.expect(name);
        }
}
