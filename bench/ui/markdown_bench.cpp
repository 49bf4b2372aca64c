// The Markdown view's two hot paths, each beside its baseline in the same run:
// - parsing and finishing a 1 MB document into the model, against cmark-gfm's bare parse
//   of the same text with the same extensions (the model's share is the walk, the
//   finishing pass and the runs);
// - the first frame of a 5,000-line document on the real text shaper (parse, layout,
//   prepaint, paint into a display list) and a frame after it, against replaying that
//   display list on Cairo.
// - the first frame alone at 500, 5,000 and 50,000 lines (a long text's first part drawn
//   while the whole is parsed on the pool), against replaying it on Cairo;
// - three texts that once took time growing with the square of their size, each at two
//   sizes four times apart: a paragraph of bare addresses through the model, unclosed
//   comments through the editor's inline reader, and one long paragraph presented by the
//   editor. Linear work takes about four times as long at the larger size.
#include "ui/editor/inlines/reader.h"
#include "ui/editor/markdown/present.h"
#include "ui/markdown/parse.h"
#include "ui/markdown/view.h"

#include "gui/headless/host.h"
#include "gui/headless/raster.h"
#include "gui/pango_shaper.h"
#include "gui/window.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <benchmark/benchmark.h>

#include <string>

namespace {

namespace markdown = zorv_ui::markdown;

// A document of every kind of block and run, repeated until it holds `lines` lines.
std::string document(std::size_t lines) {
    static constexpr std::string_view piece =
        "## Section with *emphasis* and `code`\n"
        "\n"
        "A paragraph with **strong** text, a [link](https://example.org/a_(b)) and a bare\n"
        "address www.example.org/path?q=1, mail to someone@example.org, and :tada: emoji.\n"
        "これは**「重要」**です and a note[^n].\n"
        "\n"
        "- [x] done item\n"
        "- [ ] open item with ~~strike~~\n"
        "  1. nested ordered\n"
        "\n"
        "> [!NOTE]\n"
        "> An alert with H<sub>2</sub>O.\n"
        "\n"
        "| a | b |\n"
        "|:--|--:|\n"
        "| 1 | 2 |\n"
        "\n"
        "```ts\n"
        "const x = 1;\n"
        "```\n"
        "\n";
    std::string out;
    std::size_t count = 0;
    while (count < lines) {
        out += piece;
        count += 21;
    }
    out += "[^n]: The note.\n";
    return out;
}

std::string const& megabyte() {
    static std::string const text = [] {
        std::string t;
        while (t.size() < (1u << 20))
            t += document(1000);
        return t;
    }();
    return text;
}

void ParseAndFinish1MB(benchmark::State& state) {
    auto const& text = megabyte();
    for (auto _ : state)
        benchmark::DoNotOptimize(markdown::parse::parse(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void CmarkGfmBareParse1MB(benchmark::State& state) {
    auto const& text = megabyte();
    cmark_gfm_core_extensions_ensure_registered();
    for (auto _ : state) {
        auto* parser = cmark_parser_new(CMARK_OPT_FOOTNOTES | CMARK_OPT_VALIDATE_UTF8);
        for (char const* name : {"table", "strikethrough", "tasklist"})
            cmark_parser_attach_syntax_extension(parser, cmark_find_syntax_extension(name));
        cmark_parser_feed(parser, text.data(), text.size());
        auto* root = cmark_parser_finish(parser);
        benchmark::DoNotOptimize(root);
        cmark_node_free(root);
        cmark_parser_free(parser);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

struct Scene {
    gui::headless::Host host{std::make_shared<gui::PangoShaper>()};
    std::unique_ptr<gui::headless::TestWindow> window;
    gui::ScrollHandle scroll;

    // Opens the window, which draws its first frame and any frame that one asks for.
    void open(std::string text) { window = open_in(host, std::move(text), scroll); }

    static std::unique_ptr<gui::headless::TestWindow> open_in(gui::headless::Host& host, std::string text, gui::ScrollHandle handle) {
        return host.open({1440, 900}, [text = std::move(text), handle](gui::Window& w, gui::App& app) {
            return gui::Element(gui::div().size_full().flex_col().overflow_y_scroll().track_scroll(handle).child(
                markdown::Markdown("md", text).scroller(handle).render(w, app).flex_shrink_none()));
        });
    }
};

// The window's opening, timed alone: the shaper and host are made before, and everything
// is dropped after, with the clock stopped.
void FirstFrame5000Lines(benchmark::State& state) {
    auto const text = document(5000);
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>();
        state.ResumeTiming();
        scene->open(text);
        benchmark::DoNotOptimize(scene->window->display_list());
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}

// The same in a window opened beside an earlier one, whose faces the shaper has loaded.
void FirstFrame5000LinesLoadedFaces(benchmark::State& state) {
    auto const text = document(5000);
    Scene earlier;
    earlier.open(text);
    for (auto _ : state) {
        auto window = Scene::open_in(earlier.host, text, gui::ScrollHandle());
        benchmark::DoNotOptimize(window->display_list());
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}

// The first frame's share that is parsing and finishing.
void ParseAndFinish5000Lines(benchmark::State& state) {
    auto const text = document(5000);
    for (auto _ : state)
        benchmark::DoNotOptimize(markdown::parse::parse(text));
}

// An empty window's opening, the first frame's share that is not the view's.
void EmptyWindowOpening(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>();
        state.ResumeTiming();
        scene->window = scene->host.open({1440, 900}, [](gui::Window&, gui::App&) { return gui::Element(gui::div().size_full()); });
        benchmark::DoNotOptimize(scene->window->display_list());
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}

// The first frame alone, what a person waits for before the text shows, at 500, 5,000
// and 50,000 lines: a long text's first part is drawn while the whole is parsed on the
// pool (not timed; in the real program it runs beside the frames). Its counter "whole"
// is 1 when the frame already showed the whole text.
void FirstFrameAlone(benchmark::State& state) {
    auto const text = document(static_cast<std::size_t>(state.range(0)));
    gui::headless::Host host{std::make_shared<gui::PangoShaper>()};
    // Faces loaded, as in a window opened after the first.
    (void)Scene::open_in(host, text, gui::ScrollHandle());
    double drawn_blocks = 0;
    for (auto _ : state) {
        gui::ScrollHandle handle;
        auto window = std::make_unique<gui::headless::TestWindow>(
            host.app(), host.clock(), gui::WindowOptions{.viewport = {1440, 900}}, host.shaper(),
            [text, handle](gui::Window& w, gui::App& app) {
                return gui::Element(gui::div().size_full().flex_col().overflow_y_scroll().track_scroll(handle).child(
                    markdown::Markdown("md", text).scroller(handle).render(w, app).flex_shrink_none()));
            });
        window->window().draw();
        benchmark::DoNotOptimize(window->display_list());
        state.PauseTiming();
        drawn_blocks = static_cast<double>(window->display_list().items.size());
        window.reset();
        host.app().run_until_idle();
        state.ResumeTiming();
    }
    state.counters["primitives"] = drawn_blocks;
}

// Replaying the first frame of FirstFrameAlone/5000 on Cairo.
void CairoReplayOfTheFirstFrameAlone(benchmark::State& state) {
    auto const text = document(5000);
    gui::headless::Host host{std::make_shared<gui::PangoShaper>()};
    gui::ScrollHandle handle;
    gui::headless::TestWindow window(host.app(), host.clock(), gui::WindowOptions{.viewport = {1440, 900}}, host.shaper(),
                                     [text, handle](gui::Window& w, gui::App& app) {
                                         return gui::Element(gui::div().size_full().flex_col().overflow_y_scroll().track_scroll(handle).child(
                                             markdown::Markdown("md", text).scroller(handle).render(w, app).flex_shrink_none()));
                                     });
    window.window().draw();
    auto const list = window.display_list();
    for (auto _ : state)
        benchmark::DoNotOptimize(gui::headless::rasterize(list, {1440, 900}, 1));
}

// The first frame's parse alone: a long text's first part with the rest's definitions.
void FirstPart(benchmark::State& state) {
    auto const text = document(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(markdown::parse::first_part(text));
}

// A frame after the first, with nothing changed.
void NextFrame5000Lines(benchmark::State& state) {
    Scene scene;
    scene.open(document(5000));
    for (auto _ : state) {
        scene.window->window().draw();
        benchmark::DoNotOptimize(scene.window->display_list());
    }
}

// The same at 500, 5,000 and 50,000 lines, once the whole text is parsed: blocks far from
// the viewport are registered with the selection from a record of an earlier frame.
void NextFrame(benchmark::State& state) {
    Scene scene;
    scene.open(document(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) {
        scene.window->window().draw();
        benchmark::DoNotOptimize(scene.window->display_list());
    }
}

void CairoReplayOfTheFirstFrame(benchmark::State& state) {
    Scene scene;
    scene.open(document(5000));
    auto& w = scene.window->window();
    w.draw();
    for (auto _ : state)
        benchmark::DoNotOptimize(gui::headless::rasterize(w.display_list(), w.viewport(), 1));
}

// One paragraph of `lines` lines, each a bare web address.
std::string address_lines(std::size_t lines) {
    std::string out;
    for (std::size_t i = 0; i < lines; ++i)
        out += "https://example.org/page/" + std::to_string(i) + "\n";
    return out;
}

void ParseAddressLines(benchmark::State& state) {
    auto const text = address_lines(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(markdown::parse::parse(text));
}

// `bytes` of "<!--" that never close, with a word between them.
std::string open_comments(std::size_t bytes) {
    std::string out;
    while (out.size() < bytes)
        out += "<!-- a ";
    return out;
}

void InlineReaderOpenComments(benchmark::State& state) {
    auto const text = open_comments(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(zorv_ui::editor::inlines::read(text));
}

// One paragraph of `lines` lines of words, as the editor presents it after a keystroke.
void PresentLongParagraph(benchmark::State& state) {
    std::string text;
    for (std::int64_t i = 0; i < state.range(0); ++i)
        text += "some words on a line of a long paragraph\n";
    for (auto _ : state)
        benchmark::DoNotOptimize(zorv_ui::editor::markdown::present_writing(text));
}

}

BENCHMARK(ParseAddressLines)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(InlineReaderOpenComments)->Arg(87'500)->Arg(350'000)->Unit(benchmark::kMillisecond);
BENCHMARK(PresentLongParagraph)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseAndFinish1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(CmarkGfmBareParse1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstFrame5000Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstFrameAlone)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstPart)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(CairoReplayOfTheFirstFrameAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(NextFrame)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstFrame5000LinesLoadedFaces)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseAndFinish5000Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(EmptyWindowOpening)->Unit(benchmark::kMillisecond);
BENCHMARK(NextFrame5000Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(CairoReplayOfTheFirstFrame)->Unit(benchmark::kMillisecond);
