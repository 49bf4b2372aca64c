#include "random_trees.h"
#include "test_app.h"

#include "core/json/read.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using zorv_runtime_tests::TestApp;
namespace app = zorv_runtime::app;
namespace tree = zorv_core::tree;
namespace json = zorv_core::json;

using zorv_runtime_tests::fixture;
using zorv_runtime_tests::Trees;

// Random updates of trees whose top lists are at most `width` long, each checked against a
// fresh render of the same description.
void check_updates(int width, unsigned seeds) {
    TestApp app(fixture("tree_app/app.tsx"));
    app.mirror_batches();
    auto feed = *app.mirror().find(tree::Kind::Input, "label", "feed");
    for (unsigned seed = 1; seed <= seeds; ++seed) {
        Trees trees(seed, width);
        json::Array description = trees.children(0);
        for (int step = 0; step < 12; ++step) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step));
            app.send(app::command::Event{tree::UiEvent{feed, tree::EventName::Change, description}});
            app.mirror_batches();
            ASSERT_TRUE(app.faults().empty());
            auto updated = app.mirror().find(tree::Kind::Box, "label", "updated");
            auto fresh = app.mirror().find(tree::Kind::Box, "label", "fresh");
            ASSERT_TRUE(updated && fresh);
            ASSERT_EQ(app.mirror().dump_children(*updated), app.mirror().dump_children(*fresh));
            description = trees.edited(std::move(description), 0);
        }
    }
}

// Whatever the updates, the operations sent for them turn the view's copy into exactly
// the tree that a fresh render of the same description draws.
TEST(Reconcile, UpdatesAlwaysGiveWhatAFreshRenderGives) { check_updates(4, 30); }

// The same for lists long enough to be matched by key through a map, with repeated keys.
TEST(Reconcile, UpdatesOfLongListsGiveWhatAFreshRenderGives) { check_updates(24, 10); }

// The fixture without its fresh copy, so that a change's operations are its own.
std::string single_copy() {
    auto text = fixture("tree_app/app.tsx");
    auto line = text.find("      <Box label=\"fresh\"");
    return text.erase(line, text.find('\n', line) + 1 - line);
}

// A list of keyed boxes, long enough to be matched by key as a long list; the box at
// `gap_at` has a gap.
std::string keyed_boxes(std::vector<std::string> const& keys, std::size_t gap_at = std::string::npos) {
    std::string out = "[";
    for (std::size_t i = 0; i < keys.size(); ++i)
        out += std::string(i ? "," : "") + R"({"t":"box","k":")" + keys[i] + "\"" + (i == gap_at ? R"(,"p":{"gap":1})" : "") + "}";
    return out + "]";
}

std::vector<std::string> ten_keys() { return {"k0", "k1", "k2", "k3", "k4", "k5", "k6", "k7", "k8", "k9"}; }

