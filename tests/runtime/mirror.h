// A plain copy of an app's drawn tree, kept from the operations the app sends, as a
// view would keep it; dump() writes it without node ids, so that two runs that drew
// the same screen compare equal.
#pragma once

#include "core/tree.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zorv_runtime_tests {

struct MirrorNode {
    std::optional<zorv_core::tree::Kind> kind;  // none for a text node
    std::string text;
    zorv_core::tree::Props props;
    std::vector<zorv_core::tree::NodeId> children;
};

class Mirror {
public:
    // Applies the tree operations of a batch; false (with the reason) at the first one
    // that does not fit the tree.
    bool apply(zorv_core::tree::Batch const& batch, std::string& why);
    std::string dump() const;
    // The children of one node, written as dump() writes them.
    std::string dump_children(zorv_core::tree::NodeId node) const;
    std::size_t size() const { return m_nodes.size(); }
    // The first node of the kind whose prop `name` is the text `value`.
    std::optional<zorv_core::tree::NodeId> find(zorv_core::tree::Kind kind, std::string const& name,
                                                std::string const& value) const;

private:
    void dump(zorv_core::tree::NodeId node, std::string& out) const;
    void erase(zorv_core::tree::NodeId node);
    std::map<zorv_core::tree::NodeId, MirrorNode> m_nodes;
    std::vector<zorv_core::tree::NodeId> m_top;
};

}
