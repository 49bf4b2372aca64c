// A real app whose page holds a Markdown editor bound to a note's text cell, run in the
// runtime and drawn by the view: keys typed into the editor reach the app once a frame,
// the app stores each text in the note's row, and the app opened again on that row shows
// the same blocks.
#include "running_fixture.h"

#include "ui/editor/markdown/present.h"

#include "fixtures/folder.h"

#include "gui/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

using namespace app_view_tests;
using tree::Kind;
namespace json = zorv_core::json;
namespace view = zorv_ui::editor::view;

namespace {

std::string read_file(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::map<std::string, std::string> note_app() {
    auto const dir = zorv_fixtures::folder() + "/ui/app_view/note_editor";
    return {{"app.json", read_file(dir + "/app.json")}, {"app.tsx", read_file(dir + "/app.tsx")}};
}

std::shared_ptr<zorv_runtime_tests::FakeDataHost> note_with(std::string body) {
    auto data = std::make_shared<zorv_runtime_tests::FakeDataHost>();
    json::Object row;
    row.add("id", std::int64_t{1});
    row.add("body", std::move(body));
    data->set_rows({std::move(row)});
    return data;
}

zorv_ui::editor::Editor const& editor_in(RunningSources& app) {
    auto node = find(app.scene.read(), Kind::MarkdownEditor);
    EXPECT_TRUE(node);
    return app.scene.read().editor_of(node.value_or(0))->read();
}

// What a block shows: its kind and its text.
std::vector<std::pair<std::size_t, std::string>> shown(std::vector<view::Block> const& blocks) {
    std::vector<std::pair<std::size_t, std::string>> out;
    for (auto const& b : blocks)
        out.emplace_back(b.kind.index(), b.text);
    return out;
}

// The bodies the app stored, in order.
std::vector<std::string> stored(zorv_runtime_tests::FakeDataHost const& data) {
    std::vector<std::string> out;
    for (auto const& w : data.writes())
        for (auto const& edit : w.edits)
            if (auto const* update = std::get_if<zorv_core::host::Update>(&edit))
                if (auto const* body = update->values.find("body"); body && body->string())
                    out.push_back(*body->string());
    return out;
}

}

TEST(AppViewRunningEditor, TypedMarkdownIsStoredOnceAFrameAndReopensAsTheSameBlocks) {
    RunningSources app(note_app(), note_with(""));
    ASSERT_TRUE(app.started);
    app.settle();
    auto const& first = editor_in(app);
    app.scene.w().focus(first.focus, gui::InputSource::Keyboard);
    app.scene.draw();

    // Each line's characters arrive within one frame, its line break in the next.
    std::vector<std::string> const lines{"| Fruit | Qty |", "| --- | --: |", "| Apples | 3 |", "",
                                         "- one",          "- two",         "",
                                         "See [the site](https://example.org)."};
    std::size_t frames = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        for (char c : lines[i])
            app.scene.w().input_handler()->replace_text_in_range(std::nullopt, std::string(1, c));
        if (!lines[i].empty()) {
            app.scene.draw();
            ++frames;
        }
        if (i + 1 < lines.size()) {
            app.scene.window->key("enter");
            app.scene.draw();
            ++frames;
        }
    }
    std::string typed;
    for (std::size_t i = 0; i < lines.size(); ++i)
        typed += lines[i] + (i + 1 < lines.size() ? "\n" : "");
    ASSERT_EQ(first.source, typed);

    app.data->wait_for_writes(frames);
    app.settle();
    auto const bodies = stored(*app.data);
    EXPECT_EQ(bodies.size(), frames) << "one stored text for each frame that changed it";
    ASSERT_FALSE(bodies.empty());
    EXPECT_EQ(bodies.back(), typed);
    EXPECT_EQ(editor_in(app).source, typed) << "the app's echoes leave the text alone";

    // The stored text is a table, a list and a paragraph with a link.
    auto const rich = zorv_ui::editor::markdown::present_writing(bodies.back(), {}, std::nullopt).blocks;
    std::size_t cells = 0, items = 0, links = 0;  // blocks of each
    for (auto const& b : rich) {
        cells += view::is<view::Cell>(b.kind);
        items += !b.containers.empty();
        links += std::any_of(b.styles.begin(), b.styles.end(), [](view::StyleRun const& run) {
            return run.style.link && std::holds_alternative<view::WebLink>(*run.style.link);
        });
    }
    EXPECT_EQ(cells, 4u);
    EXPECT_EQ(items, 2u);
    EXPECT_EQ(links, 1u);

    // Opened again on the stored row, the editor shows the same blocks.
    auto const before = shown(editor_in(app).blocks);
    RunningSources again(note_app(), note_with(bodies.back()));
    ASSERT_TRUE(again.started);
    again.settle();
    EXPECT_EQ(editor_in(again).source, typed);
    EXPECT_EQ(shown(editor_in(again).blocks), before);
}
