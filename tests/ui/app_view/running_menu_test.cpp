// A real app with a menu and a toast, run in the runtime and drawn by the view: a menu
// opened from its anchor and stepped with the keys tells the app the choice; the app's
// toast shows, and its action reaches the app.
#include "view_fixture.h"

#include "runtime/fake_host.h"
#include "runtime/shared_compiler.h"
#include "runtime/start.h"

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

std::optional<tree::NodeId> find(AppView const& view, Kind kind) {
    for (auto const& [id, node] : view.mirror().nodes())
        if (node.kind == kind)
            return id;
    return std::nullopt;
}

}

TEST(AppViewRunningApp, AMenuChoiceAndAToastActionReachTheApp) {
    zorv_runtime_tests::TempFolder folder;
    folder.write({{"app.json", app_json}, {"app.tsx", app_tsx}});
    auto data = std::make_shared<zorv_runtime_tests::FakeDataHost>();
    auto started = zorv_runtime::start(folder.path(),
                                       {zorv_runtime_tests::compiler_handle(), data,
                                        std::make_shared<zorv_runtime_tests::FakeClock>()},
                                       {});
    ASSERT_TRUE(started.has_value());
    Scene scene{{480, 360}};
    auto* handle = &started->handle;
    scene.view = AppView::create(scene.host.app(), std::make_shared<std::function<void(tree::UiEvent const&, gui::App&)> const>(
                                                       [handle](tree::UiEvent const& e, gui::App&) { handle->send(e); }));
    scene.window = scene.host.open_view({480, 360}, scene.view);
    auto settle = [&] {
        auto batch = started->batches.receive_for(std::chrono::seconds(30));
        ASSERT_TRUE(batch.has_value());
        while (batch) {
            EXPECT_FALSE(scene.apply(std::move(*batch)));
            batch = started->batches.receive_for(std::chrono::milliseconds(300));
        }
        scene.draw();
    };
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
    EXPECT_FALSE(scene.read().toasts()[0].showing);
}
