// The form controls at 1440×900, each beside the bare Cairo replay of the same display
// lists in the same run (read the control's time over its replay's as the framework's
// share; the aim is within 2×):
// - ControlsFrame: one frame of a form of 200 controls (check boxes, switches, segmented
//   controls, selects, sliders, number fields, date and colour pickers) drawn and
//   rasterized, against ControlsReplay;
// - SelectMenuScroll: a select of 5,000 options opened, then 20 frames each scrolling
//   its list by a wheel step, against SelectMenuReplay.
// Text is shaped by the monospace test shaper.
#include "ui/controls/choice.h"
#include "ui/controls/color_picker.h"
#include "ui/controls/date_picker.h"
#include "ui/controls/keys.h"
#include "ui/controls/number_field.h"
#include "ui/controls/select.h"
#include "ui/controls/slider.h"
#include "ui/controls/toggle.h"

#include "gui/headless/host.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace {

using namespace zorv_ui::controls;

// Both settings are process-wide, so calling this from each benchmark just sets the same values
// again. Blocks under 16 MiB now come from the heap instead of their own mapping, and up to 256
// MiB of free memory at its top is kept rather than handed back. A 1440×900 raster at four bytes a
// pixel is 5,184,000 bytes, so its buffer can be reused from one iteration to the next without
// fresh page faults in the timing.
void steady_allocation() {
    mallopt(M_MMAP_THRESHOLD, 16 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

// The window's builder captures `this`, so a Form must stay at one address while its window lives.
// The window is declared last and is therefore destroyed first, before the fields and the host it
// draws from.
struct Form {
    gui::headless::Host host;
    std::vector<zorv_ui::kit::Field> numbers;
    std::unique_ptr<gui::headless::TestWindow> window;

    Form() {
        window = host.open({1440, 900}, [this](gui::Window& w, gui::App& app) {
            auto nothing = [](auto const&, gui::Window&, gui::App&) {};
            auto page = gui::div().flex_row().flex_wrap().gap(12).p(12).w(1440);
            std::vector<SegmentOption> seg{{"a", "Day", {}}, {"b", "Week", {}}, {"c", "Month", {}}};
            std::vector<SelectOption> options{{"a", "Apple", {}}, {"b", "Banana", {}}, {"c", "Cherry", {}}};
            // Each round adds eight controls, so 25 rounds make the 200. The suffix `n` keeps
            // their ids distinct, "box0" to "box24", and the values vary with it: odd boxes are
            // checked, switches are off at multiples of 3, and sliders run from 0 to 96.
            for (int i = 0; i < 25; ++i) {
                auto n = std::to_string(i);
                page = std::move(page)
                           .child(Checkbox("box" + n, i % 2).label("Box").on_change(nothing).into_any_element(w, app))
                           .child(Switch("sw" + n, i % 3).label("Switch").on_change(nothing).into_any_element(w, app))
                           .child(Segmented{seg, "seg" + n, "b", {}, false}.on_change(nothing).into_any_element(w, app))
                           .child(select::Select("sel" + n, options, "a").on_change(nothing).into_any_element(w, app))
                           .child(gui::div().w(160).child(
                               slider::Slider("sl" + n, double(i * 4), {0, 100, 1}).on_change(nothing).into_any_element(w, app)));
                // Number fields are entities that outlive a build. The first build appends one per
                // round, so `numbers[i]` exists below; later builds find 25 and create none.
                if (numbers.size() <= static_cast<std::size_t>(i))
                    numbers.push_back(app.create(zorv_ui::field::TextField::make(w)));
                page = std::move(page).child(NumberField{{0.0, 100.0, 1}, 120.0f, "num" + n, std::nullopt, numbers[i], std::nullopt}
                                                 .into_any_element(w, app));
                DatePicker day("day" + n);
                day.value = "2025-01-05";
                page = std::move(page).child(std::move(day).on_change(nothing).into_any_element(w, app));
                ColorPicker colour{"col" + n, zorv_core::theme::Color::from_rgb(0x2160E8), std::nullopt, std::nullopt,
                                   std::nullopt, {}, {}, false};
                page = std::move(page).child(std::move(colour).on_change(nothing).into_any_element(w, app));
            }
            return gui::Element(std::move(page));
        });
        window->run_until_idle();
    }
    // Nothing in the form changes between iterations, so the redraw has to be requested before the
    // loop is run.
    void frame() {
        window->window().refresh();
        window->run_until_idle();
    }
};

void ControlsFrame(benchmark::State& state) {
    steady_allocation();
    Form form;
    for (auto _ : state) {
        form.frame();
        auto raster = gui::headless::rasterize(form.window->display_list(), {1440, 900});
        benchmark::DoNotOptimize(raster.pixels.data());
    }
    // Counted once after the timing, from the last frame's list.
    state.counters["primitives"] = static_cast<double>(form.window->display_list().items.size());
}

void ControlsReplay(benchmark::State& state) {
    steady_allocation();
    Form form;
    form.frame();
    // Held by value, so the loop replays one fixed list and no control code runs in it.
    auto const list = form.window->display_list();
    for (auto _ : state) {
        auto raster = gui::headless::rasterize(list, {1440, 900});
        benchmark::DoNotOptimize(raster.pixels.data());
    }
}

// Shared by the benchmark and its replay, so one iteration of either covers the same 20 frames.
// Keep it a multiple of 10, the period of the steps in `scroll`.
constexpr int scroll_frames = 20;

struct Menu {
    gui::headless::Host host;
    std::shared_ptr<std::vector<SelectOption> const> options;
    std::unique_ptr<gui::headless::TestWindow> window;

    Menu() {
        auto list = std::make_shared<std::vector<SelectOption>>();
        for (int i = 0; i < 5000; ++i)
            list->push_back({"v" + std::to_string(i), "Option " + std::to_string(i), {}});
        options = list;
        // Actions and key bindings are registered before the window opens, because the constructor
        // drives the select by keyboard: Tab focuses it and Down opens its list.
        register_actions(host.app().actions());
        bind_keys(host.app());
        window = host.open({1440, 900}, [this](gui::Window& w, gui::App& app) {
            return gui::Element(gui::div().p(20).child(
                select::Select("big", *options, "v2500").on_change([](auto const&, gui::Window&, gui::App&) {}).into_any_element(w, app)));
        });
        window->run_until_idle();
        window->key("tab");
        window->key("down");
        // The opened list must be laid out before `scroll` asks for the bounds of "rows".
        window->run_until_idle();
    }
    void scroll(int frame) {
        auto rows = window->bounds("rows").value_or(gui::Bounds{});
        // Frames 0 to 4 scroll by -120 and 5 to 9 by +120, so ten frames cancel out and every
        // iteration starts near the middle, around "v2500", instead of drifting to an end.
        float step = frame % 10 < 5 ? -120.f : 120.f;
        // The point lies 20 px inside the list's top left corner, so the wheel event lands on the
        // rows.
        window->window().dispatch_scroll({{rows.left() + 20, rows.top() + 20}, {false, {0, step}}, {}, gui::TouchPhase::Other});
        window->run_until_idle();
    }
};

void SelectMenuScroll(benchmark::State& state) {
    steady_allocation();
    Menu menu;
    for (auto _ : state)
        for (int f = 0; f < scroll_frames; ++f) {
            menu.scroll(f);
            auto raster = gui::headless::rasterize(menu.window->display_list(), {1440, 900});
            benchmark::DoNotOptimize(raster.pixels.data());
        }
    state.counters["primitives"] = static_cast<double>(menu.window->display_list().items.size());
}

void SelectMenuReplay(benchmark::State& state) {
    steady_allocation();
    Menu menu;
    std::vector<gui::DisplayList> lists;
    for (int f = 0; f < scroll_frames; ++f) {
        menu.scroll(f);
        // Each list is stored before the next scroll replaces it; all this recording stays outside
        // the timing.
        lists.push_back(menu.window->display_list());
    }
    for (auto _ : state)
        for (auto const& list : lists) {
            auto raster = gui::headless::rasterize(list, {1440, 900});
            benchmark::DoNotOptimize(raster.pixels.data());
        }
}

BENCHMARK(ControlsFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(ControlsReplay)->Unit(benchmark::kMillisecond);
BENCHMARK(SelectMenuScroll)->Unit(benchmark::kMillisecond);
BENCHMARK(SelectMenuReplay)->Unit(benchmark::kMillisecond);

}
