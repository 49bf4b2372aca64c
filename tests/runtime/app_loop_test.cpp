#include "runtime/app/loop.h"

#include "core/json/read.h"
#include "test_app.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using namespace zorv_runtime;
using zorv_runtime_tests::TestApp;
namespace tree = zorv_core::tree;
namespace host = zorv_core::host;
namespace json = zorv_core::json;

using zorv_runtime_tests::fixture;

json::Object row(std::int64_t id, std::string title) {
    return json::Object{}.add("id", id).add("title", std::move(title));
}

// The road of one click: the press runs the app's handler, its insert reaches the data
// host as one write, the live query's new answer re-renders the list, and one batch
// carries the new row.
TEST(AppLoop, AClickWritesARowAndTheAnswerRendersIt) {
    auto data = std::make_shared<zorv_runtime_tests::FakeDataHost>();
    data->set_rows({row(1, "Task 1")});
    TestApp app(fixture("list_app/app.tsx"), data);
    app.mirror_batches();
    EXPECT_EQ(app.mirror().dump(),
              R"(box{}[list{}[text{}["Task 1"]],button{"label":"Add","onPress":true}[]])");
    ASSERT_EQ(data->queries().size(), 1u);
    EXPECT_EQ(data->queries()[0].app, "board");

    auto button = app.mirror().find(tree::Kind::Button, "label", "Add");
    ASSERT_TRUE(button.has_value());
    app.press(*button);
    ASSERT_EQ(data->writes().size(), 1u);
    EXPECT_EQ(data->writes()[0],
              (host::Write{"board", {host::Insert{"tasks", json::Object{}.add("title", "Task 2")}}, "Add a task"}));
    auto batches = app.batches();
    ASSERT_EQ(batches.size(), 1u);
    // The new row is built out of sight and attached to the list last; nothing else changes.
    auto const list = std::get<tree::op::Append>(batches[0].back()).parent;
    ASSERT_EQ(batches[0].size(), 4u);
    auto const host_node = std::get<tree::op::Create>(batches[0][0]).id;
    auto const text_node = std::get<tree::op::CreateText>(batches[0][1]).id;
    EXPECT_EQ(batches[0][1], tree::Op(tree::op::CreateText{text_node, "Task 2"}));
    EXPECT_EQ(batches[0][2], tree::Op(tree::op::Append{host_node, text_node}));
    EXPECT_EQ(batches[0][3], tree::Op(tree::op::Append{list, host_node}));
    std::string why;
    EXPECT_TRUE(zorv_runtime_tests::Mirror(app.mirror()).apply(batches[0], why)) << why;
    EXPECT_TRUE(app.faults().empty());
}

// A press on a node without a handler, or on a node that is gone, does nothing at all.
TEST(AppLoop, APressWithoutAHandlerSendsNothing) {
    TestApp app("import { Box, Button } from \"zorv\";\n"
                             "export default () => <Box><Button label=\"x\" /></Box>;\n");
    app.mirror_batches();
    auto button = app.mirror().find(tree::Kind::Button, "label", "x");
    ASSERT_TRUE(button.has_value());
    app.press(*button);
    app.press(999);
    EXPECT_TRUE(app.batches().empty());
}

TEST(AppLoop, HandlerArgumentsFollowTheEvent) {
    TestApp app(R"(import { Box, Button, Input, Text, useState } from "zorv";
export default function App() {
  const [seen, setSeen] = useState("none");
  return <Box>
    <Button label="b" onPress={(...args) => setSeen(JSON.stringify(args))} />
    <Input label="i" onChange={(...args) => setSeen(JSON.stringify(args))} />
    <Text>{seen}</Text>
  </Box>;
})");
    app.mirror_batches();
    auto button = *app.mirror().find(tree::Kind::Button, "label", "b");
    auto input = *app.mirror().find(tree::Kind::Input, "label", "i");
    struct Case { tree::NodeId node; tree::EventName event; char const* value; char const* seen; };
    Case const cases[] = {
        {button, tree::EventName::Press, "null", "[]"},       // a bare press has no arguments
        {button, tree::EventName::Press, "3", "[3]"},
        {input, tree::EventName::Change, "null", "[null]"},   // a change with null passes it
        {input, tree::EventName::Change, "\"ab\"", "[\"ab\"]"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.seen);
        app.send(app::command::Event{tree::UiEvent{c.node, c.event, *json::parse(c.value)}});
        app.mirror_batches();
        EXPECT_NE(app.mirror().dump().find(json::compact(json::Value(std::string(c.seen)))), std::string::npos)
            << app.mirror().dump();
    }
}

