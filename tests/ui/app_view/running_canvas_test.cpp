// A sketching app run in the runtime: a drag on its canvas reaches it as onStroke, it
// writes the stroke to its table, and once the write settles the stroke is drawn from
// the app's own data instead of from the canvas's handed strokes.
#include "running_fixture.h"

#include <gtest/gtest.h>

using namespace app_view_tests;
using tree::Kind;

namespace {

constexpr char const* sketch = R"(import { Canvas, Page, db, sql, useQuery } from "zorv";

export default function Sketch() {
  const strokes = useQuery(sql`SELECT id, points FROM strokes ORDER BY id`);
  const shapes = strokes.rows.map((row) => ({ type: "stroke", id: row.id, points: JSON.parse(row.points), color: "#1E6FC8", width: 2 }));
  return (
    <Page title="Sketch">
      <Canvas height={200} ink={{ color: "#C8371E", width: 2 }} shapes={shapes}
        onStroke={(stroke) => db.insert("strokes", { points: JSON.stringify(stroke.points) }, { intent: "Draw a stroke" })} />
    </Page>
  );
}
)";

std::size_t strokes_in(gui::headless::TestWindow const& w, gui::Hsla colour) {
    std::size_t n = 0;
    for (auto const* p : w.display_list().all<gui::PathPrimitive>())
        if (p->stroke_width && p->stroke == colour)
            ++n;
    return n;
}

}

TEST(AppViewRunningCanvas, ADrawnStrokeIsKeptByTheAppAndDrawnFromItsData) {
    RunningSources app({{"app.json", R"({"id": "sketch", "name": "Sketch", "icon": "pen", "color": "blue"})"}, {"app.tsx", sketch}});
    ASSERT_TRUE(app.started);
    app.settle();
    auto canvas = find(app.scene.read(), Kind::Canvas);
    ASSERT_TRUE(canvas);
    auto const b = *app.scene.window->bounds("node#" + std::to_string(*canvas));
    gui::Point const from{b.left() + 20, b.top() + 30};
    app.scene.window->move_to(from);
    app.scene.window->press(from);
    for (int i = 1; i <= 10; ++i)
        app.scene.window->move_to({from.x + 10.0f * i, from.y + 3.0f * i}, gui::MouseButton::Left);
    app.scene.window->release({from.x + 100, from.y + 30});
    app.scene.draw();
    EXPECT_EQ(strokes_in(*app.scene.window, gui::rgb(0xC8371E)), 1u);  // handed, awaiting the app
    app.settle();
    auto const writes = app.data->wait_for_writes(1);
    ASSERT_EQ(writes.size(), 1u);
    app.scene.draw();
    EXPECT_EQ(app.scene.read().pending_strokes(*canvas), 0u);
    EXPECT_EQ(strokes_in(*app.scene.window, gui::rgb(0xC8371E)), 0u);
    EXPECT_EQ(strokes_in(*app.scene.window, gui::rgb(0x1E6FC8)), 1u);  // the app's own shape
}
