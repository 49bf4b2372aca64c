/*
 * Keeps a copy of a drawn tree by applying batches of operations to it, and writes it as text for
 * comparison. Nodes lie in one map by id and name their children by id, while the top level is a
 * separate list. Each operation is checked against that state, so a batch that names an unknown
 * node or position is reported.
 */
#include "mirror.h"

#include "core/json.h"

#include <algorithm>

namespace zorv_runtime_tests {

namespace tree = zorv_core::tree;
namespace json = zorv_core::json;

namespace {

// Joins several lambdas into one callable, so that std::visit picks the one for the operation's
// type.
template<class... Ts>
struct Visit : Ts... { using Ts::operator()...; };
template<class... Ts>
Visit(Ts...) -> Visit<Ts...>;

}

// Stops at the first misfit without undoing anything: the operations before it stay applied, so
// the mirror should not be used further after false.
bool Mirror::apply(tree::Batch const& batch, std::string& why) {
    // Parent 0 stands for the top level, which has no node of its own; an unknown parent gives
    // null.
    auto children_of = [&](tree::NodeId parent) -> std::vector<tree::NodeId>* {
        if (parent == 0)
            return &m_top;
        auto found = m_nodes.find(parent);
        return found == m_nodes.end() ? nullptr : &found->second.children;
    };
    for (auto const& op : batch) {
        // emplace does not overwrite, so creating an id that is still in use counts as a misfit. A
        // new node hangs nowhere until it is appended or inserted.
        bool fits = std::visit(Visit{
            [&](tree::op::Create const& c) { return m_nodes.emplace(c.id, MirrorNode{c.kind, {}, c.props, {}}).second; },
            [&](tree::op::CreateText const& c) { return m_nodes.emplace(c.id, MirrorNode{std::nullopt, c.text, {}, {}}).second; },
            [&](tree::op::SetText const& c) {
                auto found = m_nodes.find(c.id);
                if (found == m_nodes.end())
                    return false;
                found->second.text = c.text;
                return true;
            },
            [&](tree::op::SetProps const& c) {
                auto found = m_nodes.find(c.id);
                if (found == m_nodes.end())
                    return false;
                tree::set_props(found->second.props, c.props);
                return true;
            },
            [&](tree::op::Append const& c) {
                auto* list = children_of(c.parent);
                if (!list || !m_nodes.contains(c.child))
                    return false;
                // Taking the child out first makes a repeated append a move to the end: [1, 2, 3]
                // with 1 appended becomes [2, 3, 1].
                std::erase(*list, c.child);
                list->push_back(c.child);
                return true;
            },
            [&](tree::op::InsertBefore const& c) {
                auto* list = children_of(c.parent);
                // A child cannot go before itself, as the erase below would remove the very node
                // to look for.
                if (!list || !m_nodes.contains(c.child) || c.child == c.before)
                    return false;
                std::erase(*list, c.child);
                // Searched after the erase, which shifts positions. Moving 3 before 1 in [1, 2, 3]
                // leaves [1, 2] and then gives [3, 1, 2].
                auto at = std::find(list->begin(), list->end(), c.before);
                if (at == list->end())
                    return false;
                list->insert(at, c.child);
                return true;
            },
            [&](tree::op::Remove const& c) {
                auto* list = children_of(c.parent);
                if (!list || std::find(list->begin(), list->end(), c.child) == list->end())
                    return false;
                std::erase(*list, c.child);
                erase(c.child);  // the child leaves with its whole subtree
                return true;
            },
            [](auto const&) { return true; }}, op);
        if (!fits) {
            // The index comes from the address of op within the batch, so op must stay a
            // reference. It counts from 0: the third operation is reported as 2.
            why = "an operation does not fit the tree at operation " + std::to_string(&op - batch.data());
            return false;
        }
    }
    return true;
}

void Mirror::dump(tree::NodeId node, std::string& out) const {
    auto const& n = m_nodes.at(node);
    if (!n.kind) {
        out += json::compact(json::Value(n.text));
        return;
    }
    // Props are a map: a prop set later goes last in the view's copy, so their order
    // does not count.
    auto props = n.props;
    // Sorts a copy, so the stored props keep their order.
    std::sort(props.members.begin(), props.members.end(), [](auto const& a, auto const& b) { return a.key < b.key; });
    out += std::string(tree::json_name(*n.kind)) + json::compact(json::Value(props)) + "[";
    for (std::size_t i = 0; i < n.children.size(); ++i) {
        out += i ? "," : "";
        dump(n.children[i], out);
    }
    out += "]";
}

void Mirror::erase(tree::NodeId node) {
    auto found = m_nodes.find(node);
    if (found == m_nodes.end())
        return;
    // The children are moved out first because erasing the entry destroys its list.
    auto children = std::move(found->second.children);
    m_nodes.erase(found);
    for (auto child : children)
        erase(child);
}

// The id must be that of a node in the map, since at throws for others; the top level is written
// by dump().
std::string Mirror::dump_children(tree::NodeId node) const {
    std::string out;
    auto const& children = m_nodes.at(node).children;
    for (std::size_t i = 0; i < children.size(); ++i) {
        out += i ? "," : "";
        dump(children[i], out);
    }
    return out;
}

std::string Mirror::dump() const {
    std::string out;
    for (std::size_t i = 0; i < m_top.size(); ++i) {
        out += i ? "," : "";
        dump(m_top[i], out);
    }
    return out;
}

// Goes through the map by rising id, not in drawn order, and also finds nodes not attached to the
// tree. Text nodes have no kind and never match.
std::optional<tree::NodeId> Mirror::find(tree::Kind kind, std::string const& name, std::string const& value) const {
    for (auto const& [id, node] : m_nodes) {
        auto const* prop = node.props.find(name);
        if (node.kind == kind && prop && prop->string() && *prop->string() == value)
            return id;
    }
    return std::nullopt;
}

}
