// Commits: applying a successful pass to the tree and writing the view's operations, in
// the order removals, creations, updates, placements. A new subtree is so built out of
// sight: its nodes are made, the deepest containers take their children first, and the
// subtree joins a container that already exists last.
#include "runtime/quickjs/tree_pass.h"

#include "runtime/quickjs/allocator.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace zorv_runtime::quickjs {

namespace json = zorv_core::json;
namespace tree = zorv_core::tree;
namespace op = zorv_core::tree::op;

// A first render of a long list writes hundreds of thousands of operations: each takes
// the room of the largest one that is not boxed (a creation), not of a toast or a fault.
static_assert(sizeof(tree::Op) <= 56, "an operation of a batch grew: box the large ones");

namespace {

// The containers that are not dropped, the deepest first and by id at each depth. Grouped
// by depth in one pass, and at each depth sorted only when out of order: a first render
// marks its containers in the order of their ids, so a long list costs no n log n sort.
std::vector<Fiber*> deepest_first(std::vector<Fiber*> const& marked) {
    std::size_t deepest = 0;
    for (Fiber const* f : marked)
        deepest = std::max<std::size_t>(deepest, f->depth);
    std::vector<std::size_t> starts(deepest + 2, 0);
    for (Fiber const* f : marked)
        if (!f->dropped)
            ++starts[deepest - f->depth + 1];
    for (std::size_t d = 1; d < starts.size(); ++d)
        starts[d] += starts[d - 1];
    std::vector<Fiber*> out(starts.back());
    auto next = starts;
    for (Fiber* f : marked)
        if (!f->dropped)
            out[next[deepest - f->depth]++] = f;
    auto by_id = [](Fiber const* a, Fiber const* b) { return a->id < b->id; };
    for (std::size_t d = 0; d + 1 < starts.size(); ++d) {
        auto const first = out.begin() + static_cast<std::ptrdiff_t>(starts[d]);
        auto const last = out.begin() + static_cast<std::ptrdiff_t>(starts[d + 1]);
        if (!std::is_sorted(first, last, by_id))
            std::sort(first, last, by_id);
    }
    return out;
}

Fiber* container_of(Fiber* fiber) {
    Fiber* at = fiber;
    while (at->tag != Tag::Host && at->tag != Tag::Root)
        at = at->parent;
    return at;
}

std::uint64_t node_of(Fiber const* container) { return container->tag == Tag::Root ? 0 : container->node; }

json::Value const* find_member(json::Object const& object, std::string const& key) {
    for (auto const& member : object.members)
        if (member.key == key)
            return &member.value;
    return nullptr;
}

// The props to send: new or changed values in the new order, then null for each prop
// that is gone; none when nothing changed. Values are compared as JSON.
std::optional<json::Object> prop_changes(json::Object const& before, json::Object const& after) {
    if (before.empty() && after.empty())
        return std::nullopt;
    json::Object changes;
    std::size_t kept = 0;
    for (auto const& member : after.members) {
        auto const* old = find_member(before, member.key);
        if (old)
            ++kept;
        if (!old || !(*old == member.value))
            changes.members.push_back(json::Member{member.key, member.value, {}});
    }
    if (kept != before.members.size())
        for (auto const& member : before.members)
            if (!find_member(after, member.key))
                changes.members.push_back(json::Member{member.key, json::Value(nullptr), {}});
    if (changes.empty())
        return std::nullopt;
    return changes;
}

}

std::vector<std::string> Tree::components_above(Fiber const* fiber) const {
    std::vector<std::string> names;
    for (Fiber const* at = fiber; at; at = at->parent)
        if (at->tag == Tag::Component)
            names.push_back(at->component().name);
    return names;
}

void Tree::top_nodes(Fiber const* fiber, std::vector<std::uint64_t>& out) const {
    if (fiber->tag == Tag::Host || fiber->tag == Tag::Text) {
        out.push_back(fiber->node);
        return;
    }
    for (Fiber const* child : fiber->children)
        top_nodes(child, out);
}

void Tree::release_handlers(std::vector<Handler>& handlers) {
    for (auto& handler : handlers)
        JS_FreeValue(m_ctx, handler.function);
    handlers.clear();
}

