// A real app with a menu and a toast, run in the runtime and drawn by the view: a menu
// opened from its anchor and stepped with the keys tells the app the choice; the app's
// toast shows, and its action reaches the app.
#include "running_fixture.h"

#include <gtest/gtest.h>

using namespace app_view_tests;
using tree::Kind;

namespace {

auto const app_json = R"({"id": "picker", "name": "Picker", "icon": "grid", "color": "blue"})";
auto const app_tsx = R"(import { Box, Button, Menu, Text, db, toast, useState } from "zorv";

export default function Picker() {
  const [chosen, setChosen] = useState("nothing");
  const pick = (value: string) => {
    setChosen(value);
    toast(`Picked ${value}`, { action: { label: "Keep", onPress: () => db.insert("tasks", { title: value }) } });
  };
  return (
    <Box gap={4} padding={4}>
      <Menu items={["Apple", { label: "Pear", value: "pear" }, "Plum"]} onSelect={pick}>
        <Button label="Fruit" />
      </Menu>
      <Text>{`Chose ${chosen}`}</Text>
    </Box>
  );
}
)";

}

TEST(AppViewRunningApp, AMenuChoiceAndAToastActionReachTheApp) {
    RunningSources app({{"app.json", app_json}, {"app.tsx", app_tsx}});
    ASSERT_TRUE(app.started.has_value());
    auto& scene = app.scene;
    auto const& data = app.data;
    auto settle = [&] { app.settle(); };
    settle();
    auto menu = find(scene.read(), Kind::Menu);
    ASSERT_TRUE(menu);
    ASSERT_TRUE(scene.window->click_element("anchor#" + std::to_string(*menu)));
    scene.draw();
    ASSERT_TRUE(scene.read().overlay(*menu)->open);
    scene.window->key("down");
    scene.window->key("down");
    scene.window->key("enter");
    settle();
    EXPECT_FALSE(scene.read().overlay(*menu)->open);
    auto text = find(scene.read(), Kind::Text);
    ASSERT_TRUE(text);
    EXPECT_EQ(scene.read().mirror().text_of(*text), "Chose pear");

    ASSERT_EQ(scene.read().toasts().size(), 1u);
    EXPECT_EQ(scene.read().toasts()[0].text, "Picked pear");
    ASSERT_TRUE(scene.window->click_element("toast-action"));
    for (int i = 0; i < 100 && data->writes().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(data->writes().size(), 1u);
    // The pressed toast leaves: hiding, or already gone once its exit has been drawn.
    auto const& toasts = scene.read().toasts();
    EXPECT_TRUE(toasts.empty() || !toasts[0].showing);
}
