// The operations the render loop sends, recorded once and compared byte for byte: a
// change to how the tree is reconciled or committed must give exactly the batches the
// recording holds. The recording lives in tests/runtime/golden/; running the test with
// ZORV_RECORD_GOLDEN=1 writes it anew (look at the difference before committing it).
#include "random_trees.h"
#include "test_app.h"

#include "core/json/read.h"
#include "core/tree_json.h"
#include "fixtures/folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

using zorv_runtime_tests::TestApp;
using zorv_runtime_tests::fixture;
using zorv_runtime_tests::Trees;
namespace app = zorv_runtime::app;
namespace tree = zorv_core::tree;
namespace json = zorv_core::json;

std::string golden_path(std::string const& name) { return zorv_fixtures::folder() + "/../runtime/golden/" + name; }

std::string kind_name(tree::Kind kind) { return json::compact(tree::to_json(kind)); }

// One line per operation, node ids included: the ids are part of what must not change.
std::string written(tree::Op const& op) {
    return std::visit(
        [](auto const& o) -> std::string {
            using O = std::decay_t<decltype(o)>;
            if constexpr (std::is_same_v<O, tree::op::Create>)
                return "create " + std::to_string(o.id) + " " + kind_name(o.kind) + " " + json::compact(json::Value(o.props));
            else if constexpr (std::is_same_v<O, tree::op::CreateText>)
                return "text " + std::to_string(o.id) + " " + json::compact(json::Value(o.text));
            else if constexpr (std::is_same_v<O, tree::op::SetText>)
                return "set-text " + std::to_string(o.id) + " " + json::compact(json::Value(o.text));
            else if constexpr (std::is_same_v<O, tree::op::SetProps>)
                return "set-props " + std::to_string(o.id) + " " + json::compact(json::Value(o.props));
            else if constexpr (std::is_same_v<O, tree::op::Append>)
                return "append " + std::to_string(o.parent) + " " + std::to_string(o.child);
            else if constexpr (std::is_same_v<O, tree::op::InsertBefore>)
                return "insert " + std::to_string(o.parent) + " " + std::to_string(o.child) + " " + std::to_string(o.before);
            else if constexpr (std::is_same_v<O, tree::op::Remove>)
                return "remove " + std::to_string(o.parent) + " " + std::to_string(o.child);
            else if constexpr (std::is_same_v<O, tree::Boxed<tree::op::Fault>>)
                return "fault " + o->text;
            else
                return "other";
        },
        op);
}

void write_batches(TestApp& app, std::string const& step, std::string& out) {
    for (auto const& batch : app.batches()) {
        out += "# " + step + "\n";
        for (auto const& op : batch)
            out += written(op) + "\n";
    }
}

std::string tree_app_batches() {
    std::string out;
    TestApp app(fixture("tree_app/app.tsx"));
    write_batches(app, "mount", out);
    tree::NodeId const feed = 2;  // the app's box is node 1, its input node 2
    for (auto [seed, width] : {std::pair{1u, 4}, {2u, 4}, {3u, 4}, {4u, 12}, {5u, 24}}) {
        Trees trees(seed, width);
        auto description = trees.children(0);
        for (int step = 0; step < 8; ++step) {
            app.send(app::command::Event{tree::UiEvent{feed, tree::EventName::Change, description}});
            write_batches(app, "seed " + std::to_string(seed) + " step " + std::to_string(step), out);
            description = trees.edited(std::move(description), 0);
        }
    }
    return out;
}

// An app whose screen is a function of one number: keyed rows that move, come and go,
// handlers, numbers and zero as text, empty places, arrays, fragments with and without
// keys, a component whose type changes at one place, props that come and go.
constexpr char const* steps_app = R"(import { Badge, Box, Button, Card, Fragment, Input, List, Text, useMemo, useState } from "zorv";
const order = (n) => {
  const ids = [];
  let seed = n * 7919 + 13;
  for (let id = 1; id <= 24; id++) {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    if (seed % 5 !== 0) ids.push(id);
  }
  for (let i = ids.length - 1; i > 0; i--) {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    if (seed % 3 === 0) { const j = seed % (i + 1); const t = ids[i]; ids[i] = ids[j]; ids[j] = t; }
  }
  return ids;
};
function Item({ id, title, n }) {
  const [first] = useState(n);
  return <Box gap={n % 3} tone={id % 4 === n % 4 ? "warn" : undefined}>
    <Text>{title}</Text>
    {n % 2 ? <Badge label={String(first)} /> : null}
    <Button label="x" onPress={() => {}} />
  </Box>;
}
function Plain() { return <Card>plain</Card>; }
function Other() { return <Card>other</Card>; }
export default function App() {
  const [n, setN] = useState(0);
  const ids = useMemo(() => order(n), [n]);
  const Swapped = n % 3 === 0 ? Plain : Other;
  return <Box>
    <Input label="step" onChange={setN} />
    <List>{ids.map((id) => <Item key={id} id={id} title={"T" + id + (id % (n + 1) === 0 ? "!" : "")} n={n} />)}</List>
    <Swapped />
    {n % 4 === 0 ? null : <Text>{n}</Text>}
    {[0, n, "s" + n]}
    <Fragment key={"f" + (n % 2)}><Text style={{ width: n % 3 }}>{0}</Text></Fragment>
    <>{n % 5 === 0 ? false : <Text>{"five " + n}</Text>}</>
  </Box>;
})";

std::string steps_app_batches() {
    std::string out;
    TestApp app(steps_app);
    write_batches(app, "mount", out);
    for (int n : {1, 2, 3, 3, 7, 4, 12, 5, 0, 9, 10, 6, 11, 8, 2}) {
        app.send(app::command::Event{tree::UiEvent{2, tree::EventName::Change, json::Value(n)}});
        write_batches(app, "step " + std::to_string(n), out);
    }
    app.send(app::command::Reload{});
    write_batches(app, "reload", out);
    app.send(app::command::Event{tree::UiEvent{2, tree::EventName::Change, json::Value(13)}});
    write_batches(app, "after reload", out);
    return out;
}

void compare_with_recording(std::string const& name, std::string const& batches) {
    auto path = golden_path(name);
    if (std::getenv("ZORV_RECORD_GOLDEN")) {
        std::ofstream(path) << batches;
        return;
    }
    std::ifstream in(path);
    ASSERT_TRUE(in.good()) << path << " is missing: run with ZORV_RECORD_GOLDEN=1 to record it";
    std::stringstream recorded;
    recorded << in.rdbuf();
    EXPECT_EQ(batches, recorded.str());
}

TEST(RenderGolden, RandomTreesGiveTheRecordedBatches) { compare_with_recording("tree_app.txt", tree_app_batches()); }

TEST(RenderGolden, KeyedRowsHandlersAndReloadGiveTheRecordedBatches) {
    compare_with_recording("steps_app.txt", steps_app_batches());
}

}
