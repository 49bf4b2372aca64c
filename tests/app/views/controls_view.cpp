/*
 * Draws a small form whose values live outside the controls. Each draw builds the controls again
 * from the shared Chosen, and each change handler writes the new value there and refreshes the
 * window, so the next draw shows it. A handler that skipped either step would leave the screen and
 * the value apart.
 */
#include "app/views/controls_view.h"

#include "ui/controls/choice.h"
#include "ui/controls/color_picker.h"
#include "ui/controls/select.h"
#include "ui/controls/slider.h"
#include "ui/controls/toggle.h"
#include "ui/theme/themed.h"

#include "gui/element.h"
#include "gui/window.h"

#include <memory>
#include <string>
#include <vector>

namespace zorv_mac::test_views {

namespace {

// What the person chose; every change draws the window again.
struct Chosen {
    bool remember = true;
    bool wifi = false;
    // This and fruit hold an option's id, not its label: "b" is the entry shown as Banana. They
    // must match an id in the lists built below.
    std::string period = "week";
    std::string fruit = "b";
    double volume = 30;
    zorv_core::theme::Color tint = zorv_core::theme::Color::from_rgb(0x2160E8);
};

}

zorv_core::Result<start::RootView> controls_view() {
    // Shared by the drawing function and the handlers. A plain local value would be gone by the
    // time a handler runs, which is after this function has returned.
    auto chosen = std::make_shared<Chosen>();
    return start::RootView{[chosen](gui::Window& window, gui::App& app) {
        using namespace zorv_ui::controls;
        auto theme = zorv_ui::kit::Theme::built_in_light();
        // The inner function captures by reference, including the local theme, so it may only run
        // before this draw returns.
        return zorv_ui::theme::themed(app, theme, [&] {
            // The handler holds its own share of chosen but uses the window passed to it, rather
            // than keeping a reference to the one from this draw. The value is stored before the
            // refresh, so the new draw can't read the old one.
            auto remember = Checkbox("remember", chosen->remember).label("Remember me").on_change([chosen](bool on, gui::Window& w, gui::App&) {
                chosen->remember = on;
                w.refresh();
            });
            auto wifi = Switch("wifi", chosen->wifi).label("Wi-Fi").on_change([chosen](bool on, gui::Window& w, gui::App&) {
                chosen->wifi = on;
                w.refresh();
            });
            std::vector<SegmentOption> periods{{"day", "Day", {}}, {"week", "Week", {}}, {"month", "Month", {}}};
            // The selected id is copied from chosen on each draw, which is why the handler has
            // only to store the new id.
            auto period = Segmented{periods, "period", chosen->period, {}, false}.on_change(
                [chosen](std::string const& v, gui::Window& w, gui::App&) {
                    chosen->period = v;
                    w.refresh();
                });
            std::vector<SelectOption> fruit{{"a", "Apple", {}}, {"b", "Banana", {}}, {"c", "Cherry", {}}};
            select::Select pick("fruit", fruit, chosen->fruit);
            pick.label = "Fruit";
            // on_change is called on the moved control and its result is what gets drawn, so the
            // label has to be set before this line. Setting it on pick afterwards would not reach
            // picked. The slider below follows the same order.
            auto picked = std::move(pick).on_change([chosen](std::string const& v, gui::Window& w, gui::App&) {
                chosen->fruit = v;
                w.refresh();
            });
            slider::Slider volume("volume", chosen->volume, {0, 100, 5});
            volume.label = "Volume";
            auto moved = std::move(volume).on_change([chosen](slider::SliderValue const& v, gui::Window& w, gui::App&) {
                // A slider's value is a variant. Only the single number is stored; another form
                // leaves the volume as it was, and the refresh then draws the old value again.
                if (auto const* one = std::get_if<double>(&v))
                    chosen->volume = *one;
                w.refresh();
            });
            ColorPicker tint{"tint", chosen->tint, std::nullopt, std::string("Tint"), std::nullopt, {}, {}, false};
            auto tinted = std::move(tint).on_change([chosen](zorv_core::theme::Color const& c, gui::Window& w, gui::App&) {
                chosen->tint = c;
                w.refresh();
            });
            // Every control is moved into the tree and can't be used after this. The check box and
            // the switch share the first row; each of the others has a row of its own, in the
            // order written here.
            return gui::Element(gui::div()
                                    .size_full()
                                    .bg(theme.bg)
                                    .p(24)
                                    .flex_col()
                                    .gap(20)
                                    .child(gui::div().flex_row().gap(24).child(std::move(remember).into_any_element(window, app))
                                               .child(std::move(wifi).into_any_element(window, app)))
                                    .child(gui::div().child(std::move(period).into_any_element(window, app)))
                                    .child(gui::div().w(200).child(std::move(picked).into_any_element(window, app)))
                                    .child(gui::div().w(300).child(std::move(moved).into_any_element(window, app)))
                                    .child(gui::div().child(std::move(tinted).into_any_element(window, app))));
        });
    }, {}};
}

}