// The guard against a render that always sets state: one fault per flush, after the
// operations of the 50 rounds were sent.
TEST(AppLoop, AnAppThatSetsStateOnEveryRenderFaultsAfterFiftyRounds) {
    TestApp app(R"(import { Text, useState, useEffect } from "zorv";
export default function App() {
  const [n, setN] = useState(0);
  useEffect(() => { setN(n + 1); });
  return <Text>{String(n)}</Text>;
})");
    auto faults = app.faults();
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0], "the app changed its state on every render, 50 times in a row; "
                         "an effect or render that always sets state?");
    app.mirror_batches();
    EXPECT_EQ(app.mirror().dump(), R"(text{}["50"])");
}

TEST(AppLoop, HookOrderChecks) {
    TestApp app(R"(import { Button, useState, useMemo } from "zorv";
export default function Counter() {
  const [n, setN] = useState(0);
  if (n === 0) useMemo(() => 1, []);
  return <Button label={String(n)} onPress={() => setN(n + 1)} />;
})");
    app.mirror_batches();
    app.press(*app.mirror().find(tree::Kind::Button, "label", "0"));
    auto faults = app.faults();
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("<Counter> called its hooks in a different order or number than on its last render. "
                             "Call hooks at the top of the component, never inside conditions, loops or after an early return"),
              std::string::npos)
        << faults[0];
    // The failed render left the screen as it was.
    app.mirror_batches();
    EXPECT_EQ(app.mirror().dump(), R"(button{"label":"0","onPress":true}[])");
}

// Fibers of every kind count for the depth: 256 levels are drawn, 257 fail the pass
// with a message naming the innermost component, and the screen stays as it was.
TEST(AppLoop, TheScreenIsNestedAtMost256LevelsDeep) {
    TestApp app(R"(import { Box, Button, useState } from "zorv";
const nest = (n) => (n === 0 ? null : <Box>{nest(n - 1)}</Box>);
function Inner({ n }) { return nest(n); }
export default function App() {
  const [n, setN] = useState(253);
  return <Box><Button label="deeper" onPress={() => setN(n + 1)} /><Inner n={n} /></Box>;
})");
    app.mirror_batches();
    EXPECT_TRUE(app.faults().empty());
    std::size_t const drawn = app.mirror().size();
    EXPECT_EQ(drawn, 255u);  // the box and button of the app, and 253 boxes at depths 4 to 256
    app.press(*app.mirror().find(tree::Kind::Button, "label", "deeper"));
    auto faults = app.faults();
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0], "the screen is nested more than 256 levels deep; does <Inner> render itself without end?\n"
                         "    while rendering <Inner> in <App>");
    app.mirror_batches();
    EXPECT_EQ(app.mirror().size(), drawn);
}

