// The chat transcript of 500 rows (250 messages and 250 replies in Markdown with steps and
// a card), scrolled a step each frame on the real text shaper, beside the bare Cairo replay
// of the same frame's display list.
// g++ 12 takes the rows' variant as maybe uninitialized when it inlines building them (a
// false positive: each row is built whole before it is moved in).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "app/screens/transcript.h"

#include "gui/headless/host.h"
#include "gui/headless/raster.h"
#include "gui/pango_shaper.h"
#include "gui/window.h"
#include "ui/theme/theme.h"
#include "ui/theme/themed.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

namespace screens = zorv_mac::screens;
namespace ct = zorv_mac::model::chat::transcript;

screens::chat::Conversation long_conversation() {
    screens::chat::Conversation c;
    c.id = "c1";
    c.title = "Groceries";
    for (int i = 0; i < 250; ++i) {
        ct::Said said;
        said.text = "Add a column for the shop, number " + std::to_string(i) + ", and sort by it.";
        c.transcript.rows.emplace_back(std::in_place_type<ct::Said>, std::move(said));
        ct::AgentTurn turn;
        turn.text = "I added **a shop column** to the list and sorted the rows by it.\n\n"
                    "- Milk comes first now\n- Eggs follow\n- Bread is last\n\n"
                    "Open [the list](zorv:groceries/list) to see it. The `shop` field is text, so you can type any name.";
        turn.tools = {{"t", {"apps/groceries/main.tsx"}, zorv_core::agent::ToolStatus::Done, zorv_core::agent::ToolKind::Edit}};
        turn.cards = {{"groceries", "Groceries", "list", "orange", "Sorted by shop", std::nullopt, static_cast<std::uint64_t>(i + 1)}};
        c.transcript.rows.push_back(ct::TurnBox(std::move(turn)));
    }
    return c;
}

struct Scene {
    gui::headless::Host host{std::make_shared<gui::PangoShaper>()};
    screens::chat::Conversation conversation = long_conversation();
    gui::ScrollHandle scroll;
    std::shared_ptr<void const> alive = std::make_shared<char const>(0);
    std::unique_ptr<gui::headless::TestWindow> window;

    Scene() {
        window = host.open({1280, 800}, [this](gui::Window& w, gui::App& app) {
            auto theme = zorv_ui::theme::Theme::of(w, app);
            return zorv_ui::theme::themed(app, theme, [&] {
                screens::Reach reach{alive, nullptr, nullptr};
                return gui::Element(gui::div().size_full().flex().flex_col().child(
                    screens::transcript::render({&conversation, "Ada", scroll, nullptr, nullptr}, theme, reach, w, app)));
            });
        });
    }
    // One frame 40 px further down, wrapping to the top at the end.
    void step() {
        auto offset = scroll.offset();
        float next = offset.y - 40;
        if (-next > scroll.max_offset().y)
            next = 0;
        scroll.set_offset({0, next});
        window->window().draw();
    }
};

void TranscriptScrolledFrame(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.step();
        benchmark::DoNotOptimize(scene.window->display_list());
    }
}

void TranscriptCairoReplay(benchmark::State& state) {
    Scene scene;
    scene.step();
    auto& w = scene.window->window();
    for (auto _ : state)
        benchmark::DoNotOptimize(gui::headless::rasterize(w.display_list(), w.viewport(), 1));
}

}

BENCHMARK(TranscriptScrolledFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(TranscriptCairoReplay)->Unit(benchmark::kMillisecond);

namespace {
// A frame with nothing changed, the cost of the rows in view alone.
void TranscriptFrameInPlace(benchmark::State& state) {
    Scene scene;
    scene.step();
    for (auto _ : state) {
        scene.window->window().draw();
        benchmark::DoNotOptimize(scene.window->display_list());
    }
}
}
BENCHMARK(TranscriptFrameInPlace)->Unit(benchmark::kMillisecond);
