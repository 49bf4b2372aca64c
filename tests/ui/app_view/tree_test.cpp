/*
 * Checks Tree by applying ops and looking at the resulting nodes, child order, props and returned
 * outcomes. The first tests use small trees worked out by hand, with the root as node 0 and every
 * other node created detached and then attached by a second op. The last test sends the same
 * random ops to Tree and to Reference, a slower model with its own checks, and compares the two
 * node by node. A change in what an op means therefore has to be made in both the hand-written
 * expectations and the model.
 */
#include "ui/app_view/tree.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

using namespace zorv_ui::app_view::tree;
namespace json = zorv_core::json;

// Keeps the order of the list and passes nulls on, because it is the op receiving the props that
// gives a null its meaning: Create leaves it out, SetProps takes the prop away.
Props props_of(std::initializer_list<std::pair<char const*, json::Value>> members) {
    Props p;
    for (auto const& [k, v] : members)
        p.add(k, v);
    return p;
}

std::vector<std::string> keys_of(Props const& p) {
    std::vector<std::string> out;
    for (auto const& m : p.members)
        out.push_back(m.key);
    return out;
}

// The op is really applied, so an empty result also means that the tree may have changed.
std::optional<Mismatch> refusal(Tree& tree, Op op) {
    auto outcome = tree.apply(std::move(op));
    if (auto const* m = std::get_if<Mismatch>(&outcome))
        return *m;
    return std::nullopt;
}

// The fatal assertion leaves only this helper: after an unexpected refusal the calling test still
// runs on.
void ok(Tree& tree, Op op) {
    auto r = refusal(tree, std::move(op));
    ASSERT_FALSE(r) << describe(*r);
}

// Puts the boxes under the root in the given order. The ids must be distinct and not 0, or Create
// is refused.
Tree with_row(std::vector<NodeId> ids) {
    Tree tree;
    for (auto id : ids) {
        ok(tree, op::Create{id, Kind::Box, {}});
        ok(tree, op::Append{0, id});
    }
    return tree;
}

}