void Tree::release_pending(Pending& pending) {
    pending.fiber->pending_stamp = 0;
    release_part(pending.part);
}

void Tree::free_fiber(Fiber* fiber) { release_part(fiber->part); }

void Tree::release_part(FiberPart& part) {
    if (auto* host = std::get_if<HostPart>(&part)) {
        release_handlers(host->handlers);
    } else if (auto* component = std::get_if<ComponentPart>(&part)) {
        for (JSValue* value : {&component->type, &component->props_value, &component->hooks}) {
            JS_FreeValue(m_ctx, *value);
            *value = JS_UNDEFINED;
        }
    }
}

void Tree::note_hooks(Commit& commit, bool dropped, Fiber const* fiber, JSValueConst hooks) {
    if (!JS_IsObject(hooks) || is_none(hooks))
        return;
    commit.hooks.emplace_back(dropped ? HookEvent::Dropped : HookEvent::Registered, fiber->id,
                              JS_DupValue(m_ctx, hooks));
}

void Tree::apply_pending(Pending& pending, Commit& commit) {
    Fiber* fiber = pending.fiber;
    if (pending.has_children) {
        std::uint32_t keep = ++m_stamp;
        for (Fiber* child : pending.children)
            child->keep_stamp = keep;
        for (Fiber* child : fiber->children)
            if (child->keep_stamp != keep)
                commit.removals.emplace_back(child, fiber);
        fiber->children = std::move(pending.children);
        fiber->child_keys = ChildKeys::Unchecked;
    }
    if (fiber->tag == Tag::Host && pending.has_props) {
        HostPart& host = fiber->host();
        HostPart& changed = pending.host();
        if (auto changes = prop_changes(host.props, changed.props))
            commit.updates.push_back(op::SetProps{fiber->node, std::move(*changes)});
        host.props = std::move(changed.props);
        std::swap(host.handlers, changed.handlers);  // the old ones are released below
    } else if (fiber->tag == Tag::Text && pending.has_text) {
        commit.updates.push_back(op::SetText{fiber->node, pending.text()});
        fiber->text() = std::move(pending.text());
    } else if (fiber->tag == Tag::Component) {
        ComponentPart& component = fiber->component();
        ComponentPart& changed = pending.component();
        if (pending.has_component) {
            component.name = std::move(changed.name);
            std::swap(component.type, changed.type);
            std::swap(component.props_value, changed.props_value);
        }
        if (!JS_IsUndefined(changed.hooks)) {
            note_hooks(commit, true, fiber, component.hooks);
            std::swap(component.hooks, changed.hooks);
            note_hooks(commit, false, fiber, component.hooks);
        }
    }
    release_pending(pending);
}

// Takes a fiber and everything below it out of the tree, a parent before its children.
// The fibers stay allocated until the commit ends, as other removals may still ask
// which container they were in.
void Tree::drop_subtree(Fiber* fiber, Commit& commit) {
    std::vector<Fiber*> stack{fiber};
    while (!stack.empty()) {
        Fiber* at = stack.back();
        stack.pop_back();
        auto found = m_fibers.find(at->id);
        if (found == m_fibers.end() || at->dropped)
            continue;
        m_dropped.push_back(std::move(found->second));
        m_fibers.erase(found);
        at->dropped = true;
        if (at->tag == Tag::Host)
            m_nodes.erase(at->node);
        else if (at->tag == Tag::Component)
            note_hooks(commit, true, at, at->component().hooks);
        for (auto child = at->children.rbegin(); child != at->children.rend(); ++child)
            stack.push_back(*child);
    }
}

