// Faults of a running app, written in the usual one-line style of components and
// handlers, point at the app's own source and name the components that were rendering.
#include "fixtures/log_capture.h"
#include "test_app.h"

#include <gtest/gtest.h>

namespace {

using zorv_runtime_tests::TestApp;
using zorv_runtime_tests::fixture;
namespace tree = zorv_core::tree;

// The first fault sent, with its record.
std::optional<tree::op::Fault> first_fault(std::vector<tree::Batch> const& batches) {
    for (auto const& batch : batches)
        for (auto const& op : batch)
            if (auto const* fault = tree::boxed_if<tree::op::Fault>(op))
                return *fault;
    return std::nullopt;
}

tree::NodeId button(TestApp& app, char const* label) {
    app.mirror_batches();
    auto found = app.mirror().find(tree::Kind::Button, "label", label);
    EXPECT_TRUE(found.has_value()) << label;
    return found.value_or(0);
}

TEST(AppFaults, AnErrorWhileRenderingShowsItsPlaceAndTheComponents) {
    TestApp app(fixture("fault_app/app.tsx"));
    app.press(button(app, "Break"));
    auto fault = first_fault(app.batches());
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->text,
              "app.tsx:3:50: TypeError: cannot read property 'title' of undefined\n"
              "    at Row (app.tsx:3:50)\n"
              "    while rendering <Row> in <Rows> in <App>");
    ASSERT_TRUE(fault->fault.at.has_value());
    EXPECT_EQ(fault->fault.at->line, 3u);
    EXPECT_EQ(fault->fault.at->column, 50u);
    // A later fault outside rendering names no components; the render that failed is
    // tried again after it.
    app.press(button(app, "Bad"));
    auto faults = app.faults();
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_EQ(faults[0], "app.tsx:9:146: RangeError: bad press\n    at onPress (app.tsx:9:146)");
    EXPECT_EQ(faults[1], fault->text);
}

// What a component renders is read as part of its render: a child it cannot show names
// the component too.
TEST(AppFaults, AChildThatCannotBeShownNamesTheComponentThatRenderedIt) {
    TestApp app("import { Box } from \"zorv\";\nconst Bad = () => <Box>{{ a: 1 } as any}</Box>;\n"
                "export default function App() { return <Box><Bad /></Box>; }\n");
    auto faults = app.faults();
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_TRUE(faults[0].ends_with("\n    while rendering <Bad> in <App>")) << faults[0];
}

TEST(AppFaults, HandlersThatThrowShowTheirPlace) {
    struct Case { char const* label; char const* text; };
    Case const cases[] = {
        {"Bad", "app.tsx:9:146: RangeError: bad press\n    at onPress (app.tsx:9:146)"},
        // Thrown after an await: the rest of the handler ran as a job of the engine.
        {"Later", "app.tsx:5:54: RangeError: after await\n    at later (app.tsx:5:54)"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.label);
        TestApp app(fixture("fault_app/app.tsx"));
        zorv_test::LogCapture log;
        app.press(button(app, c.label));
        auto faults = app.faults();
        ASSERT_EQ(faults.size(), 1u);
        EXPECT_EQ(faults[0], c.text);
        EXPECT_EQ(log.lines("fault"), std::vector<std::string>{"warning zorv-runtime app fault: " + std::string(c.text) + "\n"});
    }
}

// A prop JSON cannot hold fails the render that drew it, whether the host is new or
// changes, and nothing of that render reaches the view or stays in the tree: the rows
// it moved and the texts it changed are moved and changed by the next good render.
TEST(AppFaults, APropJsonCannotHoldFailsTheRenderAndKeepsTheLastScreen) {
    TestApp app(R"(import { Box, Button, Text, useState } from "zorv";
export default function App() {
  const [n, setN] = useState(0);
  return <Box>
    <Button label="next" onPress={() => setN((v) => v + 1)} />
    {[0, 1, 2].map((i) => <Text key={"k" + ((i + n) % 3)} tone={n === 1 && i === 2 ? { big: BigInt(1) } : "plain"}>{"row " + i + " " + n}</Text>)}
    {n === 2 ? <Box style={{ width: BigInt(2) }} /> : null}
  </Box>;
})");
    auto const next = button(app, "next");
    std::string const first = app.mirror().dump();
    for (int failing = 1; failing <= 2; ++failing) {
        SCOPED_TRACE(failing);
        app.press(next);
        auto batches = app.batches();
        ASSERT_EQ(batches.size(), 1u);
        ASSERT_EQ(batches[0].size(), 1u);  // the fault, and no operation before it
        auto const* fault = tree::boxed_if<tree::op::Fault>(batches[0][0]);
        ASSERT_NE(fault, nullptr);
        EXPECT_EQ(fault->text, "TypeError: bigint are forbidden in JSON.stringify\n    while rendering <App>");
    }
    app.press(next);
    EXPECT_EQ(app.mirror_batches(), 1u);
    EXPECT_TRUE(app.faults().empty());
    EXPECT_NE(app.mirror().dump(), first);
    EXPECT_EQ(app.mirror().dump(), R"(box{}[button{"label":"next","onPress":true}[],text{"tone":"plain"}["row 0 3"],)"
                                   R"(text{"tone":"plain"}["row 1 3"],text{"tone":"plain"}["row 2 3"]])");
}

}

