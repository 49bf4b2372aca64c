// A real app with a dialog, run in the runtime and drawn by the view: the app opens it,
// focus goes into its field, what is typed there and the pressed action reach the app,
// and closing gives focus back.
#include "running_fixture.h"

#include <gtest/gtest.h>

using namespace app_view_tests;
using tree::Kind;

namespace {

auto const app_json = R"({"id": "asker", "name": "Asker", "icon": "grid", "color": "green"})";
// Closing stores the action's value and the typed name in one string, so Save after typing Ada
// gives "save:Ada".
auto const app_tsx = R"(import { Box, Button, Dialog, Input, Text, useState } from "zorv";

export default function Asker() {
  const [open, setOpen] = useState(false);
  const [name, setName] = useState("");
  const [answer, setAnswer] = useState("none");
  return (
    <Box gap={4} padding={4}>
      <Button label="Ask" onPress={() => setOpen(true)} />
      <Text>{`Answer ${answer}`}</Text>
      <Dialog open={open} title="Name" actions={[{ label: "Cancel" }, { label: "Save", value: "save", variant: "primary" }]}
              onClose={(value: string | null) => { setOpen(false); setAnswer(`${value}:${name}`); }}>
        <Input value={name} onChange={setName} />
      </Dialog>
    </Box>
  );
}
)";

}

TEST(AppViewRunningApp, ADialogTakesFocusAndItsActionReachesTheApp) {
    RunningSources app({{"app.json", app_json}, {"app.tsx", app_tsx}});
    ASSERT_TRUE(app.started.has_value());
    auto& scene = app.scene;
    auto settle = [&] { app.settle(); };
    settle();
    // The dialog and its input are in the tree even while it is closed, so their ids are taken
    // once here and used through opening and closing.
    auto dialog = find(scene.read(), Kind::Dialog);
    auto button = find(scene.read(), Kind::Button);
    auto input = find(scene.read(), Kind::Input);
    ASSERT_TRUE(dialog && button && input);
    EXPECT_FALSE(scene.read().overlay(*dialog)->open);
    ASSERT_TRUE(scene.window->click_element("node#" + std::to_string(*button)));
    // Read after the click but before settle applies the app's answer, so the view's dialog is
    // still closed and this is the focus that closing has to give back.
    auto const before = scene.w().focused();
    settle();
    ASSERT_TRUE(scene.read().overlay(*dialog)->open);
    EXPECT_TRUE(scene.w().is_focused(scene.read().field_of(*input)->read().focus_handle));
    scene.window->type("Ada");
    // Lets the app render with the typed name before the action is pressed, as onClose uses the
    // name from the render that made it.
    settle();
    scene.window->advance(gui::Duration::ms(200));
    // Actions count from 0, so 1 is Save, and its value "save" is what onClose gets.
    ASSERT_TRUE(scene.window->click_element("dialog-action#1"));
    settle();
    EXPECT_FALSE(scene.read().overlay(*dialog)->open);
    auto text = find(scene.read(), Kind::Text);
    ASSERT_TRUE(text);
    EXPECT_EQ(scene.read().mirror().text_of(*text), "Answer save:Ada");
    EXPECT_EQ(scene.w().focused(), before);
}