// Places a container's children: the nodes on a longest increasing run of their old
// positions stay, every other node is appended or inserted before the next staying one.
void Tree::place(Fiber* container, std::vector<tree::Op>& out) {
    std::vector<std::uint64_t> desired;
    desired.reserve(container->children.size());
    for (Fiber const* child : container->children) {
        if (child->tag == Tag::Host || child->tag == Tag::Text)
            desired.push_back(child->node);
        else
            top_nodes(child, desired);
    }
    auto& current = container->host().nodes;
    std::uint64_t parent = node_of(container);
    if (current.empty()) {
        // Nothing stays: every node is appended in order (the common case of a new container).
        for (auto node : desired)
            out.push_back(op::Append{parent, node});
        current = std::move(desired);
        return;
    }
    if (desired == current)
        return;
    std::unordered_map<std::uint64_t, std::size_t> position;
    position.reserve(current.size());
    for (std::size_t i = 0; i < current.size(); ++i)
        position[current[i]] = i;
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    std::vector<std::size_t> at(desired.size(), none);  // each desired node's old position
    for (std::size_t i = 0; i < desired.size(); ++i)
        if (auto found = position.find(desired[i]); found != position.end())
            at[i] = found->second;
    std::vector<std::size_t> tails;  // indexes into desired
    std::vector<std::size_t> previous(desired.size(), none);
    for (std::size_t i = 0; i < desired.size(); ++i) {
        if (at[i] == none)
            continue;
        std::size_t low = 0, high = tails.size();
        while (low < high) {
            std::size_t middle = (low + high) / 2;
            if (at[tails[middle]] < at[i])
                low = middle + 1;
            else
                high = middle;
        }
        previous[i] = low > 0 ? tails[low - 1] : none;
        if (low == tails.size())
            tails.push_back(i);
        else
            tails[low] = i;
    }
    std::vector<bool> stays(desired.size(), false);
    for (std::size_t i = tails.empty() ? none : tails.back(); i != none; i = previous[i])
        stays[i] = true;
    std::vector<std::uint64_t> before(desired.size(), 0);  // the staying node a moved node goes before
    std::vector<bool> has_before(desired.size(), false);
    std::optional<std::uint64_t> next_staying;
    for (std::size_t i = desired.size(); i-- > 0;) {
        if (stays[i]) {
            next_staying = desired[i];
        } else if (next_staying) {
            before[i] = *next_staying;
            has_before[i] = true;
        }
    }
    for (std::size_t i = 0; i < desired.size(); ++i) {
        if (stays[i])
            continue;
        if (has_before[i])
            out.push_back(op::InsertBefore{parent, desired[i], before[i]});
        else
            out.push_back(op::Append{parent, desired[i]});
    }
    current = std::move(desired);
}

JSValue Tree::commit(Pass& pass) {
    Commit commit;
    commit.stamp = pass.stamp;
    auto mark = [&](Fiber* container) {
        if (container->marked_stamp != commit.stamp) {
            container->marked_stamp = commit.stamp;
            commit.marked.push_back(container);
        }
    };
    for (std::size_t i = 0; i < pass.pending.size(); ++i) {
        Pending& pending = pass.pending[i];
        bool moved = pending.has_children;
        apply_pending(pending, commit);
        if (moved)
            mark(container_of(pending.fiber));
    }
    pass.pending.clear();
    // The operations go straight into the list the loop takes, its room reserved once:
    // a first render of a long list writes hundreds of thousands of them, and each list
    // more of that size is memory the system must hand over page by page. Removals come
    // first; they touch only fibers older than the pass, creations only newer ones.
    std::size_t new_nodes = 0;
    for (Fiber const* fiber : pass.created)
        new_nodes += fiber->tag == Tag::Host || fiber->tag == Tag::Text;
    std::size_t const needed = m_ops.size() + commit.removals.size() + new_nodes + commit.updates.size() + new_nodes;
    if (needed > m_ops.capacity()) {
        m_ops.reserve(needed);
        prefer_huge_pages(m_ops.data() + m_ops.size(), (m_ops.capacity() - m_ops.size()) * sizeof(tree::Op));
    }
    // Containers that lost nodes, each with the set of them, in the order first met.
    std::vector<std::pair<Fiber*, std::unordered_set<std::uint64_t>>> emptied;
    std::unordered_map<Fiber*, std::size_t> emptied_at;
    std::vector<std::uint64_t> top;
    for (auto [child, old_parent] : commit.removals) {
        Fiber* container = container_of(old_parent);
        auto [entry, added] = emptied_at.emplace(container, emptied.size());
        if (added)
            emptied.emplace_back(container, std::unordered_set<std::uint64_t>{});
        auto& removed = emptied[entry->second].second;
        top.clear();
        top_nodes(child, top);
        for (auto node : top) {
            m_ops.push_back(op::Remove{node_of(container), node});
            removed.insert(node);
        }
        drop_subtree(child, commit);
    }
    for (auto& [container, removed] : emptied) {
        auto& nodes = container->host().nodes;
        nodes.erase(std::remove_if(nodes.begin(), nodes.end(), [&](std::uint64_t n) { return removed.contains(n); }),
                    nodes.end());
    }
    for (Fiber* fiber : pass.created) {
        if (fiber->tag == Tag::Text) {
            m_ops.push_back(op::CreateText{fiber->node, fiber->text()});
        } else if (fiber->tag == Tag::Host) {
            m_ops.push_back(op::Create{fiber->node, fiber->kind, tree::without_nulls(fiber->host().props)});
            m_nodes[fiber->node] = fiber;
            if (!fiber->children.empty())
                mark(fiber);  // a new host without children has nothing to place
        } else if (fiber->tag == Tag::Component) {
            note_hooks(commit, false, fiber, fiber->component().hooks);
        }
    }
    for (auto& each : commit.updates)
        m_ops.push_back(std::move(each));
    for (Fiber* container : deepest_first(commit.marked))
        place(container, m_ops);
    for (auto& fiber : m_dropped)
        free_fiber(fiber.get());
    m_dropped.clear();
    return outcome(commit, pass.effects);
}

