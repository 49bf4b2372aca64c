// The app's toasts as its loop sends them.
#include "test_app.h"

#include <gtest/gtest.h>

namespace {

using zorv_runtime_tests::TestApp;
namespace tree = zorv_core::tree;
namespace json = zorv_core::json;

tree::NodeId button(TestApp& app, char const* label) {
    app.mirror_batches();
    auto found = app.mirror().find(tree::Kind::Button, "label", label);
    EXPECT_TRUE(found.has_value()) << label;
    return found.value_or(0);
}

// Every toast the app raises goes out with its number, counted from 1 by the app's loop;
// the toast event names a toast by that number and runs that toast's action only.
TEST(AppToasts, EachToastCarriesTheNumberItsActionIsPressedBy) {
    TestApp app(R"(import { Box, Button, Text, toast, useState } from "zorv";
export default function App() {
  const [undone, setUndone] = useState("none");
  return <Box>
    <Button label="raise" onPress={() => {
      toast("saved");
      toast("moved", { action: { label: "Undo", onPress: () => setUndone("moved") } });
      toast("renamed", { action: { label: "Undo", onPress: () => setUndone("renamed") } });
    }} />
    <Text>{"undone " + undone}</Text>
  </Box>;
})");
    app.press(button(app, "raise"));
    std::vector<std::pair<std::uint64_t, std::string>> raised;
    for (auto const& batch : app.batches())
        for (auto const& op : batch)
            if (auto const* toast = tree::boxed_if<tree::op::Toast>(op))
                raised.emplace_back(toast->id, toast->text);
    EXPECT_EQ(raised, (std::vector<std::pair<std::uint64_t, std::string>>{{1, "saved"}, {2, "moved"}, {3, "renamed"}}));
    app.send(zorv_runtime::app::command::Event{tree::UiEvent{0, tree::EventName::ToastAction, json::Value(std::uint64_t{3})}});
    app.mirror_batches();
    EXPECT_NE(app.mirror().dump().find("\"undone renamed\""), std::string::npos) << app.mirror().dump();
}

// The tone goes to the toast as the app gave it, so a tone that is no tone's name, in
// any form, is refused with what was given.
TEST(AppToasts, AToneThatIsNoToneIsRefused) {
    TestApp app(R"(import { Button, db, toast } from "zorv";
const tryTone = (tone) => { try { toast("x", { tone }); db.insert("log", { said: "shown" }); } catch (e) { db.insert("log", { said: e.message }); } };
export default () => <>
  <Button label="raise" onPress={() => { tryTone(3); tryTone("info"); tryTone(undefined); tryTone(null); tryTone("ok"); }} />
</>;
)");
    app.press(button(app, "raise"));
    std::vector<std::string> said;
    for (auto const& write : app.data().writes())
        if (auto const* insert = std::get_if<zorv_core::host::Insert>(&write.edits.at(0)))
            said.push_back(*insert->values.find("said")->string());
    std::string const refused = "a toast's tone is \"neutral\", \"ok\", \"warn\" or \"bad\", not ";
    EXPECT_EQ(said, (std::vector<std::string>{refused + "3", refused + "\"info\"", "shown", "shown", "shown"}));
}

}