namespace {

// A render past the time budget is interrupted, and script cannot catch that: the loop
// still ends the pass as for a thrown error. The fault names the components, the query
// of the component the pass made goes, the components the pass was to render are
// rendered by the next flush, and nothing is left thinking a component still renders.
TEST(AppFaults, ARenderPastItsBudgetFaultsAndTheAppGoesOn) {
    namespace command = zorv_runtime::app::command;
    auto clock = std::make_shared<zorv_runtime_tests::FakeClock>(std::chrono::milliseconds(100));
    TestApp app(R"(import { Box, Button, Text, sql, toast, useQuery, useState } from "zorv";
let spin = false;
function Rows() { const q = useQuery(sql`SELECT id FROM tasks`); return <Text>{"rows " + q.rows.length}</Text>; }
function Slow({ n }) { if (spin) { spin = false; for (;;) {} } return <Text>{"n " + n}</Text>; }
export default function App() {
  const [n, setN] = useState(0);
  return <Box>
    <Button label="next" onPress={() => { spin = true; setN(n + 1); }} />
    <Button label="hello" onPress={() => toast("hi")} />
    {n > 0 && <Rows />}
    <Slow n={n} />
  </Box>;
})",
                std::make_shared<zorv_runtime_tests::FakeDataHost>(), clock);
    auto const next = button(app, "next");
    auto const hello = button(app, "hello");
    std::string const first = app.mirror().dump();

    app.press(next);
    auto fault = first_fault(app.batches());
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->fault.kind, zorv_core::fault::FaultKind::Interrupted);
    EXPECT_TRUE(fault->text.ends_with("\n    while rendering <Slow> in <App>")) << fault->text;
    EXPECT_EQ(app.data().live_subscriptions(), 0u);
    EXPECT_EQ(app.loop().queries->watched_count(), 0u);
    EXPECT_EQ(app.mirror().dump(), first);

    app.send(command::Wake{});
    EXPECT_TRUE(app.faults().empty());
    app.mirror_batches();
    EXPECT_NE(app.mirror().dump().find("\"n 1\""), std::string::npos) << app.mirror().dump();
    EXPECT_EQ(app.data().live_subscriptions(), 1u);

    app.press(hello);
    EXPECT_TRUE(app.faults().empty());
    bool toasted = false;
    for (auto const& batch : app.batches())
        for (auto const& op : batch)
            toasted = toasted || std::holds_alternative<tree::Boxed<tree::op::Toast>>(op);
    EXPECT_TRUE(toasted);
}

// A reload whose render is interrupted keeps the old code on screen, and its memos and
// effects are no longer stale: the next render runs no effect again.
TEST(AppFaults, AnInterruptedReloadLeavesNoEffectToRunAgain) {
    namespace command = zorv_runtime::app::command;
    auto clock = std::make_shared<zorv_runtime_tests::FakeClock>(std::chrono::milliseconds(100));
    TestApp app(R"(import { Box, Button, Text, useEffect, useState } from "zorv";
let runs = 0;
export default function App() {
  const [n, setN] = useState(0);
  useEffect(() => { runs++; }, []);
  return <Box><Button label="next" onPress={() => setN(n + 1)} /><Text>{"runs " + runs + " n " + n}</Text></Box>;
})",
                std::make_shared<zorv_runtime_tests::FakeDataHost>(), clock);
    auto const next = button(app, "next");
    app.rewrite("export default function App() { for (;;) {} }\n");
    app.send(command::Reload{});
    auto faults = app.faults();
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("without finishing"), std::string::npos) << faults[0];
    app.press(next);
    app.press(next);
    EXPECT_TRUE(app.faults().empty());
    app.mirror_batches();
    EXPECT_NE(app.mirror().dump().find("\"runs 1 n 2\""), std::string::npos) << app.mirror().dump();
}

// Clean-ups and effects after one that runs past the budget are still tried, each once
// and past a second one too: the timers of the components that left are cleared, and a
// later effect runs; the fault is the first interruption alone.
TEST(AppFaults, EffectsAfterAnInterruptedOneStillRun) {
    auto clock = std::make_shared<zorv_runtime_tests::FakeClock>(std::chrono::milliseconds(100));
    TestApp app(R"(import { Box, Button, Text, useEffect, useState } from "zorv";
let later = 0;
function Ticking({ endless }) {
  useEffect(() => { const id = setInterval(() => {}, 1000); return () => { if (endless) for (;;) {} clearInterval(id); }; }, []);
  return <Text>tick</Text>;
}
function Later() { useEffect(() => { later++; }); return <Text>{"later " + later}</Text>; }
export default function App() {
  const [shown, setShown] = useState(true);
  const [n, setN] = useState(0);
  return <Box>
    <Button label="hide" onPress={() => setShown(false)} />
    <Button label="again" onPress={() => setN(n + 1)} />
    {shown && <Ticking endless={true} />}
    {shown && <Ticking endless={true} />}
    {shown && <Ticking endless={false} />}
    <Later />
  </Box>;
})",
                std::make_shared<zorv_runtime_tests::FakeDataHost>(), clock);
    auto const hide = button(app, "hide");
    auto const again = button(app, "again");
    EXPECT_EQ(app.loop().shared->timers.size(), 3u);
    app.press(hide);
    auto faults = app.faults();
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("without finishing"), std::string::npos) << faults[0];
    EXPECT_EQ(app.loop().shared->timers.size(), 2u);  // only those of the endless clean-ups
    app.press(again);  // Later's effect ran after its first render and after the hide
    app.mirror_batches();
    EXPECT_NE(app.mirror().dump().find("\"later 2\""), std::string::npos) << app.mirror().dump();
}

}
