// A real app's Shortcut nodes, run in the runtime and drawn by the view: keys written as
// the typings and the app brief teach them fire on their keystroke, and a text the
// shortcut reader refuses never fires.
#include "running_fixture.h"

#include <gtest/gtest.h>

using namespace app_view_tests;
using tree::Kind;

namespace {

auto const app_json = R"({"id": "counter", "name": "Counter", "icon": "grid", "color": "green"})";
// The refused text stands first, so that it would be the one to fire if it were read.
auto const app_tsx = R"(import { Box, Shortcut, Text, useState } from "zorv";

const refused: string = "cmd-n";

export default function Counter() {
  const [news, setNews] = useState(0);
  const [refusals, setRefusals] = useState(0);
  return (
    <Box padding={4}>
      <Shortcut keys={refused} onPress={() => setRefusals(refusals + 1)} />
      <Shortcut keys="cmd+n" onPress={() => setNews(news + 1)} />
      <Text>{`new ${news} refused ${refusals}`}</Text>
    </Box>
  );
}
)";

}

TEST(AppViewRunningApp, AShortcutInTheTaughtFormFiresOnItsKeystroke) {
    RunningSources app({{"app.json", app_json}, {"app.tsx", app_tsx}});
    ASSERT_TRUE(app.started.has_value());
    auto& scene = app.scene;
    app.settle();
    auto text = find(scene.read(), Kind::Text);
    ASSERT_TRUE(text);
    EXPECT_EQ(scene.read().mirror().text_of(*text), "new 0 refused 0");
    // The person has clicked into the app: its area holds the focus.
    scene.with([&](AppView& v, auto&) { v.focus(scene.w()); });
    ASSERT_TRUE(scene.window->key("ctrl-n"));
    app.settle();
    EXPECT_EQ(scene.read().mirror().text_of(*text), "new 1 refused 0");
    ASSERT_TRUE(scene.window->key("ctrl-n"));
    app.settle();
    EXPECT_EQ(scene.read().mirror().text_of(*text), "new 2 refused 0");
}
