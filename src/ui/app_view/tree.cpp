/*
 * Keeps a mirror of an app's element tree by applying its ops one at a time, and reports a refused
 * op as a Mismatch value. Nodes sit in one map by id and are linked both ways, parent to children
 * and child to parent; attach and detach keep the two in agreement. Ids are checked before
 * anything changes, so a refused op leaves the tree as it was. Ops that do not concern the tree
 * are passed back as Applied values for the caller. A node set aside leaves its parent but stays
 * in the map until drop_aside erases it.
 */
#include "ui/app_view/tree.h"

#include "core/overloaded.h"
#include "core/utf8.h"

#include <unicode/uchar.h>

#include <algorithm>

namespace zorv_ui::app_view::tree {

namespace {

// Removes a prop by moving the last one into its place: the mirror's order after a
// removal is the app runtime's, which removes the same way.
void set_prop_changes(Props& props, Props const& changes) {
    auto& members = props.members;
    for (auto const& change : changes.members) {
        auto found = std::find_if(members.begin(), members.end(), [&](auto const& m) { return m.key == change.key; });
        // Null means remove, and for a key that is not there it does nothing. Removing b from a,
        // b, c, d leaves a, d, c.
        if (change.value.is_null()) {
            if (found == members.end())
                continue;
            if (&*found != &members.back())
                *found = std::move(members.back());
            members.pop_back();
            continue;
        }
        // A known key keeps its place and a new one goes to the end. The value is copied, not
        // moved, because apply hands the same changes on to its caller afterwards.
        if (found != members.end())
            found->value = change.value;
        else
            props.add(change.key, change.value);
    }
}

}

// The visitor has no catch-all branch, so a new kind of mismatch does not compile until it is
// given words here.
std::string describe(Mismatch const& mismatch) {
    return std::visit(Overloaded{
        [](mismatch::UnknownNode const& m) { return "unknown node " + std::to_string(m.id); },
        [](mismatch::IdTaken const& m) { return "id already taken " + std::to_string(m.id); },
        [](mismatch::NotAChild const& m) {
            return std::to_string(m.child) + " is not a child of " + std::to_string(m.parent);
        },
        [](mismatch::WouldLoop const& m) {
            return "attaching " + std::to_string(m.child) + " under " + std::to_string(m.parent) + " makes a loop";
        },
        [](mismatch::Root const&) { return std::string("the root node cannot be made, moved or removed"); },
        [](mismatch::TextParent const& m) { return "text node " + std::to_string(m.parent) + " cannot hold children"; },
    }, mismatch);
}

// Finds a place for the node among children that may have changed since it was set aside: before
// its old next sibling, else after its old previous one, else at its old index. If x was taken
// from a, x, b and the list is now a, c, then b is gone and the result is a, x, c. Only the list
// passed in changes, not the tree.
void Aside::place_among(std::vector<NodeId>& children) const {
    auto const at = [&](std::optional<NodeId> sibling) {
        return sibling ? std::find(children.begin(), children.end(), *sibling) : children.end();
    };
    if (auto it = at(following); it != children.end()) {
        children.insert(it, id);
        return;
    }
    if (auto it = at(preceding); it != children.end()) {
        children.insert(it + 1, id);
        return;
    }
    // The old index is capped at the list's length, so index 5 in a list of two puts the node at
    // the end.
    children.insert(children.begin() + static_cast<std::ptrdiff_t>(std::min(index, children.size())), id);
}

// Needs "on" followed by an uppercase letter: "onClick" passes, while "on", "once" and "on2" do
// not. The third character is decoded as UTF-8 and tested by its Unicode property, so letters
// outside ASCII count too; bytes that do not decode give false.
bool is_handler_prop(std::string_view name) {
    if (name.size() < 3 || name.substr(0, 2) != "on")
        return false;
    auto decoded = zorv_core::utf8::decode(name, 2);
    return decoded && u_isUUppercase(static_cast<UChar32>(decoded->scalar));
}

// The root is there from the start, so the first append already has a parent to name.
Tree::Tree() { m_nodes.emplace(0, Node{std::nullopt, {}, {}, {}, Kind::Box}); }

// The pointer leads into the map and must not be used once the node has been erased.
Node const* Tree::node(NodeId id) const {
    auto it = m_nodes.find(id);
    return it == m_nodes.end() ? nullptr : &it->second;
}

// The new node has no parent yet; a later append or insert hooks it in. An absent kind makes it a
// text node.
std::optional<Mismatch> Tree::create(NodeId id, std::optional<Kind> kind, Props props, std::string text) {
    if (id == 0)
        return mismatch::Root{};
    if (holds(id))
        return mismatch::IdTaken{id};
    m_nodes.emplace(id, Node{std::nullopt, std::move(props), std::move(text), {}, kind});
    return std::nullopt;
}

// Serves append, insert and move alike: a child that already has a parent is taken from it first.
// All the refusals come before the first change.
std::optional<Mismatch> Tree::attach(NodeId parent, NodeId child, std::optional<NodeId> before) {
    if (child == 0)
        return mismatch::Root{};
    auto parent_it = m_nodes.find(parent);
    if (parent_it == m_nodes.end())
        return mismatch::UnknownNode{parent};
    if (parent_it->second.is_text())
        return mismatch::TextParent{parent};
    if (!holds(child))
        return mismatch::UnknownNode{child};
    // Walks up from the parent; ids are unique, so a walk longer than the map is a loop
    // that cannot be (invariant 3) and is cut off all the same.
    std::optional<NodeId> up = parent;
    // The walk begins at the parent itself, so attaching a node to itself is caught as well. With
    // 1 above 2 above 3, attaching 1 under 3 visits 3, 2, 1 and is refused.
    for (std::size_t steps = 0; up && steps <= m_nodes.size(); ++steps) {
        if (*up == child)
            return mismatch::WouldLoop{parent, child};
        auto const* n = node(*up);
        up = n ? n->parent : std::nullopt;
    }
    if (before) {
        // Placing a node before itself counts as done and changes nothing.
        if (*before == child)
            return std::nullopt;
        auto const& siblings = parent_it->second.children;
        if (std::find(siblings.begin(), siblings.end(), *before) == siblings.end())
            return mismatch::NotAChild{parent, *before};
    }
    // The position is searched only after the detach, since a move within one parent shifts the
    // siblings. Moving a before c in a, b, c first leaves b, c and then gives b, a, c; a position
    // found earlier would no longer hold.
    detach(child);
    auto& siblings = m_nodes.at(parent).children;
    auto at = before ? std::find(siblings.begin(), siblings.end(), *before) : siblings.end();
    siblings.insert(at, child);
    m_nodes.at(child).parent = parent;
    return std::nullopt;
}

// Cuts the link on both sides but leaves the node and everything under it in the map. An unknown
// node or one without a parent is left alone.
void Tree::detach(NodeId id) {
    auto it = m_nodes.find(id);
    if (it == m_nodes.end() || !it->second.parent)
        return;
    if (auto parent = m_nodes.find(*it->second.parent); parent != m_nodes.end())
        std::erase(parent->second.children, id);
    it->second.parent.reset();
}

// Erases the node and all below it, and returns the erased ids with each parent before its
// children. It does not touch the list of the node's own parent, so the node has to be detached
// first or its id would stay behind there. The explicit stack keeps a deep tree from using up the
// call stack.
std::vector<NodeId> Tree::remove_subtree(NodeId id) {
    std::vector<NodeId> removed;
    std::vector<NodeId> stack{id};
    while (!stack.empty()) {
        NodeId next = stack.back();
        stack.pop_back();
        auto it = m_nodes.find(next);
        if (it == m_nodes.end())
            continue;
        // The children are copied to the stack before the erase, which destroys their list.
        stack.insert(stack.end(), it->second.children.begin(), it->second.children.end());
        m_nodes.erase(it);
        removed.push_back(next);
    }
    return removed;
}

// Takes the op by value so that props and texts can be moved out of it instead of copied.
std::variant<Applied, Mismatch> Tree::apply(Op op) {
    using Result = std::variant<Applied, Mismatch>;
    auto done = [](std::optional<Mismatch> refused, Applied ok) -> Result {
        if (refused)
            return *refused;
        return ok;
    };
    return std::visit(Overloaded{
        [&](op::Create& o) -> Result {
            auto const id = o.id;
            auto const kind = o.kind;
            // Nulls are dropped at creation so that the mirror holds none, in line with
            // set_prop_changes, where a null takes the prop away.
            return done(create(id, kind, zorv_core::tree::without_nulls(std::move(o.props)), {}),
                        applied::Created{id, kind});
        },
        [&](op::CreateText& o) -> Result {
            auto const id = o.id;
            return done(create(id, std::nullopt, {}, std::move(o.text)), applied::Created{id, std::nullopt});
        },
        [&](op::SetText& o) -> Result {
            auto it = m_nodes.find(o.id);
            if (it == m_nodes.end())
                return mismatch::UnknownNode{o.id};
            it->second.text = std::move(o.text);
            return applied::Done{};
        },
        [&](op::SetProps& o) -> Result {
            auto it = m_nodes.find(o.id);
            if (it == m_nodes.end())
                return mismatch::UnknownNode{o.id};
            // The changes are applied before they are moved into the answer, which still contains
            // the nulls and so tells the caller which props went away.
            set_prop_changes(it->second.props, o.props);
            return applied::PropsSet{std::move(o.props), o.id};
        },
        [&](op::Append& o) -> Result { return done(attach(o.parent, o.child, std::nullopt), applied::Done{}); },
        [&](op::InsertBefore& o) -> Result { return done(attach(o.parent, o.child, o.before), applied::Done{}); },
        [&](op::Remove& o) -> Result {
            if (o.child == 0)
                return mismatch::Root{};
            auto const* child = node(o.child);
            if (!child)
                return mismatch::UnknownNode{o.child};
            if (child->parent != o.parent)
                return mismatch::NotAChild{o.parent, o.child};
            // Detaching first takes the id out of the parent's list, which remove_subtree would
            // leave in place. The answer names each erased node, not just the top one.
            detach(o.child);
            return applied::Removed{remove_subtree(o.child)};
        },
        [](zorv_core::tree::Boxed<op::Fault>&) -> Result { return applied::Faulted{}; },
        [](op::Note& o) -> Result { return applied::Note{std::move(o.note)}; },
        [](zorv_core::tree::Boxed<op::Toast>& o) -> Result { return applied::Toast{std::move(*o)}; },
        [](op::AnswerDrop& o) -> Result { return applied::DropAnswered{o.node, o.accepted}; },
        [](op::StrokeAnswered& o) -> Result { return applied::StrokeAnswered{o.node}; },
        [](zorv_core::tree::Boxed<op::Pages>& o) -> Result { return applied::Pages{std::move(*o)}; },
        [](op::KeptFiles& o) -> Result { return applied::KeptFiles{std::move(o)}; },
    }, op);
}

// Gathers the text in document order and appends it to out without clearing it. Ids that are not
// in the map are skipped.
void Tree::collect_text(NodeId id, std::string& out) const {
    std::vector<NodeId> stack{id};
    while (!stack.empty()) {
        auto const* n = node(stack.back());
        stack.pop_back();
        if (!n)
            continue;
        if (n->is_text()) {
            out += n->text;
            continue;
        }
        // Pushed in reverse because the stack gives back the last one first: children 2, 3 go on
        // as 3, 2, and 2 is read first.
        stack.insert(stack.end(), n->children.rbegin(), n->children.rend());
    }
}

std::string Tree::text_of(NodeId id) const {
    std::string out;
    collect_text(id, out);
    return out;
}

// True for a node without children, since nothing contradicts it; false for an unknown id.
bool Tree::only_text_children(NodeId id) const {
    auto const* n = node(id);
    if (!n)
        return false;
    return std::all_of(n->children.begin(), n->children.end(), [&](NodeId c) {
        auto const* child = node(c);
        return child && child->is_text();
    });
}

// Takes a node out of its parent's list while keeping it and its subtree in the map, so it can
// still be looked up and drawn. The Aside returned records where it stood, for place_among to use.
std::variant<Aside, Mismatch> Tree::set_aside(NodeId parent, NodeId id) {
    if (id == 0)
        return mismatch::Root{};
    auto const* n = node(id);
    if (!n)
        return mismatch::UnknownNode{id};
    if (n->parent != parent)
        return mismatch::NotAChild{parent, id};
    auto const& siblings = m_nodes.at(parent).children;
    // The search finds the id, because a node that names this parent is also in its list. The
    // index and both neighbours have to be read before detach, which changes that same list.
    auto const index = static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), id) - siblings.begin());
    Aside aside{std::nullopt, std::nullopt, parent, id, index};
    if (index + 1 < siblings.size())
        aside.following = siblings[index + 1];
    if (index > 0)
        aside.preceding = siblings[index - 1];
    detach(id);
    std::vector<NodeId> stack{id};
    while (!stack.empty()) {
        auto it = m_nodes.find(stack.back());
        stack.pop_back();
        if (it == m_nodes.end())
            continue;
        // Handler props go from the whole subtree, so a node on its way out no longer offers the
        // app's callbacks.
        std::erase_if(it->second.props.members, [](auto const& m) { return is_handler_prop(m.key); });
        stack.insert(stack.end(), it->second.children.begin(), it->second.children.end());
    }
    return aside;
}

// Meant for a node set_aside has already unhooked, as it does not mend a parent's list. An id no
// longer in the map gives an empty list, so a second call does no harm, and the root is refused so
// that the tree keeps it.
std::vector<NodeId> Tree::drop_aside(NodeId id) {
    if (id == 0)
        return {};
    return remove_subtree(id);
}

}
