// A real app, run in the runtime on its own thread, drawn by the view on the headless
// host: the person's click and typing reach the app, the app writes, and the view shows
// the new row. Its batches are the recording replayed by the next test.
#include "running_fixture.h"

#include "ui/app_view/recording.h"

#include "fixtures/folder.h"
#include "fixtures/golden_png.h"

#include "core/utf8.h"
#include "gui/url_opener.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

using namespace app_view_tests;
using tree::Kind;
namespace recording = zorv_ui::app_view::recording;

namespace {

std::string fixture_path(std::string const& name) { return zorv_fixtures::folder() + "/ui/app_view/" + name; }

std::string read_file(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The texts of the List's rows as drawn.
std::vector<std::string> rows(AppView const& view) {
    auto const& tree = view.mirror();
    for (auto const& [id, node] : tree.nodes()) {
        if (node.kind != Kind::List)
            continue;
        std::vector<std::string> out;
        for (auto child : node.children)
            out.push_back(tree.text_of(child));
        return out;
    }
    return {};
}

// One of the apps under tests/fixtures/ui/app_view, run with a fake data host holding one
// row, drawn by a view whose events go to the app.
std::shared_ptr<zorv_runtime_tests::FakeDataHost> one_row() {
    auto data = std::make_shared<zorv_runtime_tests::FakeDataHost>();
    data->set_rows({json::Object{}.add("id", 1).add("title", "Buy milk")});
    return data;
}

struct RunningApp : RunningSources {
    explicit RunningApp(std::string const& name = "todo")
        : RunningSources({{"app.json", read_file(fixture_path(name + "/app.json"))}, {"app.tsx", read_file(fixture_path(name + "/app.tsx"))}},
                         one_row()) {
        EXPECT_TRUE(started.has_value());
    }
};

}

TEST(AppViewRunningApp, AClickAndTypingReachTheAppAndTheNewRowIsDrawn) {
    RunningApp todo;
    todo.settle();
    EXPECT_EQ(rows(todo.scene.read()), (std::vector<std::string>{"Buy milk"}));
    auto button = find(todo.scene.read(), Kind::Button);
    ASSERT_TRUE(button);

    // A click at the button's bounds: the app inserts, the answer re-renders.
    ASSERT_TRUE(todo.scene.window->click_element("node#" + std::to_string(*button)));
    todo.settle();
    EXPECT_EQ(rows(todo.scene.read()), (std::vector<std::string>{"Buy milk", "Task 2"}));
    ASSERT_EQ(todo.data->writes().size(), 1u);

    // Typing goes to the app as changes, comes back as the input's value, and Return adds it.
    auto input = find(todo.scene.read(), Kind::Input);
    ASSERT_TRUE(input);
    todo.scene.w().focus(todo.scene.read().field_of(*input)->read().focus_handle);
    todo.scene.draw();
    todo.scene.window->type("Call Ann");
    todo.settle();
    todo.scene.window->key("enter");
    todo.settle();
    EXPECT_EQ(rows(todo.scene.read()), (std::vector<std::string>{"Buy milk", "Task 2", "Call Ann"}));
    EXPECT_EQ(todo.scene.read().field_of(*input)->read().text, "");
    auto const row_text = todo.scene.read().mirror().node(0);
    EXPECT_TRUE(row_text);

    if (std::getenv("ZORV_UPDATE_GOLDEN")) {
        std::string lines;
        for (auto const& batch : todo.recorded)
            lines += recording::line_of(batch) + "\n";
        std::ofstream(fixture_path("todo.jsonl"), std::ios::binary) << lines;
    }
}

// The glyph runs of the frame whose text holds `text` (the headless host shapes each
// character as a glyph of its own code point).
std::vector<gui::GlyphRunPrimitive const*> runs_with(gui::headless::TestWindow const& window, std::string_view text) {
    std::vector<gui::GlyphRunPrimitive const*> out;
    for (auto const* run : window.display_list().all<gui::GlyphRunPrimitive>()) {
        std::string shown;
        for (auto const& g : run->glyphs)
            zorv_core::utf8::append(shown, static_cast<char32_t>(g.id));
        if (shown.find(text) != std::string::npos)
            out.push_back(run);
    }
    return out;
}

TEST(AppViewRunningApp, AMarkdownNodeDrawsItsHeadingsAndItsLinksOpen) {
    RunningApp notes("notes");
    notes.settle();
    auto& window = *notes.scene.window;
    auto heading = runs_with(window, "Reading list");
    auto second = runs_with(window, "Later");
    auto body = runs_with(window, "Start with");
    ASSERT_EQ(heading.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    ASSERT_EQ(body.size(), 1u);
    // Drawn as a document, not as its source: no "#" shown, headings larger than the text.
    EXPECT_TRUE(runs_with(window, "#").empty());
    EXPECT_GT(heading[0]->font_size, second[0]->font_size);
    EXPECT_GT(second[0]->font_size, body[0]->font_size);
    EXPECT_LT(heading[0]->origin.y, body[0]->origin.y);

    // A press on the link's words goes to the program's opener.
    auto link = runs_with(window, "the guide");
    ASSERT_FALSE(link.empty());
    auto const& glyphs = link[0]->glyphs;
    window.click({link[0]->origin.x + (glyphs.front().x + glyphs.back().x + glyphs.back().advance) / 2, link[0]->origin.y - 4});
    EXPECT_EQ(notes.scene.host.app().global<gui::UrlOpener>().opened, (std::vector<std::string>{"https://example.org/guide"}));

    // The footnote's reference scrolls the page to its note far below, and the note's back
    // link scrolls back to the reference.
    auto centre = [](gui::GlyphRunPrimitive const* run) {
        auto const& g = run->glyphs;
        return gui::Point{run->origin.x + (g.front().x + g.back().x + g.back().advance) / 2, run->origin.y - 4};
    };
    ASSERT_TRUE(runs_with(window, "Pick two.").empty());  // far below the window at first
    auto reference = runs_with(window, "1");
    ASSERT_FALSE(reference.empty());
    window.click(centre(reference[0]));
    notes.scene.window->run_until_idle();
    auto note = runs_with(window, "Pick two.");
    ASSERT_EQ(note.size(), 1u);
    EXPECT_GT(note[0]->origin.y, 0);
    EXPECT_LT(note[0]->origin.y, 360);
    auto back = runs_with(window, "\u21a9");
    ASSERT_FALSE(back.empty());
    window.click(centre(back.back()));
    notes.scene.window->run_until_idle();
    auto start = runs_with(window, "Start with");
    ASSERT_EQ(start.size(), 1u);
    EXPECT_GT(start[0]->origin.y, 0);
    EXPECT_LT(start[0]->origin.y, 360);
}

// The committed recording of that session replays into a view without the app.
TEST(AppViewRunningApp, ARecordingReplaysToTheSameScreen) {
    auto batches = recording::read_recording(read_file(fixture_path("todo.jsonl")));
    ASSERT_TRUE(batches.has_value()) << batches.error().to_string();
    ASSERT_FALSE(batches->empty());
    Scene scene({480, 360});
    for (auto& batch : *batches) {
        // Each line reads back to the same batch.
        EXPECT_EQ(recording::read_line(recording::line_of(batch)).value(), batch);
        EXPECT_FALSE(scene.apply(batch));
    }
    EXPECT_EQ(rows(scene.read()), (std::vector<std::string>{"Buy milk", "Task 2", "Call Ann"}));
    auto button = find(scene.read(), Kind::Button);
    ASSERT_TRUE(button);
    auto bounds = scene.window->bounds("node#" + std::to_string(*button));
    ASSERT_TRUE(bounds);
    EXPECT_GT(bounds->left(), 240);  // the input grows; the button keeps to the right
    EXPECT_GT(bounds->size.width, 20);
    EXPECT_GT(bounds->size.height, 20);
    // Every node's element where the view laid it out, against the committed list.
    std::string laid_out;
    for (auto const& [id, b] : scene.w().element_bounds())
        if (id.rfind("node#", 0) == 0)
            laid_out += id + " " + std::to_string(static_cast<int>(b.left())) + "," + std::to_string(static_cast<int>(b.top())) +
                        " " + std::to_string(static_cast<int>(b.size.width)) + "x" + std::to_string(static_cast<int>(b.size.height)) + "\n";
    if (std::getenv("ZORV_UPDATE_GOLDEN"))
        std::ofstream(fixture_path("todo_bounds.txt"), std::ios::binary) << laid_out;
    EXPECT_EQ(laid_out, read_file(fixture_path("todo_bounds.txt")));
    // Pixel for pixel.
    zorv_fixtures::expect_golden_png(scene.window->raster(), "ui/app_view/todo.png", {0, 0});
}

TEST(AppViewRecording, TheSwitchRecordsEachAppsBatchesInItsOwnFile) {
    zorv_runtime_tests::TempFolder folder;
    ::setenv(recording::switch_variable, folder.path().c_str(), 1);
    Scene scene;
    zorv_core::app::AppManifest manifest;
    manifest.id = "todo";
    scene.with([&](AppView& v, auto& cx) { v.set_manifest(manifest, cx); });
    ::unsetenv(recording::switch_variable);
    tree::Batch batch{tree::op::Create{1, Kind::Text, {}}, tree::op::Append{0, 1}};
    scene.apply(batch);
    scene.apply({tree::op::Note{"Offline"}});
    auto recorded = recording::read_recording(read_file((folder.path() / "todo.jsonl").string()));
    ASSERT_TRUE(recorded.has_value());
    EXPECT_EQ(*recorded, (std::vector<tree::Batch>{batch, {tree::op::Note{"Offline"}}}));
}

TEST(AppViewRecording, RefusesALineThatIsNoBatch) {
    auto bad = recording::read_recording("{\"ops\":[{\"op\":\"append\",\"parent\":0}]}\n");
    ASSERT_FALSE(bad.has_value());
    EXPECT_NE(bad.error().to_string().find("line 1"), std::string::npos);
    EXPECT_NE(bad.error().to_string().find("child"), std::string::npos);
}