TEST(AppTree, RefusesWhatDoesNotFitAndChangesNothing) {
    // The tree for all cases: the root holds 1 and 2, and node 1 holds the text node 3 and the box
    // 4. The cases can share it because a refused op leaves it as it was.
    Tree tree = with_row({1, 2});
    ok(tree, op::CreateText{3, "t"});
    ok(tree, op::Append{1, 3});
    ok(tree, op::Create{4, Kind::Box, {}});
    ok(tree, op::Append{1, 4});
    struct Case {
        char const* what;
        Op op;
        Mismatch expected;
    };
    // Each expected value also fixes which reason is reported. Creating id 0 gives Root and not
    // IdTaken, and node 3 is a stranger to the root because its parent is 1.
    std::vector<Case> cases = {
        {"create the root", op::Create{0, Kind::Box, {}}, mismatch::Root{}},
        {"create a taken id", op::Create{1, Kind::Text, {}}, mismatch::IdTaken{1}},
        {"props of an unknown node", op::SetProps{99, {}}, mismatch::UnknownNode{99}},
        {"append to itself", op::Append{1, 1}, mismatch::WouldLoop{1, 1}},
        {"append an ancestor under its descendant", op::Append{4, 1}, mismatch::WouldLoop{4, 1}},
        {"append under a text node", op::Append{3, 2}, mismatch::TextParent{3}},
        {"insert before a stranger", op::InsertBefore{0, 4, 3}, mismatch::NotAChild{0, 3}},
        {"remove from the wrong parent", op::Remove{0, 4}, mismatch::NotAChild{0, 4}},
        {"remove the root", op::Remove{0, 0}, mismatch::Root{}},
        {"append the root", op::Append{1, 0}, mismatch::Root{}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = refusal(tree, c.op);
        ASSERT_TRUE(r);
        EXPECT_EQ(*r, c.expected);
    }
    // The first node keeps its kind, and nothing moved.
    EXPECT_EQ(tree.node(1)->kind, Kind::Box);
    EXPECT_EQ(tree.node(0)->children, (std::vector<NodeId>{1, 2}));
    EXPECT_EQ(tree.node(1)->children, (std::vector<NodeId>{3, 4}));
    EXPECT_EQ(tree.node(4)->parent, NodeId{1});
}

TEST(AppTree, CreateDropsNullsAndRemovalMovesTheLastPropIntoTheSlot) {
    Tree tree;
    ok(tree, op::Create{1, Kind::Box, props_of({{"a", 1}, {"b", nullptr}, {"c", 2}})});
    EXPECT_EQ(keys_of(tree.node(1)->props), (std::vector<std::string>{"a", "c"}));

    ok(tree, op::Create{2, Kind::Box, props_of({{"a", 1}, {"b", 2}, {"c", 3}})});
    // Props are not kept in a stable order: taking "a" out of a, b, c puts the last prop, "c",
    // into the first slot, which leaves c, b.
    ok(tree, op::SetProps{2, props_of({{"a", nullptr}})});
    EXPECT_EQ(keys_of(tree.node(2)->props), (std::vector<std::string>{"c", "b"}));
    // A prop that is already there gets its new value in its old slot; a new one goes to the end.
    ok(tree, op::SetProps{2, props_of({{"b", 5}, {"d", 6}})});
    EXPECT_EQ(keys_of(tree.node(2)->props), (std::vector<std::string>{"c", "b", "d"}));

    // A null for a prop the node lacks changes nothing; the result still carries it.
    auto outcome = tree.apply(op::SetProps{2, props_of({{"zz", nullptr}})});
    auto const& set = std::get<applied::PropsSet>(std::get<Applied>(outcome));
    EXPECT_TRUE(set.changes.find("zz"));
    EXPECT_EQ(keys_of(tree.node(2)->props), (std::vector<std::string>{"c", "b", "d"}));
}

TEST(AppTree, InsertsMovesAndRemovesSubtreesInOrder) {
    Tree tree = with_row({1, 2, 3});
    ok(tree, op::InsertBefore{0, 2, 2});  // before itself: nothing moves
    EXPECT_EQ(tree.node(0)->children, (std::vector<NodeId>{1, 2, 3}));
    ok(tree, op::Append{0, 1});  // an appended first child moves to the end
    EXPECT_EQ(tree.node(0)->children, (std::vector<NodeId>{2, 3, 1}));
    // The child is taken out of its old place first: 2, 3, 1 becomes 2, 3, and then 1 goes in
    // before 2.
    ok(tree, op::InsertBefore{0, 1, 2});
    EXPECT_EQ(tree.node(0)->children, (std::vector<NodeId>{1, 2, 3}));

    // X with A (holding A1) and B is removed as X, B, A, A1.
    ok(tree, op::Create{10, Kind::Box, {}});
    ok(tree, op::Create{11, Kind::Box, {}});
    ok(tree, op::Create{12, Kind::Box, {}});
    ok(tree, op::Create{13, Kind::Box, {}});
    ok(tree, op::Append{1, 10});
    ok(tree, op::Append{10, 11});
    ok(tree, op::Append{11, 13});
    ok(tree, op::Append{10, 12});
    // Here X is 10, A is 11, B is 12 and A1 is 13. A parent is listed before its children, and
    // siblings from last to first.
    auto outcome = tree.apply(op::Remove{1, 10});
    auto const& removed = std::get<applied::Removed>(std::get<Applied>(outcome));
    EXPECT_EQ(removed.ids, (std::vector<NodeId>{10, 12, 11, 13}));
    EXPECT_FALSE(tree.holds(13));
    EXPECT_TRUE(tree.node(1)->children.empty());
}

TEST(AppTree, TextOfCollectsTextNodesInOrder) {
    Tree tree = with_row({1});
    ok(tree, op::CreateText{2, "a"});
    ok(tree, op::Create{3, Kind::Box, {}});
    ok(tree, op::CreateText{4, "b"});
    ok(tree, op::CreateText{5, "c"});
    ok(tree, op::Append{1, 2});
    ok(tree, op::Append{1, 3});
    ok(tree, op::Append{3, 4});
    ok(tree, op::Append{1, 5});
    EXPECT_EQ(tree.text_of(1), "abc");
    // Only direct children count: node 1 holds the box 3 between its texts, while node 3 holds
    // nothing but the text 4.
    EXPECT_FALSE(tree.only_text_children(1));
    EXPECT_TRUE(tree.only_text_children(3));
    // A node without children counts as holding only text, but an id the tree does not know gives
    // false.
    ok(tree, op::Create{6, Kind::Box, {}});
    EXPECT_TRUE(tree.only_text_children(6));
    EXPECT_FALSE(tree.only_text_children(77));
}

TEST(AppTree, AsidesKeepTheirPlaceAndLoseHandlerProps) {
    Tree tree = with_row({1, 2, 3});
    // The two names with a capital letter right after "on" are dropped, one of them with a capital
    // outside ASCII. "on" alone and words that go on in lower case stay.
    ok(tree, op::SetProps{2, props_of({{"one", 1}, {"on", 1}, {"onboard", 1}, {"onPress", true}, {"on\xC3\x89t\xC3\xA9", true}})});
    auto aside = std::get<Aside>(tree.set_aside(0, 2));
    EXPECT_EQ(aside.preceding, NodeId{1});
    EXPECT_EQ(aside.following, NodeId{3});
    EXPECT_EQ(keys_of(tree.node(2)->props), (std::vector<std::string>{"one", "on", "onboard"}));

    // The following sibling gone, the preceding one still there: right after it.
    std::vector<NodeId> children{1, 4};
    aside.place_among(children);
    EXPECT_EQ(children, (std::vector<NodeId>{1, 2, 4}));
    // Both gone: its old index, or the end of a shorter list.
    children = {7, 8, 9};
    // Node 2 stood at index 1 when it was set aside, so it goes between 7 and 8; in the empty list
    // that index is past the end and it becomes the only entry.
    aside.place_among(children);
    EXPECT_EQ(children, (std::vector<NodeId>{7, 2, 8, 9}));
    children = {};
    aside.place_among(children);
    EXPECT_EQ(children, (std::vector<NodeId>{2}));

    // Node 2 has already left the root's children, so the sibling before 3 is now 1. The node
    // itself stayed in the tree, since its props could still be read above.
    auto last = std::get<Aside>(tree.set_aside(0, 3));
    EXPECT_EQ(last.preceding, NodeId{1});
    EXPECT_FALSE(last.following);
    EXPECT_EQ(tree.drop_aside(3), (std::vector<NodeId>{3}));
    EXPECT_FALSE(tree.holds(3));
}

TEST(AppTree, DeepTreesAreWalkedWithoutRecursion) {
    Tree tree;
    constexpr NodeId depth = 200000;
    // Built from the bottom up, so that no attach walks a long way up to look for a loop.
    for (NodeId id = 1; id <= depth; ++id)
        ok(tree, op::Create{id, Kind::Box, {}});
    for (NodeId id = depth; id > 1; --id)
        ok(tree, op::Append{id - 1, id});
    ok(tree, op::Append{0, 1});
    ok(tree, op::CreateText{depth + 1, "deep"});
    ok(tree, op::Append{depth, depth + 1});
    EXPECT_EQ(tree.text_of(1), "deep");
    auto outcome = tree.apply(op::Remove{0, 1});
    // The 200000 boxes and the one text node.
    EXPECT_EQ(std::get<applied::Removed>(std::get<Applied>(outcome)).ids.size(), depth + 1);
}

namespace {

// An independent reading of the ops: a plain map of parent and ordered children, with
// each check written out as the protocol states it.
struct Reference {
    struct N {
        std::optional<NodeId> parent;
        std::vector<NodeId> children;
        bool text = false;
        std::map<std::string, json::Value> props;
    };
    // The root is there from the start and has no parent.
    std::map<NodeId, N> nodes{{0, N{}}};

    // Climbs from `node` to the top of its subtree, attached or not. A node counts as under
    // itself, so this one check refuses both appending a node to itself and appending an ancestor.
    // `node` must exist, as at() throws otherwise.
    bool under(NodeId node, NodeId ancestor) const {
        for (std::optional<NodeId> at = node; at; at = nodes.at(*at).parent)
            if (*at == ancestor)
                return true;
        return false;
    }
    // Covers the five kinds of op the random test draws. Any other kind passes through without
    // effect, so it needs a branch here before the test can draw it. An op that does not fit
    // returns early and changes nothing.
    void apply(Op const& o) {
        if (auto const* c = std::get_if<op::Create>(&o)) {
            if (c->id == 0 || nodes.count(c->id))
                return;
            N n;
            for (auto const& m : c->props.members)
                if (!m.value.is_null())
                    n.props[m.key] = m.value;
            nodes[c->id] = n;
        } else if (auto const* a = std::get_if<op::Append>(&o)) {
            attach(a->parent, a->child, std::nullopt);
        } else if (auto const* i = std::get_if<op::InsertBefore>(&o)) {
            attach(i->parent, i->child, i->before);
        } else if (auto const* r = std::get_if<op::Remove>(&o)) {
            // A detached child has no parent and so matches no `r->parent`. The count check has to
            // come first, because operator[] on a missing id would add a node.
            if (r->child == 0 || !nodes.count(r->child) || nodes[r->child].parent != r->parent)
                return;
            std::erase(nodes[r->parent].children, r->child);
            erase(r->child);
        } else if (auto const* s = std::get_if<op::SetProps>(&o)) {
            if (!nodes.count(s->id))
                return;
            for (auto const& m : s->props.members) {
                if (m.value.is_null())
                    nodes[s->id].props.erase(m.key);
                else
                    nodes[s->id].props[m.key] = m.value;
            }
        }
    }
    void attach(NodeId parent, NodeId child, std::optional<NodeId> before) {
        // All checks come before the first change, so a refused attach leaves the old parent's
        // list whole. The ids are looked up with count() before operator[] and under() use them.
        if (child == 0 || !nodes.count(parent) || !nodes.count(child) || nodes[parent].text || under(parent, child))
            return;
        if (before && *before == child)
            return;
        auto& siblings = nodes[parent].children;
        if (before && std::find(siblings.begin(), siblings.end(), *before) == siblings.end())
            return;
        if (auto old = nodes[child].parent)
            std::erase(nodes[*old].children, child);
        auto& list = nodes[parent].children;
        // The place is searched only after the child has left its old list, which may be this same
        // one: erasing shifts the entries and would make an earlier iterator invalid.
        list.insert(before ? std::find(list.begin(), list.end(), *before) : list.end(), child);
        nodes[child].parent = parent;
    }
    // Expects the node to be unlinked from its parent already. Erasing a child removes only map
    // entries below this node, so the list being walked stays valid. The recursion is shallow,
    // with at most 30 nodes besides the root.
    void erase(NodeId id) {
        for (auto c : nodes[id].children)
            erase(c);
        nodes.erase(id);
    }
};

}

TEST(AppTree, RandomBatchesGiveTheTreeAFreshReadingGives) {
    // The fixed seed makes a failing run repeat with the same standard library.
    std::mt19937 random(20261216);
    for (int run = 0; run < 40; ++run) {
        Tree tree;
        Reference reference;
        // Both ends are included: pick(30) gives one of 31 ids, 0 among them. So few ids make
        // taken ids, loops and wrong parents come up often.
        auto pick = [&](int n) { return static_cast<NodeId>(std::uniform_int_distribution<int>(0, n)(random)); };
        for (int step = 0; step < 400; ++step) {
            Op o;
            switch (pick(5)) {
            case 0: o = op::Create{pick(30), Kind::Box, props_of({{"k", static_cast<std::int64_t>(pick(3))}})}; break;
            case 1: o = op::Append{pick(30), pick(30)}; break;
            case 2: o = op::InsertBefore{pick(30), pick(30), pick(30)}; break;
            case 3: o = op::Remove{pick(30), pick(30)}; break;
            // pick(2) gives 0, 1 or 2, so about two in three of these ops remove "k" and the rest
            // set it to 1.
            case 4: o = op::SetProps{pick(30), props_of({{"k", pick(2) ? json::Value(nullptr) : json::Value(1)}})}; break;
            default: o = op::Create{pick(30), Kind::Text, {}}; break;
            }
            // Tree's outcome is ignored on purpose: a wrongly accepted or refused op shows up as a
            // difference in the final state.
            reference.apply(o);
            (void)tree.apply(o);
        }
        // With equal sizes, finding every id of the model in the tree also proves that the tree
        // holds no others. Detached nodes are counted and compared too.
        ASSERT_EQ(tree.size(), reference.nodes.size());
        for (auto const& [id, n] : reference.nodes) {
            auto const* mine = tree.node(id);
            ASSERT_TRUE(mine) << id;
            EXPECT_EQ(mine->parent, n.parent) << id;
            EXPECT_EQ(mine->children, n.children) << id;
            std::map<std::string, json::Value> props;
            // Put into a map so that the order of the slots does not matter.
            for (auto const& m : mine->props.members)
                props[m.key] = m.value;
            EXPECT_EQ(props, n.props) << id;
        }
    }
}
