// Exits, asides and entering: which removals of a batch leave with a motion, which asides
// end at once, and which new boxes fade in among old ones.
#include "ui/app_view/app_view.h"

#include "ui/app_view/drag/board.h"
#include "ui/app_view/moves/carried.h"
#include "ui/app_view/moves/flow.h"
#include "ui/app_view/moves/motions.h"

#include "gui/app.h"
#include "gui/window.h"

#include <algorithm>

namespace zorv_ui::app_view {

namespace json = zorv_core::json;
using tree::NodeId;

namespace {

// Tests for JSON true alone: a missing prop, a string or a number counts as false.
bool is_true(json::Value const* value) { return value && value->data == json::Value::Data(true); }

// A carried item's id as text: a string as it is, a whole number in its decimal form.
std::optional<std::string> item_id(json::Value const* drag_item) {
    // Yields nothing when the item is not an object, has no id, or has an id of another type, such
    // as 1.5 or a boolean. The ids 7 and "7" both become "7" and so name the same thing.
    auto const* object = drag_item ? drag_item->object() : nullptr;
    auto const* id = object ? object->find("id") : nullptr;
    if (!id)
        return std::nullopt;
    if (auto const* s = id->string())
        return *s;
    if (auto const* u = std::get_if<std::uint64_t>(&id->data))
        return std::to_string(*u);
    if (auto const* i = std::get_if<std::int64_t>(&id->data))
        return std::to_string(*i);
    return std::nullopt;
}

}

// Decides which nodes move without an explicit "enter" or "exit": those with "layout" true, those
// with an identity, and direct children of a container with an "accepts" prop, whatever its value.
// Text nodes do not. starts_exit and comes_new both depend on this answer.
bool AppView::glides_by_itself(NodeId node) const {
    auto const* n = m_tree.node(node);
    if (!n || n->is_text())
        return false;
    if (is_true(n->props.find("layout")) || identity_of(node))
        return true;
    if (n->parent)
        if (auto const* parent = m_tree.node(*n->parent); parent && parent->props.find("accepts"))
            return true;
    return false;
}

// The name under which a thing is recognised when it turns up as another node. A string "layoutId"
// wins over the id of "dragItem"; a "layoutId" of another type is passed over. Both share one set
// of names, so "layoutId" "7" matches a dragged item with id 7.
std::optional<std::string> AppView::identity_of(NodeId node) const {
    auto const* n = m_tree.node(node);
    if (!n)
        return std::nullopt;
    if (auto const* id = n->props.find("layoutId"); id && id->string())
        return *id->string();
    return item_id(n->props.find("dragItem"));
}

// True means the child has been kept as an aside and its exit motion has begun; false means it was
// not kept. counts holds the exits kept so far under each parent and has to be carried from one
// call to the next for the stagger to grow.
bool AppView::starts_exit(NodeId parent, NodeId child, ExitCounts& counts, gui::Instant now) {
    if (m_faulted || m_tree.size() == 0 || !m_tree.holds(child))
        return false;
    auto const* p = m_tree.node(parent);
    // room lets the node's place close along with the fade. It is asked for only where the
    // children flow in a column or the parent is not in the tree.
    bool room = !p || moves::flow_of(p->props) == moves::Flow::Column;
    auto const& props = m_tree.node(child)->props;
    json::Value target;
    // An explicit "exit" is tested first, so it plays even for a node that is being carried or
    // whose siblings are sliding.
    if (auto const* exit = props.find("exit")) {
        target = *exit;
        room = false;  // an explicit exit keeps the node's room until it ends
    } else if (!glides_by_itself(child)) {
        return false;
    } else if (m_board->carry && m_board->carry->source == drag::Key{m_view_id, child}) {
        return false;  // the thing being carried goes at once; its carried copy is drawn elsewhere
    } else if (moves::slides(*m_board, {m_view_id, parent})) {
        return false;  // its siblings are sliding for a carried thing
    } else {
        // Without an "exit" of its own, a gliding node fades to nothing.
        target = json::Object{}.add("opacity", 0);
    }
    double stagger = 0;
    if (p)
        if (auto s = props::finite(p->props.find("stagger")))
            stagger = *s;
    // The first child kept under a parent passes count 0, the next 1. The count rises only once an
    // aside is kept, so a sibling that goes at once leaves no gap in the stagger.
    moves::ExitArgs args{std::move(target), moves::transition_of(props), moves::stagger_delay(stagger, counts[parent]),
                         now, room, m_moves->reduce_motion()};
    // The motion has to be accepted before the tree is touched; when it is refused, the child
    // stays where it was in the tree.
    if (!m_moves->exit(child, args))
        return false;
    auto aside = m_tree.set_aside(parent, child);
    ++m_tree_version;
    if (auto const* kept = std::get_if<tree::Aside>(&aside)) {
        // Appended in the order the exits start; placed_children relies on that order when it
        // walks the list backwards.
        m_asides.push_back(*kept);
        ++counts[parent];
        return true;
    }
    return false;
}

// Tells whether a node fades in by default: created, gliding by itself, not known from elsewhere,
// and without an "enter" prop that describes its own arrival.
bool AppView::comes_new(NodeId node) const {
    if (!m_created.count(node) || !m_tree.holds(node) || !glides_by_itself(node))
        return false;
    // A name seen last frame, or the thing being carried: it glides from there instead.
    if (auto identity = identity_of(node)) {
        if (m_moves->drawn_last_frame(*identity))
            return false;
        if (m_board->carry && m_board->carry->item.id == *identity)
            return false;
    }
    return !m_tree.node(node)->props.find("enter");
}

// Nothing when the parent is itself new or all its children are: a list that appears whole does
// not fade in item by item. At least one older sibling is needed.
std::optional<moves::Coming> AppView::coming(NodeId node) const {
    auto const* n = m_tree.node(node);
    if (!n || !n->parent || m_created.count(*n->parent))
        return std::nullopt;
    auto const& siblings = m_tree.node(*n->parent)->children;
    if (std::all_of(siblings.begin(), siblings.end(), [&](NodeId s) { return m_created.count(s) > 0; }))
        return std::nullopt;
    moves::Coming out{*n->parent, nullptr};
    if (moves::flow_of(m_tree.node(*n->parent)->props) == moves::Flow::Column) {
        // In a column, neighbours that come new together form one group. With children 1, 2, 3, 4,
        // 5 of which 2, 3 and 5 are new, node 2 and node 3 both get the group 2, 3, and node 5
        // gets a group of its own. The node itself is included without being tested.
        auto at = std::find(siblings.begin(), siblings.end(), node);
        auto first = at, last = at;
        while (first != siblings.begin() && comes_new(*(first - 1)))
            --first;
        while (last + 1 != siblings.end() && comes_new(*(last + 1)))
            ++last;
        out.group = std::make_shared<std::vector<NodeId> const>(first, last + 1);
    }
    return out;
}

// Ends an aside at once. This erases from m_asides, so a caller walking that list must collect the
// ids first and drop them afterwards.
void AppView::drop_aside(NodeId node, gui::App& app) {
    std::erase_if(m_asides, [&](tree::Aside const& a) { return a.id == node; });
    auto ids = m_tree.drop_aside(node);
    ++m_tree_version;
    forget(ids, app);
    m_moves->mark_tree_changed();
}

// Climbs to the topmost ancestor and drops it if it is an aside. An aside has no parent in the
// tree, so the climb from 20 inside 15 inside the aside 12 ends at 12; from a live node it ends at
// the tree's root and nothing is dropped.
void AppView::drop_aside_holding(NodeId node, gui::App& app) {
    NodeId top = node;
    for (auto const* n = m_tree.node(top); n && n->parent; n = m_tree.node(top))
        top = *n->parent;
    if (std::any_of(m_asides.begin(), m_asides.end(), [&](tree::Aside const& a) { return a.id == top; }))
        drop_aside(top, app);
}

// Ends the fade of a thing that is still in the tree under another node, so it is not drawn twice.
// When card "7" leaves one list and appears in another in the same batch, the old card's aside is
// dropped. Without named asides the walk over the tree is skipped.
void AppView::drop_what_moved_elsewhere(std::vector<NodeId> const& fading, gui::App& app) {
    std::vector<std::pair<NodeId, std::string>> named;
    for (auto id : fading)
        if (auto identity = identity_of(id))
            named.emplace_back(id, std::move(*identity));
    if (named.empty())
        return;
    std::set<std::string> live;
    // Walks from the root through the children lists. Asides are not in those lists, so a fading
    // node does not find its own name here and drop itself.
    std::vector<NodeId> stack{0};
    while (!stack.empty()) {
        auto const* n = m_tree.node(stack.back());
        auto const id = stack.back();
        stack.pop_back();
        if (!n)
            continue;
        if (auto identity = identity_of(id))
            live.insert(std::move(*identity));
        stack.insert(stack.end(), n->children.begin(), n->children.end());
    }
    for (auto const& [id, identity] : named)
        if (live.count(identity))
            drop_aside(id, app);
}

// Ends default fades under a reordered parent; an aside with an explicit "exit" plays on.
void AppView::drop_what_fades_among_reordered(std::set<NodeId> const& reordered, gui::App& app) {
    std::vector<NodeId> dropping;
    for (auto const& aside : m_asides) {
        auto const* n = m_tree.node(aside.id);
        if (reordered.count(aside.parent) && n && !n->props.find("exit"))
            dropping.push_back(aside.id);
    }
    for (auto id : dropping)
        drop_aside(id, app);
}

// An aside is drawn among its parent's children, so once the parent is removed it has no place
// left and ends too.
void AppView::drop_asides_under(std::vector<NodeId> const& removed, gui::App& app) {
    std::set<NodeId> const gone(removed.begin(), removed.end());
    std::vector<NodeId> orphans;
    for (auto const& aside : m_asides)
        if (gone.count(aside.parent))
            orphans.push_back(aside.id);
    for (auto id : orphans)
        drop_aside(id, app);
}

// Gives each unbroken run of fading neighbours to the motions as one group, so their places close
// as one. With 1, 2, 3, 4, 5 placed and 2, 3 and 5 fading, the runs are 2, 3 and then 5.
void AppView::close_together(std::vector<NodeId> const& fading, gui::Instant now) {
    if (fading.empty())
        return;
    std::set<NodeId> const faded(fading.begin(), fading.end());
    std::vector<NodeId> parents;
    for (auto const& aside : m_asides)
        if (faded.count(aside.id) && std::find(parents.begin(), parents.end(), aside.parent) == parents.end())
            parents.push_back(aside.parent);
    for (auto parent : parents) {
        std::vector<NodeId> run;
        auto const placed = placed_children(parent);
        for (auto id : placed) {
            if (faded.count(id)) {
                run.push_back(id);
                continue;
            }
            // A child that stays ends the run. The run is empty when two such children stand side
            // by side, so the callee has to accept an empty one.
            m_moves->close_together(run, now);
            run.clear();
        }
        // A run that reaches the last child has no staying child after it to end it.
        m_moves->close_together(run, now);
    }
}

// The live children with the asides put back where they were. It works on a copy, so the tree's
// own list is unchanged; for a parent not in the tree the result holds its asides alone.
std::vector<NodeId> AppView::placed_children(NodeId parent) const {
    auto const* p = m_tree.node(parent);
    std::vector<NodeId> placed = p ? p->children : std::vector<NodeId>{};
    // The latest exit first: each aside was removed beside siblings that were then still
    // there (live ones, or ones removed after it and so placed before it), so it finds
    // them; in the order they started, neighbours removed one after another would come
    // back out of order.
    for (auto it = m_asides.rbegin(); it != m_asides.rend(); ++it)
        if (it->parent == parent)
            it->place_among(placed);
    return placed;
}

}
