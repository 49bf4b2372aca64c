// How a kit element's props reach the view: what is shown, what is a handler, what is
// dropped, in which order, and which changes an update sends.
#include "test_app.h"

#include <gtest/gtest.h>

namespace {

using zorv_runtime_tests::TestApp;
namespace tree = zorv_core::tree;
namespace json = zorv_core::json;

constexpr char const* props_app = R"(import { Box, Button, Text, useState } from "zorv";
export default function App() {
  const [n, setN] = useState(0);
  const numbered = { label: "x", 2: "two", 1: "one" };
  return <Box>
    <Box {...numbered} />
    <Button label="go" onPress={() => setN(n + 1)} render={() => 1} onclick={() => 2} on={() => 3} hidden={undefined} />
    <Text>{0}</Text>
    <Text>{n === 0 ? "zero" : null}</Text>
    <Box name="kept" children={[null, "a", ["b", 5]]} />
    <Box style={{ width: n }} tone={n === 0 ? "warn" : undefined} gap={1} />
    <Box animate={{ x: 1 }} />
  </Box>;
})";

TEST(HostProps, ShownPropsHandlersAndChildren) {
    TestApp app(props_app);
    app.mirror_batches();
    // (The mirror writes props sorted by name.)
    EXPECT_EQ(app.mirror().dump(),
              R"(box{}[box{"1":"one","2":"two","label":"x"}[],button{"label":"go","onPress":true}[],)"
              R"(text{}["0"],text{}["zero"],box{"name":"kept"}["a","b","5"],)"
              R"(box{"gap":1,"style":{"width":0},"tone":"warn"}[],box{"animate":{"x":1}}[]])");

    auto button = app.mirror().find(tree::Kind::Button, "label", "go");
    ASSERT_TRUE(button.has_value());
    app.press(*button);
    auto batches = app.batches();
    ASSERT_EQ(batches.size(), 1u);
    // Props equal as JSON are not sent again, even as new objects; a prop that is gone
    // is sent as null; the text that became null leaves.
    tree::NodeId const text_box = 6;  // the second Text, holding node 7
    tree::NodeId const styled = 12;
    EXPECT_EQ(batches[0], (tree::Batch{tree::op::Remove{text_box, 7},
                                       tree::op::SetProps{styled, json::Object{}.add("style", json::Object{}.add("width", 1))
                                                                      .add("tone", nullptr)}}));
    std::string why;
    EXPECT_TRUE(zorv_runtime_tests::Mirror(app.mirror()).apply(batches[0], why)) << why;
}

// Elements off the common road are read as the script reads them: a layout part with
// its name, props that are no plain object, iterables, a big integer as text; a prop
// holding a symbol does not reach the view, as JSON leaves it out.
TEST(HostProps, LayoutPartsIterablesAndOtherPropsReachTheViewToo) {
    TestApp app(R"(import { Box, Text } from "zorv";
import { SidebarItem } from "zorv/layout";
const inherited = Object.create({ gap: 2 });
inherited.tone = "warn";
function* texts() { yield "a"; yield BigInt(7); }
export default function App() {
  return <Box>
    <SidebarItem label="Home" />
    {Box(inherited)}
    <Box>{new Set(["s", "t"])}</Box>
    <Text>{texts()}</Text>
    <Box tag={Symbol("x")} gap={1} />
  </Box>;
})",
                std::make_shared<zorv_runtime_tests::FakeDataHost>(), std::make_shared<zorv_runtime_tests::FakeClock>(),
                R"({"id":"board","name":"Board","icon":"box","color":"blue","role":"layout"})");
    app.mirror_batches();
    EXPECT_TRUE(app.faults().empty());
    EXPECT_EQ(app.mirror().dump(), R"(box{}[part{"label":"Home","name":"sidebar-item"}[],box{"gap":2,"tone":"warn"}[],)"
                                   R"(box{}["s","t"],text{}["a","7"],box{"gap":1}[]])");
}

}