// Each row: the children before and after, and the operations of the change. Nodes 1
// to 3 are the app's own boxes and input; the described tree starts at 4 under 3.
TEST(Reconcile, CommitOrdersAndMoves) {
    struct Case { char const* name; char const* before; char const* after; std::vector<tree::Op> ops; };
    auto const ten = keyed_boxes(ten_keys());
    auto const inserted = keyed_boxes({"k0", "k1", "k2", "k3", "k4", "new", "k5", "k6", "k7", "k8", "k9"});
    auto const ends_swapped = keyed_boxes({"k9", "k1", "k2", "k3", "k4", "k5", "k6", "k7", "k8", "k0"});
    auto const first_twice = keyed_boxes({"k0", "k0", "k2", "k3", "k4", "k5", "k6", "k7", "k8", "k9"});
    auto const a_twice = keyed_boxes({"a", "k1", "k2", "k3", "k4", "k5", "k6", "k7", "k8", "a"});
    auto const a_once = keyed_boxes({"a", "k1", "k2", "k3", "k4", "k5", "k6", "k7", "k8"});
    auto const gap_at_k5 = keyed_boxes(ten_keys(), 5);
    Case const cases[] = {
        // Keyed "a", "b", "c" become "c", "a", "b": only c moves, before a.
        {"moves", R"([{"t":"box","k":"a"},{"t":"box","k":"b"},{"t":"box","k":"c"}])",
         R"([{"t":"box","k":"c"},{"t":"box","k":"a"},{"t":"box","k":"b"}])", {tree::op::InsertBefore{3, 6, 4}}},
        // Without keys, a kind change at the same place replaces the node: remove, create, place.
        {"replaces", R"([{"t":"box"}])", R"([{"t":"card"}])",
         {tree::op::Remove{3, 4}, tree::op::Create{5, tree::Kind::Card, {}}, tree::op::Append{3, 5}}},
        {"text", R"([{"t":"text","s":"a"}])", R"([{"t":"text","s":"b"}])", {tree::op::SetText{5, "b"}}},
        // A prop that is gone is sent as null; an equal one is not sent.
        {"props", R"([{"t":"box","p":{"gap":1,"tone":"ok"}}])", R"([{"t":"box","p":{"gap":1}}])",
         {tree::op::SetProps{4, json::Object{}.add("tone", nullptr)}}},
        // An empty place keeps the positions of the children after it.
        {"empty place", R"([{"t":"box"},{"t":"card"}])", R"([null,{"t":"card"}])", {tree::op::Remove{3, 4}}},
        // A fragment leaves with each of its top nodes.
        {"fragment", R"([{"t":"frag","c":[{"t":"box"},{"t":"card"}]}])", R"([])",
         {tree::op::Remove{3, 4}, tree::op::Remove{3, 5}}},
        // Keyed components keep their fibers when swapped: only a move.
        {"keyed components", R"([{"t":"comp","k":"a","c":[{"t":"box"}]},{"t":"comp","k":"b","c":[{"t":"card"}]}])",
         R"([{"t":"comp","k":"b","c":[{"t":"card"}]},{"t":"comp","k":"a","c":[{"t":"box"}]}])",
         {tree::op::InsertBefore{3, 5, 4}}},
        // Long keyed lists (nodes 4 to 13): each box keeps its node wherever its key goes.
        {"long list, one changed", ten.c_str(), gap_at_k5.c_str(), {tree::op::SetProps{9, json::Object{}.add("gap", 1)}}},
        {"long list, one inserted", ten.c_str(), inserted.c_str(),
         {tree::op::Create{14, tree::Kind::Box, {}}, tree::op::InsertBefore{3, 14, 9}}},
        {"long list, ends swapped", ten.c_str(), ends_swapped.c_str(),
         {tree::op::InsertBefore{3, 13, 5}, tree::op::Append{3, 4}}},
        // A key given twice finds its old box once; the second is made new.
        {"long list, a new key twice", ten.c_str(), first_twice.c_str(),
         {tree::op::Remove{3, 5}, tree::op::Create{14, tree::Kind::Box, {}}, tree::op::InsertBefore{3, 14, 6}}},
        // Of old boxes sharing a key, the last is the one the key finds.
        {"long list, an old key twice", a_twice.c_str(), a_once.c_str(),
         {tree::op::Remove{3, 4}, tree::op::InsertBefore{3, 13, 5}}},
        // The same output gives no operations.
        {"unchanged", R"([{"t":"box","p":{"gap":1}}])", R"([{"t":"box","p":{"gap":1}}])", {}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        TestApp app(single_copy());
        app.mirror_batches();
        auto feed = *app.mirror().find(tree::Kind::Input, "label", "feed");
        app.send(app::command::Event{tree::UiEvent{feed, tree::EventName::Change, *json::parse(c.before)}});
        app.batches();
        app.send(app::command::Event{tree::UiEvent{feed, tree::EventName::Change, *json::parse(c.after)}});
        auto batches = app.batches();
        if (c.ops.empty()) {
            EXPECT_TRUE(batches.empty());
            continue;
        }
        ASSERT_EQ(batches.size(), 1u);
        EXPECT_EQ(batches[0], c.ops);
    }
}

}
