// What a window costs when nothing but its caret moves, and when it is resized: a text
// field holding a 5 KB line in a 1440×900 window on the real text shaper. Each frame is
// the framework's draw (layout, prepaint, paint into a display list) and the pixels: the
// painter repaints only what differs from the frame before, against a full replay of the
// same display list (what the window did before), in the same run.
#include "ui/field/text_field.h"

#include "gui/headless/host.h"
#include "gui/headless/raster.h"
#include "gui/pango_shaper.h"
#include "gui/window.h"

#include <benchmark/benchmark.h>

#include <optional>
#include <string>

namespace {

using zorv_ui::field::Cx;
using zorv_ui::field::TextField;

struct Scene {
    gui::headless::Host host{std::make_shared<gui::PangoShaper>()};
    std::unique_ptr<gui::headless::TestWindow> window;
    std::optional<gui::Entity<TextField>> field;

    Scene() {
        auto* slot = &field;
        window = host.open({1440, 900}, [slot](gui::Window& w, gui::App& app) {
            if (!*slot)
                *slot = app.create(TextField::make(w));
            return gui::Element(gui::div().p(24).w(gui::percent(100)).child(gui::view(**slot)));
        });
        window->run_until_idle();
        std::string line;
        while (line.size() < 5000)
            line += "a long line of text that goes on and on ";
        field->update(host.app(), [&](TextField& tf, Cx& cx) {
            tf.set_text(line, cx);
            tf.set_selection(40, 40, false, true, cx);
        });
        window->window().focus(field->read().focus_handle, gui::InputSource::Keyboard);
        window->run_until_idle();
    }
    void blink() {
        field->update(host.app(), [](TextField& tf, Cx& cx) {
            tf.caret_visible = !tf.caret_visible;
            cx.notify();
        });
        window->window().draw();
    }
};

void BlinkFrameRepaintingDamage(benchmark::State& state) {
    Scene s;
    gui::headless::Painter painter;
    auto& w = s.window->window();
    painter.paint(w.shared_display_list(), w.viewport(), 1);
    for (auto _ : state) {
        s.blink();
        benchmark::DoNotOptimize(painter.paint(w.shared_display_list(), w.viewport(), 1));
    }
}

void BlinkFrameReplayingAll(benchmark::State& state) {
    Scene s;
    auto& w = s.window->window();
    for (auto _ : state) {
        s.blink();
        benchmark::DoNotOptimize(gui::headless::rasterize(w.display_list(), w.viewport(), 1));
    }
}

// The framework's share of a blink frame alone, without pixels.
void BlinkFrameDrawOnly(benchmark::State& state) {
    Scene s;
    for (auto _ : state)
        s.blink();
}

// Forty sizes a dragged window edge passes through, drawn and painted.
void Resize(benchmark::State& state) {
    Scene s;
    gui::headless::Painter painter;
    auto& w = s.window->window();
    int step = 0;
    for (auto _ : state) {
        float width = 1000 + 11 * static_cast<float>(step++ % 40);
        w.resize({width, 900});
        w.draw();
        benchmark::DoNotOptimize(painter.paint(w.shared_display_list(), w.viewport(), 1));
    }
}

}

BENCHMARK(BlinkFrameRepaintingDamage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BlinkFrameReplayingAll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BlinkFrameDrawOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(Resize)->Unit(benchmark::kMicrosecond);
