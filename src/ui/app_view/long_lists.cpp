// Long lists: a List of many rows, or a Box of many rows stacked from its top, builds
// only the rows in view when nothing in its rows needs the rows out of view laid out. Rows that move, glide, are dragged or sorted, or
// leave with an exit follow where they were laid out from frame to frame, and fields,
// editors, overlays and media keep state of their own: a list holding any of them is
// drawn whole, as every other container is.
#include "ui/app_view/app_view.h"

#include "ui/app_view/props.h"

#include "gui/window.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace zorv_ui::app_view {

using tree::Kind;
using tree::NodeId;

namespace {

// Shorter lists are drawn whole.
constexpr std::size_t shortest = 64;

// The kinds a row of a long list may hold: drawn from their props alone, the same
// whether or not they were drawn in the frame before.
bool plain_kind(Kind kind) {
    switch (kind) {
    case Kind::Box:
    case Kind::Card:
    case Kind::Text:
    case Kind::Icon:
    case Kind::Badge:
    case Kind::Avatar:
    case Kind::Tile:
    case Kind::Swatch:
    case Kind::Stat:
    case Kind::Divider:
    case Kind::Spacer:
    case Kind::Button:
    case Kind::IconButton:
    case Kind::Checkbox:
    case Kind::Switch: return true;
    default: return false;
    }
}

bool is_true(tree::Node const& node, std::string_view name) {
    auto const* v = node.props.find(name);
    return v && v->data == zorv_core::json::Value::Data(true);
}

// Whether Tab stops at the node itself.
bool tab_stop(tree::Node const& node, bool box_focus) {
    switch (*node.kind) {
    case Kind::Button:
    case Kind::IconButton:
    case Kind::Checkbox:
    case Kind::Switch: return !is_true(node, "disabled");
    default: return box_focus;
    }
}

// The node id of an element id the drawing gives a node ("node#7", "keys#7").
std::optional<NodeId> node_of(std::string const& element_id) {
    for (std::string_view prefix : {"node#", "keys#"}) {
        if (!element_id.starts_with(prefix))
            continue;
        NodeId id = 0;
        auto const* first = element_id.data() + prefix.size();
        auto const* last = element_id.data() + element_id.size();
        auto [end, error] = std::from_chars(first, last, id);
        if (error == std::errc() && end == last)
            return id;
    }
    return std::nullopt;
}

}

AppView::LongList const* AppView::long_list(NodeId list) const {
    auto& kept = m_long_lists[list];
    if (kept.version == m_tree_version)
        return kept.keys ? &kept : nullptr;
    kept.version = m_tree_version;
    auto placed = placed_children(list);
    auto const* node = m_tree.node(list);
    bool const leaving = std::any_of(m_asides.begin(), m_asides.end(), [&](tree::Aside const& a) { return a.parent == list; });
    bool plain = node && placed.size() >= shortest && !leaving && !props::names_live_prop(node->props);
    std::vector<std::size_t> tab_rows;
    std::vector<NodeId> stack;
    for (std::size_t i = 0; plain && i < placed.size(); ++i) {
        bool tabs = false;
        stack.assign(1, placed[i]);
        while (plain && !stack.empty()) {
            auto const id = stack.back();
            stack.pop_back();
            auto const* n = m_tree.node(id);
            if (!n) {
                plain = false;
                break;
            }
            if (n->is_text())
                continue;
            if (!plain_kind(*n->kind) || props::names_live_prop(n->props) || n->props.find("autoFocus")) {
                plain = false;
                break;
            }
            tabs = tabs || tab_stop(*n, m_box_focus.count(id) > 0);
            stack.insert(stack.end(), n->children.begin(), n->children.end());
        }
        if (tabs)
            tab_rows.push_back(i);
    }
    if (!plain) {
        kept.keys.reset();
        kept.tab_rows.clear();
        kept.kept.clear();
        return nullptr;
    }
    if (!kept.keys || *kept.keys != placed)
        kept.keys = std::make_shared<std::vector<std::uint64_t> const>(std::move(placed));
    kept.tab_rows = std::move(tab_rows);
    return &kept;
}

std::vector<std::size_t> AppView::rows_kept_built(LongList const& rows, gui::Window const& window) const {
    auto const& tabs = rows.tab_rows;
    if (tabs.empty())
        return rows.kept = {};
    std::vector<std::size_t> out{tabs.front(), tabs.back()};
    // Focus can only be in a row the last frame built.
    std::set<NodeId> on_path;
    for (auto const& id : window.focused_element_ids())
        if (auto node = node_of(id))
            on_path.insert(*node);
    if (on_path.empty())
        return rows.kept = out;
    auto const& keys = *rows.keys;
    auto const& state = *rows.rows;
    std::vector<std::size_t> built = rows.kept;
    for (std::size_t i = state.first; i < state.end; ++i)
        built.push_back(i);
    for (auto i : built) {
        if (i >= keys.size() || !on_path.count(keys[i]))
            continue;
        out.push_back(i);
        auto const after = std::upper_bound(tabs.begin(), tabs.end(), i);
        if (after != tabs.end())
            out.push_back(*after);
        auto const at = std::lower_bound(tabs.begin(), tabs.end(), i);
        if (at != tabs.begin())
            out.push_back(*std::prev(at));
        break;
    }
    return rows.kept = out;
}

}