// [hook events, runs] for the module: each hook event as three items (0 for hooks that
// are dropped, 1 for hooks that are registered; the fiber id; the list of slots), and
// the effect slots to run; null when there are neither.
JSValue Tree::outcome(Commit& commit, std::vector<JSValue>& runs) {
    JSContext* ctx = m_ctx;
    if (commit.hooks.empty() && runs.empty())
        return JS_NULL;
    JSValue events = JS_NewArray(ctx);
    JSValue effects = JS_NewArray(ctx);
    bool ok = !JS_IsException(events) && !JS_IsException(effects);
    std::uint32_t at = 0;
    for (auto& [event, id, hooks] : commit.hooks) {
        if (ok) {
            ok = JS_SetPropertyUint32(ctx, events, at++, JS_NewInt32(ctx, static_cast<int>(event))) >= 0 &&
                 JS_SetPropertyUint32(ctx, events, at++, JS_NewInt64(ctx, static_cast<std::int64_t>(id))) >= 0 &&
                 JS_SetPropertyUint32(ctx, events, at++, hooks) >= 0;
        } else {
            JS_FreeValue(ctx, hooks);
        }
    }
    commit.hooks.clear();
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (ok)
            ok = JS_SetPropertyUint32(ctx, effects, static_cast<std::uint32_t>(i), runs[i]) >= 0;
        else
            JS_FreeValue(ctx, runs[i]);
    }
    runs.clear();
    if (!ok) {
        JS_FreeValue(ctx, events);
        JS_FreeValue(ctx, effects);
        return JS_EXCEPTION;
    }
    JSValue out = JS_NewArray(ctx);
    if (JS_IsException(out)) {
        JS_FreeValue(ctx, events);
        JS_FreeValue(ctx, effects);
        return JS_EXCEPTION;
    }
    if (JS_SetPropertyUint32(ctx, out, 0, events) < 0) {
        JS_FreeValue(ctx, effects);
        JS_FreeValue(ctx, out);
        return JS_EXCEPTION;
    }
    if (JS_SetPropertyUint32(ctx, out, 1, effects) < 0) {
        JS_FreeValue(ctx, out);
        return JS_EXCEPTION;
    }
    return out;
}

JSValue Tree::unmount() {
    Commit commit;
    for (Fiber* child : m_root->children)
        drop_subtree(child, commit);
    m_root->children.clear();
    m_root->child_keys = ChildKeys::Unchecked;
    m_root->host().nodes.clear();
    for (auto& fiber : m_dropped)
        free_fiber(fiber.get());
    m_dropped.clear();
    std::vector<JSValue> runs;
    return outcome(commit, runs);
}

}
