// tree: the view's mirror of a running app's node tree, changed one operation at a time.
//
// One hash map from node id to node holds everything, the root (id 0, a Box) included.
// Invariants, kept by every operation:
// 1. a node whose parent is P is listed exactly once among P's children, and P is in the
//    map; a node listed among P's children has parent P;
// 2. a text node (no kind) has no children;
// 3. no node lies under itself;
// 4. a node other than the root without a parent was created and not yet attached, or is
//    an aside (removed, kept whole while its exit plays); either way it stays in the map,
//    with everything under it, until it is removed, dropped as an aside or attached.
// A refused operation (a Mismatch) leaves the map exactly as it was.
//
// App trees are the app's: every walk here (removal, stripping handlers, text) uses an
// explicit stack, never recursion, so no depth of tree exhausts the UI thread's stack.
#pragma once

#include "core/tree.h"

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace zorv_ui::app_view::tree {

using zorv_core::tree::Kind;
using zorv_core::tree::NodeId;
using zorv_core::tree::Op;
using zorv_core::tree::Props;
namespace op = zorv_core::tree::op;

struct Node {
    std::optional<NodeId> parent;
    Props props;  // in insertion order; never holds a null
    std::string text;  // a text node's text
    std::vector<NodeId> children;
    std::optional<Kind> kind;  // none: a text node

    bool is_text() const { return !kind; }
};

namespace applied {
struct Created { NodeId id = 0; std::optional<Kind> kind; };
struct PropsSet { Props changes; NodeId id = 0; };  // as the app sent them, nulls included
struct Removed { std::vector<NodeId> ids; };  // the child first, then its subtree
struct Faulted {};
struct Note { std::optional<std::string> text; };
struct Toast { op::Toast toast; };
struct DropAnswered { NodeId node = 0; bool accepted = false; };
struct StrokeAnswered { NodeId node = 0; };
struct Pages { op::Pages pages; };
struct KeptFiles { op::KeptFiles kept; };
struct Done {};
}
using Applied = std::variant<applied::Created, applied::PropsSet, applied::Removed, applied::Faulted, applied::Note,
                             applied::Toast, applied::DropAnswered, applied::StrokeAnswered, applied::Pages,
                             applied::KeptFiles, applied::Done>;

namespace mismatch {
struct UnknownNode { NodeId id = 0; bool operator==(UnknownNode const&) const = default; };
struct IdTaken { NodeId id = 0; bool operator==(IdTaken const&) const = default; };
struct NotAChild { NodeId parent = 0, child = 0; bool operator==(NotAChild const&) const = default; };
struct WouldLoop { NodeId parent = 0, child = 0; bool operator==(WouldLoop const&) const = default; };
struct Root { bool operator==(Root const&) const = default; };
struct TextParent { NodeId parent = 0; bool operator==(TextParent const&) const = default; };
}
using Mismatch = std::variant<mismatch::UnknownNode, mismatch::IdTaken, mismatch::NotAChild, mismatch::WouldLoop,
                              mismatch::Root, mismatch::TextParent>;
std::string describe(Mismatch const& mismatch);

// A removed node kept detached while it exits, with where it stood.
struct Aside {
    std::optional<NodeId> following;
    std::optional<NodeId> preceding;
    NodeId parent = 0;
    NodeId id = 0;
    std::size_t index = 0;

    // Puts the id back among the parent's current children: before the old following
    // sibling, else after the old preceding one, else at the old index (or the end).
    void place_among(std::vector<NodeId>& children) const;
};

// A prop holding an app handler: longer than two characters, "on" and an upper-case
// letter (any script's).
bool is_handler_prop(std::string_view name);

class Tree {
public:
    Tree();

    std::variant<Applied, Mismatch> apply(Op op);

    Node const* node(NodeId id) const;
    bool holds(NodeId id) const { return m_nodes.count(id) > 0; }
    std::size_t size() const { return m_nodes.size(); }
    std::unordered_map<NodeId, Node> const& nodes() const { return m_nodes; }

    // The texts of every text node under the node (itself when it is one), in order.
    void collect_text(NodeId id, std::string& out) const;
    std::string text_of(NodeId id) const;
    bool only_text_children(NodeId id) const;

    std::variant<Aside, Mismatch> set_aside(NodeId parent, NodeId id);
    std::vector<NodeId> drop_aside(NodeId id);

private:
    std::optional<Mismatch> create(NodeId id, std::optional<Kind> kind, Props props, std::string text);
    std::optional<Mismatch> attach(NodeId parent, NodeId child, std::optional<NodeId> before);
    void detach(NodeId id);
    std::vector<NodeId> remove_subtree(NodeId id);

    std::unordered_map<NodeId, Node> m_nodes;
};

}