// A reload keeps each component's fiber and state when its name and hooks stay; a
// component whose hooks changed starts fresh, and its old effect's clean-up runs.
TEST(AppLoop, AReloadKeepsStateByNameAndRendersChangedHooksFresh) {
    std::string const code = R"(import { Box, Button, Text, db, useEffect, useState } from "zorv";
const log = (said) => { db.insert("log", { said }); };
function Counter() {
  const [n, setN] = useState(5);
  return <Button label={"n " + n} onPress={() => setN(n + 1)} />;
}
function Changing() {
  const [m] = useState(VERSION === 1 ? "kept" : "fresh");
  MORE
  return <Text>{m}</Text>;
}
export default function App() { return <Box><Counter /><Changing /><Text>{"v" + VERSION}</Text></Box>; })";
    auto version = [&](int v, char const* more) {
        std::string text = code;
        for (std::size_t at; (at = text.find("VERSION")) != std::string::npos;)
            text.replace(at, 7, std::to_string(v));
        return text.replace(text.find("MORE"), 4, more);
    };
    TestApp app(version(1, "useEffect(() => () => log(\"cleaned \" + m), []);"));
    app.mirror_batches();
    app.press(*app.mirror().find(tree::Kind::Button, "label", "n 5"));
    app.mirror_batches();
    app.rewrite(version(2, ""));
    app.send(app::command::Reload{});
    app.mirror_batches();
    EXPECT_TRUE(app.faults().empty());
    EXPECT_EQ(app.mirror().dump(), R"(box{}[button{"label":"n 6","onPress":true}[],text{}["fresh"],text{}["v2"]])");
    std::vector<std::string> logged;
    for (auto const& write : app.data().writes())
        if (auto const* insert = std::get_if<zorv_core::host::Insert>(&write.edits.at(0)))
            logged.push_back(*insert->values.find("said")->string());
    EXPECT_EQ(logged, std::vector<std::string>{"cleaned kept"});
}

// Two components over the same query share one subscription; a component that leaves
// ends its share, and the last one ends the subscription.
TEST(AppLoop, ComponentsShareOneSubscriptionPerQuery) {
    TestApp app(R"(import { Box, Button, Text, sql, useQuery, useState } from "zorv";
function Count({ done }) {
  const q = useQuery(sql`SELECT id FROM tasks WHERE done = ${done}`);
  return <Text>{String(q.rows.length)}</Text>;
}
export default function App() {
  const [shown, setShown] = useState(2);
  return <Box>
    {shown > 0 && <Count done={true} />}
    {shown > 1 && <Count done={true} />}
    {shown > 1 && <Count done={false} />}
    <Button label="less" onPress={() => setShown(shown - 1)} />
  </Box>;
})");
    app.mirror_batches();
    EXPECT_EQ(app.data().queries().size(), 2u);  // two different values, two queries
    EXPECT_EQ(app.data().live_subscriptions(), 2u);
    auto less = *app.mirror().find(tree::Kind::Button, "label", "less");
    app.press(less);
    EXPECT_EQ(app.data().live_subscriptions(), 1u);
    app.press(less);
    EXPECT_EQ(app.data().live_subscriptions(), 0u);
    EXPECT_TRUE(app.faults().empty());
}

// A timer that throws is reported once and never fires again.
TEST(AppLoop, ATimerThatThrowsIsReportedOnceAndRemoved) {
    auto clock = std::make_shared<zorv_runtime_tests::FakeClock>(std::chrono::milliseconds(10));
    TestApp app(R"(import { Text } from "zorv";
setInterval(() => { throw new Error("tick"); }, 10);
export default () => <Text>x</Text>;)",
                std::make_shared<zorv_runtime_tests::FakeDataHost>(), clock);
    app.batches();
    ASSERT_EQ(app.loop().shared->timers.size(), 1u);
    for (int i = 0; i < 20; ++i)
        app::fire_timers(app.loop());
    auto faults = app.faults();
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("Error: tick"), std::string::npos) << faults[0];
    EXPECT_EQ(app.loop().shared->timers.size(), 0u);
}

}

namespace {

// Stopping runs the effects' clean-ups without interruption, sends the view nothing,
// and leaves the app's flag up for its calls to other apps.
TEST(AppLoopStop, CleanUpsRunAndTheFlagStaysUp) {
    zorv_runtime_tests::TestApp app(R"(import { Text, db, useEffect } from "zorv";
export default function App() {
  useEffect(() => () => { db.insert("log", { gone: true }); }, []);
  return <Text>x</Text>;
})");
    app.batches();
    app.loop().setup.stop->store(true);  // the handle was dropped
    app::stop(app.loop());
    EXPECT_EQ(app.data().writes().size(), 1u);
    EXPECT_TRUE(app.loop().setup.stop->load());
    EXPECT_TRUE(app.loop().calls->stopped());
    EXPECT_TRUE(app.batches().empty());
}

}
